#pragma once
// Whether every point that shapes a contour is a finite number: the ends of
// its spans and their control points (an arc's middle, a curve's two
// handles). A contour with a point that is not is no drawing: a box, an
// offset or a toolpath made from it would be nonsense, so the imports leave
// it out where they hand their contours to the drawing.

#include "platform/Export.h"

class vdContour;

namespace dz::geometry {

DZ_EXPORT bool HasOnlyFinitePoints(const vdContour& contour);

} // namespace dz::geometry
