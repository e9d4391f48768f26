#pragma once
// Whether contours lie within the drawing's reach as their stored records
// must: the one rule every span's writer applies (vdSpan::IsWithinDrawingReach:
// its ends, an arc's bulge, a Bezier span's control points). Commands that
// make or move geometry ask it before they change the drawing, so that
// nothing is drawn that the project could not save.

#include "platform/Export.h"

class vdContour;
class vdContourGroup;

namespace dz::geometry {

DZ_EXPORT bool IsWithinDrawingReach(const vdContour& contour);
DZ_EXPORT bool IsWithinDrawingReach(const vdContourGroup& group);

} // namespace dz::geometry
