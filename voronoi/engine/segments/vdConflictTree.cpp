#include "voronoi/engine/segments/vdConflictTree.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/nodes/vdIsOnEdge.h"
#include "voronoi/engine/nodes/vdNodeTwoPointsSegment.h"
#include "voronoi/engine/segments/vdSegmentGeometry.h"
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdCellWalk.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <cmath>

namespace vd::engine {

namespace {


vdSegmentInsertionState& State() { return Engine().segmentInsertion; }

bool IsEndPointOf(int point, int segment)
{
    const SegmentSite& s = Engine().segments[segment];
    return point >= 0 && (point == s.start || point == s.end);
}

// Lists a site whose cell the tree may swallow: only point sites that do not
// yet carry a node of their own can lose their whole cell.
void AddCandidate(int site, SiteKind kind)
{
    if (kind != SiteKind::Point || site < 0 || Engine().points[site].hasNode)
        return;
    State().candidates.Append(CandidateSite{site, kind});
}

// A walk over the marked part of the tree: marks that match `from` become
// `to`, passing through degree-two nodes and branching at the others.
void RemarkTree(int edge, int fromNode, NodeStatus fromA, NodeStatus fromB, NodeStatus to)
{
    vdEngineContext& engine = Engine();
    vdArray<TreeStep>& pending = State().treeSteps;
    pending.Clear();
    pending.Append(TreeStep{edge, fromNode});
    while (!pending.Empty()) {
        TreeStep step = pending.Back();
        pending.Pop();
        while (step.edge >= 0) {
            const int n = OtherNode(step.edge, step.from);
            VDNode& node = engine.nodes[n];
            if (node.status != fromA && node.status != fromB)
                break;
            node.status = to;
            if (!node.degreeTwo)
                pending.Append(TreeStep{NextCw(step.edge, n), n});
            step = {NextCcw(step.edge, n), n};
        }
    }
}

// The separating line and ray of a point site o against segment s: the line
// through o perpendicular to s, and the ray from o away from s.
struct SeparatingRay {
    double lineX, lineY, lineC; // L(X) = lineX * x + lineY * y + lineC
    double rayX, rayY;
};

SeparatingRay PerpendicularRay(const PointSite& o, double offset, const SegmentSite& s)
{
    const double dx = offset > 0 ? s.b : -s.b;
    const double dy = offset > 0 ? -s.a : s.a;
    return {dx, dy, -(dx * o.x + dy * o.y), -dy, dx};
}

double LineValue(const SeparatingRay& r, const VDNode& n) { return r.lineX * n.x + r.lineY * n.y + r.lineC; }

// The edge crosses the separating line strictly and both its nodes have a
// circle: the only edges on which a ray node can protect a cell.
bool CrossesRay(const SeparatingRay& r, int edge)
{
    vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    const VDNode& a = engine.nodes[e.startNode];
    const VDNode& b = engine.nodes[e.endNode];
    return BandSign(LineValue(r, a), kOnLine) * BandSign(LineValue(r, b), kOnLine) < 0 &&
           a.clearance > kOnInputClearance && b.clearance > kOnInputClearance;
}

// Puts a protected node where the ray from point `o` meets `edge`; false
// when the ray misses the edge's span.
bool PlaceRayNode(int o, const SeparatingRay& r, int edge)
{
    const NodeSolution node = NodeOnPointRay(o, r.rayX, r.rayY, edge);
    if (!node.found || !IsOnEdge(edge, node.x, node.y, false, State().insertTolerance))
        return false;
    const int added = AddNode(node.x, node.y, node.clearance);
    SplitEdge(edge, added, true);
    return true;
}

// The point site's cell lies across the segment's line: the input crosses.
// The check repairs it and asks for a restart.
void ReportPointOnSegmentLine(int segment)
{
    if (CheckSiteIntersections(segment, SiteKind::Segment))
        Engine().restartRequested = 1;
}

} // namespace

int FindStartNode(int p, int q, int segment, bool& onEndBisector)
{
    vdEngineContext& engine = Engine();
    onEndBisector = false;
    int best = -1;
    double bestGap = 0.0;
    const SegmentGapTest test(segment);
    WalkCell(p, SiteKind::Point, [&](int edge, int n) {
        const VDNode& node = engine.nodes[n];
        if (node.pointSite != -1)
            return true;
        const double gap = test.Gap(node, kStartSearchTolerance);
        if (best == -1 || gap < bestGap) {
            best = n;
            bestGap = gap;
            auto joinsEnds = [&](int e) {
                const VDEdge& r = engine.edges[e];
                return r.leftKind == SiteKind::Point && r.rightKind == SiteKind::Point &&
                       ((r.leftSite == p && r.rightSite == q) || (r.leftSite == q && r.rightSite == p));
            };
            const int next = NextCcw(edge, n);
            if (joinsEnds(edge) || (next >= 0 && joinsEnds(next)))
                onEndBisector = true;
        }
        return true;
    });
    if (best != -1 && bestGap < 0)
        return best;
    const PointSite& point = engine.points[p];
    if (!point.hasNode)
        return best;

    // The end point already carries a node (it ends an earlier segment): the
    // nodes around that node are the ones to try.
    onEndBisector = false;
    const int own = point.node;
    const int firstEdge = engine.nodes[own].edge;
    int node1 = -1, node2 = -1;
    double gap1 = engine.farDistance, gap2 = engine.farDistance;
    NearestNodeAroundPoint(firstEdge, own, segment, own, node1, gap1);
    const int secondEdge = NextCcw(firstEdge, own);
    if (secondEdge >= 0)
        NearestNodeAroundPoint(secondEdge, own, segment, own, node2, gap2);
    return gap2 <= gap1 ? node2 : node1;
}

void NearestNodeAroundPoint(int edge, int stop, int segment, int from, int& node, double& gap)
{
    vdEngineContext& engine = Engine();
    node = -1;
    gap = engine.farDistance;
    // A search branches only at nodes on point sites. The answers are taken
    // in search order and a later equal one wins, as the pairwise choice of
    // "the second on ties" does at every branch.
    vdArray<TreeStep>& pending = State().treeSteps;
    pending.Clear();
    pending.Append(TreeStep{edge, from});
    const int bound = 4 * engine.edges.Count() + 16;
    int steps = 0;
    const SegmentGapTest test(segment);
    auto offer = [&](int n, double g) {
        if (g <= gap) {
            node = n;
            gap = g;
        }
    };
    while (!pending.Empty()) {
        TreeStep step = pending.Back();
        pending.Pop();
        for (;;) {
            if (++steps > bound)
                CellWalkFault(stop, SiteKind::Point);
            if (step.edge < 0) {
                offer(-1, engine.farDistance);
                break;
            }
            const int n = OtherNode(step.edge, step.from);
            if (n == stop) {
                offer(-1, engine.farDistance);
                break;
            }
            const VDNode& reached = engine.nodes[n];
            if (reached.pointSite == -1) {
                offer(n, test.Gap(reached, kStartSearchTolerance));
                break;
            }
            const int next = NextCcw(step.edge, n);
            if (reached.degreeTwo) {
                step = {next, n};
                continue;
            }
            // Two branches: the later one goes on the stack first.
            pending.Append(TreeStep{next >= 0 ? NextCcw(next, n) : -1, n});
            step = {next, n};
        }
    }
}

void GrowDeletionTree(int edge, int from, int segment)
{
    vdEngineContext& engine = Engine();
    const double t = State().insertTolerance;
    const SegmentGapTest test(segment);
    auto inConflict = [&](const VDNode& node) { return test.Gap(node, t) <= t; };
    // The branch along g1 is searched before the one along g2: g2 waits on
    // the stack while g1's subtree is grown.
    vdSegmentInsertionState& state = State();
    vdArray<TreeStep>& pending = state.treeSteps;
    pending.Clear();
    // Every node marked below looks at its other edges as it is marked, so
    // a second way into the tree is seen there; only the first step from
    // `from` is not, and a tree node there is a second way too.
    if (engine.nodes[OtherNode(edge, from)].status == NodeStatus::InConflict)
        state.treeMayCycle = true;
    pending.Append(TreeStep{edge, from});
    while (!pending.Empty()) {
        TreeStep step = pending.Back();
        pending.Pop();
        for (;;) {
            const int n = OtherNode(step.edge, step.from);
            VDNode& node = engine.nodes[n];
            if (node.status != NodeStatus::Untouched)
                break;
            if (node.degreeTwo) {
                const int other = NextCcw(step.edge, n);
                if (node.pointSite != -1 || !inConflict(node)) {
                    node.status = NodeStatus::Visited;
                    break;
                }
                node.status = NodeStatus::InConflict;
                const int far = OtherNode(other, n);
                if (engine.nodes[far].status == NodeStatus::InConflict) {
                    // The two branches meet here: the cells on both sides may
                    // be swallowed.
                    state.treeMayCycle = true;
                    const VDEdge& o = engine.edges[other];
                    AddCandidate(o.leftSite, o.leftKind);
                    AddCandidate(o.rightSite, o.rightKind);
                    break;
                }
                if (engine.nodes[far].status != NodeStatus::Untouched)
                    break;
                step = {other, n};
                continue;
            }
            if (IsEndPointOf(node.pointSite, segment) || !inConflict(node)) {
                node.status = NodeStatus::Visited;
                break;
            }
            node.status = NodeStatus::InConflict;
            const int g1 = NextCcw(step.edge, n);
            const int g2 = NextCw(step.edge, n);
            const int far1 = OtherNode(g1, n);
            const int far2 = OtherNode(g2, n);
            const bool far1InTree = engine.nodes[far1].status == NodeStatus::InConflict;
            const bool far2InTree = engine.nodes[far2].status == NodeStatus::InConflict;
            if (far1InTree || far2InTree)
                state.treeMayCycle = true;
            if (far1InTree) {
                AddCandidate(SiteCcwOf(step.edge, n), SiteKindCcwOf(step.edge, n));
                if (far2InTree) {
                    AddCandidate(SiteCcwOf(g1, n), SiteKindCcwOf(g1, n));
                    AddCandidate(SiteCcwOf(g2, n), SiteKindCcwOf(g2, n));
                }
            } else if (far2InTree) {
                AddCandidate(SiteCcwOf(g2, n), SiteKindCcwOf(g2, n));
            }
            pending.Append(TreeStep{g2, n});
            if (engine.nodes[far1].status != NodeStatus::Untouched)
                break;
            step = {g1, n};
        }
    }
}

void ClearTreeMarks(int edge, int from)
{
    RemarkTree(edge, from, NodeStatus::Visited, NodeStatus::InConflict, NodeStatus::Untouched);
}

void RestoreTreeMarks(int edge, int from)
{
    RemarkTree(edge, from, NodeStatus::SeenByCycleSearch, NodeStatus::SeenByCycleSearch, NodeStatus::InConflict);
}

bool FindTreeCycle(int edge, int from, int& closingNode)
{
    vdEngineContext& engine = Engine();
    vdArray<int>& path = State().cyclePath;
    // One frame per branching node on the way.
    vdArray<CycleFrame>& frames = State().cycleFrames;
    frames.Clear();
    enum { NotFound, Found, Branching };
    auto enter = [&](int e, int f) {
        const int saved = path.Count();
        path.Append(e);
        int n = OtherNode(e, f);
        while (engine.nodes[n].degreeTwo && engine.nodes[n].status == NodeStatus::InConflict) {
            engine.nodes[n].status = NodeStatus::SeenByCycleSearch;
            const int other = NextCcw(e, n);
            if (other < 0)
                break;
            path.Append(other);
            f = n;
            e = other;
            n = OtherNode(e, f);
        }
        if (engine.nodes[n].status == NodeStatus::SeenByCycleSearch) {
            closingNode = n;
            return Found;
        }
        if (engine.nodes[n].status == NodeStatus::InConflict && !engine.nodes[n].degreeTwo) {
            engine.nodes[n].status = NodeStatus::SeenByCycleSearch;
            frames.Append(CycleFrame{e, n, saved, 0});
            return Branching;
        }
        path.SetCount(saved);
        return NotFound;
    };
    int result = enter(edge, from);
    for (;;) {
        if (result == Found)
            return true;
        if (frames.Empty())
            return false;
        CycleFrame& top = frames.Back();
        if (top.tried < 2) {
            const int next = top.tried == 0 ? NextCcw(top.in, top.node) : NextCw(top.in, top.node);
            const int node = top.node;
            ++top.tried;
            result = next >= 0 ? enter(next, node) : NotFound;
            continue;
        }
        path.SetCount(top.savedLength);
        frames.Pop();
        result = NotFound;
    }
}

void FindCyclePosition(int a, int b)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    for (int i = 0; i < state.cyclePath.Count(); ++i) {
        const VDEdge& e = engine.edges[state.cyclePath[i]];
        if (e.startNode == b || e.endNode == b) {
            state.cycleStart = i + (a != b ? 1 : 0);
            return;
        }
    }
}

