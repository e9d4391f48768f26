/*
 * Turns contours and pass depths into move records that begin and end at the home position. The
 * constructor wraps WriteMoves in a callable for the free function BuildMoveList and keeps the
 * bytes it returns. WriteMoves settles the arc tolerance, drops null and empty contours and runs a
 * fresh MoveBuilder. Build picks one of three pass orders; each of them cuts through
 * CutContourAtLevel, which descends by a ramp or a link move and then follows the spans. The state
 * they share is current_, the tool's position, which has to be up to date before the next move is
 * written.
 */
#include "machining/mcContourGroupToolpath.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpathServices.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace dz::machining;

IMPLEMENT_SERIAL(mcContourGroupToolpath, mcToolpath, 1)

namespace {

// Version 2 added groupPasses. Another stored field needs a higher number here and a matching test
// when loading.
constexpr std::int32_t kVersion = 2;
// The arc tolerance is this share of the tool's radius.
constexpr double kArcToleranceShare = 0.01;
// A descent of at most this is no step down: no ramp.
constexpr double kNoDescent = 0.001;

// One pass over the contours writing the moves; the same steps run for the
// measuring and the writing pass.
class MoveBuilder {
public:
    // Holds references and raw contour pointers, so the builder must not outlive the call that
    // passes them in. The position starts at home here, which is why each run needs a fresh
    // builder to produce the same moves.
    MoveBuilder(const mcToolpath& toolpath, const mcMaterialBlock& material, const mcToolpathDepths& depths,
                const mcRampingData* ramping, std::vector<const vdContour*> contours, double tolerance,
                mcArcFlattenings& flattenings, mcMoveListWriter& out)
        : pos_(toolpath.GetPosData()), material_(material), depths_(depths), ramping_(ramping), contours_(std::move(contours)),
          t_(tolerance), flattenings_(flattenings), out_(out)
    {
        home_ = mcMovePoint{pos_.HomeX, pos_.HomeY, pos_.HomeZ, pos_.HomeA};
        current_ = home_;
        safeZ_ = static_cast<float>(pos_.GetSafeZ(material_));
    }

    // With no depths or no contours the list still gets its start and end records, with nothing
    // between them. In the level-by-level order, previous carries the height of the pass before,
    // beginning at the start offset, so that a ramp knows how far it has to descend.
    void Build(bool groupPasses, bool levelByLevel)
    {
        AddPointRecord(MoveStartPoint, current_, out_);
        if (depths_.GetCount() > 0 && !contours_.empty()) {
            if (!groupPasses) {
                ContourByContour();
            } else if (levelByLevel) {
                float previous = StartOffsetLevel();
                for (int i = 0; i < depths_.GetCount(); ++i) {
                    const float level = Level(i);
                    CutLevel(level, previous);
                    previous = level;
                }
            } else {
                // Runs are given by inclusive indexes. For four contours marked linked, linked,
                // not linked, not linked, the first run is 0 to 2 and the second is 3 to 3.
                for (std::size_t first = 0; first < contours_.size();) {
                    const std::size_t last = FindRunEnd(first);
                    CutRun(first, last);
                    first = last + 1;
                }
            }
        }
        AddPointRecord(MoveEnd, home_, out_);
    }

private:
    float Level(int i) const { return MaterialDepthToZ(material_, static_cast<float>(depths_.GetDepth(i))); }
    float StartOffsetLevel() const { return MaterialDepthToZ(material_, static_cast<float>(depths_.GetStartOffset())); }
    bool IsLast(std::size_t i) const { return i + 1 == contours_.size(); }

    mcMovePoint Above(const gePoint3& s, float a) const { return {float(s.x), float(s.y), safeZ_, a}; }

    void FeedTo(const mcMovePoint& p)
    {
        AddLineRecord(MoveFeed, current_, p, out_);
        current_ = p;
    }

    // Travels to the safe height over the contour's start before the segment is marked as begun.
    // The descent itself is left to CutContourAtLevel.
    void OpenSegment(const gePoint3& s)
    {
        AddLinkMove(pos_, material_, current_, Above(s, current_.a), out_);
        AddPointRecord(MoveSegmentStart, current_, out_);
    }

