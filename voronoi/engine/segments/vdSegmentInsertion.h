#pragma once
// Inserting one segment site into a diagram that holds all point sites
// (the segment's end points among them) and the segments inserted before.
// Topology first: the nodes whose circles the segment enters are grown into
// a tree joining the cells of its two end points; the tree is checked for
// swallowed cells and cycles, the hole it leaves is closed by the
// segment's cell, and the removed part is freed. The conflict test starts
// slightly strict and is widened step by step when the topology comes out
// wrong; when even the widest test fails, a recovery of this file forces a
// consistent topology by inserting a node of its own.
//
// On return the segment's cell exists, or the restart request is raised
// (the input crosses itself and was repaired; the diagram is rebuilt).

#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

void InsertSegment(int segment);

// A new node on the edge of A's cell nearest to conflict with the segment,
// for an end point none of whose nodes conflicts.
int RecoverStartNode(int point, int segment);

// A protected node at the node of the site's cell farthest from the
// segment's line, so that the cell keeps a part.
void RecoverCellNode(int site, SiteKind kind, int segment);

// A protected node at the node of the found cycle farthest from the
// segment's line.
void RecoverCycleBreak(int segment);

} // namespace vd::engine
