/*
 * Works out the geometry of a circular arc that stores only its two ends and a bulge: radius,
 * centre, mid point, sweep, tangents and nearest point are derived from these when asked. Centres
 * and points the arc must pass through are turned into a bulge on the way in. Flattening starts in
 * FlattenAt, which finds the circle and the chord count; ForEachPoint, InnerFlatPoints and
 * MergeFlatPoints then take their inner points from the same formula in FlatPoint. While an
 * ArcSetUpScope is open on the thread, set-ups and short point lists are reused through the
 * thread's memo, and without one they are computed afresh. A flattening made with countOnly must
 * go through AddChordAngles before its points are asked for.
 */
#include "geometry/vdArcSpan.h"

#include "geometry/geDrawingReach.h"
#include "geometry/geFunctions.h"
#include "geometry/geIntersect.h"
#include "geometry/vdArcSetUpMemo.h"
#include "geometry/vdLineSpan.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

using namespace dz::geometry;

IMPLEMENT_SERIAL(vdArcSpan, vdSpan, 1)

namespace {

// Chords of a flattened arc turn by at most this angle (9 degrees), so a
// half circle has at least 20 chords whatever the tolerance.
constexpr double kMaxChordAngle = std::numbers::pi / 20.0;
// A tolerance far below the arc's size would ask for more chords than any
// use can take (or an infinite count when acos rounds to 0): cap the count.
constexpr double kMaxChordsPerArc = 65536.0;
// An arc whose sagitta is below this answers nearest-point questions as its
// chord.
constexpr double kFlatSagitta = 1e-9;
// Squared distance below which a point counts as the centre itself.
constexpr double kAtCentreSq = 1e-14;
// The parameter search stops after this many halvings.
constexpr int kMaxParameterDepth = 64;
// A squared length: the parameter search accepts an end of its interval that lies within 1e-6 of
// the point.
constexpr double kNearestParameterEps = 1e-12;
// A plain length, not squared: a centre this close to the chord's middle means a half circle.
constexpr double kCentreOnChordTolerance = 1e-9;

} // namespace

// How far from the origin the arc reaches: no point of it lies further
// from its chord's middle than the sagitta (|bulge| times half the chord)
// or, for arcs of less than half a turn, than half the chord.
double dz::geometry::ArcReach(const gePoint2& start, const gePoint2& end, double bulge)
{
    const gePoint2 middle = MidPoint(start, end);
    const double halfChord = (end - start).Length() / 2.0;
    // The factor is at least 1 because the ends themselves lie half a chord from the middle. For
    // ends (0,0) and (10,0), bulge 0.5 gives 5 + 1 * 5 = 10, and bulge 2 gives 5 + 2 * 5 = 15.
    return std::hypot(middle.x, middle.y) + std::max(std::fabs(bulge), 1.0) * halfChord;
}

// Works with the half chord a and the signed sagitta s = bulge * a. For ends (0,0) and (8,0) with
// bulge 0.5: a = 4, s = 2, r = (4 + 16) / 4 = 5, k = 5/4 - 0.5 = 0.75, so the centre is (4,3).
// Bulge -0.5 makes r and k negative and puts the centre at (4,-3).
double dz::geometry::ArcRadiusAndCentre(const gePoint3& start, const gePoint3& end, double bulge, gePoint3& centre)
{
    const gePoint2 m = MidPoint(start.XY(), end.XY());
    const geVector2 h = m - start.XY();
    const double a = h.Length();
    const double s = bulge * a;
    // Catches a bulge of 0 and coinciding ends alike. The lines below divide by both s and a, so
    // neither may be 0 there; callers read a radius of 0 as "straight".
    if (s == 0.0) {
        centre = {m.x, m.y, start.z};
        return 0.0;
    }
    const double r = (s * s + a * a) / (2.0 * s);
    const double k = r / a - bulge;
    centre = {m.x - k * h.y, m.y + k * h.x, start.z};
    return std::fabs(r);
}

