#include "voronoi/engine/segments/vdSegmentInsertion.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/segments/vdBoundaryNodes.h"
#include "voronoi/engine/segments/vdConflictTree.h"
#include "voronoi/engine/segments/vdSegmentGeometry.h"
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdCellWalk.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <array>
#include <cmath>

namespace vd::engine {

namespace {


vdSegmentInsertionState& State() { return Engine().segmentInsertion; }

double Widen(double tolerance)
{
    if (tolerance < 0)
        return 0.0;
    if (tolerance == 0)
        return kFirstPositiveTolerance;
    return tolerance * 10;
}

// The site checks repair a crossing and ask for a restart.
bool InputCrosses(int segment)
{
    if (!CheckSiteIntersections(segment, SiteKind::Segment))
        return false;
    Engine().restartRequested = 1;
    return true;
}

// The edges around a node in counter-clockwise order from its recorded edge:
// two at a degree-two node, else three.
struct NodeEdges {
    std::array<int, 3> edge{-1, -1, -1};
    int count = 0;
};

[[noreturn, gnu::cold, gnu::noinline]] void MissingEdgeFault(int node)
{
    vdPrintErr("error in InsertSegment() - node %d lacks an edge\n", node);
    VoronoiAbort(kVoronoiAbortCode);
}

// Inline: the insertion steps ask for a node's edges over and over.
inline NodeEdges EdgesOf(int node)
{
    const VDNode& n = Engine().nodes[node];
    NodeEdges edges;
    edges.edge[0] = n.edge;
    edges.edge[1] = NextCcw(edges.edge[0], node);
    edges.count = 2;
    if (!n.degreeTwo) {
        edges.edge[2] = NextCcw(edges.edge[1], node);
        edges.count = 3;
    }
    if (edges.edge[0] < 0 || edges.edge[1] < 0 || (edges.count == 3 && edges.edge[2] < 0)) [[unlikely]]
        MissingEdgeFault(node);
    return edges;
}

double LineGap(int segment, const VDNode& node)
{
    return std::fabs(SegmentLineDistance(Engine().segments[segment], node.x, node.y));
}

// A copy of `node` inserted into `edge`: a node of the tree's boundary that
// is never removed.
int SplitAtCopy(int edge, int node, bool pending)
{
    const VDNode copy = Engine().nodes[node];
    const int added = AddNode(copy.x, copy.y, copy.clearance);
    SplitEdge(edge, added, pending);
    return added;
}

// Step 1: a start node at an end point, or -1 with the restart requested.
int StartNode(int point, int other, int segment, bool& onEndBisector)
{
    int node = FindStartNode(point, other, segment, onEndBisector);
    if (node == -1) {
        if (InputCrosses(segment))
            return -1;
        vdPrintOut("warning in InsertSegment() - segment %d: no start node at the pnt %d, one is forced!\n", segment,
                   point);
        node = RecoverStartNode(point, segment);
        onEndBisector = false;
    }
    Engine().nodes[node].status = NodeStatus::Untouched;
    return node;
}

// Step 2: grows the tree from n1 until it reaches n2; false when the input
// crosses.
bool GrowTree(int segment, int n1, int& n2)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    state.insertTolerance = kTreeStartTolerance;
    for (;;) {
        engine.nodes[n1].status = NodeStatus::InConflict;
        state.treeMayCycle = false;
        const NodeEdges edges = EdgesOf(n1);
        for (int i = 0; i < edges.count; ++i)
            GrowDeletionTree(edges.edge[i], n1, segment);
        if (engine.nodes[n2].status == NodeStatus::InConflict)
            return true;
        state.insertTolerance = Widen(state.insertTolerance);
        if (state.insertTolerance > kWidestTolerance) {
            if (InputCrosses(segment))
                return false;
            // The tree from the first end stands alone.
            vdPrintOut("warning in InsertSegment() - segment %d: the conflict tree does not reach its second end!\n",
                       segment);
            engine.nodes[n2].status = NodeStatus::Untouched;
            n2 = n1;
            return true;
        }
        state.candidates.Clear();
        for (int i = 0; i < edges.count; ++i)
            ClearTreeMarks(edges.edge[i], n1);
    }
}

// Step 3: every listed cell keeps a part; false when the input crosses.
bool ProtectCells(int segment)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    for (int i = 0; i < state.candidates.Count(); ++i) {
        const CandidateSite candidate = state.candidates[i];
        state.insertTolerance = kRepairStartTolerance;
        for (;;) {
            if (ProtectPointCell(candidate.site, candidate.kind, segment))
                break;
            if (engine.restartRequested)
                return false;
            state.insertTolerance = Widen(state.insertTolerance);
            if (state.insertTolerance > kWidestTolerance) {
                if (InputCrosses(segment))
                    return false;
                vdPrintOut("warning in InsertSegment() - segment %d: the cell of the pnt %d is kept by force!\n",
                           segment, candidate.site);
                RecoverCellNode(candidate.site, candidate.kind, segment);
                break;
            }
        }
    }
    return true;
}