    // The retract is written before the end mark, so it still belongs to the segment.
    void CloseSegment()
    {
        AddRetractRecord(pos_, material_, current_, out_);
        AddPointRecord(MoveSegmentEnd, current_, out_);
    }

    void ContourByContour()
    {
        // Staying down works only with a single depth: with several, a contour ends at its deepest
        // level while the next one has to begin again at the first.
        bool stayDown = false;
        for (std::size_t i = 0; i < contours_.size(); ++i) {
            const vdContour& contour = *contours_[i];
            const gePoint3 s = contour.StartPoint3D();
            if (!stayDown)
                OpenSegment(s);
            else
                FeedTo({float(s.x), float(s.y), float(s.z + Level(0)), current_.a});
            // Each contour goes through all the depths by itself, so the height of the pass before
            // starts again from the start offset.
            float previous = StartOffsetLevel();
            for (int d = 0; d < depths_.GetCount(); ++d) {
                const float level = Level(d);
                CutContourAtLevel(contour, level, previous);
                previous = level;
            }
            // A linked contour stays down to feed to the next; the last one
            // has no next and closes its segment.
            stayDown = depths_.GetCount() == 1 && contour.IsLinked() && !IsLast(i);
            if (!stayDown)
                CloseSegment();
        }
    }

    void CutLevel(float level, float previous)
    {
        bool stayDown = false;
        for (std::size_t i = 0; i < contours_.size(); ++i) {
            const vdContour& contour = *contours_[i];
            const gePoint3 s = contour.StartPoint3D();
            // The feed ends at the very height CutContourAtLevel works out for this contour, so
            // that method finds nothing to descend and goes straight to the spans.
            if (stayDown)
                FeedTo({float(s.x), float(s.y), float(level + s.z), current_.a});
            else
                OpenSegment(s);
            CutContourAtLevel(contour, level, previous);
            stayDown = contour.IsLinked() && !IsLast(i);
            if (!stayDown)
                CloseSegment();
        }
    }

    // A link mark joins a contour to the one after it, so the first contour without a mark still
    // belongs to the run and ends it. If all the remaining contours are marked, the run ends at
    // the last index. The argument must be a valid index.
    std::size_t FindRunEnd(std::size_t first) const
    {
        if (!contours_[first]->IsLinked())
            return first;
        for (std::size_t i = first + 1; i < contours_.size(); ++i)
            if (!contours_[i]->IsLinked())
                return i;
        return contours_.size() - 1;
    }

    // The whole run is one segment across all its depths: the start is marked at the first depth
    // only, and the segment is closed after the last.
    void CutRun(std::size_t first, std::size_t last)
    {
        const gePoint3 s = contours_[first]->StartPoint3D();
        float previous = StartOffsetLevel();
        for (int d = 0; d < depths_.GetCount(); ++d) {
            const float level = Level(d);
            // The pass before ended at the far end of the run, so every depth first goes back over
            // the run's start at the safe height.
            AddLinkMove(pos_, material_, current_, Above(s, pos_.HomeA), out_);
            if (d == 0)
                AddPointRecord(MoveSegmentStart, current_, out_);
            for (std::size_t i = first; i <= last; ++i) {
                const vdContour& contour = *contours_[i];
                if (i != first) {
                    const gePoint3 c = contour.StartPoint3D();
                    FeedTo({float(c.x), float(c.y), float(c.z + level), current_.a});
                }
                CutContourAtLevel(contour, level, previous);
            }
            previous = level;
        }
        CloseSegment();
    }

