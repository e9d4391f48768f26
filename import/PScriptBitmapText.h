#pragma once
// Text set in bitmap fonts: fonts of type 3 whose glyph procedures draw
// each letter as a picture (imagemask, as TeX's dvips writes its bitmap
// fonts, or image and colorimage). The converter turns no such letter
// into a path and drops its picture, so the text would vanish without a
// trace; the interpreter counts it instead, through a PostScript prolog
// the converter includes before the drawing.
//
// CONTRACT
// - The prolog wraps the show operators (show, ashow, widthshow,
//   awidthshow, kshow, xshow, yshow, xyshow, glyphshow) and the picture
//   operators in userdict. A text shown while a glyph procedure draws a
//   picture prints one report line, kReportPrefix followed by the number of
//   its characters (a string's bytes; one for glyphshow), on the
//   interpreter's standard output. A picture drawn outside a show is no
//   text and reports nothing.
// - The count lives in global memory, so that a glyph procedure's own
//   save and restore (dvips's) does not take it back.
// - BitmapTextCharacters reads one report (the text after the prefix):
//   nothing unless it is a whole number from 0 to INT_MAX.

#include "platform/Export.h"

#include <QByteArray>

#include <optional>

namespace dz::import {

inline constexpr char kBitmapTextReportPrefix[] = "dz-bitmap-text-characters ";

// The PostScript the converter includes before the drawing.
DZ_EXPORT QByteArray BitmapTextProlog();
DZ_EXPORT std::optional<int> BitmapTextCharacters(const QByteArray& report);

} // namespace dz::import
