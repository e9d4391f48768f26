#pragma once
// Tests of the selection's shape that decide which selection commands the
// menus and tool boxes offer.

#include "platform/Export.h"

class vcSelectionList;
struct CRuntimeClass;

namespace dz::cad {

// False for null or an empty selection; with all, every selected object is
// of the class (or derived), otherwise at least one is.
DZ_EXPORT bool vcSelectionHasKind(const vcSelectionList* selection, const CRuntimeClass* kind, bool all);
// The same for text blocks; *multiLine (when given and texts are there)
// tells whether one of them has more than one line.
DZ_EXPORT bool vcSelectionHasText(const vcSelectionList* selection, bool all, bool* multiLine);
// Exactly two contour objects, both open.
DZ_EXPORT bool vcSelectionIsTwoOpenContours(const vcSelectionList* selection);
// Exactly one open contour object that is not one single straight span.
DZ_EXPORT bool vcSelectionIsOneOpenContour(const vcSelectionList* selection);

} // namespace dz::cad
