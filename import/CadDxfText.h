#pragma once
// Internal to the DXF reader: one-line texts (TEXT, ATTRIB, ATTDEF) as
// letter outlines, laid out the way the file format places them, through
// the registered text shaper.
//
// TEXT: one line at its height (the capital letters' height), stretched by
// its width factor, slanted by its oblique angle, mirrored by its
// generation flags, and placed by its justification: left on the baseline
// at the insertion point, otherwise at the alignment point (centre, right,
// middle; bottom, middle, top of the letters), or fitted between the two
// points ("aligned" keeps the proportions, "fit" the height).
// "%%" codes give their characters (diameter, degree, plus-minus, a
// character number). MTEXT is laid out by CadDxfMText.

#include "geometry/geMatrix3.h"
#include "import/CadDxfTextRecord.h"
#include "import/CadTextShaper.h"

#include <QString>

#include <memory>
#include <vector>

namespace cad_detail {

// The text with its "%%" codes turned into characters.
QString PercentCodes(const QString& text);

// The outlines, in the entity's own plane; false (nothing added) when the
// shaper gives nothing for the font. The characters no font could draw are
// added to `missing`.
bool LayoutDxfText(const DxfTextRecord& record, const QString& text, const CadTextFont& font, CadTextShaper& shaper,
                   double tolerance, std::vector<std::unique_ptr<vdContour>>& out, std::vector<char32_t>& missing);

// Whether the one-line text's letters come out narrower than the
// tolerance: its width factor times its height (a text fitted between its
// two points takes its width from them, not from its factor).
bool HasLettersWithoutWidth(const DxfTextRecord& record, double tolerance);

// The shear that slants letters by the tangent of their oblique angle.
geMatrix3 ShearMatrix(double tangent);
// Adds the shaped line's outlines under the transform.
bool AddTransformed(CadShapedLine& line, const geMatrix3& m, double tolerance,
                    std::vector<std::unique_ptr<vdContour>>& out);

} // namespace cad_detail
