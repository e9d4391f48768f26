#pragma once
// The diagram's nodes and edges: creation with free-list reuse, release,
// and the topology edits of the insertion steps.
//
// Around a node its edges form a ring: for edge e at node n the links used
// are (startCcw, startCw) when n is e's start node, else (endCcw, endCw).

#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

int AddNode(double x, double y, double clearance);
int AddEdge(int startNode, int endNode, int leftSite, int rightSite, SiteKind leftKind, SiteKind rightKind);
void FreeNode(int node);
void FreeEdge(int edge);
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
// Refers a site to an edge that has it as a site.
void SetVDPtr(int site, SiteKind kind, int edge);
// Deletes an edge and every edge left hanging by that, up to the next node
// of degree three or more.
void DeleteEdgeTree(int edge);
void RemoveArcArtefactEdges();
void TakeClearanceRoots();

} // namespace vd::engine
