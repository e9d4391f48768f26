#pragma once
// The storage of diagrams' walk plans, passed on between the diagrams one
// thread makes: a plan holds a step per listed edge, and a fresh one for
// every diagram faults its pages in again once the C library maps such
// blocks afresh and gives them back at once.
//
// CONTRACT
// - Only storage moves: a plan taken is empty, a plan given back is
//   dropped. Each thread keeps one spare of at most kMostSparePlanBytes
//   per vector; after the thread's spare is gone (thread or program exit)
//   both calls do nothing.

#include "voronoi/VoronoiDiagram.h"

#include <cstddef>
#include <vector>

namespace vd {

inline constexpr std::size_t kMostSparePlanBytes = std::size_t{64} << 20;

// Swaps in the thread's spare when the plan holds fewer than `steps` and
// the spare holds more; likewise for the chain ends.
void TakeSpareWalkPlan(std::vector<VoronoiDiagram::WalkStep>& steps, std::vector<int>& chainEnds,
                       std::size_t stepCount);
// Leaves the plan's storage to the thread's spare when it is the larger.
void GiveBackWalkPlan(std::vector<VoronoiDiagram::WalkStep>& steps, std::vector<int>& chainEnds) noexcept;

} // namespace vd
