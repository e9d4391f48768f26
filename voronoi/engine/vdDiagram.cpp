/*
 * Edits the nodes and edges of the diagram held in the shared engine context. An edge stores, for
 * both of its ends, its neighbours in the ring around that node, so a change to one edge must also
 * repair the links of those neighbours and the edge the node refers to. Splits marked as pending
 * are recorded and later joined again by ResolvePendingSplits. The arc clean-up deletes whole
 * trees of edges and then points the sites at edges that are left.
 */
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdEngine.h"

#include <cmath>
#include <vector>

namespace vd::engine {

// The free list is emptied together with the array, since an index kept from an earlier diagram
// could name a record beyond the new count.
void ResetNodes(int capacity)
{
    vdEngineContext& engine = Engine();
    engine.nodes.Clear();
    engine.nodes.Reserve(capacity);
    engine.freeNodes.Clear();
    engine.freeNodes.Reserve(1024);
}

void ResetEdges(int capacity)
{
    vdEngineContext& engine = Engine();
    engine.edges.Clear();
    engine.edges.Reserve(capacity);
    engine.freeEdges.Clear();
    engine.freeEdges.Reserve(1024);
}

// Keeps the arrays' memory for the next diagram, whereas FreeDiagram hands it back to the thread's
// storage cache. Both declare the clearances squared again, which holds until TakeClearanceRoots.
void ClearDiagram()
{
    vdEngineContext& engine = Engine();
    engine.nodes.Clear();
    engine.edges.Clear();
    engine.freeNodes.Clear();
    engine.freeEdges.Clear();
    engine.pendingSplits.Clear();
    engine.midpointNodesAdded = 0;
    engine.clearancesSquared = 1;
}

void FreeDiagram()
{
    vdEngineContext& engine = Engine();
    engine.nodes.Release();
    engine.edges.Release();
    engine.freeNodes.Release();
    engine.freeEdges.Release();
    engine.pendingSplits.Release();
    engine.midpointNodesAdded = 0;
    engine.clearancesSquared = 1;
}

// Splitting A-B at N leaves A-N under the old index and adds N-B, so a site that refers to the old
// edge still refers to a valid one.
void SplitEdge(int edge, int node, bool pending)
{
    vdEngineContext& engine = Engine();
    // Taken as a copy because AddEdge may grow the array and move its records; the references
    // below are fetched only after that call.
    const VDEdge old = engine.edges[edge];
    const int far = old.endNode;
    const int added = AddEdge(node, far, old.leftSite, old.rightSite, old.leftKind, old.rightKind);
    engine.nodes[node].edge = edge;
    if (engine.nodes[far].edge == edge)
        engine.nodes[far].edge = added;

    // At the far node the new edge takes the old one's place in the ring.
    VDEdge& f = engine.edges[added];
    f.endCcw = old.endCcw;
    f.endCw = old.endCw;
    if (old.endCcw != -1)
        SetNextCw(old.endCcw, far, added);
    if (old.endCw != -1)
        SetNextCcw(old.endCw, far, added);
    // At the new node the two halves are each other's neighbour in both directions, which makes a
    // ring of two.
    f.startCcw = edge;
    f.startCw = edge;

    VDEdge& e = engine.edges[edge];
    e.endNode = node;
    e.endCcw = added;
    e.endCw = added;
    engine.nodes[node].degreeTwo = 1;

    if (pending) {
        engine.pendingSplits.Append(PendingSplit{edge, added, node});
        engine.nodes[node].status = NodeStatus::PendingSplit;
    }
}

void ReportUnknownSiteKind(SiteKind kind)
{
    vdPrintOut("alarm in SetVDPtr: unknown site type %d\n", static_cast<int>(kind));
}

// Undoes the recorded splits: the survivor takes over the far end of the absorbed edge, with its
// node and ring links. With A-N and N-B, the first edge becomes A-B, and N and the second edge are
// freed.
void ResolvePendingSplits()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.pendingSplits.Count(); ++i) {
        const PendingSplit split = engine.pendingSplits[i];
        int survivor = split.splitEdge;
        int absorbed = split.newEdge;
        const int node = split.splitNode;
        // If the split edge now starts at the node, the roles swap and the new edge survives.
        if (engine.edges[split.splitEdge].startNode == node) {
            survivor = split.newEdge;
            absorbed = split.splitEdge;
        }
        const VDEdge gone = engine.edges[absorbed];
        const bool goneStartsHere = gone.startNode == node;
        const int far = goneStartsHere ? gone.endNode : gone.startNode;
        const int farCcw = goneStartsHere ? gone.endCcw : gone.startCcw;
        const int farCw = goneStartsHere ? gone.endCw : gone.startCw;

        VDEdge& s = engine.edges[survivor];
        if (s.startNode == node) {
            s.startNode = far;
            s.startCcw = farCcw;
            s.startCw = farCw;
        } else {
            s.endNode = far;
            s.endCcw = farCcw;
            s.endCw = farCw;
        }
        if (farCcw != -1)
            SetNextCw(farCcw, far, survivor);
        if (farCw != -1)
            SetNextCcw(farCw, far, survivor);
        if (engine.nodes[far].edge == absorbed)
            engine.nodes[far].edge = survivor;

        // Either site may still refer to the absorbed edge, so both are redirected before it is
        // freed.
        if (gone.leftSite != -1)
            SetVDPtr(gone.leftSite, gone.leftKind, survivor);
        if (gone.rightSite != -1)
            SetVDPtr(gone.rightSite, gone.rightKind, survivor);
        FreeNode(node);
        FreeEdge(absorbed);
    }
    engine.pendingSplits.Clear();
}

