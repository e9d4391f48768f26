/*
 * Turns contours and a list of pass depths into move records, keeping the cutter's position in
 * current_ and the state of the running depth pass in pass_. For each contour it links to the
 * start, then enters and walks each pass, and retracts at the end. The same walk callback serves
 * cutting, smooth ramps and the collecting of a zigzag path, and the flags in pass_ decide which,
 * so they must be set before a walk and cleared after it. Contour z values are heights above the
 * pass being cut, except on tabs, where they are heights above the last pass.
 */
#include "machining/mcProfileMoveWriter.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdTabHeights.h"
#include "machining/mcMoveList.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcToolpathPosData.h"

#include <algorithm>
#include <cmath>

using namespace dz::machining;

namespace mcProfile {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// An arc flatter than this bulge is cut as a line.
constexpr double kStraightBulge = 1e-6;
// Two points closer than this (and with a within kSameA) make no move.
constexpr double kSamePoint = 0.00001;
constexpr float kSameA = 0.001f;
// A ramp ends inside a step when the step passes the ramp's length by more
// than rounding.
constexpr double kRampEndSlack = 1e-7;
// After a ramp on a closed contour the cut restarts at the contour's point
// nearest the cutter; a restart farther than this many move tolerances is
// not moved to along the cut.
constexpr double kRestartReach = 20.0;
// The flattening tolerance without one of the toolpath: a share of the
// tool's radius.
constexpr double kRadiusShare = 0.01;

bool IsTab(const vdSpan& span)
{
    return IsTabSpan(span);
}

bool IsLeadIn(const vdSpan& span)
{
    const int kind = span.Type();
    return kind == static_cast<int>(vdSpanType::LeadInLine) || kind == static_cast<int>(vdSpanType::LeadInArc);
}

double XYDistance(const gePoint3& a, const gePoint3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double XYDistance(const mcMovePoint& a, const gePoint3& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

} // namespace

MoveWriter::MoveWriter(const mcToolpathPosData& posData, const mcMaterialBlock& material,
                       const mcProfileToolpathData& data, const mcRampingData& ramping, const WriterSettings& settings,
                       mcMoveListWriter& out)
    : pos_(posData), material_(material), data_(data), ramping_(ramping), settings_(settings), out_(out)
{
    // Without a tolerance, arcs are broken into chords at one hundredth of the tool radius, so a
    // radius of 3 gives 0.03. If that is not above zero either, the move tolerance stands in,
    // because the flattening needs a positive value.
    keepArcs_ = settings_.tolerance > 0.0;
    flattening_ = keepArcs_ ? settings_.tolerance : kRadiusShare * settings_.toolRadius;
    moveTolerance_ = GetMoveTolerance();
    if (!(flattening_ > 0.0))
        flattening_ = moveTolerance_;
    home_ = mcMovePoint{pos_.HomeX, pos_.HomeY, pos_.HomeZ, pos_.HomeA};
}

MoveWriter::~MoveWriter() = default;

// The reference point for choosing start points begins at home and then follows the end of each
// contour cut. Null and empty contours are passed over and leave it unchanged. The records open
// and close at the home position.
void MoveWriter::Write(vdContourGroup& contours, bool moveStarts)
{
    current_ = home_;
    AddPointRecord(MoveStartPoint, current_, out_);
    gePoint2 reference{home_.x, home_.y};
    for (vdContour* contour : contours) {
        if (!contour || contour->IsEmpty())
            continue;
        CutContour(*contour, reference, moveStarts);
        reference = contour->EndPoint2D();
    }
    AddPointRecord(MoveEnd, home_, out_);
}

void MoveWriter::CutContour(vdContour& contour, const gePoint2& reference, bool moveStarts)
{
    const bool closed = contour.IsClosed();
    if (moveStarts && closed)
        contour.ReorderStartPoint(reference);
    // Taken after the optional reorder, so the restore at the end keeps the start chosen there and
    // undoes only the shifts made by ramps.
    const gePoint2 startBefore = contour.StartPoint2D();
    const gePoint3 p = contour.StartPoint3D();
    AddLinkMove(pos_, material_, current_, {float(p.x), float(p.y), float(pos_.GetSafeZ(material_)), 0.0f}, out_);
    AddPointRecord(MoveSegmentStart, current_, out_);

    // The last depth in the list is the level that tab heights are measured from. With no depths
    // the loop does not run, and the contour gets only its link and retract.
    const float finalZ = MaterialDepthToZ(material_, data_.depths.empty() ? 0.0 : data_.depths.back());
    const float startLevel = MaterialDepthToZ(material_, data_.startDepthOffset);
    const std::size_t count = data_.depths.size();
    for (std::size_t i = 0; i < count; ++i) {
        pass_ = Pass{};
        pass_.finalZ = finalZ;
        pass_.passZ = MaterialDepthToZ(material_, static_cast<float>(data_.depths[i]));
        // With passes at Z -3 and -6 this is 3 for the first pass and 0 for the last. It turns a
        // tab's height above the last pass into a height above the current one.
        pass_.heightAboveFinal = double(pass_.passZ) - double(finalZ);
        pass_.startLevel = startLevel;
        EnterPass(contour);
        const bool last = i + 1 == count;
        // A spiral descends lap after lap; only the last pass adds a level
        // lap.
        if (ramping_.DoRamping && ramping_.RampsWholeContour() && contour.IsClosed() && !last)
            continue;
        Walk(contour, keepArcs_);
    }
    pass_ = Pass{};
    AddRetractRecord(pos_, material_, current_, out_);
    AddPointRecord(MoveSegmentEnd, current_, out_);
    if (ramping_.DoRamping && closed)
        contour.ReorderStartPoint(startBefore);
}

void MoveWriter::Walk(const vdContour& contour, bool keepArcs)
{
    contour.ForEachPoint([this](const gePoint3& point, int position, const vdSpan& span,
                                int kind) { return WritePassPoint(point, position, span, kind); },
                         keepArcs, flattening_);
}

// Finds the height at which the pass begins and brings the cutter there, by a link or by a ramp.
// On a tab, the height is first made relative to this pass: a tab 4 high, with passes at -3 and
// -6, stands 4 - 3 = 1 above the first pass, so entry is at -2. A tab lower than the pass gives 0,
// and the start level caps the result.
void MoveWriter::EnterPass(vdContour& contour)
{
    const gePoint3 p = contour.StartPoint3D();
    double e = p.z;
    if (const vdSpan* first = contour.GetFirstSpan(); first && IsTab(*first))
        e = std::max(p.z - pass_.heightAboveFinal, 0.0);
    const float entryZ = std::min(pass_.startLevel, static_cast<float>(pass_.passZ + e));
    if (!ramping_.DoRamping) {
        AddLinkMove(pos_, material_, current_, {float(p.x), float(p.y), entryZ, 0.0f}, out_);
        return;
    }
    // A ramp has to begin at the contour's start and no higher than the start level. When the
    // cutter is already there, as after a lap that closed on its start, no link is made and the
    // ramp goes on from the depth reached.
    if (pass_.startLevel < current_.z || XYDistance(current_, p) >= moveTolerance_)
        AddLinkMove(pos_, material_, current_, {float(p.x), float(p.y), std::min(pass_.startLevel, current_.z), 0.0f}, out_);
    RampIntoPass(contour, entryZ);
}

void MoveWriter::RampIntoPass(vdContour& contour, float target)
{
    const double descent = double(current_.z) - double(target);
    // The cutter is already at or below the target, so there is nothing to ramp.
    if (!(descent > 0.0))
        return;
    mcRampPlan plan;
    // When no ramp can be planned, the cutter goes to the target depth at the place where it
    // stands.
    if (!ramping_.PlanRamp(contour, descent, settings_.tolerance, plan)) {
        AddLinkMove(pos_, material_, current_, {current_.x, current_.y, target, current_.a}, out_);
        return;
    }
    pass_.skipLeadIn = plan.onLeadIn;
    if (plan.zigZag)
        WriteZigZagRamp(contour, plan.length, plan.count, descent, target);
    else
        WriteSmoothRamp(contour, plan.length, descent);
}

// Walks the contour once while the height falls in proportion to the distance travelled. A closed
// contour then gets a new start near the ramp's end, so that the level cut takes up from there; an
// open one keeps its start.
void MoveWriter::WriteSmoothRamp(vdContour& contour, double length, double descent)
{
    if (!(descent > 0.0) || !(length > 0.0))
        return;
    const bool closed = contour.IsClosed();
    if (ramping_.RampsWholeContour() && closed) {
        std::vector<gePoint2> points;
        // A spiral uses the contour's full length in place of the planned one. It is measured on
        // chords of the same tolerance as the walk below, so the descent finishes as the lap does.
        contour.Flatten(points, flattening_);
        length = 0.0;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += (points[i] - points[i - 1]).Length();
    }
    pass_.ramping = true;
    pass_.rampLength = length;
    pass_.rampDescent = descent;
    pass_.travelled = 0.0;
    pass_.rampEnded = false;
    Walk(contour, false);
    pass_.ramping = false;
    pass_.rampEnded = false;
    if (!closed)
        return;
    int index = -1;
    double t = 0.0;
    const gePoint2 here{current_.x, current_.y};
    if (contour.FindClosestPoint(here, &index, &t).IsInvalid() || index < 0)
        return;
    // Without exact ramp ends the restart snaps to the nearer end of the span: t = 0.3 becomes 0
    // and t = 0.7 becomes 1.
    if (!settings_.exactRampEnds)
        t = t < 0.5 ? 0.0 : 1.0;
    contour.ReorderStartPoint(index, t);
    const gePoint3 s = contour.StartPoint3D();
    const double away = XYDistance(current_, s);
    // Closes a small gap at the present height. With a move tolerance of 0.01 that means gaps
    // between 0.01 and 0.2; smaller ones need no move.
    if (away > moveTolerance_ && away < kRestartReach * moveTolerance_) {
        const mcMovePoint restart{float(s.x), float(s.y), current_.z, current_.a};
        AddLineRecord(MovePlunge, current_, restart, out_);
        current_ = restart;
    }
}

// The first walk writes no moves; it only gathers the path of the ramp, cut off at the given
// length. The legs then run along that path and back, count times, each one starting at the height
// where the one before ended.
void MoveWriter::WriteZigZagRamp(vdContour& contour, double length, int count, double descent, float target)
{
    if (!(descent > 0.0) || !(length > 0.0))
        return;
    pass_.ramping = true;
    pass_.collecting = true;
    pass_.rampLength = length;
    pass_.rampDescent = 0.0;
    pass_.travelled = 0.0;
    pass_.rampEnded = false;
    pass_.collected = std::make_unique<vdContour>(-1, contour.Tolerance());
    Walk(contour, false);
    pass_.ramping = false;
    pass_.collecting = false;
    pass_.rampEnded = false;
    const std::unique_ptr<vdContour> path = std::move(pass_.collected);
    if (!path || path->IsEmpty()) {
        const gePoint3 s = contour.StartPoint3D();
        AddLinkMove(pos_, material_, current_, {float(s.x), float(s.y), target, current_.a}, out_);
        return;
    }
    if (count < 1)
        return;
    std::vector<gePoint3> forward;
    std::vector<gePoint3> backward;
    // The cutter already stands at the first point of each leg, so the forward leg takes the span
    // ends and the backward leg the span starts in reverse.
    for (const auto& span : path->Spans())
        forward.push_back(span->End());
    for (auto it = path->Spans().rbegin(); it != path->Spans().rend(); ++it)
        backward.push_back((*it)->Start());
    // Each round trip has two legs: a descent of 6 in 3 trips lowers each leg by 1.
    const double step = descent / (2.0 * count);
    const auto leg = [&](const std::vector<gePoint3>& points) {
        const double top = current_.z;
        double s = 0.0;
        gePoint3 previous{current_.x, current_.y, current_.z};
        for (const gePoint3& p : points) {
            s += XYDistance(previous, p);
            previous = p;
            // The collected points hold the contour's own height over the last pass, so this
            // maximum keeps a leg from sinking below it, for example through a tab.
            const double z = std::max(top - step * std::min(s / length, 1.0), p.z);
            const mcMovePoint q{float(p.x), float(p.y), float(z), current_.a};
            if (q.IsSame(current_, moveTolerance_))
                continue;
            AddLineRecord(MovePlunge, current_, q, out_);
            current_ = q;
        }
    };
    for (int i = 0; i < count; ++i) {
        leg(forward);
        leg(backward);
    }
}

bool MoveWriter::WritePassPoint(const gePoint3& point, int position, const vdSpan& span, int kind)
{
    if (pass_.skipLeadIn && IsLeadIn(span))
        return true;
    // A whole arc is written once, when its last point arrives, and its other points are ignored.
    // A ramp does not come this way, since its height has to change from chord to chord.
    const bool wholeArc = dz::geometry::IsArcKind(kind) && span.IsArcType() && !pass_.ramping;
    if (wholeArc) {
        if (position == kLastPoint)
            WriteArc(static_cast<const vdArcSpan&>(span));
        return true;
    }
    // A span's first point is where the span before it ended, so it makes no move. It is needed
    // only to open the collected path.
    if (position == kFirstPoint) {
        if (pass_.collecting && pass_.collected && pass_.collected->IsEmpty())
            pass_.collected->AppendPoint(gePoint3{point.x, point.y, pass_.finalZ + point.z});
        return true;
    }
    return WriteLinePoint(point, span);
}

// Works out the height of one point and either writes a line to it or, while collecting, adds it
// to the path. Returns false when the ramp is used up, which stops the walk.
bool MoveWriter::WriteLinePoint(const gePoint3& point, const vdSpan& span)
{
    gePoint3 p = point;
    double d = p.z;
    std::int32_t type = MoveFeed;
    double stillToGo = 0.0;
    if (pass_.ramping) {
        type = MovePlunge;
        gePoint3 from{current_.x, current_.y, current_.z};
        // The cutter does not move while a path is being collected, so the distance is measured
        // from the end of that path instead.
        if (pass_.collecting && pass_.collected && !pass_.collected->IsEmpty())
            from = pass_.collected->EndPoint3D();
        double step = XYDistance(from, p);
        const double left = pass_.rampLength - pass_.travelled;
        // The ramp ends within this step. With a length of 10, 8 travelled and a step of 5, 2 are
        // left, so the point moves to 2/5 of the step. If less than the move tolerance is left,
        // the point is dropped; if the step overshoots by no more than that, it is kept whole.
        if (pass_.travelled + step > pass_.rampLength + kRampEndSlack) {
            if (left < moveTolerance_)
                return false;
            if (step - left > moveTolerance_) {
                const double f = left / step;
                p = gePoint3{from.x + f * (p.x - from.x), from.y + f * (p.y - from.y), p.z};
                step = left;
            }
            pass_.rampEnded = true;
        }
        pass_.travelled += step;
        const double f = std::min(pass_.travelled / pass_.rampLength, 1.0);
        // Height still to lose: halfway through a descent of 6 the cutter is 3 above the pass.
        stillToGo = (1.0 - f) * pass_.rampDescent;
        d = stillToGo;
    }
    const bool tab = IsTab(span);
    if (tab) {
        const double h = point.z;
        // Takes the higher of the tab's top and the ramp. A tab of 4 with the pass 3 above the
        // last one gives 1 on a level cut, but with 2 still to descend the ramp is higher and
        // gives 2.
        d = h > pass_.heightAboveFinal + stillToGo ? h - pass_.heightAboveFinal : stillToGo;
    }
    if (pass_.collecting) {
        // The contour's height is stored, not the ramp's, because the zigzag legs work out their
        // own descent.
        if (pass_.collected)
            pass_.collected->LineTo(gePoint3{p.x, p.y, pass_.finalZ + point.z});
        return !pass_.rampEnded;
    }
    const float z = std::min(static_cast<float>(pass_.passZ + d), pass_.startLevel);
    const mcMovePoint q{float(p.x), float(p.y), z, current_.a};
    // Coming down off a tab with almost no sideways travel is a plunge, not a feed move.
    if (tab && q.z < current_.z && std::hypot(q.x - current_.x, q.y - current_.y) < moveTolerance_)
        type = MovePlunge;
    if (!q.IsSame(current_, kSamePoint)) {
        AddLineRecord(type, current_, q, out_);
        current_ = q;
    }
    return !pass_.rampEnded;
}

// Writes the arc record followed by the chords that trace it. An arc whose middle lies within the
// flattening tolerance of its chord, or that flattens to a single chord, becomes a plain line.
void MoveWriter::WriteArc(const vdArcSpan& span)
{
    const gePoint3 chordMid{(span.Start().x + span.End().x) * 0.5, (span.Start().y + span.End().y) * 0.5,
                            (span.Start().z + span.End().z) * 0.5};
    const gePoint3 mid = span.ArcMidPoint();
    const double t = flattening_;
    const double dx = chordMid.x - mid.x, dy = chordMid.y - mid.y, dz = chordMid.z - mid.z;
    if (std::fabs(span.Bulge()) < kStraightBulge || dx * dx + dy * dy + dz * dz < t * t) {
        WriteLinePoint(span.End(), span);
        return;
    }
    std::vector<gePoint3> points;
    span.ForEachPoint(
        [&](const gePoint3& q, int, const vdSpan&, int) {
            points.push_back(q);
            return true;
        },
        false, t);
    if (points.size() < 3) {
        WriteLinePoint(span.End(), span);
        return;
    }
    double radius = 0.0;
    gePoint3 centre;
    const double angle = span.CalculateArcAngleInRadians(&radius, &centre) * kDegreesPerRadian;
    // An arc is raised by the pass Z; an arc under a tab stands where a tab
    // line there would (the tab's z is its height above the last pass).
    const bool tab = IsTab(span);
    const auto height = [&](double z) -> float {
        if (!tab)
            return static_cast<float>(z + pass_.passZ);
        const double d = z > pass_.heightAboveFinal ? z - pass_.heightAboveFinal : 0.0;
        return std::min(static_cast<float>(pass_.passZ + d), pass_.startLevel);
    };
    const gePoint3& e = span.End();
    const mcMovePoint end{float(e.x), float(e.y), height(e.z), current_.a};
    // The count passed here is the number of line records that follow: 5 points give 4. The loop
    // below therefore writes each chord, even a very short one, and must not skip duplicates as
    // WriteLinePoint does.
    AddArcRecord(MoveArc, current_, end, radius, span.Bulge(), gePoint3{centre.x, centre.y, height(centre.z)},
                 gePoint3{mid.x, mid.y, height(mid.z)}, angle, static_cast<std::int32_t>(points.size() - 1), out_);
    // The chords start from the arc's own start point, so that they lie on the arc even if the
    // cutter stood slightly beside it.
    const gePoint3& s = span.Start();
    current_ = mcMovePoint{float(s.x), float(s.y), height(s.z), current_.a};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const mcMovePoint q{float(points[i].x), float(points[i].y), height(points[i].z), current_.a};
        AddLineRecord(MoveFeed, current_, q, out_);
        current_ = q;
    }
}

} // namespace mcProfile