bool ProtectPointCell(int p, SiteKind kind, int segment)
{
    vdEngineContext& engine = Engine();
    bool survives = false;
    WalkCell(p, kind, [&](int, int n) {
        survives = engine.nodes[n].status != NodeStatus::InConflict;
        return !survives;
    });
    if (survives)
        return true;

    const SegmentSite& s = engine.segments[segment];
    if (IsEndPointOf(p, segment)) {
        // The segment's own end point: a node of its own on the cell's
        // boundary keeps the cell.
        int onPoint = -1, reachedBy = -1;
        WalkCell(p, kind, [&](int edge, int n) {
            if (engine.nodes[n].pointSite != p)
                return true;
            onPoint = n;
            reachedBy = edge;
            return false;
        });
        if (onPoint == -1)
            return false;
        const int added = AddNode(engine.nodes[onPoint].x, engine.nodes[onPoint].y, 0.0);
        SplitEdge(reachedBy, added, false);
        VDNode& node = engine.nodes[added];
        node.pointSite = p;
        node.status = NodeStatus::Visited;
        PointSite& point = engine.points[p];
        point.node = added;
        point.vdEdge = reachedBy;
        point.hasNode = 1;
        vdPrintOut("InsertSegment() - segment %d: the cell of the pnt %d keeps a node of its own\n", segment, p);
        return true;
    }

    const PointSite& point = engine.points[p];
    const double offset = SegmentLineDistance(s, point.x, point.y);
    if (std::fabs(offset) <= kOnLine) {
        ReportPointOnSegmentLine(segment);
        return false;
    }
    const SeparatingRay ray = PerpendicularRay(point, offset, s);
    // The walk is finished before a node goes in: a split changes the ring
    // the walk follows.
    vdArray<int>& edges = State().cellEdges;
    edges.Clear();
    WalkCell(p, kind, [&](int edge, int) {
        edges.Append(edge);
        return true;
    });
    for (int i = 0; i < edges.Count(); ++i) {
        const int edge = edges[i];
        if (!CrossesRay(ray, edge))
            continue;
        if (PlaceRayNode(p, ray, edge)) {
            vdPrintOut("InsertSegment() - segment %d: the cell of the pnt %d is protected\n", segment, p);
            return true;
        }
        if (engine.restartRequested)
            return false;
    }
    return false;
}

