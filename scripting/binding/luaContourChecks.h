#pragma once
// Transforms of script geometry that leave it unchanged when the result
// would not be usable: a matrix from a script may be anything (the
// all-DBL_MAX Matrix2D(), huge or non-finite elements), and coordinates
// that are not finite must never enter a contour.

#include "geometry/geMatrix3.h"

class vdContour;
class vdContourGroup;

// Whether every span end, bulge, control point and tab thickness is within
// kLargestScriptCoordinate.
bool luaIsUsable(const vdContour& contour);
bool luaIsUsable(const vdContourGroup& group);

// Transforms a copy first; applies the matrix only when the copy came out
// usable, else throws luaUsageError and changes nothing. Returns what the
// transform returned.
bool luaTransformChecked(vdContour& contour, const geMatrix3& m);
bool luaTransformChecked(vdContourGroup& group, const geMatrix3& m);
