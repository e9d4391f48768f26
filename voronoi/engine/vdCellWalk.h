#pragma once
// Walks around the cell of a site: from the site's edge, node to node by
// the next edge counter-clockwise, until the first edge comes back. Every
// walk is bounded by the number of edges: a broken ring would otherwise
// circle forever, so it ends the computation instead.

#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

// `visit(edge, node)` sees each node of the cell with the edge on which the
// walk reached it; it returns false to stop the walk early.
template <typename Visit>
void WalkCell(int site, SiteKind kind, Visit&& visit);

// Ends the computation: a walk around a ring did not come back.
[[noreturn, gnu::cold]] void CellWalkFault(int site, SiteKind kind);

// The edge a site refers to, or an abort when it has none.
inline int CellStartEdge(int site, SiteKind kind)
{
    vdEngineContext& engine = Engine();
    int edge = -1;
    switch (kind) {
    case SiteKind::Point:
        edge = engine.points[site].vdEdge;
        break;
    case SiteKind::Segment:
        edge = engine.segments[site].vdEdge;
        break;
    case SiteKind::Arc:
        edge = engine.arcs[site].vdEdge;
        break;
    default:
        break;
    }
    if (edge < 0)
        CellWalkFault(site, kind);
    return edge;
}

template <typename Visit>
void WalkCell(int site, SiteKind kind, Visit&& visit)
{
    vdEngineContext& engine = Engine();
    const int first = CellStartEdge(site, kind);
    const VDEdge& e0 = engine.edges[first];
    int edge = first;
    int node = (e0.rightSite == site && e0.rightKind == kind) ? e0.endNode : e0.startNode;
    // Each edge of the cell is passed once; a degree-two node adds no edge.
    const int bound = engine.edges.Count() + 4;
    for (int steps = 0;; ++steps) {
        if (steps > bound)
            CellWalkFault(site, kind);
        if (!visit(edge, node))
            return;
        const int next = NextCcw(edge, node);
        if (next < 0)
            CellWalkFault(site, kind);
        if (next == first)
            return;
        node = OtherNode(next, node);
        edge = next;
    }
}

} // namespace vd::engine
