#pragma once
// The random order in which the sites of one phase are inserted: the C
// run-time sequence, seeded with 0 at every new computation, so that an
// input is always inserted in the same order on its first run. A phase of
// kSpatialOrderFrom sites or more is drawn in a random order that keeps
// neighbours together (vdSpatialOrder.h), fixed when the phase starts; a
// smaller diagram stays in the caches whatever the order, and keeps the
// one draw at a time it was always built with.

#include "voronoi/engine/vdRecords.h"

namespace vd::engine {

// Fills the order with the sites of one kind still to insert (points 3 to
// numPoints - 3; all segments; all arcs) and returns their number. Any
// other kind leaves the order untouched.
int StartInsertionOrder(SiteKind kind);
inline constexpr int kSpatialOrderFrom = 4096;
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