gePoint3 dz::geometry::ArcMidPointFromBulge(const gePoint3& start, const gePoint3& end, double bulge)
{
    // Compares in 3D, so ends that differ only in z pass and give a mid point at their common x
    // and y.
    if (start.IsCoincident(end, 1e-9))
        return {};
    const gePoint2 m = MidPoint(start.XY(), end.XY());
    const geVector2 h = m - start.XY();
    return {m.x + bulge * h.y, m.y - bulge * h.x, start.z};
}

double dz::geometry::ArcBulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& point)
{
    return std::clamp(BulgeFromMidPoint(start, end, point), -1.0, 1.0);
}

// Finds the arc's mid point by going from the centre towards the chord's middle by the radius,
// then turns that point into a bulge. For ends (0,0) and (8,0), centre (4,3) and radius 5 the
// point is (4,-2), a sagitta of 2 on a half chord of 4. Radius -5 gives (4,8), whose ratio of 8 to
// 4 is cut to a half circle by the clamp.
double dz::geometry::ArcBulgeFromRadiusAndCentre(const gePoint2& start, const gePoint2& end, double radius,
                                   const gePoint2& centre)
{
    if (std::fabs(radius) < 1e-24)
        return 0.0;
    const gePoint2 m = MidPoint(start, end);
    // With the centre on the chord's middle there is no direction to normalise. The arc is a half
    // circle, and only the radius's sign is left to choose its side.
    if (m.IsCoincident(centre, 1e-6))
        return radius >= 0.0 ? 1.0 : -1.0;
    geVector2 u = m - centre;
    u.Normalize();
    const gePoint2 q = centre + u * radius;
    return std::clamp(ArcBulgeFromMidPoint(start, end, q), -1.0, 1.0);
}

vdArcSpan::vdArcSpan(const gePoint3& start, const gePoint3& end, double bulge, std::int32_t typeWord)
    : vdSpan(start, end, typeWord), bulge_(std::clamp(bulge, -1.0, 1.0))
{
}

vdArcSpan::vdArcSpan(const gePoint3& start, const gePoint3& end, const gePoint2& through, std::int32_t typeWord)
    : vdSpan(start, end, typeWord)
{
    // The base constructor has already set the ends, which MoveControlPoint measures against.
    // Within a constructor the call reaches this class's own version, and control point 0 is
    // accepted for whatever point is given.
    MoveControlPoint(0, through);
}

vdArcSpan::vdArcSpan(const gePoint3& start, const gePoint3& end, const gePoint3& centre, bool ccw,
                     std::int32_t typeWord)
    : vdSpan(start, end, typeWord)
{
    SetFromCentre(centre, ccw);
}

bool vdArcSpan::AcceptsKind(int lowByte) const
{
    return IsArcKind(lowByte);
}

void vdArcSpan::Serialize(CArchive& ar)
{
    // The base block comes first in both directions: the reach check at the end of loading needs
    // start_ and end_ already read.
    vdSpan::Serialize(ar);
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << bulge_;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "vdArcSpan::Serialize");
    ar >> bulge_;
    if (!std::isfinite(bulge_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdArcSpan::Serialize - bulge is not a finite number");
    // Ends within reach are not enough, since a loaded bulge is not clamped: with a bulge of 1000,
    // a chord 2 long has its mid point 1000 away from the chord.
    RequireWithinReach({ArcReach(start_.XY(), end_.XY(), bulge_)}, "vdArcSpan");
}

bool vdArcSpan::IsWithinDrawingReach() const
{
    return vdSpan::IsWithinDrawingReach() && WithinDrawingReach(ArcReach(start_.XY(), end_.XY(), bulge_));
}

std::unique_ptr<vdSpan> vdArcSpan::Clone() const
{
    return std::make_unique<vdArcSpan>(start_, end_, bulge_, Type());
}

// Rebuilds each piece from three points of the original circle: its two ends and one point between
// them. For t = 0.4 the through points are taken at 0.2 and 0.7. They need not be the pieces'
// exact middles, as any point between the ends fixes the same circle.
bool vdArcSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    // A t that SplitAtEnd deals with may leave one piece empty, so success means that at least one
    // of the two exists.
    if (SplitAtEnd(t, first, second))
        return first || second;
    const gePoint2 p2 = PointAtParameter(t);
    const gePoint2 m1 = PointAtParameter(t / 2.0);
    const gePoint2 m2 = PointAtParameter(t + (1.0 - t) / 2.0);
    const gePoint3 p{p2.x, p2.y, start_.z};
    first = std::make_unique<vdArcSpan>(start_, p, m1, Type());
    second = std::make_unique<vdArcSpan>(p, end_, m2, Type());
    return true;
}

