#pragma once
// Internal to the DXF reader: MTEXT with its inline codes, laid out as
// letter outlines through the registered shaper.
//
// The text is read into paragraphs of pieces, each piece with the format in
// force where it stands: "\P" (and a column break "\N", a line feed "^J")
// starts a paragraph; "{" and "}" open and close a group whose changes end
// with it; "\H" sets the height (absolute, or relative with a trailing
// "x"), "\W" the width factor, "\Q" the slant, "\f" the font by family
// ("|b1" bold, "|i1" italic), "\F" by file (a shape font "*.shx" draws in
// the single-line font); "\S" stacks two parts ("a/b" over a bar, "a#b"
// across a slanted bar, "a^b" without a bar) at 0.7 of the height; "\~"
// is a space, "\\", "\{" and "\}" their characters; "%%d", "%%p", "%%c"
// and "%%nnn" give their characters; colour, underline, alignment,
// tracking and paragraph codes are read and dropped.
//
// Layout: lines are wrapped at spaces to the reference width (none wraps
// when it is 0); a line's baseline lies 5/3 of its tallest piece's height,
// times the spacing factor, below the one before, the first one its height
// below the top; the attachment point's column aligns each line, its row
// places the block, and the block stands in the MTEXT's frame (MTextFrame).

#include "geometry/geMatrix3.h"
#include "import/CadDxfRecords.h"
#include "import/CadTextShaper.h"

#include <QString>

#include <memory>
#include <vector>

namespace cad_detail {

struct MTextFormat {
    CadTextFont font;
    double height = 1.0;
    double widthFactor = 1.0;
    double obliqueDegrees = 0.0;
};

struct MTextPiece {
    enum class Kind { text, space, stack };
    Kind kind = Kind::text;
    QString text;
    // A stack: `text` over `lower`, with its separator ('/', '#' or '^').
    QString lower;
    QChar separator;
    MTextFormat format;
};

using MTextParagraph = std::vector<MTextPiece>;

std::vector<MTextParagraph> ParseMText(const QString& raw, const MTextFormat& base);

// Where an MTEXT's layout stands in the drawing's plane: the frame whose
// origin is the insertion point and whose x axis is the direction, both in
// world coordinates (or, without a direction, the rotation turning the x
// axis of the entity's own plane), and whose y axis is the extrusion
// crossed with x. Projected onto the plane, text whose extrusion points
// down reads mirrored where it stands, not across x = 0 as an entity of
// its own plane would.
geMatrix3 MTextFrame(const DxfTextRecord& record);

// The outlines in the drawing's plane (in MTextFrame); false (nothing
// added) when the shaper gives nothing for a font. The characters no font
// could draw are added to `missing`.
bool LayoutMText(const DxfTextRecord& record, const QString& raw, const CadTextFont& font, CadTextShaper& shaper,
                 double tolerance, std::vector<std::unique_ptr<vdContour>>& out, std::vector<char32_t>& missing);

} // namespace cad_detail
