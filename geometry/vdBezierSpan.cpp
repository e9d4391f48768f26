/*
 * Implements a cubic Bezier span whose two control points are kept usable by one shared routine,
 * run after construction, loading and editing. The flattening walk and the box merge use the same
 * halving and the same flatness test, one reporting points in curve order and the other growing a
 * box. Both work on the four-point polygon built from the base class ends and the two control
 * points. Moving by a matrix deliberately skips the normalising step, so transformed copies and
 * spans transformed in place agree.
 */
#include "geometry/vdBezierSpan.h"

#include "geometry/geArchive.h"
#include "geometry/geDrawingReach.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

using namespace dz::geometry;

IMPLEMENT_SERIAL(vdBezierSpan, vdSpan, 1)

namespace {

// Ends and control points closer than this count as the same point.
constexpr double kCoincidence = 1e-10;
// A non-finite control point is replaced at this share of the chord.
constexpr double kDefaultControlShare = 0.3;
// A control point on its end is moved this share of the chord away.
constexpr double kNudgeShare = 0.01;
// Squared length, so directions shorter than about 3.2e-10 count as having no direction.
constexpr double kZeroDirectionSq = 1e-19;
// Flattening halves a piece at most this often: at most 1024 chords.
constexpr int kMaxFlattenDepth = 10;

bool IsFinitePoint(const gePoint2& p)
{
    return IsFiniteValue(p.x) && IsFiniteValue(p.y);
}

// Non-finite points are replaced first, so the coincidence tests below work on finite values. With
// ends at x = 0 and x = 10, a non-finite control1 becomes x = 3 and control2 x = 7, while a
// control1 lying on the start moves to x = 0.1. When the ends coincide there is no chord to
// measure along, so a replaced point falls on its end and nothing is nudged.
void NormaliseControls(const gePoint3& start, const gePoint3& end, gePoint2& control1, gePoint2& control2)
{
    const bool endsTogether = start.IsCoincident(end, kCoincidence);
    const geVector2 chord = end.XY() - start.XY();
    if (!IsFinitePoint(control1))
        control1 = endsTogether ? start.XY() : start.XY() + chord * kDefaultControlShare;
    if (!IsFinitePoint(control2))
        control2 = endsTogether ? end.XY() : end.XY() - chord * kDefaultControlShare;
    if (control1.IsCoincident(start.XY(), kCoincidence) && !endsTogether)
        control1 = start.XY() + chord * kNudgeShare;
    if (control2.IsCoincident(end.XY(), kCoincidence) && !endsTogether)
        control2 = end.XY() - chord * kNudgeShare;
}

} // namespace

vdBezierSpan::vdBezierSpan(const gePoint3& start, const gePoint3& end, const gePoint2& control1,
                           const gePoint2& control2)
    : vdSpan(start, end, ToTypeWord(vdSpanType::Bezier)), control1_(control1), control2_(control2)
{
    NormaliseControlPoints();
}

bool vdBezierSpan::AcceptsKind(int lowByte) const
{
    return IsBezierKind(lowByte);
}

// Used by TransformedClone for points that were normalised before being moved and must not be
// adjusted a second time.
vdBezierSpan::vdBezierSpan(AsGiven, const gePoint3& start, const gePoint3& end, const gePoint2& control1,
                           const gePoint2& control2)
    : vdSpan(start, end, ToTypeWord(vdSpanType::Bezier)), control1_(control1), control2_(control2)
{
}

void vdBezierSpan::NormaliseControlPoints()
{
    NormaliseControls(start_, end_, control1_, control2_);
}

void vdBezierSpan::Serialize(CArchive& ar)
{
    // The base block comes first in both directions; the version and the two points follow in the
    // order written.
    vdSpan::Serialize(ar);
    if (ar.IsStoring()) {
        ar << std::int32_t{1};
        SerializePoint2(control1_, ar);
        SerializePoint2(control2_, ar);
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "vdArcSpan::Serialize");
    SerializePoint2(control1_, ar);
    SerializePoint2(control2_, ar);
    // The reach is tested on the coordinates as read, before normalising can move them.
    RequireWithinReach(control1_, "vdBezierSpan");
    RequireWithinReach(control2_, "vdBezierSpan");
    NormaliseControlPoints();
}

