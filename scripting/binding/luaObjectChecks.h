#pragma once
// Transforms of drawing objects from scripts: a matrix from a script may be
// anything (the all-DBL_MAX Matrix2D(), huge or non-finite elements), and
// coordinates that are not finite must never enter the drawing.

#include "geometry/geMatrix3.h"

class vcCadObject;
class vcCadObjectList;

// Throws luaUsageError, changing nothing, when the matrix has an element
// that is not finite or would carry a corner of the object's box (an affine
// map keeps everything inside the image of the box) beyond
// kLargestScriptCoordinate.
void luaCheckObjectTransform(const vcCadObject& object, const geMatrix3& m);
void luaCheckObjectTransform(const vcCadObjectList& list, const geMatrix3& m);