// An arc is at least as long as its chord, so ends far apart settle the question cheaply before
// the base class is asked.
bool vdArcSpan::IsShorterThan(double length, double tolerance) const
{
    // Twice the length apart leaves a margin far beyond any rounding.
    if (length > 0.0 && EndsApartAlongAnAxis(2.0 * length))
        return false;
    return vdSpan::IsShorterThan(length, tolerance);
}

// A callback that returns false stops the walk and makes the result false. The first and last
// points are start_ and end_ themselves, not computed ones, so joined spans meet exactly and the
// end keeps its own z. Four chords give five points, three of them inner.
bool vdArcSpan::ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const
{
    // Written as a negation so that a NaN tolerance is refused too; this holds even with keepArcs,
    // which does not use the tolerance.
    if (!(tolerance > 0.0))
        return false;
    if (keepArcs)
        return callback(start_, kFirstPoint, *this, Type()) && callback(end_, kLastPoint, *this, Type());
    const int line = ToTypeWord(vdSpanType::NormalLine);
    const Flattening f = FlattenAt(tolerance);
    // A sweep of 0 gives a count of 0, and the two ends are still reported then.
    if (f.chords <= 1)
        return callback(start_, kFirstPoint, *this, line) && callback(end_, kLastPoint, *this, line);
    if (!callback(start_, kFirstPoint, *this, line))
        return false;
    for (int i = 1; i < f.chords; ++i)
        if (!callback(FlatPoint(f, i), kInnerPoint, *this, line))
            return false;
    return callback(end_, kLastPoint, *this, line);
}

namespace {

// The chords a flattening at the tolerance needs.
int ChordCount(double radius, double sweep, double tolerance)
{
    if (radius == 0.0)
        return 1;
    // A chord turning by this angle strays from the circle by exactly the tolerance: radius * (1 -
    // cos(angle / 2)). With radius 10 and tolerance 0.01 the angle is about 0.0894, so a half
    // circle takes 35.1 steps, rounded up to 36 chords. With tolerance 0.1 it would be 0.283, and
    // the 9 degree limit takes over.
    double angle = 2.0 * std::acos((radius - tolerance) / radius);
    if (angle > kMaxChordAngle)
        angle = kMaxChordAngle;
    // A tolerance above 2R leaves no angle (NaN): one chord. A tolerance
    // too small for acos gives 0: as many chords as allowed.
    const double steps = sweep / angle;
    if (std::isnan(steps))
        return 1;
    // The cap is applied before the conversion because an infinite or huge double has no defined
    // int value. Once it cuts in, chords may stray further than the tolerance.
    return static_cast<int>(std::ceil(std::min(steps, kMaxChordsPerArc)));
}

double StartAngle(const gePoint3& start, double centreX, double centreY)
{
    return std::atan2(start.y - centreY, start.x - centreX);
}

} // namespace

