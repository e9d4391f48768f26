#pragma once
// Boolean operations between contour groups: union, difference,
// intersection and exclusive-or of the closed contours, flattened at a
// tolerance and clipped with even-odd fill inside a clipping job
// (gpcHeap). Results are owning groups of straight lines (id -1, the
// tolerance as their tolerance); SpanEndIndex puts curves back.
//
// Operations are numbered 0 union, 1 difference (the second group removed
// from the first), 2 intersection, 3 exclusive-or; any other value gives
// null. Without a current job the polygon making throws
// StringException("gpcHeap::Malloc - no heap").

#include "geometry/ClipPolygon.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class vdContour;
class vdContourGroup;

namespace dz::geometry {

DZ_EXPORT std::unique_ptr<vdContourGroup> ContourGroupBoolean(const vdContourGroup* a, const vdContourGroup* b,
                                                              int operation, double tolerance);
// The closed contours of the group as clip contours; null for a null or
// empty group or when a contour cannot be flattened.
DZ_EXPORT std::unique_ptr<ClipPolygon> ContourGroupToClipPolygon(const vdContourGroup* group, double tolerance);
// Flattens the contour into the point array and adds it as a contour that
// is not a hole.
DZ_EXPORT bool AddContourToClipPolygon(ClipPolygon& polygon, double tolerance, const vdContour& contour,
                                       std::vector<gePoint2>& points);
// Lines from vertex to vertex, closing back to the first; null when nothing
// results.
DZ_EXPORT std::unique_ptr<vdContourGroup> ClipPolygonToContourGroup(const ClipPolygon& polygon, double tolerance);

} // namespace dz::geometry
