#pragma once
// The clipper's records: a polygon is a list of vertex lists, each with a
// hole flag, and the four operations between two polygons.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

struct DZ_EXPORT ClipVertexList {
    std::vector<gePoint2> vertices;
    bool hole = false;
};

struct DZ_EXPORT ClipPolygon {
    std::vector<ClipVertexList> contours;
};

// The clipper's operation codes.
enum class gpcOperation : int { difference = 0, intersection = 1, exclusiveOr = 2, unite = 3 };

namespace dz::geometry {

// The operations as callers number them: 0 union, 1 difference,
// 2 intersection, 3 exclusive-or. False for any other value.
DZ_EXPORT bool ToClipOperation(int operation, gpcOperation& out);

// Clips the subject by the clip polygon, both filled even-odd, inside the
// current clipping job (without one: StringException "gpcHeap::Malloc - no
// heap"). Coordinates are scaled to integers; every result vertex that lies
// on an input vertex comes back as that vertex's exact coordinates. Null
// when a coordinate is not finite or the clipper fails.
DZ_EXPORT std::unique_ptr<ClipPolygon> ClipPolygons(const ClipPolygon& subject, const ClipPolygon& clip,
                                                    gpcOperation operation);

} // namespace dz::geometry