    // The contour's own Z values are offsets from the level: a start at -2 on a level of -5 is cut
    // from -7.
    void CutContourAtLevel(const vdContour& contour, float level, float previous)
    {
        const gePoint3 s = contour.StartPoint3D();
        const float z0 = static_cast<float>(s.z + level);
        // The exact comparison works because a feed between linked contours narrows the same sum
        // to float. An equal height is taken to mean that the tool is already at the start;
        // otherwise it has to be brought there first.
        if (current_.z != z0) {
            // A ramp needs a record that is switched on, a positive distance and a real descent.
            // With previous and z0 both at 0 the difference is not above 0.001, so a link move is
            // used.
            if (ramping_ && ramping_->DoRamping && ramping_->RampingDistance > 0.0 && previous - z0 > kNoDescent)
                RampToContourStart(contour, level, previous);
            else
                AddLinkMove(pos_, material_, current_, {float(s.x), float(s.y), float(level + s.z), current_.a}, out_);
        }
        for (const auto& span : contour.Spans()) {
            const mcMovePoint e{float(span->End().x), float(span->End().y), float(level + span->End().z), current_.a};
            const int kind = span->Type();
            // A point span has nothing to cut, so it writes no record and leaves current_ where it
            // is.
            if (kind == int(vdSpanType::Point))
                continue;
            if (span->IsArcType()) {
                // The cast relies on the IsArcType test just made. A result of 0 is taken as no
                // record written, and a straight feed then keeps the path joined up to e.
                if (AddArcOrLineRecords(static_cast<const vdArcSpan&>(*span), current_, e, t_, flattenings_, out_) == 0)
                    AddLineRecord(MoveFeed, current_, e, out_);
            } else if (span->IsBezierType()) {
                FeedAlong(*span, level, e);
            } else {
                AddLineRecord(MoveFeed, current_, e, out_);
            }
            // Moved on only after the span's records are written, because they start from the old
            // position.
            current_ = e;
        }
    }

    // Feed lines through the flattened points of a curve, ending at e.
    void FeedAlong(const vdSpan& span, float level, const mcMovePoint& e)
    {
        // The first flattened point is where the tool already stands, and the last is replaced by
        // e, so the curve ends on the same rounded point the next span starts from. Five points
        // give three feeds and a final one to e. The caller then sets current_ to e.
        std::vector<gePoint3> points;
        span.ForEachPoint(
            [&](const gePoint3& p, int position, const vdSpan&, int) {
                if (position != kFirstPoint)
                    points.push_back(p);
                return true;
            },
            false, t_);
        if (!points.empty())
            points.pop_back();
        for (const gePoint3& p : points)
            FeedTo({float(p.x), float(p.y), float(level + p.z), current_.a});
        AddLineRecord(MoveFeed, current_, e, out_);
    }

    // Goes to the contour's start near the previous level and ramps down from there to the new
    // one. If there is no ramp path or no plan for it, a plain link move makes the descent.
    void RampToContourStart(const vdContour& contour, float level, float previous)
    {
        const gePoint3 s = contour.StartPoint3D();
        const float z0 = static_cast<float>(s.z + level);
        const double descent = previous - z0;
        mcMovePoint rampStart{float(s.x), float(s.y), float(previous + s.z), current_.a};
        // When the two levels are equal and the contour starts below them, previous + s.z is
        // already the target height and leaves no room for a ramp. With both levels at 0 and s.z
        // at -3, the ramp starts at 0 and descends 3.
        if (level == previous && previous > previous + s.z)
            rampStart.z = previous;
        AddLinkMove(pos_, material_, current_, rampStart, out_);

        // The ramp path is a copy of its own, so changing its height below does not touch the
        // caller's contour.
        std::unique_ptr<vdContour> r = contour.CopyLeadingLength(ramping_->RampingDistance, t_, true);
        mcRampPlan plan;
        // The plan is made on a copy, which keeps the caller's record as it was for the next
        // descent.
        mcRampingData ramping = *ramping_;
        // The legs use the path's Z as the floor of the descent, so the path has to lie at the new
        // level before it is followed.
        if (r)
            r->SetZHeight(z0);
        if (!r || !ramping.PlanRamp(*r, descent, t_, plan)) {
            AddLinkMove(pos_, material_, current_, {float(s.x), float(s.y), z0, current_.a}, out_);
            return;
        }
        if (plan.count <= 0) {
            DescendAlong(*r, plan.length, descent, z0);
            return;
        }
        const double moveTolerance = GetMoveTolerance();
        double z = current_.z;
        // Each pass is a leg out and a leg back, so the descent is split over twice the count. A
        // descent of 4 in 2 passes gives a step of 1, and the legs end 1, 2, 3 and 4 below the
        // start.
        const double step = descent / (2.0 * plan.count);
        // z is captured by reference and holds the height at which the leg begins. Along the leg
        // the height falls in proportion to the XY distance covered, capped at the planned length
        // so that one leg never descends more than one step.
        const auto leg = [&](const std::vector<gePoint3>& points) {
            double a = 0.0;
            mcMovePoint p0 = current_;
            for (const gePoint3& p : points) {
                const double dx = p.x - p0.x;
                const double dy = p.y - p0.y;
                a += std::sqrt(dx * dx + dy * dy);
                const double zr = z - step * std::min(a / plan.length, 1.0);
                const mcMovePoint q{float(p.x), float(p.y), float(std::max(p.z, zr)), current_.a};
                // Distance is measured from the last path point, not from the last written move,
                // so points skipped as too close still count towards the descent.
                p0 = {float(p.x), float(p.y), float(p.z), current_.a};
                if (q.IsSame(current_, moveTolerance))
                    continue;
                AddLineRecord(MovePlunge, current_, q, out_);
                current_ = q;
            }
        };
        std::vector<gePoint3> forward;
        std::vector<gePoint3> backward;
        for (const auto& span : r->Spans())
            forward.push_back(span->End());
        // The way back takes the span starts in reverse order, so each pass finishes at the first
        // span's start, where the cut begins.
        for (auto it = r->Spans().rbegin(); it != r->Spans().rend(); ++it)
            backward.push_back((*it)->Start());
        for (int pass = 0; pass < plan.count; ++pass) {
            leg(forward);
            z -= step;
            leg(backward);
            z -= step;
        }
    }

