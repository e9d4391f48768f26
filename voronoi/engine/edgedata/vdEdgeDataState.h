#pragma once
// Engine state of the edge data: one bisector record and one pair of visit
// flags per edge of the finished diagram, the edge list of the selected side
// and the explicit stack of the region search. All arrays are indexed by
// edge and grown to the edge count + 1 when a set-up finds them too small.

#include "voronoi/engine/vdArray.h"

#include <cstdint>

namespace vd::engine {

// The bisector record of an edge. What p1, p2, p3 and sign hold depends on
// the kind of bisector (two segments, a point and a segment, two points).
struct EdgeData {
    std::uint8_t notComputed = 1;
    double p1 = 0.0;
    double p2 = 0.0;
    double p3 = 0.0;
    std::uint8_t sign = 0;
};

struct EdgeVisitFlags {
    // The region search has not passed this edge yet.
    std::uint8_t toVisit = 0;
    // Both nodes have the same clearance: points are not taken from the
    // bisector record.
    std::uint8_t flat = 0;
};

struct RegionSearchEntry {
    int edge = -1;
    int node = -1;
};

struct vdEdgeDataState {
    vdArray<EdgeData> records;
    vdArray<EdgeVisitFlags> visitFlags;
    vdArray<int> edgeList;
    vdArray<RegionSearchEntry> searchStack;
    // The engine's generation at the last set-up; -1 before the first one,
    // so that the first set-up always marks every record stale.
    int seenGeneration = -1;
};

} // namespace vd::engine
