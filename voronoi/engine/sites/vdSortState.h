#pragma once
// Engine state: point sorting, the end point reference list and the far
// corner points.

#include "voronoi/engine/vdArray.h"

namespace vd::engine {

// One end point reference: the site that uses a point (or the point itself
// when no site uses it), chained per point.
enum EndpointKind : int {
    EndpointItself = 0,
    EndpointSegmentStart = 1,
    EndpointSegmentEnd = 2,
    EndpointArcStart = 3,
    EndpointArcEnd = 4,
};

struct EndpointRef {
    int owner = -1;
    int kind = EndpointItself;
    int next = -1;
};

struct vdSortState {
    vdArray<EndpointRef> references{32768};
    bool referencesBuilt = false;
    bool pointsSorted = false;
    bool farCornersPlaced = false;
};

} // namespace vd::engine
