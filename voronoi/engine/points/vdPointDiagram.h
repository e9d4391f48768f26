#pragma once
// The Voronoi diagram of the point sites, built by incremental insertion
// into the diagram of the four corner points and the first input point.
// While only points are in it, node clearances hold squared radii.

namespace vd::engine {

void BuildInitialDiagram();
// Inserts one point; the diagram stays a Voronoi diagram, or a restart is
// requested when the input needs a repair.
void InsertPoint(int point);
// The node on the nearest point's cell whose circle the new position
// violates most; -1 when a repair was made instead.
int FindConflictNode(int nearest, double x, double y);
// Removes the conflict tree below `edge` (seen from `removedNode`) and
// returns the new nodes at the two ends of that branch.
void GrowPointConflictTree(int point, int removedNode, int edge, int& firstNode, int& lastNode);
// Nodes where a point-point edge comes closest to its two sites.
void AddMidpointNodes();

} // namespace vd::engine
