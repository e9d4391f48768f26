#pragma once
// The text engine as the drawing import needs it: one line of text in a
// font becomes letter outlines. The import sits below the text engine, so
// the program registers the engine's shaper at start-up (TextHooks); tests
// register doubles. Without a shaper the import leaves texts out and counts
// them.
//
// CONTRACT
// - Outlines come at cap height 1 (a capital H is one unit high), the
//   baseline on y = 0 and the line's pen starting at x = 0; advance is where
//   the pen ends, descent how far the font reaches below the baseline
//   (positive), both in the same units.
// - A font the shaper cannot find is replaced by its usual one; nothing
//   comes back only when no font can be had at all.
// - A character the font lacks is drawn from another font that has it,
//   at the same cap height, where the shaper finds one; the characters it
//   cannot draw at all come back in `missing`. Characters that draw
//   nothing by nature (spaces, line breaks, controls) are never missing.

#include "geometry/vdContour.h"
#include "platform/Export.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The font of a drawing's text style.
struct DZ_EXPORT CadTextFont {
    // An outline font: the style's font file as the drawing names it
    // ("arial.ttf"), and its family when the drawing gives one.
    QString fontFile;
    QString family;
    bool bold = false;
    bool italic = false;
    // A single-line (stroke) font style: drawn in the program's own
    // single-line font.
    bool singleLine = false;
};

struct DZ_EXPORT CadShapedLine {
    std::vector<std::unique_ptr<vdContour>> outlines;
    double advance = 0.0;
    double descent = 0.0;
    // The characters no font could draw, in text order, each time the text
    // holds one; they take no room on the line.
    std::vector<char32_t> missing;
};

class DZ_EXPORT CadTextShaper {
public:
    virtual ~CadTextShaper();
    virtual std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont& font) = 0;
};

namespace dz::import {

// The registered shaper (borrowed; null when none is); setting returns the
// previous one.
DZ_EXPORT CadTextShaper* SetCadTextShaper(CadTextShaper* shaper);
DZ_EXPORT CadTextShaper* GetCadTextShaper();

} // namespace dz::import