bool vdBezierSpan::IsWithinDrawingReach() const
{
    return vdSpan::IsWithinDrawingReach() && WithinDrawingReach(control1_) && WithinDrawingReach(control2_);
}

std::unique_ptr<vdSpan> vdBezierSpan::Clone() const
{
    return std::make_unique<vdBezierSpan>(start_, end_, control1_, control2_);
}

std::unique_ptr<vdSpan> vdBezierSpan::TransformedClone(const geMatrix3& m) const
{
    // The copy Clone makes (its control points normalised as the
    // constructor does), each point then moved as Transform moves it.
    gePoint2 control1 = control1_;
    gePoint2 control2 = control2_;
    // Normalising happens before the matrix is applied. After a strong reduction it could take a
    // valid point for one lying on its end: a distance of 1e-9 scaled by 0.01 is below
    // kCoincidence and would be nudged.
    NormaliseControls(start_, end_, control1, control2);
    const gePoint2 s = m * start_.XY();
    const gePoint2 e = m * end_.XY();
    return std::unique_ptr<vdSpan>(new vdBezierSpan(AsGiven{}, gePoint3{s.x, s.y, start_.z},
                                                    gePoint3{e.x, e.y, end_.z}, m * control1, m * control2));
}

bool vdBezierSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    // A parameter at an end is settled by SplitAtEnd, which may leave one or both pieces null; the
    // result is true if there is at least one piece.
    if (SplitAtEnd(t, first, second))
        return first || second;
    geBezierPolygon left, right;
    SplitCubicBezier(Polygon(), t, left, right);
    const double z = start_.z;
    first = std::make_unique<vdBezierSpan>(gePoint3{left[0].x, left[0].y, z}, gePoint3{left[3].x, left[3].y, z},
                                           left[1], left[2]);
    second = std::make_unique<vdBezierSpan>(gePoint3{right[0].x, right[0].y, z},
                                            gePoint3{right[3].x, right[3].y, z}, right[1], right[2]);
    return true;
}

namespace {

// A piece of the halving whose end is a flattened point: flat within the
// limit, or halved as often as allowed. A piece whose ends coincide has a
// NaN flatness: the comparison fails and the piece is halved.
bool IsFlatPiece(const geBezierPolygon& q, double limit, int depth)
{
    return depth > kMaxFlattenDepth || BezierFlatness(q, limit) < limit;
}

// The halving makes its points as averages of the piece's control points,
// and rounding keeps an average between its operands: no point of a piece
// whose control points lie within the box can lie outside it.
bool ControlPointsWithin(const geBezierPolygon& q, const geBox2& box)
{
    for (const gePoint2& p : q)
        if (!(p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY))
            return false;
    return true;
}

} // namespace

// Recursion goes left before right, so points come out in curve order, and a false from the
// callback stops the remaining pieces. Each flat piece reports its end alone, its start having
// been reported already by the piece before or by ForEachPoint.
bool vdBezierSpan::FlattenPiece(const geBezierPolygon& q, double limit, int depth,
                                const vdPointCallback& callback) const
{
    ++depth;
    if (IsFlatPiece(q, limit, depth)) {
        // The last piece is recognised by exact equality, without a tolerance, so a point merely
        // close to the end stays an inner point.
        const int position = (q[3].x == end_.x && q[3].y == end_.y) ? kLastPoint : kInnerPoint;
        return callback({q[3].x, q[3].y, end_.z}, position, *this, ToTypeWord(vdSpanType::NormalLine));
    }
    geBezierPolygon left, right;
    SplitCubicBezierHalf(q, left, right);
    if (!FlattenPiece(left, limit, depth, callback))
        return false;
    return FlattenPiece(right, limit, depth, callback);
}

void vdBezierSpan::MergeFlatPiece(const geBezierPolygon& q, double limit, int depth, geBox2& box) const
{
    ++depth;
    // A piece already covered cannot enlarge the box, so its whole subtree is skipped. The box
    // grows during the recursion, which lets later pieces drop out earlier.
    if (ControlPointsWithin(q, box))
        return;
    if (IsFlatPiece(q, limit, depth)) {
        box.Merge(q[3]);
        return;
    }
    geBezierPolygon left, right;
    SplitCubicBezierHalf(q, left, right);
    MergeFlatPiece(left, limit, depth, box);
    MergeFlatPiece(right, limit, depth, box);
}

