// Walking chains of edges on the selected side of the input, and marking
// the edges that leave the input at flat joints.

#include "voronoi/VoronoiDiagram.h"

#include "geometry/geFunctions.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/points/vdPointDiagram.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdVisitor.h"
#include "voronoi/vdWalkPlanStorage.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>

// The diagram records this file reads through the view.
using vd::PointSite;
using vd::SegmentSite;
using vd::SiteKind;
using vd::VDEdge;
using vd::VDNode;
// The engine routines this file uses.
using vd::engine::AddMidpointNodes;
using vd::engine::EngineContextScope;
using vd::engine::InitializeEdgeData;
using vd::engine::NextCcw;
using vd::engine::NextCw;
using vd::engine::TakeClearanceRoots;
using vd::engine::vdEngineContext;

namespace {

// Nodes closer than this to the input (engine units) count as touching it
// when marking.
constexpr double kTouchesInput = 1e-10;
// Joints flatter than this (degrees between the two segments) are marked.
constexpr double kFlatJointAngle = 150.0;
// A segment shorter than 0.001 document units marks its joints too.
constexpr double kShortSegmentLengthSq = 1e-6;
// How far a mark is carried on along the bisectors of nearly collinear
// segments, whose clearance rises at about 45 degrees.
constexpr int kMaxMarkExtensions = 11;
constexpr double kMarkSlopeLow = 44.0;
constexpr double kMarkSlopeHigh = 46.0;
// Edges shorter than this (document units) in both directions need no
// slope test.
constexpr double kSlopeTestExtent = 0.00001;
// A node this close to the input (document units) ends an extension.
constexpr double kExtensionFloor = 1e-7;

bool HasBothSites(const VDEdge& e)
{
    return !e.deleted && e.leftSite >= 0 && e.rightSite >= 0;
}

gePoint2 NodePoint(const vdDiagramView& view, int node)
{
    const VDNode& n = view.Node(node);
    return {n.x, n.y};
}

// The clearances a visitor's walk needs (vdVisitor::StepWindow); open
// without one.
struct StepWindow {
    bool limited = false;
    double low = 0.0;
    double high = 0.0;

    explicit StepWindow(const vdVisitor& visitor) { limited = visitor.StepWindow(low, high); }
    // Both nodes on one side of the window; never for an unordered
    // (NaN) clearance.
    bool Outside(double c1, double c2) const
    {
        return limited && ((c1 < low && c2 < low) || (c1 > high && c2 > high));
    }
};

} // namespace

bool VoronoiDiagram::PrepareEdgeFlags(std::uint8_t onSide)
{
    if (failed || edgeFlags)
        return false;
    EngineContextScope scope(*context_);
    vdEngineContext& engine = *context_;
    if (engine.clearancesSquared)
        TakeClearanceRoots();
    if (!engine.midpointNodesAdded)
        AddMidpointNodes();
    InitializeEdgeData(onSide);
    auto flags = std::make_unique<EdgeFlags>(engine.edges.Count());
    if (flags->IsEmpty() && engine.edges.Count() > 0)
        return false;
    const auto& list = engine.edgeData.edgeList;
    if (list.Count() > 0)
        flags->SetUsable(&list[0], list.Count());
    edgeFlags = std::move(flags);
    ForgetWalkPlan();
    return true;
}