    // A ramp along a closed contour (a plan of count 0): down the whole
    // step over the planned length while following the contour, round to
    // its start, from where the contour is cut at the new level.
    void DescendAlong(const vdContour& r, double length, double descent, float z0)
    {
        std::vector<gePoint3> points;
        // The first point of a later span repeats the end of the span before, so only the very
        // first one is kept. It is needed both for measuring and as the place to return to.
        r.ForEachPoint(
            [&](const gePoint3& p, int position, const vdSpan&, int) {
                if (points.empty() || position != kFirstPoint)
                    points.push_back(p);
                return true;
            },
            false, t_);
        // Keeps the division by length below valid; the negated test also catches a length that is
        // not a number. The tool then goes down where it stands.
        if (points.size() < 2 || !(length > 0.0)) {
            AddLinkMove(pos_, material_, current_, {current_.x, current_.y, z0, current_.a}, out_);
            return;
        }
        const double moveTolerance = GetMoveTolerance();
        const double top = current_.z;
        double a = 0.0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double dx = points[i].x - points[i - 1].x;
            const double dy = points[i].y - points[i - 1].y;
            a += std::sqrt(dx * dx + dy * dy);
            // With a descent of 2 over a length of 10, the tool is 1 down after 5 and 2 down from
            // 10 onwards, and follows the rest of the contour level. The maximum below keeps it
            // from going under z0.
            const double z = top - descent * std::min(a / length, 1.0);
            const mcMovePoint q{float(points[i].x), float(points[i].y), float(std::max(double(z0), z)), current_.a};
            if (q.IsSame(current_, moveTolerance))
                continue;
            AddLineRecord(MovePlunge, current_, q, out_);
            current_ = q;
        }
        // A plan of count 0 follows a closed ramp path, which ends where
        // the cut begins; anything else is brought there at the new level.
        const mcMovePoint start{float(points.front().x), float(points.front().y), z0, current_.a};
        if (!current_.IsSame(start, moveTolerance))
            AddLinkMove(pos_, material_, current_, start, out_);
    }

    const mcToolpathPosData& pos_;
    const mcMaterialBlock& material_;
    const mcToolpathDepths& depths_;
    const mcRampingData* ramping_;
    // Filtered by WriteMoves: no entry is null or empty, so the entries are used without a check.
    std::vector<const vdContour*> contours_;
    double t_;
    mcArcFlattenings& flattenings_;
    mcMoveListWriter& out_;
    mcMovePoint home_;
    mcMovePoint current_;
    float safeZ_ = 0.0f;
};

} // namespace

mcContourGroupToolpath::mcContourGroupToolpath() = default;

