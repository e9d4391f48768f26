#pragma once
// Nodes of an edge between two point sites and a new segment, and the node
// on a ray from a point site used to protect cells and break cycles of the
// segment insertion. Failure (found false) sends the caller to the
// intersection checks and then to the sampling fallback.

#include "voronoi/engine/nodes/vdNodeSolution.h"

namespace vd::engine {

// The node equidistant from points p and q and from segment s on edge e.
NodeSolution NodeFromTwoPointsAndSegment(int segment, int p, int q, int edge);

// The node on the perpendicular bisector of p1 p2 as far from the segment's
// line as from p1, neither point being an end point of the segment.
NodeSolution NodeFromPointPairAndSegment(int segment, double p1x, double p1y, double p2x, double p2y, int edge);

// The circle through p that touches the segment's line at the foot of p.
NodeSolution NodeFromPointAndSegmentFoot(int segment, double px, double py);

// The point on the ray from point site p in unit direction (dx, dy) as far
// from p as from the other site of edge e. Raises the restart request when p
// lies on that other site's line.
NodeSolution NodeOnPointRay(int point, double dx, double dy, int edge);

} // namespace vd::engine
