/*
 * Selects the edges of a finished diagram that lie on one side of the input contours. The set-up
 * scans the edges for one with a segment site and a node off the input, tests that node's side
 * once, and floods the region around it with a depth-first search. The toVisit flags link the scan
 * and the searches: an edge passed by one search starts no other. They must be set before a search
 * and are set again at the end of the set-up.
 */
#include "voronoi/engine/edgedata/vdEdgeData.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

namespace {

// Edges 0 to 3 belong to the frame around the input and never count.
constexpr int kFirstDiagramEdge = 4;

// The first two and the last two points are no input: of 10 points, 2 to 7 count.
bool IsInputPoint(int point)
{
    return point > 1 && point < Engine().points.Count() - 2;
}

// IsSelectableEdge, inline for the set-up's passes over every edge.
[[gnu::always_inline]] inline bool Selectable(int edge)
{
    const VDEdge& e = Engine().edges[edge];
    if (e.deleted || e.leftSite < 0 || e.rightSite < 0 || e.leftKind == SiteKind::None || e.rightKind == SiteKind::None)
        return false;
    if (e.leftKind == SiteKind::Point && !IsInputPoint(e.leftSite))
        return false;
    if (e.rightKind == SiteKind::Point && !IsInputPoint(e.rightSite))
        return false;
    return true;
}

int OtherNode(const VDEdge& edge, int node)
{
    return node == edge.startNode ? edge.endNode : edge.startNode;
}

struct RingNeighbours {
    int ccw;
    int cw;
};

// The node must be one of the edge's two ends; any other node silently yields the neighbours at
// the end node.
RingNeighbours NeighboursAt(const VDEdge& edge, int node)
{
    if (node == edge.startNode)
        return {edge.startCcw, edge.startCw};
    return {edge.endCcw, edge.endCw};
}

void PrefetchEdge(int edge)
{
    // The range check protects the indexing; the prefetch itself is only a hint and changes no
    // result.
    auto& edges = Engine().edges;
    if (edge >= 0 && edge < edges.Count())
        __builtin_prefetch(&edges[edge]);
}

bool ToVisit(int edge)
{
    return edge >= 0 && Engine().edgeData.visitFlags[edge].toVisit != 0;
}

// The flags must hold edgeCount records (ReserveEdgeData): the pass runs
// over the raw records, as a plain loop the compiler can widen.
void SetToVisitFromFirstDiagramEdge(int edgeCount)
{
    EdgeVisitFlags* flags = Engine().edgeData.visitFlags.Data();
    for (int e = 0; e < edgeCount; ++e)
        flags[e].toVisit = e >= kFirstDiagramEdge ? 1 : 0;
}

// Makes room for one record per edge; true when the records had to grow.
bool ReserveEdgeData(int edgeCount)
{
    auto& state = Engine().edgeData;
    // Capacity is compared before Reserve changes it. The caller needs the answer to mark the
    // records stale.
    const bool grows = state.records.Capacity() < edgeCount + 1;
    state.records.Reserve(edgeCount + 1);
    state.visitFlags.Reserve(edgeCount + 1);
    state.edgeList.Reserve(edgeCount + 1);
    state.records.SetCount(edgeCount);
    state.visitFlags.SetCount(edgeCount);
    return grows;
}

// Tries to start a search at this edge. An edge between two points or with both nodes on the input
// is left unvisited, and a search from elsewhere may still pass it.
void StartRegionSearches(int edge, int side)
{
    auto& engine = Engine();
    const VDEdge& p = engine.edges[edge];
    int site = p.leftSite;
    SiteKind kind = p.leftKind;
    // The side test needs a segment's line, so a point on the left gives way to the site on the
    // right.
    if (kind == SiteKind::Point) {
        site = p.rightSite;
        kind = p.rightKind;
    }
    if (kind == SiteKind::Arc) {
        vdPrintErr("InitializeEdgeData: circular arcs not supported\n");
        return;
    }
    if (kind != SiteKind::Segment)
        return;
    const double startClearance = engine.nodes[p.startNode].clearance;
    const double endClearance = engine.nodes[p.endNode].clearance;
    // The node of higher clearance is tested because a node on the input lies on the contour and
    // tells no side; the start node wins a tie.
    const int top = endClearance > startClearance ? p.endNode : p.startNode;
    if (!(engine.nodes[top].clearance > kOnInputClearance))
        return;
    // One test serves the whole region, since searches stop at nodes on the input. With add unset
    // the searches still run, to clear the flags of the wrong side's edges.
    const bool add = IsOnSide(site, top, side);
    const RingNeighbours around = NeighboursAt(p, top);
    // The first search leaves the top node along the edge itself; the other two cover the
    // remaining edges at that node. If the first has already come round to them, their flags are
    // clear and they end at once.
    CollectRegion(edge, top, add);
    if (around.ccw >= kFirstDiagramEdge)
        CollectRegion(around.ccw, top, add);
    if (around.cw != around.ccw && around.cw >= kFirstDiagramEdge)
        CollectRegion(around.cw, top, add);
}

} // namespace