mcContourGroupToolpath::mcContourGroupToolpath(const QString& name, std::unique_ptr<mcTool> tool,
                                               const mcToolpathDepths& depths, const PassOrder& order,
                                               const mcToolpathPosData* posData, const mcMaterialBlock& material,
                                               const mcRampingData* ramping, const vdContourGroup* contours,
                                               std::unique_ptr<veEntityGroup> entityGroup, double arcTolerance)
    : mcToolpath(name, std::move(tool), posData, std::move(entityGroup)), depths_(depths),
      groupPasses_(order.groupPasses), levelByLevel_(order.levelByLevel), arcTolerance_(arcTolerance)
{
    // Without contours the toolpath keeps its settings but gets no moves.
    if (!contours || contours->IsEmpty())
        return;
    // Room for every span of one depth to be an arc.
    std::size_t spans = 0;
    for (const vdContour* contour : *contours)
        if (contour)
            spans += static_cast<std::size_t>(contour->GetSpanCount());
    // Declared outside the callable so that its runs share the flattenings. It has to last until
    // BuildMoveList returns.
    mcArcFlattenings flattenings;
    flattenings.Reserve(spans);
    const auto write = [&](mcMoveListWriter& out) { return WriteMoves(*contours, material, ramping, flattenings, out); };
    // By reference: the std::function holds it without an allocation.
    std::optional<mcMoveBytes> moves = dz::machining::BuildMoveList(std::cref(write));
    // What BuildMoveList hands back has passed the check SetMoveList makes.
    if (moves) {
        // The caches are cleared only once the new list is in place, because values taken from the
        // old list would no longer fit.
        Moves() = std::move(*moves);
        ClearCaches();
    }
}

bool mcContourGroupToolpath::BuildMoveList(const vdContourGroup& contours, const mcMaterialBlock& material,
                                           const mcRampingData* ramping, mcMoveListWriter& out) const
{
    // Each call starts with flattenings of its own, so a measuring and a writing call from outside
    // do not share them.
    mcArcFlattenings flattenings;
    return WriteMoves(contours, material, ramping, flattenings, out);
}

bool mcContourGroupToolpath::WriteMoves(const vdContourGroup& contours, const mcMaterialBlock& material,
                                        const mcRampingData* ramping, mcArcFlattenings& flattenings,
                                        mcMoveListWriter& out) const
{
    double t = 0.0;
    if (const mcTool* tool = GetTool()) {
        double radius = tool->GetMaxRadius();
        // The radius has to be in the job's units before the share is taken: a 0.25 inch radius in
        // a metric job becomes 6.35 and gives a tolerance of 0.0635.
        if (tool->InMM() != GetPosData().InMM) {
            const float factor = static_cast<float>(kMmPerInch);
            radius = tool->InMM() ? radius / factor : radius * factor;
        }
        t = kArcToleranceShare * radius;
    }
    // Without a usable tool radius the arcs are flattened at the move
    // tolerance.
    if (!(t > 0.0))
        t = GetMoveTolerance();
    // The requested tolerance can only tighten the result: against 0.0635 from the tool, 0.02
    // takes effect and 0.1 does not.
    if (arcTolerance_ > 0.0)
        t = std::min(t, arcTolerance_);
    std::vector<const vdContour*> nonEmpty;
    // This has to come before the builder, which reads start points without a check and finds the
    // last contour by its place in this list.
    for (const vdContour* contour : contours)
        if (contour && !contour->IsEmpty())
            nonEmpty.push_back(contour);
    MoveBuilder builder(*this, material, depths_, ramping, std::move(nonEmpty), t, flattenings, out);
    builder.Build(groupPasses_, levelByLevel_);
    return true;
}

void mcContourGroupToolpath::Edit()
{
    mcToolpathHost& host = ToolpathHost();
    // Without an entity group or an open document there is nothing to select, and the call does
    // nothing.
    if (GetEntityGroup() && host.HasDocument())
        host.SelectEntityGroup(*GetEntityGroup());
}

void mcContourGroupToolpath::Serialize(CArchive& ar)
{
    mcToolpath::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        depths_.Serialize(ar);
        ar << groupPasses_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion)
        throw StringException("mcToolData::Serialize - wrong version");
    // Read into locals first, so an exception on the way leaves depths_ and groupPasses_ as they
    // were. A version 1 record holds no groupPasses and gives false.
    mcToolpathDepths depths;
    depths.Serialize(ar);
    bool groupPasses = false;
    if (version >= 2)
        ar >> groupPasses;
    // levelByLevel_ and arcTolerance_ are not in the record and keep the values the object already
    // has.
    depths_ = depths;
    groupPasses_ = groupPasses;
}
