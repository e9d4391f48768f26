#pragma once
// The array copy of the selection: rectangular (rows by columns at a
// spacing, visited row by row back and forth) or circular (items turned
// clockwise about a centre). Each copy is made in memory from the
// selection's stored form, placed on its own layer and moved into place;
// the whole array is one undo step, and afterwards the sources and every
// copy are selected.
//
// CONTRACT
// - At most kMaxArrayItems items (the selection counted), counted in 64
//   bits so that no product of rows and columns overflows; more are
//   refused before anything changes.
// - A cancel through the progress bar takes the whole array back: the
//   drawing, the history and the selection are as they were. So does a
//   copy that would lie beyond the drawing's reach (the project could not
//   store it): each copy is judged as it is placed, by the save's own rule.
// - The clipboard is never touched.

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "platform/Export.h"

#include <cstdint>
#include <vector>

class utProgressBar;
class vcDrawingDocument;

// The most items one array makes (the selection is the first).
inline constexpr std::int64_t kMaxArrayItems = 10000;
// A circular array's angle nearer 0 than this (degrees) makes no copies.
inline constexpr double kMinArrayAngle = 0.001;

struct DZ_EXPORT RectangularArray {
    int rows = 2;
    int columns = 2;
    // The spacing is the gap between neighbours (else the offset from one
    // to the next).
    bool gaps = true;
    double spacingX = 0.0;
    double spacingY = 0.0;
};

struct DZ_EXPORT CircularArray {
    int items = 12;
    // The angle is the total (else the step between neighbours).
    bool totalAngle = true;
    double angle = 360.0;
    gePoint2 centre;
    // Turn the copies (else only move them).
    bool rotate = true;
};

namespace dz::forms {

// Items a rectangular array makes, in 64 bits.
DZ_EXPORT std::int64_t ArrayItemCount(int rows, int columns);
// Whether "Copiar" may run for a box (the selection's): at least two
// items, within the limit, and spacings that do not put copies on top of
// each other; circular arrays need an angle.
DZ_EXPORT bool CanCopyRectangular(const geBox2& box, const RectangularArray& array);
DZ_EXPORT bool CanCopyCircular(const geBox2& box, const CircularArray& array);
// The matrix of each copy in the order they are made (the selection itself,
// the first item, has none).
DZ_EXPORT std::vector<geMatrix3> RectangularArrayMatrices(const geBox2& box, const RectangularArray& array);
DZ_EXPORT std::vector<geMatrix3> CircularArrayMatrices(const geBox2& box, const CircularArray& array);

} // namespace dz::forms

enum class ArrayCopyResult { Done, Refused, Cancelled, Failed, BeyondReach };
namespace dz::forms {

// Makes one copy of the selection per matrix as one undo step (486).
// Refused: nothing selected, no matrices or too many. Failed: a copy could
// not be made; the copies made before stay, in one undo step. BeyondReach:
// a copy would lie beyond the drawing's reach; nothing stays.
DZ_EXPORT ArrayCopyResult MakeArrayCopies(vcDrawingDocument& document, const std::vector<geMatrix3>& matrices,
                                          utProgressBar* progress);

} // namespace dz::forms
