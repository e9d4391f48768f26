#pragma once
// Room for the texts of a window laid out at fixed places (the forms and
// dialogs built from dialog templates), at whatever size the font has: a
// label, check box, radio button or push button narrower than its text
// grows to the right; when the next control on its line is in the way,
// that control and everything at or beyond its left edge move right by
// what is missing, so that columns stay aligned. A word-wrapped label too
// short for its text grows down, and what lies below it moves down. The
// window grows to hold everything. A text that was set in a smaller font to
// fit gets its own size back. A number field grows into the free room on
// its line towards the width of the widest number it takes
// (uiNumberFieldRoom), pushing nothing aside.
//
// CONTRACT
// - Only the window's direct children move or grow, never shrink; what a
//   layout places is left to the layout.
// - Every move is reported (columns: from x, by dx; rows: from y, by dy),
//   so that what the window draws itself at those places can follow.
// - The window never shrinks.

#include "platform/Export.h"

#include <functional>

class QWidget;

struct DZ_EXPORT uiTextRoomMoves {
    // Everything at or right of x moved right by dx.
    std::function<void(int x, int dx)> column;
    // Everything at or below y moved down by dy.
    std::function<void(int y, int dy)> row;
};

namespace dz::util {

DZ_EXPORT void GiveTextsRoom(QWidget& window, const uiTextRoomMoves& moves = {});

// The width the control needs to show its one-line text whole in its font
// (0 for a control without one).
DZ_EXPORT int TextWidthNeeded(const QWidget& control);

} // namespace dz::util