bool VoronoiDiagram::Walk(vdVisitor* visitor, bool visitAll)
{
    if (!visitor || failed)
        return false;
    // Visitors ask the engine for edge data while the walk runs.
    EngineContextScope scope(*context_);
    if (!edgeFlags && !PrepareEdgeFlags(side))
        return false;
    // A replay over the flags its own plan left would set the very same
    // flags again: they are left as they are.
    const bool settled = walkPlanned_ && edgeFlags->VisitedSettled();
    if (!settled)
        edgeFlags->ClearVisited();
    if (!visitAll)
        MakePromisedMarks();
    if (!visitor->Begin(cornersMarked, *this)) {
        edgeFlags->ClearVisited();
        return false;
    }
    if (walkPlanned_)
        return ReplayWalk(visitor, visitAll);
    const StepWindow window(*visitor);
    // The first walk records its chains for the later ones, unless there
    // will be none.
    ForgetWalkPlan();
    bool recording = walks_ == vdWalks::Repeated;
    const vdDiagramView view = View();
    // Every listed edge is walked about once: one reservation spares the
    // plan the copies of a vector that keeps growing.
    if (recording) {
        try {
            vd::TakeSpareWalkPlan(walkSteps_, chainEnds_, static_cast<std::size_t>(view.ListedEdgeCount()));
            walkSteps_.reserve(static_cast<std::size_t>(view.ListedEdgeCount()));
        } catch (const std::bad_alloc&) {
            recording = false;
        }
    }
    for (int i = 0; i < view.ListedEdgeCount(); ++i) {
        const int e = view.ListedEdge(i);
        if (edgeFlags->IsVisited(e))
            continue;
        int startNode = -1;
        if (!ChainStart(e, startNode))
            continue;
        if (!visitor->BeginChain(*this))
            return false;
        const bool walked = TraceChain(startNode, e, [&](int edge, bool reversed, bool alreadyVisited) {
            const VDEdge& traversed = view.Edge(edge);
            const VDNode& s = view.Node(traversed.startNode);
            const VDNode& t = view.Node(traversed.endNode);
            const auto makeStep = [&]() -> WalkStep {
                return {edge, reversed, alreadyVisited, -1,
                        reversed ? traversed.leftKind : traversed.rightKind, s.clearance,
                        t.clearance, {s.x, s.y}, {t.x, t.y},
                        reversed ? traversed.leftSite : traversed.rightSite, kUnknownSourceArc};
            };
            if (recording) {
                try {
                    walkSteps_.push_back(makeStep());
                } catch (const std::bad_alloc&) {
                    recording = false;
                }
            }
            if ((!visitAll && edgeFlags->IsMarked(edge)) || window.Outside(s.clearance, t.clearance))
                return true;
            // Unrecorded, the step lives only while it is visited.
            WalkStep single;
            if (recording) {
                stepBeingVisited_ = &walkSteps_.back();
            } else {
                single = makeStep();
                stepBeingVisited_ = &single;
            }
            const bool ok = visitor->VisitEdge(edge, reversed, alreadyVisited, *this);
            stepBeingVisited_ = nullptr;
            return ok;
        });
        if (!walked) {
            ForgetWalkPlan();
            return false;
        }
        if (recording) {
            try {
                chainEnds_.push_back(static_cast<int>(walkSteps_.size()));
            } catch (const std::bad_alloc&) {
                recording = false;
            }
        }
        if (!visitor->EndChain(*this)) {
            ForgetWalkPlan();
            return false;
        }
    }
    if (recording) {
        walkPlanned_ = true;
        edgeFlags->SettleVisited();
    } else {
        ForgetWalkPlan();
    }
    return visitor->End(*this);
}

bool VoronoiDiagram::ReplayWalk(vdVisitor* visitor, bool visitAll)
{
    const StepWindow window(*visitor);
    // Settled flags already hold every step's edge; a replay that stops
    // early leaves only the steps before it visited, as an unsettled one
    // does.
    const bool settled = edgeFlags->VisitedSettled();
    std::size_t step = 0;
    const auto stop = [&] {
        if (settled) {
            edgeFlags->ClearVisited();
            for (std::size_t i = 0; i < step; ++i)
                edgeFlags->SetVisited(walkSteps_[i].edge, true);
        }
        return false;
    };
    for (const int chainEnd : chainEnds_) {
        if (!visitor->BeginChain(*this))
            return stop();
        for (; step < static_cast<std::size_t>(chainEnd); ++step) {
            const WalkStep& s = walkSteps_[step];
            // The visits in between push the plan out of the nearest cache.
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&s) + 2 * sizeof(s)));
            if ((visitAll || !edgeFlags->IsMarked(s.edge)) && !window.Outside(s.startClearance, s.endClearance)) {
                stepBeingVisited_ = &s;
                const bool ok = visitor->VisitEdge(s.edge, s.reversed, s.alreadyVisited, *this);
                stepBeingVisited_ = nullptr;
                if (!ok)
                    return stop();
            }
            if (!settled)
                edgeFlags->SetVisited(s.edge, true);
        }
        if (!visitor->EndChain(*this))
            return stop();
    }
    edgeFlags->SettleVisited();
    return visitor->End(*this);
}

void VoronoiDiagram::ForgetWalkPlan()
{
    walkSteps_.clear();
    chainEnds_.clear();
    walkPlanned_ = false;
}

bool VoronoiDiagram::ChainStart(int edge, int& startNode) const
{
    const vdDiagramView view = View();
    const VDEdge& e = view.Edge(edge);
    if (!HasBothSites(e))
        return false;
    const bool startOnPoint = view.Node(e.startNode).pointSite != -1;
    const bool endOnPoint = view.Node(e.endNode).pointSite != -1;
    if (!startOnPoint && !endOnPoint)
        return false;
    startNode = startOnPoint ? e.startNode : e.endNode;
    return true;
}