// Without an open memo everything is computed. With one, three parts are kept apart in the arc's
// slot: the set-up, the chord count for the last tolerance asked, and the start angle. Each is
// computed only when it is first needed, so a count alone costs no start angle.
vdArcSpan::Flattening vdArcSpan::FlattenAt(double tolerance, bool countOnly) const
{
    Flattening f;
    const OpenArcSetUpMemo open = tOpenArcSetUps;
    if (!open.memo) {
        f.sweep = CalculateArcAngleInRadians(&f.radius, &f.centre);
        f.chords = ChordCount(f.radius, f.sweep, tolerance);
        if (!countOnly)
            AddChordAngles(f);
        return f;
    }
    // Within one computation the same arcs are set up again and again (see
    // vdArcSetUpMemo.h).
    const ArcSetUpKey key = ArcSetUpKey::Of(start_, end_, bulge_);
    // The slot may still belong to another arc or an earlier scope, so nothing in it may be read
    // before Holds agrees. Keys compare bits: 0.0 and -0.0 are different keys, which costs a
    // second computation but never gives a wrong answer.
    ArcSetUp& slot = open.memo->SlotFor(key);
    if (slot.Holds(key, open.scope)) {
        f.radius = slot.radius;
        f.centre = {slot.centreX, slot.centreY, start_.z};
        f.sweep = slot.sweep;
    } else {
        f.sweep = CalculateArcAngleInRadians(&f.radius, &f.centre);
        // Keep also drops the chord count and start angle of the slot's former arc; otherwise the
        // checks below would take them for this arc's.
        slot.Keep(key, open.scope, f.radius, f.centre.x, f.centre.y, f.sweep);
    }
    const std::uint64_t toleranceBits = std::bit_cast<std::uint64_t>(tolerance);
    // One tolerance is remembered per arc, so asking at two tolerances in turn counts the chords
    // again each time.
    if (!slot.hasChords || slot.toleranceBits != toleranceBits) {
        slot.chords = ChordCount(f.radius, f.sweep, tolerance);
        slot.toleranceBits = toleranceBits;
        slot.hasChords = true;
    }
    f.chords = slot.chords;
    if (countOnly || f.chords <= 1)
        return f;
    if (!slot.hasStartAngle) {
        slot.startAngle = StartAngle(start_, f.centre.x, f.centre.y);
        slot.hasStartAngle = true;
    }
    // The sweep has no sign, so the step gets the direction: a half circle in 20 chords steps by
    // +9 degrees counter-clockwise and by -9 degrees clockwise.
    f.step = (bulge_ > 0.0 ? f.sweep : -f.sweep) / f.chords;
    f.startAngle = slot.startAngle;
    return f;
}

void vdArcSpan::AddChordAngles(Flattening& f) const
{
    if (f.chords <= 1)
        return;
    // Equal angles, so that every chord keeps within the tolerance; the
    // arc's own parameter does not move evenly around the circle and would
    // let the middle chords of a half circle stray 1.6 times as far.
    f.step = (bulge_ > 0.0 ? f.sweep : -f.sweep) / f.chords;
    const OpenArcSetUpMemo open = tOpenArcSetUps;
    if (!open.memo) {
        f.startAngle = StartAngle(start_, f.centre.x, f.centre.y);
        return;
    }
    // The memo's angle only for the centre it was taken about.
    const ArcSetUpKey key = ArcSetUpKey::Of(start_, end_, bulge_);
    ArcSetUp& slot = open.memo->SlotFor(key);
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    // The slot may have gone to another arc since the chords were counted. The angle is then
    // computed and not stored, as storing it would spoil that arc's entry.
    const bool sameCentre = slot.Holds(key, open.scope) && bits(slot.centreX) == bits(f.centre.x) &&
                            bits(slot.centreY) == bits(f.centre.y);
    if (sameCentre && slot.hasStartAngle) {
        f.startAngle = slot.startAngle;
        return;
    }
    f.startAngle = StartAngle(start_, f.centre.x, f.centre.y);
    if (sameCentre) {
        slot.startAngle = f.startAngle;
        slot.hasStartAngle = true;
    }
}

// Each angle is taken from the start angle rather than from the point before, so rounding does not
// build up and point i is the same in whatever order points are asked. For the half circle from
// (1,0) to (-1,0) with bulge 1 and 20 chords, point 10 is at 90 degrees: (0,1) within rounding.
gePoint3 vdArcSpan::FlatPoint(const Flattening& f, int i) const
{
    const double a = f.startAngle + f.step * i;
    return {f.centre.x + f.radius * std::cos(a), f.centre.y + f.radius * std::sin(a), start_.z};
}

