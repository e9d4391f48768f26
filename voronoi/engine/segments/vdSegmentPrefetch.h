#pragma once
// Memory hints of the segment insertion. The segments go in in random
// order, so the cells of a segment's end points, where its insertion
// starts, lie anywhere in the diagram's arrays. The segments inserted next
// are known: each insertion asks for one more record of the chain that
// leads to them (segment, end points, their edges, then one step further
// around each end point's cell per insertion: the node reached and the
// next edge), so that the chain is in the caches by the time it is walked.
// Only hints: no record is changed, and stale knowledge costs no more than
// a wasted hint.

namespace vd::engine {

// The fewest segments for which the hints are given: a smaller diagram's
// records stay in the nearest caches, where the hints are only work.
inline constexpr int kSegmentQueryHintsFrom = 1024;

// `upcoming` holds the `count` segments the next insertions will take, the
// next first (PeekInsertionSites).
void PrefetchSegmentQueries(const int* upcoming, int count);
// Forgets what the hints learnt: a new order starts.
void ResetSegmentQueryHints();

} // namespace vd::engine
