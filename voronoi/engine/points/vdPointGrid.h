#pragma once
// Bucket grid over the point sites for the nearest-point queries of the
// point insertion. A sample of the first insertions sizes the final grid;
// points too clustered for a grid move the queries to the search tree.

#include "voronoi/engine/points/vdPointGridState.h"

namespace vd::engine {

void BuildPointGrid();
void SizePointGrid(int plannedPoints);
// Nearest point in p's cell (-1 when none) with its squared distance; adds
// p to the grid unless it is a duplicate, and drives the sampling.
int FindNearestInCell(int point, double& squaredDistance);
// Refines a candidate over growing rings of cells.
int FindNearestInRings(int point, int candidate, double& squaredDistance);
void RemoveFromCell(int point);
// Hints to the memory system for the points inserted next (`upcoming[0]`
// the very next one), changing nothing but the hints' own state: a
// pipeline whose stages each use what the stage before brought in one
// insertion earlier.
void PrefetchPointQueries(const int* upcoming, int count);
void ReleasePointGrid();
bool PointGridActive();

} // namespace vd::engine
