#pragma once
// The diagram's nodes and edges: creation with free-list reuse, release,
// and the topology edits of the insertion steps.
//
// Around a node its edges form a ring: for edge e at node n the links used
// are (startCcw, startCw) when n is e's start node, else (endCcw, endCw).

#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

// The index of a freed record when there is one, else of a new one at the
// end.
template <class FreeList, class Records>
inline int ReuseOrAppend(FreeList& freed, Records& records)
{
    if (freed.Empty())
        return records.Append();
    const int index = freed.Back();
    freed.Pop();
    return index;
}

// Creation and release are inline: the insertions make and free records
// by the hundred for every site.
inline int AddNode(double x, double y, double clearance)
{
    vdEngineContext& engine = Engine();
    const int index = ReuseOrAppend(engine.freeNodes, engine.nodes);
    VDNode& node = engine.nodes[index];
    node = VDNode{};
    node.x = x;
    node.y = y;
    node.clearance = clearance;
    return index;
}
inline int AddEdge(int startNode, int endNode, int leftSite, int rightSite, SiteKind leftKind, SiteKind rightKind)
{
    vdEngineContext& engine = Engine();
    const int index = ReuseOrAppend(engine.freeEdges, engine.edges);
    VDEdge& edge = engine.edges[index];
    edge = VDEdge{};
    edge.startNode = startNode;
    edge.endNode = endNode;
    edge.leftSite = leftSite;
    edge.rightSite = rightSite;
    edge.leftKind = leftKind;
    edge.rightKind = rightKind;
    return index;
}
inline void FreeNode(int node)
{
    vdEngineContext& engine = Engine();
    engine.nodes[node].status = NodeStatus::Freed;
    engine.freeNodes.Append(node);
}
inline void FreeEdge(int edge)
{
    vdEngineContext& engine = Engine();
    VDEdge& e = engine.edges[edge];
    e.leftSite = -1;
    e.rightSite = -1;
    e.deleted = 1;
    engine.freeEdges.Append(edge);
}
void ResetNodes(int capacity);
void ResetEdges(int capacity);
void ClearDiagram();
void FreeDiagram();

// Ring access at one end of an edge (inline: the insertion's inner loops
// live on these).
inline int NextCcw(int edge, int node)
{
    const VDEdge& e = Engine().edges[edge];
    return e.startNode == node ? e.startCcw : e.endCcw;
}
inline int NextCw(int edge, int node)
{
    const VDEdge& e = Engine().edges[edge];
    return e.startNode == node ? e.startCw : e.endCw;
}
inline void SetNextCcw(int edge, int node, int next)
{
    VDEdge& e = Engine().edges[edge];
    (e.startNode == node ? e.startCcw : e.endCcw) = next;
}
inline void SetNextCw(int edge, int node, int next)
{
    VDEdge& e = Engine().edges[edge];
    (e.startNode == node ? e.startCw : e.endCw) = next;
}
inline int OtherNode(int edge, int node)
{
    const VDEdge& e = Engine().edges[edge];
    return e.startNode == node ? e.endNode : e.startNode;
}
// The site in the sector that follows `edge` counter-clockwise around
// `node`, and its kind.
inline int SiteCcwOf(int edge, int node)
{
    const VDEdge& e = Engine().edges[edge];
    return e.startNode == node ? e.leftSite : e.rightSite;
}
inline SiteKind SiteKindCcwOf(int edge, int node)
{
    const VDEdge& e = Engine().edges[edge];
    return e.startNode == node ? e.leftKind : e.rightKind;
}

// Inserts `node` into `edge`; with `pending` the split is recorded so that
// ResolvePendingSplits can undo it.
void SplitEdge(int edge, int node, bool pending);
void ResolvePendingSplits();
// Refers a site to an edge that has it as a site; a kind that is no site's
// is reported and ignored.
[[gnu::cold]] void ReportUnknownSiteKind(SiteKind kind);
inline void SetVDPtr(int site, SiteKind kind, int edge)
{
    vdEngineContext& engine = Engine();
    switch (kind) {
    case SiteKind::Point:
        engine.points[site].vdEdge = edge;
        break;
    case SiteKind::Segment:
        engine.segments[site].vdEdge = edge;
        break;
    case SiteKind::Arc:
        engine.arcs[site].vdEdge = edge;
        break;
    default:
        ReportUnknownSiteKind(kind);
        break;
    }
}
// Deletes an edge and every edge left hanging by that, up to the next node
// of degree three or more.
void DeleteEdgeTree(int edge);
void RemoveArcArtefactEdges();
void TakeClearanceRoots();

} // namespace vd::engine