// The caller provides room for count points in out. Points come from the memo or from FlatPoint,
// and those kept were themselves made by FlatPoint.
void vdArcSpan::InnerFlatPoints(const Flattening& f, int first, int count, gePoint3* out) const
{
    const OpenArcSetUpMemo open = tOpenArcSetUps;
    // Only a complete inner run of up to 16 points is kept, so a stored list needs no record of
    // where it begins. A half circle in 20 chords has 19 inner points and is computed each time.
    if (open.memo && first == 1 && count == f.chords - 1 && count <= KeptFlatPoints::kMaxPoints) {
        const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
        const ArcSetUpKey of{
            {bits(f.centre.x), bits(f.centre.y), bits(f.radius), bits(f.startAngle), bits(f.step)}};
        KeptFlatPoints& kept = open.memo->PointsFor(of);
        if (kept.count == count && kept.of == of) {
            for (int k = 0; k < count; ++k)
                out[k] = {kept.xy[2 * k], kept.xy[2 * k + 1], start_.z};
            return;
        }
        for (int k = 0; k < count; ++k) {
            out[k] = FlatPoint(f, first + k);
            kept.xy[2 * k] = out[k].x;
            kept.xy[2 * k + 1] = out[k].y;
        }
        kept.of = of;
        kept.count = count;
        return;
    }
    for (int k = 0; k < count; ++k)
        out[k] = FlatPoint(f, first + k);
}

namespace {

// Runs of fewer inner points than this are merged point by point.
constexpr int kLeafRun = 8;
// How far the computed flattened points may stray from the exact circle,
// as a share of the size of their coordinates: some thousand units of
// rounding, against the few that a cosine, a product and a sum make.
constexpr double kFlatPointSlack = 1e-12;

// A box that holds the inner points first to last of the flattening.
// FlatPoint turns to startAngle + step * i, which rounding keeps monotone
// in i: the points' directions lie between those of the run's ends, so the
// points lie on the piece of the circle between them, within the box of
// its ends and of the quarter points it passes, widened by the slack.
geBox2 FlatRunBound(const vdArcSpan::Flattening& f, int first, int last)
{
    const double a = f.startAngle + f.step * first;
    const double b = f.startAngle + f.step * last;
    const double lo = std::min(a, b), hi = std::max(a, b);
    const double cx = f.centre.x, cy = f.centre.y, r = f.radius;
    geBox2 box;
    // The empty box tells MergeFlatRange that there is no bound, so it goes on dividing the run
    // instead of skipping it. NaN angles end here too.
    if (!(std::isfinite(lo) && std::isfinite(hi) && hi - lo < 4.0 * std::numbers::pi))
        return box;
    box.Merge(cx + r * std::cos(lo), cy + r * std::sin(lo));
    box.Merge(cx + r * std::cos(hi), cy + r * std::sin(hi));
    const double quarter = std::numbers::pi / 2.0;
    // Visits the multiples of 90 degrees within the run, where the circle reaches its extremes.
    // From 80 to 200 degrees k takes 1 and 2, adding the top and the leftmost point; 3 (270
    // degrees) is past the end.
    for (double k = std::ceil(lo / quarter); k * quarter <= hi; k += 1.0) {
        // The second fmod brings negative multiples into 0 to 3: k = -1 gives -1 + 4 = 3, the
        // bottom point, and k = -4 gives 0, the rightmost.
        switch (static_cast<int>(std::fmod(std::fmod(k, 4.0) + 4.0, 4.0))) {
        case 0:
            box.Merge(cx + r, cy);
            break;
        case 1:
            box.Merge(cx, cy + r);
            break;
        case 2:
            box.Merge(cx - r, cy);
            break;
        default:
            box.Merge(cx, cy - r);
            break;
        }
    }
    // The margin grows with the coordinates, as rounding does: centre (1000,0) and radius 10 give
    // about 1e-9.
    box.Expand(kFlatPointSlack * (std::fabs(cx) + std::fabs(cy) + r));
    return box;
}

} // namespace

