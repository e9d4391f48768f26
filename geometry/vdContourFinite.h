#pragma once
// Whether a contour is made of real numbers only. Every importer asks it
// where its contours are handed to the drawing: a point that is not finite
// (an overflowed transform, the sine of an infinite angle) would otherwise
// reach boxes, offsets and machine files that have no answer for it.

#include "platform/Export.h"

class vdContour;

namespace dz::geometry {

// True when every span's ends, every arc's bulge and centre and every
// Bezier span's control points are finite numbers. An empty contour
// answers true: it holds no point that could be wrong.
DZ_EXPORT bool HasOnlyFinitePoints(const vdContour& contour);

} // namespace dz::geometry