bool BreakTreeCycle(int segment)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    const SegmentSite& s = engine.segments[segment];
    for (int i = state.cycleStart; i < state.cyclePath.Count(); ++i) {
        const int edge = state.cyclePath[i];
        const VDEdge e = engine.edges[edge];
        int o = -1;
        if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Point) {
            const PointSite& l = engine.points[e.leftSite];
            const PointSite& r = engine.points[e.rightSite];
            const double dl = SegmentDistance(segment, l.x, l.y, state.insertTolerance);
            const double dr = SegmentDistance(segment, r.x, r.y, state.insertTolerance);
            o = dl <= dr ? e.leftSite : e.rightSite;
        } else if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Segment) {
            o = e.leftSite;
        } else if (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Point) {
            o = e.rightSite;
        } else {
            continue;
        }
        const PointSite& point = engine.points[o];
        SeparatingRay ray{};
        if (o == s.start) {
            // Beyond the start, the segment's own line separates the sides.
            ray = {s.a, s.b, s.c, -s.b, s.a};
        } else if (o == s.end) {
            ray = {-s.a, -s.b, -s.c, s.b, -s.a};
        } else {
            const double offset = SegmentLineDistance(s, point.x, point.y);
            if (std::fabs(offset) <= kOnLine) {
                ReportPointOnSegmentLine(segment);
                return false;
            }
            ray = PerpendicularRay(point, offset, s);
        }
        if (!CrossesRay(ray, edge) || engine.nodes[e.startNode].status != NodeStatus::SeenByCycleSearch ||
            engine.nodes[e.endNode].status != NodeStatus::SeenByCycleSearch)
            continue;
        if (PlaceRayNode(o, ray, edge)) {
            vdPrintOut("InsertSegment() - segment %d: a cycle of its conflict tree is broken\n", segment);
            return true;
        }
        if (engine.restartRequested)
            return false;
    }
    return false;
}

int CyclePathLength() { return State().cyclePath.Count(); }
int CyclePathStart() { return State().cycleStart; }
int CyclePathEdge(int position) { return State().cyclePath[position]; }

void ClearSegmentInsertionLists()
{
    vdSegmentInsertionState& state = State();
    state.candidates.Clear();
    state.cyclePath.Clear();
    state.treeSteps.Clear();
    state.cellEdges.Clear();
    state.closingFrames.Clear();
    state.cycleFrames.Clear();
    state.pointNeighbours.Clear();
    state.endCrossings.Clear();
    state.cycleStart = 0;
    state.treeMayCycle = false;
    state.treeUnsearched = false;
}

void FreeSegmentInsertionLists()
{
    vdSegmentInsertionState& state = State();
    state.candidates.Release();
    state.cyclePath.Release();
    state.treeSteps.Release();
    state.cellEdges.Release();
    state.closingFrames.Release();
    state.cycleFrames.Release();
    state.pointNeighbours.Release();
    state.endCrossings.Release();
    state.cycleStart = 0;
}

} // namespace vd::engine
