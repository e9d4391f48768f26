#pragma once
// A random insertion order whose consecutive sites lie near one another:
// the sites are shuffled, cut into rounds that double in size (the last
// holds half of them), and each round is sorted along a Hilbert curve
// over the sites' box. Every round is still a random sample of the sites,
// so an insertion costs what it costs in a fully random order, but the
// records one insertion reads and writes lie beside those of the last:
// in a random order a large diagram waits on memory for almost every
// record it touches.

#include "voronoi/engine/vdArray.h"
#include "voronoi/engine/vdRecords.h"

#include <cstdint>

class CRunTimeRandom;

namespace vd::engine {

// The cells of the curve's square grid along each side: a million cells
// part a million sites finely enough.
inline constexpr int kHilbertBits = 10;
// The position of cell (x, y) along a Hilbert curve through the grid, both
// coordinates below 2^kHilbertBits.
std::uint32_t HilbertKey(std::uint32_t x, std::uint32_t y);

// Puts the sites in `order` (indices of the kind's records) into the
// spatial order, first to insert first, drawing the shuffle from `random`.
void ArrangeSpatially(vdArray<int>& order, SiteKind kind, CRunTimeRandom& random);

} // namespace vd::engine
