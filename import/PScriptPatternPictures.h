#pragma once
// Pictures painted in the cell of a coloured tiling pattern (PaintType 1).
// The interpreter runs the cell's procedure when the pattern first fills a
// shape, but the converter passes none of what it paints on: the filled
// shape comes in, its picture would go without a word. A prolog the
// converter includes before the drawing counts those pictures instead.
//
// CONTRACT
// - The prolog wraps makepattern in userdict: a coloured tiling pattern
//   gets a copy of its dictionary whose PaintProc runs the pattern's own,
//   counting the runs in a state of its own in global memory (a restore
//   in the drawing does not take it back).
// - It wraps the picture operators (image, imagemask, colorimage) in
//   userdict: a picture painted during the first run of a coloured
//   pattern's cell prints kPatternPictureReport, alone on a line, on the
//   interpreter's standard output. A cell the interpreter paints again (a
//   pattern too large to keep, a second shape) reports nothing more: each
//   picture of a pattern counts once, however many shapes it fills.
// - An uncoloured pattern (PaintType 2) is left alone: the converter
//   passes its mask on, and the output's reader counts it.

#include "platform/Export.h"

#include <QByteArray>

namespace dz::import {

inline constexpr char kPatternPictureReport[] = "dz-pattern-picture";

// The PostScript the converter includes before the drawing.
DZ_EXPORT QByteArray PatternPictureProlog();

} // namespace dz::import
