#pragma once
// The strip of buttons in the 3D view's top right corner: zoom to the
// drawing, the isometric view and the plan view, drawn with alpha over the
// picture (bitmap 318 of 75 x 20 pixels, three buttons of 25).

#include <QImage>

inline constexpr int kStripButtons = 3;
inline constexpr int kStripRightMargin = 5;
inline constexpr int kStripTopMargin = 7;

// RGBA pixels, rows from the top.
QImage ButtonStripImage();