// Divides the run until a piece either lies within the box or is short enough to merge point by
// point. Points 1 to 19 become 1-10 and 11-19, then 1-5, 6-10, 11-15 and 16-19. The first half is
// merged before the second is tested, so the grown box can let more of the second be skipped.
void vdArcSpan::MergeFlatRange(const Flattening& f, int first, int last, geBox2& box) const
{
    if (last - first < kLeafRun) {
        for (int i = first; i <= last; ++i)
            box.Merge(FlatPoint(f, i).XY());
        return;
    }
    // Points inside the box cannot change it, so skipping them gives the same box as merging them
    // all. An invalid bound proves nothing and must not count as inside.
    if (const geBox2 bound = FlatRunBound(f, first, last); !bound.IsInvalid() && box.IsInside(bound))
        return;
    const int middle = first + (last - first) / 2;
    MergeFlatRange(f, first, middle, box);
    MergeFlatRange(f, middle + 1, last, box);
}

// Merges the inner points and the end but not the start, which the caller has to bring in itself.
// A tolerance that is refused leaves the box as it was.
bool vdArcSpan::MergeFlatPoints(geBox2& box, double tolerance) const
{
    if (!(tolerance > 0.0))
        return false;
    const Flattening f = FlattenAt(tolerance);
    if (f.chords > 1)
        MergeFlatRange(f, 1, f.chords - 1, box);
    box.Merge(end_.XY());
    return true;
}

// Swapping the ends turns the chord round and with it the meaning of left and right, so the bulge
// must change sign for the arc to stay in place. Derived points take the z of the new start from
// then on.
bool vdArcSpan::Reverse()
{
    std::swap(start_, end_);
    bulge_ = -bulge_;
    return true;
}

// Goes from the chord's middle to its right by bulge times half the chord. Ends (0,0) and (8,0)
// with bulge 0.5 give (4,-2); a negative bulge goes to the left.
gePoint3 vdArcSpan::ArcMidPoint() const
{
    const gePoint2 m = MidPoint(start_.XY(), end_.XY());
    const geVector2 h = m - start_.XY();
    return {m.x + bulge_ * h.y, m.y - bulge_ * h.x, start_.z};
}

double vdArcSpan::RadiusAndCentre(gePoint3& centre) const
{
    return ArcRadiusAndCentre(start_, end_, bulge_, centre);
}

double vdArcSpan::CalculateArcAngleInRadians(double* radius, gePoint3* centre) const
{
    gePoint3 c;
    const double r = RadiusAndCentre(c);
    if (radius)
        *radius = r;
    if (centre)
        *centre = c;
    // A straight arc has no centre to measure an angle about. Callers tell it from a real half
    // circle by the radius of 0, as ChordCount does.
    if (r == 0.0)
        return std::numbers::pi;
    if (bulge_ > 0.0)
        return AngleBetweenVectors(start_.x, start_.y, c.x, c.y, end_.x, end_.y);
    // For a clockwise arc the ends change places, so the angle is measured in the same turning
    // sense as for a counter-clockwise one.
    return AngleBetweenVectors(end_.x, end_.y, c.x, c.y, start_.x, start_.y);
}

double vdArcSpan::SagittaLength() const
{
    return (ArcMidPoint().XY() - MidPoint(start_.XY(), end_.XY())).Length();
}

// Compares the turn from the start to p with the turn from the start to the end, with the
// arguments swapped for clockwise arcs as in CalculateArcAngleInRadians. A point in the end's
// direction counts as inside.
bool vdArcSpan::IsInSweep(const gePoint2& p, const gePoint2& c) const
{
    if (!IsArcType())
        return false;
    if (bulge_ > 0.0)
        return AngleBetweenVectors(start_.x, start_.y, c.x, c.y, p.x, p.y) <=
               AngleBetweenVectors(start_.x, start_.y, c.x, c.y, end_.x, end_.y);
    return AngleBetweenVectors(p.x, p.y, c.x, c.y, start_.x, start_.y) <=
           AngleBetweenVectors(end_.x, end_.y, c.x, c.y, start_.x, start_.y);
}