bool VoronoiDiagram::WalkChain(int startNode, int startEdge, vdVisitor* visitor, bool visitAll)
{
    if (!visitor || !edgeFlags)
        return false;
    EngineContextScope scope(*context_);
    if (!visitAll)
        MakePromisedMarks();
    return TraceChain(startNode, startEdge, [&](int edge, bool reversed, bool alreadyVisited) {
        if (visitAll || !edgeFlags->IsMarked(edge))
            return visitor->VisitEdge(edge, reversed, alreadyVisited, *this);
        return true;
    });
}

template <typename StepFn>
bool VoronoiDiagram::TraceChain(int startNode, int startEdge, StepFn&& step)
{
    const vdDiagramView view = View();
    // Around one face every edge is passed at most once on each side; a
    // walk longer than that runs on a broken ring and would never end.
    const long long maxSteps = 2LL * view.EdgeCount() + 2;
    int n = startNode;
    int e = startEdge;
    const int edgeCount = view.EdgeCount();
    const auto prefetchEdge = [&](int candidate) {
        if (candidate >= 0 && candidate < edgeCount)
            __builtin_prefetch(&view.Edge(candidate));
    };
    for (long long count = 0; count < maxSteps; ++count) {
        const VDEdge& edge = view.Edge(e);
        const bool reversed = n != edge.startNode;
        // The next edge is one of the two beside this one at its far node:
        // asked for now, their records load while the step and the far
        // node's do.
        prefetchEdge(reversed ? edge.startCcw : edge.endCcw);
        prefetchEdge(reversed ? edge.startCw : edge.endCw);
        if (!step(e, reversed, edgeFlags->IsVisited(e)))
            return false;
        edgeFlags->SetVisited(e, true);
        n = reversed ? edge.startNode : edge.endNode;
        int next = e;
        if (view.Node(n).clearance != 0.0) {
            const bool atStart = n == edge.startNode;
            const int ccw = atStart ? edge.startCcw : edge.endCcw;
            const int cw = atStart ? edge.startCw : edge.endCw;
            if (edgeFlags->IsUsable(ccw))
                next = ccw;
            else if (edgeFlags->IsUsable(cw))
                next = cw;
        }
        if (n == startNode && next == startEdge)
            return true;
        e = next;
    }
    return false;
}

bool VoronoiDiagram::MarkCornerEdges()
{
    EngineContextScope scope(*context_);
    if (!edgeFlags && !PrepareEdgeFlags(side))
        return false;
    if (!edgeFlags)
        return false;
    MakePromisedMarks();
    MarkCorners();
    cornersMarked = true;
    return true;
}

void VoronoiDiagram::MarkCorners() const
{
    EngineContextScope scope(*context_);
    const vdDiagramView view = View();
    for (int i = 0; i < view.ListedEdgeCount(); ++i) {
        const int e = view.ListedEdge(i);
        const VDEdge& edge = view.Edge(e);
        if (!HasBothSites(edge))
            continue;
        // The sites first: they are in the edge record, the clearances in
        // the nodes'.
        const bool leftSegment = edge.leftKind == SiteKind::Segment;
        const bool rightSegment = edge.rightKind == SiteKind::Segment;
        if (!leftSegment && !rightSegment)
            continue;
        if (!(std::fabs(view.Node(edge.startNode).clearance) < kTouchesInput ||
              std::fabs(view.Node(edge.endNode).clearance) < kTouchesInput))
            continue;
        if (leftSegment != rightSegment) {
            if (edge.leftKind == SiteKind::Point || edge.rightKind == SiteKind::Point) {
                edgeFlags->SetMarked(e, true);
                ExtendMarkFrom(e);
            }
            continue;
        }
        const SegmentSite& l = view.Segment(edge.leftSite);
        const SegmentSite& r = view.Segment(edge.rightSite);
        const SegmentSite* first = nullptr;
        const SegmentSite* second = nullptr;
        if (l.end == r.start) {
            first = &l;
            second = &r;
        } else if (r.end == l.start) {
            first = &r;
            second = &l;
        } else {
            continue;
        }
        const PointSite& a = view.Point(first->start);
        const PointSite& b = view.Point(first->end);
        const PointSite& c = view.Point(second->end);
        const geVector2 in(b.x - a.x, b.y - a.y);
        const geVector2 out(c.x - b.x, c.y - b.y);
        // The angle is measured between the way back and the way on (formed
        // as the measure forms it): where the joint turns by a right angle
        // or more it is a right angle at most, rounding included, and far
        // from flat.
        const geVector2 on = (in + out) - in;
        const bool turnsBack = !(in.x * on.x + in.y * on.y > 0.0);
        double angle = turnsBack ? 0.0 : dz::geometry::AngleCCWBetween(in, out) * 180.0 / std::numbers::pi;
        if (angle > 180.0)
            angle = 360.0 - angle;
        if (angle > kFlatJointAngle) {
            edgeFlags->SetMarked(e, true);
            ExtendMarkFrom(e);
            continue;
        }
        const auto documentLengthSq = [&](const SegmentSite& s) {
            const gePoint2 p = EngineToWorld({view.Point(s.start).x, view.Point(s.start).y});
            const gePoint2 q = EngineToWorld({view.Point(s.end).x, view.Point(s.end).y});
            return DistBetweenPointsSq(p, q);
        };
        if (documentLengthSq(l) < kShortSegmentLengthSq || documentLengthSq(r) < kShortSegmentLengthSq)
            edgeFlags->SetMarked(e, true);
    }
}

