#pragma once
// The DXF test drawings of tests/data/dxf, written pair by pair by hand (no
// DXF library), so that the reader is tested against files it did not
// write. Each function gives the bytes of one file; MakeDxfFixtures writes
// them and the import tests check that the committed files are these.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace dxffixtures {

// bulges.dxf: one open LWPOLYLINE whose segments have the bulges 0.5, -1
// and 3, then a straight one.
QByteArray Bulges();
// closing.dxf: two polylines flagged closed, one ending 0.0001 from its
// start, one 0.00015 from it.
QByteArray Closing();
// arcs.dxf: a quarter arc, a circle, a mirrored arc (extrusion 0, 0, -1)
// and a line.
QByteArray Arcs();
// splines.dxf: a cubic spline of two pieces and a quadratic one.
QByteArray Splines();
// ellipse.dxf: a whole ellipse and the upper half of another.
QByteArray Ellipse();
// inserts.dxf: nested inserts (a block rotated and scaled by 2 inside a
// block inserted mirrored) and an insert of two columns.
QByteArray Inserts();
// layers.dxf: a white, a hidden (off), a frozen and a locked layer, one
// line on each.
QByteArray Layers();
// sign.dxf: a small sign on three layers for trying the program: a rounded
// border, the letters "DZ", ornaments (circles, a spline, an ellipse, a
// star block inserted twice) and a text, which the import leaves out.
QByteArray Sign();
// unitless.dxf: a 10 x 10 square in a file that names no units.
QByteArray Unitless();
// fitsplines.dxf: splines given by fit points only: a wave of six unevenly
// spaced points without end tangents and with them, and an arch of three
// points with tangents.
QByteArray FitSplines();
// annotations.dxf: texts, hatches, a point and a dimension on two layers:
// TEXT left on its baseline and TEXT centred and turned, MTEXT of two
// paragraphs in an outline font, a hatch of three boundary paths (a
// polyline with a bulge, a circle of arc edges, a D with a clockwise arc),
// and a dimension whose block holds lines, arrowheads, its text and
// definition points.
QByteArray Annotations();
// inches.dxf: a sign maker's plate in inches: a 3.5 x 3 inch border,
// half-inch capitals "DZ" in a single-line style, a line of an outline
// font, and a round hatch.
QByteArray Inches();
// binary-line.dxf: a LINE on layer "Bordes" from (1.5, -2) to (10, 4.25)
// in binary DXF with two-byte group codes; binary-arc.dxf: a quarter ARC of
// radius 5 about the origin in binary DXF with one-byte codes (and the
// extended-code byte for its extended data).
QByteArray BinaryLine();
QByteArray BinaryArc();

// Every file: its name and bytes.
std::vector<std::pair<QString, QByteArray>> All();

} // namespace dxffixtures
