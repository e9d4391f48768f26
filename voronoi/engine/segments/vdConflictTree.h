#pragma once
// The conflict tree of a new segment: the nodes whose empty circles the
// segment enters. It must join the cells of the segment's two end points,
// contain no cycle and leave every other site part of its cell. These
// routines find a first conflicting node at an end point, grow the tree,
// clear or restore its marks, find a cycle in it, and repair the two
// defects (a cell that would vanish, a cycle) by inserting protected nodes.
//
// Node marks (VDNode::status) during one insertion: 0 untouched, 3 in the
// tree, 1 visited and kept, 2 in the tree and seen by the cycle search,
// 4 protected (a pending split, never removed). The tolerance of the
// conflict test is the insertion state's insertTolerance.
//
// Every walk here is iterative or bounded: arc polylines make deep trees,
// and a damaged ring must end the computation, not hang it.

#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

// A node of p's cell in conflict with segment s (p, q its end points), the
// node nearest to conflict when none is, or -1. `onEndBisector` tells that
// the node lies on the bisector of p and q, so it serves both ends.
int FindStartNode(int p, int q, int segment, bool& onEndBisector);

// The node nearest to conflict reached from `from` along `edge`, passing
// nodes that sit on point sites; -1 with the far distance when the search
// comes back to `stop`.
void NearestNodeAroundPoint(int edge, int stop, int segment, int from, int& node, double& gap);

// Marks the conflicting nodes reached from `from` along `edge` (status 3)
// and lists the point cells the tree may swallow.
void GrowDeletionTree(int edge, int from, int segment);

// Sets the marks 1 and 3 reached from `from` along `edge` back to 0.
void ClearTreeMarks(int edge, int from);
// Sets the marks 2 reached from `from` along `edge` back to 3.
void RestoreTreeMarks(int edge, int from);

// Searches the tree from `from` along `edge` for a node seen before; true
// with that node when the tree closes a cycle. The path searched is kept
// in the insertion state.
bool FindTreeCycle(int edge, int from, int& closingNode);

// Where the found cycle starts in the path: at the first edge touching b,
// one further when a differs from b.
void FindCyclePosition(int a, int b);

// Keeps part of a point site's cell out of the tree; false when no node
// could be placed.
bool ProtectPointCell(int site, SiteKind kind, int segment);

// Breaks the found cycle by a protected node on one of its edges; false
// when no edge admits one.
bool BreakTreeCycle(int segment);

// Read access to the cycle path.
int CyclePathLength();
int CyclePathStart();
int CyclePathEdge(int position);

// Empties or releases the candidate list and the cycle path.
void ClearSegmentInsertionLists();
void FreeSegmentInsertionLists();

} // namespace vd::engine
