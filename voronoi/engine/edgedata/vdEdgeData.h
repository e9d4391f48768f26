#pragma once
// Edge data of a finished diagram: the edges on one side of the input
// contours, and the point of an edge at a given clearance. An offset at
// distance d crosses an edge exactly where the edge's clearance equals d.
//
// CONTRACT
// - Engine coordinates throughout; callers convert back.
// - InitializeEdgeData selects the edges of the side into the edge list
//   (Engine().edgeData.edgeList). Bisector records survive between set-ups
//   of an unchanged diagram and are marked stale when the engine's
//   generation changes.
// - A PointOn... query needs the edge's record of the matching kind to be
//   computed first (Create...Data); the caller decides the kind.
// - Arc sites have no bisector records: a finished diagram holds none.

#include "geometry/gePoint2.h"
#include "voronoi/engine/vdTolerances.h"

namespace vd::engine {

void InitializeEdgeData(int side);
// Side 0: the node lies on the negative side of the segment's line; side 1:
// on the positive side (left of the segment's direction).
bool IsOnSide(int segment, int node, int side);
// The iterative search over one region bounded by nodes on the input;
// appends the edges it passes to the edge list when add is set.
void CollectRegion(int edge, int fromNode, bool add);

void CreateLineLineData(int edge);
void CreateParabolaData(int edge);
void CreatePointPointData(int edge);

gePoint2 PointOnLineLineEdge(int edge, double clearance);
gePoint2 PointOnParabola(int edge, int segment, double clearance);
gePoint2 PointOnPointPointEdge(int edge, double clearance);
gePoint2 PointOnFlatEdge(int edge, double clearance);
// The point of a straight edge at the clearance from the positions and
// clearances of its start and end node, as a walk that has them at hand
// passes them; the same point PointOnLineLineEdge gives, without any record.
gePoint2 PointOnStraightEdge(const gePoint2& start, const gePoint2& end, double startClearance, double endClearance,
                             double clearance);

// Whether the edge is live, has a site on both sides and no corner point
// among its point sites.
bool IsSelectableEdge(int edge);

void FreeEdgeData();

} // namespace vd::engine
