#pragma once
// The output direction of a job: toolpaths are made in a space turned
// against the drawing about the drawing's origin, so that a plate set on
// the machine's bed in another direction is cut as drawn. The material
// block is kept in that toolpath space (a quarter turn swaps its width and
// height); the drawing, and what is drawn over it (the sheet, toolpath
// previews and outlines), stays unturned.
//
// CONTRACT
// - Directions: 0 no turn, 1 a half turn, 2 a quarter turn clockwise
//   (-90 degrees), 3 a quarter turn anticlockwise (+90); any other value
//   counts as 0.
// - The turns are exact: each coordinate becomes another coordinate or its
//   negative, so turning there and back gives the numbers that were there.

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "platform/Export.h"

class mcMaterialBlock;

namespace dz::machining {

inline constexpr int kNoTurn = 0;
inline constexpr int kHalfTurn = 1;
inline constexpr int kQuarterTurnClockwise = 2;
inline constexpr int kQuarterTurnAnticlockwise = 3;

// The direction, or 0 for a value that is none.
DZ_EXPORT int ValidOutputDirection(int direction);
// Whether the direction swaps the job's width and height.
DZ_EXPORT bool SwapsSides(int direction);
// From the drawing into toolpath space, and back.
DZ_EXPORT geMatrix3 DrawingToToolpath(int direction);
DZ_EXPORT geMatrix3 ToolpathToDrawing(int direction);
// The box around the turned corners; an empty box stays empty.
DZ_EXPORT geBox2 TurnedBox(const geBox2& box, const geMatrix3& turn);
// A quarter turn sets the block again with its width and height exchanged
// (units, thickness, origins kept): the block as the drawing shows it
// becomes the block toolpaths are made in, and back. Other directions, and
// an undefined block, leave it.
DZ_EXPORT void SwapBlockSides(mcMaterialBlock& block, int direction);

} // namespace dz::machining