// Settles tiny curves before any halving. Coinciding ends give no usable flatness, so a span
// collapsed to a point would otherwise be halved to full depth, giving 1024 chords for one spot.
bool vdBezierSpan::FlattensToItsEnd(double tolerance) const
{
    const gePoint2 s = start_.XY();
    return s.IsCoincident(end_.XY(), tolerance) && s.IsCoincident(control1_, tolerance) &&
           s.IsCoincident(control2_, tolerance);
}

bool vdBezierSpan::ForEachPoint(const vdPointCallback& callback, bool, double tolerance) const
{
    // Written as a negated comparison so that a NaN tolerance is refused as well as zero and
    // negative ones.
    if (!(tolerance > 0.0))
        return false;
    const int line = ToTypeWord(vdSpanType::NormalLine);
    if (!callback(start_, kFirstPoint, *this, line))
        return false;
    if (FlattensToItsEnd(tolerance))
        return callback(end_, kLastPoint, *this, line);
    // The flatness is compared with a squared distance: a tolerance of 0.001 gives a limit of
    // 1e-6.
    return FlattenPiece(Polygon(), tolerance * tolerance, 0, callback);
}

// Merges what ForEachPoint reports after the start. The start itself is not merged, so the caller
// has to put it in the box.
bool vdBezierSpan::MergeFlatPoints(geBox2& box, double tolerance) const
{
    if (!(tolerance > 0.0))
        return false;
    if (FlattensToItsEnd(tolerance))
        box.Merge(end_.XY());
    else
        MergeFlatPiece(Polygon(), tolerance * tolerance, 0, box);
    return true;
}

bool vdBezierSpan::Reverse()
{
    // Ends and control points are swapped together, which keeps control1_ beside start_ and leaves
    // the shape unchanged.
    std::swap(start_, end_);
    std::swap(control1_, control2_);
    return true;
}

bool vdBezierSpan::Transform(const geMatrix3& m)
{
    // The base class handles the ends and the control points follow with the same matrix. They are
    // not normalised again, matching TransformedClone.
    vdSpan::Transform(m);
    control1_ = m * control1_;
    control2_ = m * control2_;
    return true;
}

double vdBezierSpan::ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const
{
    double param = 0.0;
    const gePoint2 q = BezierClosestPoint(p, Polygon(), param);
    if (t)
        *t = param;
    if (nearest)
        *nearest = q;
    return DistBetweenPointsSq(p, q);
}

gePoint2 vdBezierSpan::PointAtParameter(double t) const
{
    return EvaluateCubicBezier(Polygon(), t);
}

gePoint2 vdBezierSpan::GetControlPointPosition(int i) const
{
    return i == 0 ? control1_ : control2_;
}

// An index other than 0 or 1 changes nothing and gives false. The stored point can differ from p,
// since a point on its end or with a non-finite coordinate is adjusted.
bool vdBezierSpan::MoveControlPoint(int i, const gePoint2& p)
{
    if (i == 0)
        control1_ = p;
    else if (i == 1)
        control2_ = p;
    else
        return false;
    NormaliseControlPoints();
    return true;
}

geVector2 vdBezierSpan::StartVector(bool normalise) const
{
    geVector2 v = control1_ - start_.XY();
    // Still needed after normalising: coinciding ends may leave the control point on the start,
    // and on a very short chord the nudge of one hundredth is itself below the limit. The x axis
    // then stands in, which also spares Normalize a zero vector.
    if (v.LengthSq() < kZeroDirectionSq)
        v = {1.0, 0.0};
    if (normalise)
        v.Normalize();
    return v;
}

geVector2 vdBezierSpan::EndVector(bool normalise) const
{
    geVector2 v = end_.XY() - control2_;
    // Same fallback as in StartVector, for control2 lying on the end.
    if (v.LengthSq() < kZeroDirectionSq)
        v = {1.0, 0.0};
    if (normalise)
        v.Normalize();
    return v;
}