namespace {

// Detaches an edge from one of its end nodes; returns the edge left
// hanging there (-1 when none).
int DetachAtNode(int edge, int node)
{
    vdEngineContext& engine = Engine();
    const int ccw = NextCcw(edge, node);
    const int cw = NextCw(edge, node);
    // No other edge is left at the node, so the node goes too.
    if (ccw == -1 || ccw == edge) {
        FreeNode(node);
        return -1;
    }
    // One other edge remains. Its links become -1, so that when the caller deletes it in turn, the
    // case above frees the node.
    if (ccw == cw) {
        engine.nodes[node].edge = ccw;
        SetNextCcw(ccw, node, -1);
        SetNextCw(ccw, node, -1);
        return ccw;
    }
    // With three edges at the node, the remaining two become neighbours both ways and the deletion
    // stops here.
    SetNextCw(ccw, node, cw);
    SetNextCcw(cw, node, ccw);
    engine.nodes[node].edge = ccw;
    engine.nodes[node].degreeTwo = 1;
    return -1;
}

} // namespace

void DeleteEdgeTree(int edge)
{
    // A worklist in place of recursion: a long chain (an arc's polygon) must
    // not exhaust the stack.
    vdEngineContext& engine = Engine();
    std::vector<int> pending{edge};
    while (!pending.empty()) {
        const int e = pending.back();
        pending.pop_back();
        // An edge can be queued twice: if two edges join the same two nodes and nothing else meets
        // there, deleting one leaves the other hanging at both ends.
        if (engine.edges[e].deleted)
            continue;
        const int start = engine.edges[e].startNode;
        const int end = engine.edges[e].endNode;
        const int hangingAtStart = DetachAtNode(e, start);
        // An edge that starts and ends at the same node is detached only once.
        const int hangingAtEnd = start == end ? -1 : DetachAtNode(e, end);
        FreeEdge(e);
        if (hangingAtEnd != -1)
            pending.push_back(hangingAtEnd);
        if (hangingAtStart != -1)
            pending.push_back(hangingAtStart);
    }
}

namespace {

int SourceArcOf(int site, SiteKind kind)
{
    const vdEngineContext& engine = Engine();
    if (site < 0)
        return -1;
    if (kind == SiteKind::Point)
        return engine.points[site].sourceArc;
    if (kind == SiteKind::Segment)
        return engine.segments[site].sourceArc;
    return -1;
}

void ReferSiteToEdge(int site, SiteKind kind, int edge)
{
    if (site < 0 || kind == SiteKind::None)
        return;
    SetVDPtr(site, kind, edge);
    const int arc = SourceArcOf(site, kind);
    if (arc != -1)
        Engine().arcs[arc].vdEdge = edge;
}

} // namespace

void RemoveArcArtefactEdges()
{
    vdEngineContext& engine = Engine();
    if (engine.savedNumArcs < 1)
        return;
    // Old references are wiped first, so a site that ends up without an edge holds -1 instead of
    // the index of a deleted one.
    for (int i = 0; i < engine.points.Count(); ++i)
        engine.points[i].vdEdge = -1;
    for (int i = 0; i < engine.segments.Count(); ++i)
        engine.segments[i].vdEdge = -1;

    for (int e = 0; e < engine.edges.Count(); ++e) {
        const VDEdge edge = engine.edges[e];
        if (edge.deleted || edge.leftSite < 0 || edge.rightSite < 0)
            continue;
        const int arc = SourceArcOf(edge.leftSite, edge.leftKind);
        // The test for -1 comes first because two sites that stem from no arc would otherwise
        // compare as equal.
        if (arc == -1 || arc != SourceArcOf(edge.rightSite, edge.rightKind))
            continue;
        const bool startOnBoundary = std::fabs(engine.nodes[edge.startNode].clearance) <= kOnInputClearance;
        const bool endOnBoundary = std::fabs(engine.nodes[edge.endNode].clearance) <= kOnInputClearance;
        // Only an edge with exactly one end on the input goes; one with both ends or neither end
        // there stays.
        if (startOnBoundary != endOnBoundary)
            DeleteEdgeTree(e);
    }

    // Drop deleted edges from the end of the array, and from the free list
    // with them, so that a later edge is never placed beyond the count.
    int count = engine.edges.Count();
    while (count > 0 && engine.edges[count - 1].deleted)
        --count;
    if (count < engine.edges.Count()) {
        // With ten edges, the last two deleted and a free list of 3, 9, 8, the count drops to 8
        // and only 3 stays. Compacting in place works because the write position never passes the
        // read position.
        int kept = 0;
        for (int i = 0; i < engine.freeEdges.Count(); ++i)
            if (engine.freeEdges[i] < count)
                engine.freeEdges[kept++] = engine.freeEdges[i];
        engine.freeEdges.SetCount(kept);
        engine.edges.SetCount(count);
    }

    // A site bordered by several edges ends up with the last of them, and the arc it stems from is
    // given the same edge.
    for (int e = 0; e < engine.edges.Count(); ++e) {
        const VDEdge edge = engine.edges[e];
        if (edge.deleted)
            continue;
        ReferSiteToEdge(edge.leftSite, edge.leftKind, e);
        ReferSiteToEdge(edge.rightSite, edge.rightKind, e);
    }
}

// Must run once per diagram: a clearance stored as 25 becomes 5, and a second pass would take the
// root of that. The cleared flag records that the values are now plain distances.
void TakeClearanceRoots()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.nodes.Count(); ++i)
        engine.nodes[i].clearance = std::sqrt(engine.nodes[i].clearance);
    engine.clearancesSquared = 0;
}

} // namespace vd::engine
