#pragma once
// Internal to the DXF reader: TEXT and MTEXT as letter outlines, laid out
// the way the file format places them, through the registered text shaper.
//
// TEXT: one line at its height (the capital letters' height), stretched by
// its width factor, slanted by its oblique angle, mirrored by its
// generation flags, and placed by its justification: left on the baseline
// at the insertion point, otherwise at the alignment point (centre, right,
// middle; bottom, middle, top of the letters), or fitted between the two
// points ("aligned" keeps the proportions, "fit" the height).
// MTEXT: paragraphs and lines (wrapped at the reference width when there
// is one), a line pitch of 5/3 of the height times the spacing factor,
// each line aligned by the attachment point's column and the block by its
// row, turned by the x axis direction or the rotation.
//
// Formatting codes are taken out: TEXT's "%%" codes give their characters
// (diameter, degree, plus-minus, a character number), MTEXT's "\P" breaks
// a paragraph, "\S" stacks become "a/b", and the codes of fonts, sizes,
// colours and underlines are dropped.

#include "import/CadDxfRecords.h"
#include "import/CadTextShaper.h"

#include <QString>

#include <memory>
#include <vector>

namespace cad_detail {

// The text to draw, its lines separated by '\n'.
QString PlainDxfText(const QString& raw, bool multiline);

// The outlines, in the entity's own plane; false (nothing added) when the
// shaper gives nothing for the font.
bool LayoutDxfText(const DxfTextRecord& record, const QString& text, bool multiline, const CadTextFont& font,
                   CadTextShaper& shaper, double tolerance, std::vector<std::unique_ptr<vdContour>>& out);

} // namespace cad_detail