// Breaks the cycle just found; false when the input crosses.
bool BreakCycle(int segment)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    state.insertTolerance = kRepairStartTolerance;
    for (;;) {
        if (BreakTreeCycle(segment))
            return true;
        if (engine.restartRequested)
            return false;
        state.insertTolerance = Widen(state.insertTolerance);
        if (state.insertTolerance > kWidestTolerance) {
            if (InputCrosses(segment))
                return false;
            vdPrintOut("warning in InsertSegment() - segment %d: a cycle of its conflict tree is broken by force!\n",
                       segment);
            RecoverCycleBreak(segment);
            return true;
        }
    }
}

// Step 4: no cycle is left in the tree; false when the input crosses.
bool BreakCycles(int segment, int n1)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    engine.nodes[n1].status = NodeStatus::SeenByCycleSearch;
    state.cyclePath.Clear();
    state.cycleStart = 0;
    // A growth that never met its own tree again listed no cell to protect
    // and left a tree: the search would find nothing and only mark it.
    state.treeUnsearched = !state.treeMayCycle;
    if (state.treeUnsearched)
        return true;
    // Every break puts a protected node on a cycle, so a sound tree runs
    // out of cycles long before this.
    const int bound = engine.edges.Count() + 16;
    int breaks = 0;
    for (int k = 0; k < EdgesOf(n1).count; ++k) {
        for (;;) {
            // A break may split an edge at n1: its edges are read afresh.
            NodeEdges edges = EdgesOf(n1);
            const int edge = edges.edge[k];
            int closing = -1;
            if (!FindTreeCycle(edge, n1, closing))
                break;
            if (++breaks > bound) {
                vdPrintErr("error in InsertSegment() - cycles of segment %d do not break\n", segment);
                VoronoiAbort(kVoronoiAbortCode);
            }
            FindCyclePosition(n1, closing);
            if (!BreakCycle(segment))
                return false;
            state.cyclePath.Clear();
            state.cycleStart = 0;
            edges = EdgesOf(n1);
            const int e0 = edges.edge[0];
            const int e1 = edges.edge[1];
            const int afterE1 = NextCcw(e1, n1);
            RestoreTreeMarks(edges.edge[k], n1);
            if (closing == n1 && k == 0) {
                RestoreTreeMarks(e1, n1);
                if (afterE1 != e0)
                    RestoreTreeMarks(afterE1, n1);
            } else if (closing == n1 && k == 1 && afterE1 != e0) {
                RestoreTreeMarks(afterE1, n1);
            }
        }
    }
    return true;
}

