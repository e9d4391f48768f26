#pragma once
// Closing the hole a new segment leaves: once its conflict tree is final,
// every edge from a removed node to a kept node gets the node equidistant
// from its two sites and the segment, and the new nodes of neighbouring
// branches are joined by the edges of the segment's cell (the segment is
// their left site). The walk is iterative: arc polylines make deep trees.

#include "voronoi/engine/nodes/vdNodeSolution.h"
#include "voronoi/engine/segments/vdSegmentInsertionState.h"
#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

// The node of edge `edge` for the new site, chosen by the kinds of the
// edge's two sites; not found for an arc among them.
NodeSolution ComputeNode(int edge, int site, SiteKind kind);

// The new nodes and edges of the branch of the tree reached from node
// `from` along `edge`. Reports the first and last new edge and node of the
// branch; returns early, with the restart request raised, when a node
// computation showed that the input crosses itself.
BranchEnds InsertBoundaryNodes(int site, SiteKind kind, int from, int edge);

// A new edge of the site's cell from the last node of one branch to the
// first node of the next, linked into the rings at both ends; its right
// site is the neighbour across the branch's last edge.
int AddCellEdge(int site, SiteKind kind, const BranchEnds& before, const BranchEnds& after);

// On an edge between segment s and point p: a zero-clearance node at p
// when p ends s, else the node where the edge comes closest to both sites.
void AddEndpointNode(int edge, int segment, int point);

// Zero-clearance nodes at segment end points where a cell edge crosses the
// segment's line, for the walks of offsets. One pass over the edges finds
// the segments with such an edge; only their cells are walked, in segment
// order, and the nodes go in as a walk of every cell would put them.
void AddSegmentEndNodes();

} // namespace vd::engine
