#pragma once
// Engine state: point sorting, the end point reference list and the far
// corner points.

#include "voronoi/engine/vdArray.h"

#include <cstdint>

namespace vd::engine {

// One end point reference: the site that uses a point (or the point itself
// when no site uses it), chained per point.
enum class EndpointKind : std::int32_t {
    Itself = 0,
    SegmentStart = 1,
    SegmentEnd = 2,
    ArcStart = 3,
    ArcEnd = 4,
};

struct EndpointRef {
    int owner = -1;
    EndpointKind kind = EndpointKind::Itself;
    int next = -1;
};

struct vdSortState {
    vdArray<EndpointRef> references;
    bool referencesBuilt = false;
    bool pointsSorted = false;
    bool farCornersPlaced = false;
};

} // namespace vd::engine
