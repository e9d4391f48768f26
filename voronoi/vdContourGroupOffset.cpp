// Offsetting a contour group through the Voronoi diagram: preparing the
// working copy, the diagram and the offset visitor, then orienting the
// result, dropping the frame of outward offsets, handing the identity of
// each source to its offsets and cutting one-sided offsets of open contours.
// The group declares these operations in geometry/; they are defined here,
// beside the diagram they use, so that geometry needs nothing of this
// folder.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourClusters.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourRejoiner.h"
#include "geometry/vdContourTree.h"
#include "geometry/vdContourTreeLinker.h"
#include "util/MetricUnits.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdOffsetCreator.h"
#include "voronoi/vdProgress.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace dz::util;

namespace {

// The working tolerance of an offset (document units: 100 x the contour
// tolerance, at most 0.05 mm or its inch equivalent). It tidies and closes
// the result's rings and rejoins what the exact joining of the walk's
// pieces leaves open (vdOffsetCreator).
constexpr double kMaxWorkingToleranceMetric = 0.05;
constexpr double kMaxWorkingToleranceInch = 0.001968503937;
// Offsets and sources are told apart in the matching tree by these ids.
constexpr int kOffsetId = 1;
constexpr int kSourceId = 2;
constexpr int kFrameId = -2;

double WorkingTolerance(const vdContourGroup& group, bool metric)
{
    const double cap = metric ? kMaxWorkingToleranceMetric : kMaxWorkingToleranceInch;
    const vdContour* first = group.GetHead();
    return std::min(100.0 * (first ? first->Tolerance() : 0.0), cap);
}

// Outer contours counter-clockwise, islands clockwise.
bool Orient(vdContourGroup& group, double tolerance, vdProgress* progress)
{
    const vdContourTree tree(group, {.orientA = true, .orientB = true}, tolerance, progress);
    return !tree.Failed();
}

// A rectangle round everything, so that an outward offset becomes the
// inward offset of the region between it and the contours.
bool AddFrame(vdContourGroup& group, double distance)
{
    geBox2 box = group.BoundingBox2D();
    if (box.IsEmpty())
        return false;
    box.Expand(3.0 * distance);
    auto frame = std::make_unique<vdContour>(kFrameId, group.GetHead()->Tolerance());
    const gePoint2 corners[] = {
        {box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    for (int i = 0; i < 4; ++i)
        if (!frame->AddLine2D(corners[i], corners[(i + 1) % 4], 1))
            return false;
    return group.AddHead(std::move(frame));
}

bool IsCapArc(const vdSpan& span, const gePoint2& start, const gePoint2& end, double tolerance)
{
    if (!span.IsArcType())
        return false;
    const auto* arc = dynamic_cast<const vdArcSpan*>(&span);
    if (!arc)
        return false;
    gePoint3 centre;
    arc->RadiusAndCentre(centre);
    const double tolSq = tolerance * tolerance;
    return DistBetweenPointsSq(centre.XY(), start) <= tolSq || DistBetweenPointsSq(centre.XY(), end) <= tolSq;
}

geVector2 UnitNormal(const geVector2& tangent, bool right)
{
    const double length = std::hypot(tangent.x, tangent.y);
    if (!(length > 0.0))
        return {0.0, 0.0};
    const geVector2 n{tangent.y / length, -tangent.x / length};
    return right ? n : geVector2{-n.x, -n.y};
}

// A piece end lies on the offset of a source end: near the target point
// and at the distance from the end.
bool EndsAt(const gePoint2& p, const gePoint2& target, const gePoint2& sourceEnd, double distance, double half,
            double tolerance)
{
    return DistBetweenPointsSq(p, target) < half * half &&
           std::fabs(std::sqrt(DistBetweenPointsSq(p, sourceEnd)) - distance) < tolerance;
}

} // namespace

namespace {

// One cluster's offsets: nothing when the offset leaves nothing, failed
// when anything failed (a cancel included).
struct ClusterOffset {
    std::unique_ptr<vdContourGroup> offsets;
    bool failed = false;
};

ClusterOffset Failed() { return {nullptr, true}; }

// `tolerance` is the whole group's working tolerance.
ClusterOffset OffsetCluster(vdContourGroup& source, double distance, double stepover, int passes, double tolerance,
                            const vdOffsetOptions& options, const vdToolProfile* tool, vdProgress* progress)
{
    const bool keepArcs = options.keepArcs;
    const bool keepPoints = options.keepPoints;
    bool matchSources = options.matchSources;
    // Repeated offsets stay with their own identities.
    if (stepover > 0.0)
        matchSources = false;
    const bool metric = IsMetricUnits();

    std::unique_ptr<vdContourGroup> copy = source.Clone();
    if (!copy || copy->IsEmpty())
        return Failed();
    if (distance == 0.0) {
        if (!Orient(*copy, tolerance, progress))
            return Failed();
        return {std::move(copy)};
    }
    if (distance > 0.0) {
        try {
            if (!AddFrame(*copy, distance))
                return Failed();
        } catch (const std::bad_alloc&) {
            return Failed();
        }
        // Outward offsets are never repeated.
        stepover = 0.0;
        passes = 1;
    }

    std::unique_ptr<vdContourGroup> result;
    {
        VoronoiDiagram diagram;
        // A single offset walks the diagram once; repeated ones replay the
        // first walk's chains.
        const vdWalks walks = stepover <= 0.0 ? vdWalks::Once : vdWalks::Repeated;
        diagram.Build(copy.get(), {.metric = metric, .keepArcs = keepArcs, .walks = walks}, progress);
        copy.reset();
        if (diagram.failed)
            return Failed();
        vdOffsetCreator creator(metric, tolerance);
        if (stepover <= 0.0) {
            result = creator.CreateOffset(std::fabs(distance), keepPoints, diagram, tool);
            if (distance > 0.0 && result && !result->IsEmpty()) {
                result->DeleteLargest();
                if (!result->IsEmpty() && !Orient(*result, tolerance, progress))
                    return Failed();
            }
        } else {
            result = creator.CreateOffsets({.first = std::fabs(distance), .stepover = stepover, .passes = passes},
                                           diagram);
        }
    }
    if (!result || result->IsEmpty())
        return {};
    if (!keepPoints)
        result->SetZHeight(0.0);
    if (matchSources && !source.MatchOffsetsToSources(result.get(), distance, progress))
        return Failed();
    return {std::move(result)};
}

// How far from its box an offset of a contour looks: an outward offset
// as far as its distance (two offsets farther apart than twice that never
// meet); an inward one as far as its deepest ring, and never farther than
// half the box's shorter side, since every point inside the contour lies
// at most that far from it. The working tolerance closes the offsets'
// rings, so it is added to be sure.
double OffsetReach(const vdContour& contour, double distance, double stepover, int passes, double tolerance)
{
    if (distance > 0.0)
        return distance + tolerance;
    double deepest = -distance;
    if (stepover > 0.0)
        deepest = passes > 0 ? deepest + stepover * (passes - 1) : HUGE_VAL;
    return std::min(deepest, 0.5 * contour.BoundingBox2D().MinLength()) + tolerance;
}

} // namespace

std::unique_ptr<vdContourGroup> vdContourGroup::OffsetClosed(double distance, double stepover, int passes,
                                                             const vdOffsetOptions& options, const vdToolProfile* tool,
                                                             vdProgress* progress)
{
    if (IsEmpty())
        return nullptr;
    // Glyphs of a text, parts on a sheet: contours whose offsets cannot
    // meet are offset cluster by cluster, so that each costs what its own
    // contours cost, whatever else the group holds.
    const double tolerance = WorkingTolerance(*this, IsMetricUnits());
    const double step = distance > 0.0 ? 0.0 : stepover;
    std::vector<std::vector<vdContour*>> clusters =
        distance == 0.0 ? std::vector<std::vector<vdContour*>>{}
                        : dz::geometry::ClustersApart(*this, [&](const vdContour& c) {
                              return OffsetReach(c, distance, step, passes, tolerance);
                          });
    if (clusters.size() <= 1) {
        ClusterOffset whole = OffsetCluster(*this, distance, stepover, passes, tolerance, options, tool, progress);
        return whole.failed ? nullptr : std::move(whole.offsets);
    }
    auto answer = std::make_unique<vdContourGroup>();
    for (const std::vector<vdContour*>& cluster : clusters) {
        std::unique_ptr<vdContourGroup> part = CreateBorrowing();
        for (vdContour* c : cluster)
            part->BorrowTail(c);
        ClusterOffset offset = OffsetCluster(*part, distance, stepover, passes, tolerance, options, tool, progress);
        if (offset.failed)
            return nullptr;
        if (offset.offsets)
            answer->AppendGroup(std::move(offset.offsets));
    }
    if (answer->IsEmpty())
        return nullptr;
    return answer;
}

std::unique_ptr<vdContourGroup> vdContourGroup::Offset(double distance, double stepover, int passes, bool keepArcs)
{
    return OffsetClosed(distance, stepover, passes, {.keepArcs = keepArcs}, nullptr, nullptr);
}

void vdContourGroup::DeleteLargest()
{
    Position largest = contours_.end();
    double largestArea = 0.0;
    for (Position p = contours_.begin(); p != contours_.end(); ++p) {
        const double area = (*p)->Area();
        if (area > largestArea) {
            largestArea = area;
            largest = p;
        }
    }
    if (largest == contours_.end())
        return;
    Discard(*largest);
    contours_.erase(largest);
}

bool vdContourGroup::MatchOffsetsToSources(vdContourGroup* offsets, double distance, vdProgress* progress)
{
    if (!offsets || offsets->IsEmpty() || distance == 0.0)
        return false;
    if (Count() == 1) {
        const vdContour* source = GetHead();
        for (vdContour* c : offsets->contours_) {
            c->SetGuid(source->Guid());
            if (c->IsClosed())
                c->ReorderStartPoint(source->StartPoint2D());
        }
        return true;
    }
    std::unique_ptr<vdContourGroup> both = CreateBorrowing();
    for (vdContour* c : offsets->contours_) {
        c->SetId(kOffsetId);
        both->BorrowTail(c);
    }
    for (vdContour* c : contours_) {
        c->SetId(kSourceId);
        both->BorrowTail(c);
    }
    vdContourTree tree(*both, {}, 10.0 * offsets->GetHead()->Tolerance(), progress);
    if (tree.Failed())
        return false;
    vdContourTreeLinker linker(kOffsetId, {.outward = distance > 0.0, .reorderStart = true});
    tree.Walk(linker, false);
    return true;
}

std::unique_ptr<vdContourGroup> vdContourGroup::CutAtEndCaps(std::unique_ptr<vdContour> piece, double distance,
                                                             const vdContour* source)
{
    if (!piece || !source || source->IsEmpty())
        return nullptr;
    const gePoint2 start = source->StartPoint2D();
    const gePoint2 end = source->EndPoint2D();
    const double tolerance = source->Tolerance();
    auto answer = std::make_unique<vdContourGroup>();
    // Each split hands the rest of the piece on to the next round.
    while (piece) {
        std::unique_ptr<vdContour> rest;
        int index = 0;
        for (vdContour::Position p = piece->Begin(); p != piece->End();) {
            const vdSpan* span = p->get();
            if (!IsCapArc(*span, start, end, tolerance)) {
                ++p;
                ++index;
                continue;
            }
            if (index == 0) {
                piece->RemoveHead();
                p = piece->Begin();
                continue;
            }
            if (std::next(p) == piece->End()) {
                piece->RemoveTail();
                break;
            }
            rest = piece->SplitOff(span, true);
            break;
        }
        if (!piece->IsEmpty())
            answer->AddTail(std::move(piece));
        piece = std::move(rest);
    }
    (void)distance;
    if (answer->IsEmpty())
        return nullptr;
    return answer;
}

bool vdContourGroup::KeepSide(bool sideFlag, double distance, const vdContour* source)
{
    if (!source || source->IsEmpty() || source->IsSinglePoint() || IsEmpty())
        return false;
    const gePoint2 s = source->StartPoint2D();
    const gePoint2 e = source->EndPoint2D();
    const double t = source->Tolerance();
    const geVector2 n0 = UnitNormal(source->GetFirstSpan()->StartVector(true), sideFlag);
    const geVector2 n1 = UnitNormal(source->GetLastSpan()->EndVector(true), sideFlag);
    const gePoint2 p0{s.x + distance * n0.x, s.y + distance * n0.y};
    const gePoint2 p1{e.x + distance * n1.x, e.y + distance * n1.y};
    const double h = 0.5 * distance;

    int open = 0;
    for (Position p = contours_.begin(); p != contours_.end();) {
        vdContour* piece = *p;
        bool keep = false;
        if (!piece->IsClosed() && !piece->IsSinglePoint()) {
            const gePoint2 bs = piece->StartPoint2D();
            const gePoint2 be = piece->EndPoint2D();
            if (EndsAt(bs, p0, s, distance, h, t)) {
                keep = true;
            } else if (EndsAt(bs, p1, e, distance, h, t)) {
                keep = piece->Reverse();
            } else if (EndsAt(be, p1, e, distance, h, t)) {
                keep = true;
            } else if (EndsAt(be, p0, s, distance, h, t)) {
                keep = piece->Reverse();
            }
        }
        if (keep) {
            ++open;
            ++p;
        } else {
            Discard(piece);
            p = contours_.erase(p);
        }
    }
    if (open > 1 && ownsContours_) {
        vdContourRejoiner rejoiner;
        while (!IsEmpty())
            rejoiner.AddContour(RemoveHead());
        rejoiner.Rejoin(t, {}, nullptr);
        AppendGroup(rejoiner.TakeResult());
    }
    return true;
}

bool vdContourGroup::OneSidedOffset(double distance, bool sideFlag, const vdContour* source)
{
    if (!source || source->IsEmpty() || source->IsClosed())
        return false;
    if (distance == 0.0)
        return true;
    // Pieces cut off one contour go to the head, so every contour is cut once.
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<vdContour> offset = RemoveTail();
        if (!offset)
            return false;
        std::unique_ptr<vdContourGroup> pieces = CutAtEndCaps(std::move(offset), distance, source);
        while (pieces && !pieces->IsEmpty())
            AddHead(pieces->RemoveTail());
    }
    for (Position p = contours_.begin(); p != contours_.end();) {
        if ((*p)->IsClosed()) {
            Discard(*p);
            p = contours_.erase(p);
        } else {
            ++p;
        }
    }
    if (!IsEmpty())
        KeepSide(sideFlag, distance, source);
    return true;
}

std::unique_ptr<vdContourGroup> vdContourGroup::OffsetOpenAndClosed(double distance, double stepover, int passes,
                                                                    const vdOffsetOptions& options,
                                                                    vdProgress* progress)
{
    if (IsEmpty())
        return nullptr;
    const vdOffsetOptions flat{.keepArcs = options.keepArcs, .matchSources = options.matchSources};
    std::unique_ptr<vdContourGroup> open = CreateBorrowing();
    std::unique_ptr<vdContourGroup> closed = CreateBorrowing();
    for (vdContour* c : contours_) {
        if (!c->IsClosed())
            open->BorrowTail(c);
        else if (!c->IsSinglePoint())
            closed->BorrowTail(c);
    }
    if (open->IsEmpty())
        return OffsetClosed(distance, stepover, passes, flat, nullptr, progress);

    const bool sideFlag = distance >= 0.0;
    const double x = std::fabs(distance);
    auto answer = std::make_unique<vdContourGroup>();
    for (vdContour* c : open->contours_) {
        std::unique_ptr<vdContourGroup> single = CreateBorrowing();
        single->BorrowTail(c);
        std::unique_ptr<vdContourGroup> offsets = single->OffsetClosed(x, stepover, passes, flat, nullptr, progress);
        if (!offsets || offsets->IsEmpty())
            continue;
        offsets->OneSidedOffset(x, sideFlag, c);
        answer->AppendGroup(std::move(offsets));
    }
    if (!closed->IsEmpty()) {
        std::unique_ptr<vdContourGroup> offsets =
            closed->OffsetClosed(distance, stepover, passes, flat, nullptr, progress);
        if (offsets)
            answer->AppendGroup(std::move(offsets));
    }
    if (answer->IsEmpty())
        return nullptr;
    return answer;
}