// A rational formula in t that needs neither centre nor angles. With bulge 0 it becomes the
// straight line between the ends, and n is at least 1, so the division cannot fail. For the arc
// from (1,0) to (-1,0) with bulge 1, t = 0.25 gives f = 0.375, k = 0.125, n = 1.25 and the point
// (0.8,0.6), at about 37 degrees and not 45.
gePoint2 vdArcSpan::PointAtParameter(double t) const
{
    if (t <= 0.0)
        return start_.XY();
    if (t >= 1.0)
        return end_.XY();
    // At the middle the formula comes down to ArcMidPoint's; calling that gives both the same
    // bits.
    if (t == 0.5)
        return ArcMidPoint().XY();
    const geVector2 d = end_.XY() - start_.XY();
    const double e = bulge_;
    const double f = 2.0 * t * (1.0 - t) * e;
    const double g = 1.0 - 2.0 * t;
    const double k = t * (1.0 - e * e * g);
    const double n = 1.0 + e * e * g * g;
    return {start_.x + (f * d.y + k * d.x) / n, start_.y + (k * d.y - f * d.x) / n};
}

gePoint3 vdArcSpan::PointAtParameter3D(double t) const
{
    if (t <= 0.0)
        return start_;
    // The end comes back with its own z, while points between the ends have the start's.
    if (t >= 1.0)
        return end_;
    const gePoint2 p = PointAtParameter(t);
    return {p.x, p.y, start_.z};
}

gePoint2 vdArcSpan::GetControlPointPosition(int i) const
{
    if (i != 0)
        return {};
    return ArcMidPoint().XY();
}

bool vdArcSpan::MoveControlPoint(int i, const gePoint2& p)
{
    if (i != 0)
        return false;
    const bool right = SideOfPointOnLine(p, start_.XY(), end_.XY()) == -1;
    const gePoint2 m = MidPoint(start_.XY(), end_.XY());
    const double halfChord = ChordLength() / 2.0;
    // A point outside the circle that has the chord as its diameter would need more than half a
    // turn, so the arc stops at the half circle on the point's side.
    if (DistBetweenPointsSq(p, m) > halfChord * halfChord) {
        bulge_ = right ? 1.0 : -1.0;
        return true;
    }
    gePoint2 centre;
    const double radius = CircleThrough3Points(start_.XY(), end_.XY(), p, centre);
    // No circle through the three points means that they lie in line, and the arc becomes
    // straight.
    if (radius <= 0.0) {
        bulge_ = 0.0;
        return true;
    }
    double bulge = std::clamp(ArcBulgeFromRadiusAndCentre(start_.XY(), end_.XY(), radius, centre), -1.0, 1.0);
    // Only the size of the bulge is taken from the circle; its sign is set by the side of the
    // chord the point is on, positive for the right.
    if ((bulge > 0.0) != right)
        bulge = -bulge;
    bulge_ = bulge;
    return true;
}

// Takes the circle's point on the chord's side of the centre as the arc's mid point, which yields
// the shorter arc. The radius comes from the start alone; the end is not compared with it.
void vdArcSpan::SetFromCentre(const gePoint3& centre, bool ccw)
{
    const gePoint2 m = MidPoint(start_.XY(), end_.XY());
    if (m.IsCoincident(centre.XY(), kCentreOnChordTolerance)) {
        bulge_ = ccw ? 1.0 : -1.0;
        return;
    }
    const double r = (start_ - centre).Length();
    geVector2 u = m - centre.XY();
    u.Normalize();
    const gePoint2 q = centre.XY() + u * r;
    bulge_ = std::clamp(BulgeFromMidPoint(start_.XY(), end_.XY(), q), -1.0, 1.0);
}

double vdArcSpan::FindParameterOfPoint(const gePoint2& q, double a, double b, double eps) const
{
    for (int depth = 1; depth < kMaxParameterDepth + 1; ++depth) {
        const double da = DistBetweenPointsSq(PointAtParameter(a), q);
        const double db = DistBetweenPointsSq(PointAtParameter(b), q);
        const double half = (b - a) / 2.0;
        if (db > da) {
            if (da <= eps)
                return a;
            b = a + half;
        } else if (db < da) {
            if (db <= eps)
                return b;
            a = b - half;
        } else {
            return (a + b) / 2.0;
        }
    }
    return (a + b) / 2.0;
}