bool IsSelectableEdge(int edge)
{
    return Selectable(edge);
}

bool IsOnSide(int segment, int node, int side)
{
    const auto& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    const VDNode& n = engine.nodes[node];
    // A node exactly on the line gives 0 and is on neither side.
    const double v = s.a * n.x + s.b * n.y + s.c;
    return side == 0 ? v < 0.0 : v > 0.0;
}

void InitializeEdgeData(int side)
{
    auto& engine = Engine();
    auto& state = engine.edgeData;
    const int edgeCount = engine.edges.Count();
    const bool grew = ReserveEdgeData(edgeCount);
    // Bisector records stay valid across set-ups, even for the other side, until the diagram
    // changes or the storage grows; then all are recomputed on demand.
    if (grew || state.seenGeneration != engine.generation) {
        EdgeData* records = state.records.Data();
        for (int e = 0; e < edgeCount; ++e)
            records[e].notComputed = 1;
        state.seenGeneration = engine.generation;
    }
    state.edgeList.Clear();
    SetToVisitFromFirstDiagramEdge(edgeCount);
    for (int p = kFirstDiagramEdge; p < edgeCount; ++p) {
        if (ToVisit(p) && Selectable(p))
            StartRegionSearches(p, side);
    }
    // The searches have cleared flags; this leaves the diagram edges marked as unvisited for a
    // later walk.
    SetToVisitFromFirstDiagramEdge(edgeCount);
}

// Walks without recursion, away from fromNode, which must be an end of the edge. Say edge 7 leads
// to node 5 off the input, with neighbours 9 and 12: 12 is stacked with node 5 and the walk goes
// on along 9. When that branch ends, 12 is popped and followed from node 5.
void CollectRegion(int edge, int fromNode, bool add)
{
    auto& engine = Engine();
    auto& state = engine.edgeData;
    state.searchStack.Clear();
    int current = edge;
    int from = fromNode;
    while (true) {
        bool advanced = false;
        if (ToVisit(current)) {
            // Cleared before the walk moves on, so that a loop of edges ends when it returns here.
            state.visitFlags[current].toVisit = 0;
            const VDEdge& e = engine.edges[current];
            const int far = OtherNode(e, from);
            const RingNeighbours around = NeighboursAt(e, far);
            // The search goes on to these two edges when the far node is
            // off the input: asked for now, their records load while the
            // node's does.
            PrefetchEdge(around.ccw);
            PrefetchEdge(around.cw);
            // An edge that is not selectable stays out of the list but is still walked through, as
            // the region may continue behind it.
            if (add && Selectable(current))
                state.edgeList.Append(current);
            if (engine.nodes[far].clearance > kOnInputClearance) {
                if (ToVisit(around.ccw)) {
                    if (around.cw != around.ccw && ToVisit(around.cw))
                        state.searchStack.Append({around.cw, far});
                    current = around.ccw;
                    from = far;
                    advanced = true;
                } else if (ToVisit(around.cw)) {
                    current = around.cw;
                    from = far;
                    advanced = true;
                }
            }
        }
        if (advanced)
            continue;
        // Resume with the newest pending branch that is still unvisited.
        bool resumed = false;
        while (!state.searchStack.Empty()) {
            const RegionSearchEntry entry = state.searchStack[state.searchStack.Count() - 1];
            state.searchStack.SetCount(state.searchStack.Count() - 1);
            // The edge may have been reached by another way since it was stacked; following it
            // again would list it twice.
            if (ToVisit(entry.edge)) {
                current = entry.edge;
                from = entry.node;
                resumed = true;
                break;
            }
        }
        if (!resumed)
            return;
    }
}

void FreeEdgeData()
{
    auto& state = Engine().edgeData;
    state.records.Release();
    state.visitFlags.Release();
    state.edgeList.Release();
    state.searchStack.Release();
    state.seenGeneration = -1;
}

} // namespace vd::engine
