#pragma once
// Fonts a PostScript drawing asks for that are not installed. The
// interpreter draws their texts in a font of its own choosing, silently:
// the letters come in, but not as the drawing has them. A prolog the
// converter includes before the drawing names each such font.
//
// CONTRACT
// - The prolog wraps findfont in userdict (selectfont and the converter's
//   own font lookups go through it): a font name (a name or a string)
//   that is neither defined nor found as a font resource (the font map,
//   the font path) prints one report line, kMissingFontReportPrefix
//   followed by the name, on the interpreter's standard output, each time
//   it is asked for. A font dictionary (selectfont given a font found
//   before) reports nothing.
// - MissingFontName reads one report (the text after the prefix): the
//   name, or nothing when it is empty.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace dz::import {

inline constexpr char kMissingFontReportPrefix[] = "dz-missing-font ";

// The PostScript the converter includes before the drawing.
DZ_EXPORT QByteArray MissingFontProlog();
DZ_EXPORT std::optional<QString> MissingFontName(const QByteArray& report);

} // namespace dz::import