double vdArcSpan::ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const
{
    gePoint3 c;
    // Skipping RadiusAndCentre for a nearly flat arc avoids working with a huge radius and a
    // far-off centre; the 0 sends the question to the chord.
    const double r = SagittaLength() < kFlatSagitta ? 0.0 : RadiusAndCentre(c);
    if (r == 0.0 || c.IsInvalid())
        return vdLineSpan(start_, end_).ClosestDistSq(p, t, nearest);
    const gePoint2 centre = c.XY();
    bool inSweep;
    // The point must lie between the two lines from the centre through the ends. Two half planes
    // describe the sweep for arcs of up to half a turn; a point exactly on either line goes to the
    // end distances below.
    if (bulge_ > 0.0)
        inSweep = SideOfPointOnLine(p, centre, start_.XY()) == 1 && SideOfPointOnLine(p, centre, end_.XY()) == -1;
    else
        inSweep = SideOfPointOnLine(p, centre, start_.XY()) == -1 && SideOfPointOnLine(p, centre, end_.XY()) == 1;
    gePoint2 q;
    double param;
    double result;
    // From the centre all points of the arc are equally near and there is no direction to
    // normalise, so the mid point stands for them.
    if (inSweep && DistBetweenPointsSq(p, centre) < kAtCentreSq) {
        q = ArcMidPoint().XY();
        param = 0.5;
        result = r * r;
    } else if (inSweep) {
        geVector2 u = p - centre;
        u.Normalize();
        q = centre + u * r;
        param = FindParameterOfPoint(q, 0.0, 1.0, kNearestParameterEps);
        result = DistBetweenPointsSq(p, q);
    } else {
        const double ds = DistBetweenPointsSq(start_.XY(), p);
        const double de = DistBetweenPointsSq(end_.XY(), p);
        // Outside the sweep the nearest point is one of the ends; when both are equally far, the
        // end is taken.
        if (de > ds) {
            param = 0.0;
            q = start_.XY();
            result = ds;
        } else {
            param = 1.0;
            q = end_.XY();
            result = de;
        }
    }
    if (t)
        *t = param;
    if (nearest)
        *nearest = q;
    return result;
}

// The tangent is the radius at the start turned by a quarter turn, to the left for
// counter-clockwise arcs: start (1,0) about (0,0) gives (0,1). Without normalise its length is the
// radius, or whatever the line span gives when the bulge is 0.
geVector2 vdArcSpan::StartVector(bool normalise) const
{
    if (bulge_ == 0.0)
        return vdLineSpan(start_, end_).StartVector(normalise);
    gePoint3 c;
    RadiusAndCentre(c);
    geVector2 r = start_.XY() - c.XY();
    if (normalise)
        r.Normalize();
    return bulge_ > 0.0 ? geVector2{-r.y, r.x} : geVector2{r.y, -r.x};
}

geVector2 vdArcSpan::EndVector(bool normalise) const
{
    // A straight span has one direction throughout, so its start vector serves for the end as
    // well.
    if (bulge_ == 0.0)
        return vdLineSpan(start_, end_).StartVector(normalise);
    gePoint3 c;
    RadiusAndCentre(c);
    geVector2 r = end_.XY() - c.XY();
    if (normalise)
        r.Normalize();
    return bulge_ > 0.0 ? geVector2{-r.y, r.x} : geVector2{r.y, -r.x};
}

// Index 0 is the mid point and 1 the centre; for other indices out is left untouched.
void vdArcSpan::GetSnapPoint(int i, double, vdSnapPoint& out) const
{
    if (i == 0) {
        out.kind = vdSnapKind::spanMidpoint;
        out.position = PointAtParameter(0.5);
    } else if (i == 1) {
        gePoint3 c;
        RadiusAndCentre(c);
        out.kind = vdSnapKind::arcCentre;
        out.position = c.XY();
    }
}