// Step 8: the nodes where the new cell's edges to point sites come closest
// to them.
void AddEndpointNodes(int segment)
{
    vdEngineContext& engine = Engine();
    vdArray<PointNeighbour>& neighbours = State().pointNeighbours;
    neighbours.Clear();
    // The walk is finished before a node goes in: a split changes the ring
    // the walk follows.
    WalkCell(segment, SiteKind::Segment, [&](int edge, int) {
        const VDEdge& e = engine.edges[edge];
        const bool onLeft = e.leftSite == segment && e.leftKind == SiteKind::Segment;
        const int other = onLeft ? e.rightSite : e.leftSite;
        const SiteKind otherKind = onLeft ? e.rightKind : e.leftKind;
        if (otherKind == SiteKind::Point)
            neighbours.Append(PointNeighbour{edge, other});
        return true;
    });
    for (int i = 0; i < neighbours.Count(); ++i)
        AddEndpointNode(neighbours[i].edge, segment, neighbours[i].point);
}

} // namespace

void InsertSegment(int segment)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    const SegmentSite s = engine.segments[segment];

    state.candidates.Clear();
    bool onEndBisector = false;
    const int n1 = StartNode(s.start, s.end, segment, onEndBisector);
    if (n1 == -1)
        return;
    int n2 = n1;
    if (!onEndBisector) {
        bool unused = false;
        n2 = StartNode(s.end, s.start, segment, unused);
        if (n2 == -1)
            return;
    }

    if (!GrowTree(segment, n1, n2) || !ProtectCells(segment) || !BreakCycles(segment, n1))
        return;

    // The new nodes, branch by branch around n1, then the cell's edges that
    // join neighbouring branches.
    const NodeEdges edges = EdgesOf(n1);
    std::array<BranchEnds, 3> branches;
    for (int i = 0; i < edges.count; ++i) {
        branches[i] = InsertBoundaryNodes(segment, SiteKind::Segment, n1, edges.edge[i]);
        if (engine.restartRequested)
            return;
    }
    int last = -1;
    for (int i = 0; i < edges.count; ++i)
        last = AddCellEdge(segment, SiteKind::Segment, branches[i], branches[(i + 1) % edges.count]);

    FreeNode(n1);
    engine.segments[segment].vdEdge = last;
    ResolvePendingSplits();
    AddEndpointNodes(segment);
}

int RecoverStartNode(int point, int segment)
{
    vdEngineContext& engine = Engine();
    const int edge = engine.points[point].vdEdge;
    if (edge < 0)
        CellWalkFault(point, SiteKind::Point);
    const VDEdge& e = engine.edges[edge];
    auto score = [&](int n) {
        return engine.nodes[n].pointSite == point ? 0.0 : NodeClearanceGap(segment, n, kStartSearchTolerance);
    };
    const int chosen = score(e.startNode) > score(e.endNode) ? e.endNode : e.startNode;
    return SplitAtCopy(edge, chosen, false);
}

void RecoverCellNode(int site, SiteKind kind, int segment)
{
    vdEngineContext& engine = Engine();
    int farthest = -1, reachedBy = -1;
    double farthestGap = -1.0;
    WalkCell(site, kind, [&](int edge, int n) {
        const double gap = LineGap(segment, engine.nodes[n]);
        if (gap > farthestGap) {
            farthest = n;
            reachedBy = edge;
            farthestGap = gap;
        }
        return true;
    });
    SplitAtCopy(reachedBy, farthest, true);
}

void RecoverCycleBreak(int segment)
{
    vdEngineContext& engine = Engine();
    vdSegmentInsertionState& state = State();
    int farthest = -1, onEdge = -1;
    double farthestGap = -1.0;
    for (int i = state.cycleStart; i < state.cyclePath.Count(); ++i) {
        const int edge = state.cyclePath[i];
        const VDEdge& e = engine.edges[edge];
        for (int n : {e.endNode, e.startNode}) {
            const double gap = LineGap(segment, engine.nodes[n]);
            if (gap > farthestGap) {
                farthest = n;
                onEdge = edge;
                farthestGap = gap;
            }
        }
    }
    if (farthest == -1) {
        vdPrintErr("error in RecoverCycleBreak() - no cycle to break for segment %d\n", segment);
        VoronoiAbort(kVoronoiAbortCode);
    }
    SplitAtCopy(onEdge, farthest, true);
}

} // namespace vd::engine