void VoronoiDiagram::ExtendMark(int edge)
{
    if (!edgeFlags)
        return;
    MakePromisedMarks();
    ExtendMarkFrom(edge);
}

void VoronoiDiagram::ExtendMarkFrom(int edge) const
{
    EngineContextScope scope(*context_);
    const vdDiagramView view = View();
    int e = edge;
    for (int round = 0; round < kMaxMarkExtensions; ++round) {
        const VDEdge& current = view.Edge(e);
        const double startClearance = view.Node(current.startNode).clearance;
        const double endClearance = view.Node(current.endNode).clearance;
        const bool startHigher = startClearance > endClearance;
        const int f = startHigher ? current.startNode : current.endNode;
        const double high = startHigher ? startClearance : endClearance;
        const double low = startHigher ? endClearance : startClearance;
        if (high / view.Scale() < kExtensionFloor && high > low)
            return;
        const int ccw = NextCcw(e, f);
        const int cw = NextCw(e, f);
        if (ccw < 0 || cw < 0)
            return;
        const bool ccwMarked = edgeFlags->IsMarked(ccw);
        const bool cwMarked = edgeFlags->IsMarked(cw);
        if (ccwMarked && cwMarked)
            return;
        if (!ccwMarked && !cwMarked && ccw != cw)
            return;
        const int next = ccwMarked ? cw : ccw;
        const VDEdge& n = view.Edge(next);
        if (n.leftKind != SiteKind::Segment || n.rightKind != SiteKind::Segment)
            return;
        const gePoint2 p = EngineToWorld(NodePoint(view, n.startNode));
        const gePoint2 q = EngineToWorld(NodePoint(view, n.endNode));
        if (std::fabs(q.x - p.x) >= kSlopeTestExtent || std::fabs(q.y - p.y) >= kSlopeTestExtent) {
            const double rise =
                std::fabs(view.Node(n.endNode).clearance - view.Node(n.startNode).clearance) / view.Scale();
            const double slope = std::atan(rise / std::sqrt(DistBetweenPointsSq(p, q))) * 180.0 / std::numbers::pi;
            if (!(slope > kMarkSlopeLow && slope < kMarkSlopeHigh))
                return;
        }
        edgeFlags->SetMarked(next, true);
        e = next;
    }
}

namespace vd {

namespace {

// Set once this thread's spare is gone: diagrams torn down after it
// (thread or program exit) free their own storage.
thread_local constinit bool tSparePlanGone = false;

struct SparePlan {
    SparePlan() = default;
    SparePlan(const SparePlan&) = delete;
    SparePlan& operator=(const SparePlan&) = delete;
    ~SparePlan() { tSparePlanGone = true; }

    std::vector<VoronoiDiagram::WalkStep> steps;
    std::vector<int> chainEnds;
};

// Null once the thread's spare is gone.
SparePlan* Spare()
{
    if (tSparePlanGone)
        return nullptr;
    thread_local SparePlan spare;
    return &spare;
}

template <typename T>
void Take(std::vector<T>& own, std::vector<T>& spare, std::size_t needed)
{
    if (own.capacity() < needed && spare.capacity() > own.capacity()) {
        own.swap(spare);
        own.clear();
    }
}

template <typename T>
void GiveBack(std::vector<T>& own, std::vector<T>& spare) noexcept
{
    if (own.capacity() > spare.capacity() && own.capacity() * sizeof(T) <= kMostSparePlanBytes) {
        own.clear();
        own.swap(spare);
    }
}

} // namespace

void TakeSpareWalkPlan(std::vector<VoronoiDiagram::WalkStep>& steps, std::vector<int>& chainEnds,
                       std::size_t stepCount)
{
    if (SparePlan* spare = Spare()) {
        Take(steps, spare->steps, stepCount);
        Take(chainEnds, spare->chainEnds, spare->chainEnds.capacity());
    }
}

void GiveBackWalkPlan(std::vector<VoronoiDiagram::WalkStep>& steps, std::vector<int>& chainEnds) noexcept
{
    if (SparePlan* spare = Spare()) {
        GiveBack(steps, spare->steps);
        GiveBack(chainEnds, spare->chainEnds);
    }
}

} // namespace vd
