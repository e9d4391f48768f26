#pragma once
// The random order in which the sites of one phase are inserted: the C
// run-time sequence, seeded with 0 at every new computation, so that an
// input is always inserted in the same order on its first run.

#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

// Fills the order with the sites of one kind still to insert (points 3 to
// numPoints - 3; all segments; all arcs) and returns their number. Any
// other kind leaves the order untouched.
int StartInsertionOrder(SiteKind kind);
// Draws the next site; the order must not be exhausted.
int NextInsertionSite();
// The most draws PeekInsertionSites looks ahead.
inline constexpr int kMostPeekedSites = 8;
// The sites the next `count` draws will give (at most kMostPeekedSites),
// written to `sites` in drawing order without drawing; returns how many,
// fewer when the order runs out before.
int PeekInsertionSites(int* sites, int count);
void SeedInsertionOrder(unsigned seed);

} // namespace vd::engine
