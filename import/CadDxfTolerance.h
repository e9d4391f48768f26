#pragma once
// Internal to the DXF reader: TOLERANCE, a feature control frame.
//
// The text's lines ("^J") are the frame's rows and "%%v" separates a
// row's fields; an empty field draws nothing. Each field gets a box as
// high as two text heights and as wide as its text plus the dimension
// gap on either side (a box holding one symbol at least square), boxes
// side by side from the insertion point, which lies at the middle of the
// first row's left edge; rows follow downwards. The letters of the
// geometric tolerancing font ("{\Fgdt;j}") stand for their symbols, which
// are drawn as lines and circles a text height high and wide (so that they
// show whatever font the text takes); the rest is text. Text height and
// gap come from the dimension style, times its scale, as the entity's
// overrides change them; the x direction turns the frame.

#include "import/CadDxfDrawn.h"
#include "import/CadDxfTables.h"

#include <QString>

#include <functional>

namespace cad_detail {

struct DxfToleranceRecord {
    std::string text;
    gePoint2 insertion{0.0, 0.0};
    geVector2 direction{1.0, 0.0};
    DxfDimStyle style;
};

// How wide a text is at height 1 in the text style: the shaper's advance.
using DxfTextMeasure = std::function<double(const QString& text, const std::string& style)>;

DxfToleranceRecord ParseTolerance(const DxfPairs& pairs, const DxfTables& tables);
// A field's runs: texts, and symbols by their letter.
struct DxfToleranceRun {
    bool symbol = false;
    QString text;
};
using DxfToleranceField = std::vector<DxfToleranceRun>;

// The fields, row by row; an empty field has no runs.
std::vector<std::vector<DxfToleranceField>> ToleranceFields(const QString& text);
DxfDrawn DrawTolerance(const DxfToleranceRecord& tolerance, const QString& text, const DxfTables& tables,
                       const DxfTextMeasure& measure, double tolerancePath);

} // namespace cad_detail
