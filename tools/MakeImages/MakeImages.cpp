// Draws the program's pictures and writes them as PNG files, which are
// committed under resources/ and built into the widget library:
//   icons/<command id>.png   20 x 20 command icons of the tool boxes and menus
//   bitmaps/<id>.png         form caption pictures (32 x 32), the program
//                            icon, the start-up panel's product picture, the
//                            two splash pictures, the toolpath forms'
//                            pictures (ToolpathFormPictures.cpp), the rotary
//                            dialog's (RotaryDialogPictures.cpp), the tool
//                            database form's (ToolDatabasePictures.cpp) and
//                            the simulation and measure forms' small
//                            pictures (FormStatePictures.cpp)
//
// Usage: MakeImages <resources folder>
//
// Every picture is drawn here from lines, curves and text in a 20 x 20 grid
// (scaled for the larger pictures); nothing is taken from elsewhere.

#include "FormStatePictures.h"
#include "RotaryDialogPictures.h"
#include "ToolDatabasePictures.h"
#include "ToolpathFormPictures.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The palette of the pictures.
const QColor kInk(40, 52, 72);          // outlines
const QColor kVector(29, 79, 160);      // drawn vectors
const QColor kAccent(224, 123, 0);      // tools, arrows, highlights
// Green marks additions and go-ahead cues: the plus on the new page, the import and machining
// arrows, the play triangle and the second copy of a toolpath. It also fills the hill in the image
// icon.
const QColor kGreen(46, 139, 87);
// Red is kept for guide lines in the alignment pictures, the crossed-out toolpath and the dashed Z
// zero line.
const QColor kRed(192, 57, 43);
const QColor kPaper(250, 250, 246);
// Block, PlatePicture and CylinderPicture derive their face shades from this colour with lighter()
// and darker(), so changing it moves those shades in step. CarvedBoard has its own wood colours
// and does not follow.
const QColor kMaterial(214, 178, 122);  // the sheet of wood
const QColor kMaterialEdge(150, 112, 60);

using Draw = std::function<void(QPainter&)>;

QPen Pen(const QColor& colour, double width = 1.4)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The pen set here stays on the painter afterwards. A caller that goes on drawing in another
// colour or width must set its own pen again.
void Line(QPainter& p, const QColor& c, double x0, double y0, double x1, double y1, double w = 1.4)
{
    p.setPen(Pen(c, w));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

// The head is a filled triangle with its point exactly on (x1, y1) and its two back corners `head`
// units away, 0.5 radians to either side of the shaft. From (10, 10) to (10, 2) with head 3.2 the
// back corners land at about (8.47, 4.81) and (11.53, 4.81). The painter is left with no pen and
// no brush, so an outline drawn next needs a new pen.
void Arrow(QPainter& p, const QColor& c, double x0, double y0, double x1, double y1, double w = 1.5,
           double head = 3.2)
{
    Line(p, c, x0, y0, x1, y1, w);
    const double a = std::atan2(y1 - y0, x1 - x0);
    QPainterPath tip;
    tip.moveTo(x1, y1);
    tip.lineTo(x1 - head * std::cos(a - 0.5), y1 - head * std::sin(a - 0.5));
    tip.lineTo(x1 - head * std::cos(a + 0.5), y1 - head * std::sin(a + 0.5));
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(tip);
    p.setBrush(Qt::NoBrush);
}

// A default-constructed fill colour is invalid and stands for an unfilled box. The test below is
// needed because a brush made from an invalid colour would still be a solid brush and hide what
// lies under the box.
void Box(QPainter& p, const QRectF& r, const QColor& line, const QColor& fill = QColor(), double w = 1.2)
{
    p.setPen(Pen(line, w));
    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

// The folded corner is a fixed 4 units, so w and h must both be larger than 4. With the defaults
// the cut edge runs from (11, 2) to (15, 6), and the two closing lines meet at (11, 6) to form the
// flap. The page is filled, so anything drawn earlier under it disappears.
void Page(QPainter& p, double x = 4, double y = 2, double w = 11, double h = 15)
{
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - 4, y);
    page.lineTo(x + w, y + 4);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setPen(Pen(kInk, 1.1));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    Line(p, kInk, x + w - 4, y, x + w - 4, y + 4, 1.0);
    Line(p, kInk, x + w - 4, y + 4, x + w, y + 4, 1.0);
}

void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& c, double size, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The fraction is dropped, so 9.8 would give a 9 pixel font. The size is in painter units and
    // therefore grows with the painter's scale, as the line widths do.
    font.setPixelSize(static_cast<int>(size));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Walks 2 * points corners around the centre, outer and inner radius in turn. The start angle of
// -90 degrees is straight up because y grows downwards. With five points the step is 36 degrees,
// and a star at (10, 10.5) with outer radius 8.5 starts at (10, 2). No brush is set here, so the
// star is filled with whatever brush the painter still holds.
void Star(QPainter& p, double cx, double cy, double outer, double inner, int points, const QColor& c)
{
    QPainterPath star;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Pen(c, 1.3));
    p.drawPath(star);
}

// The first corner points straight up, as in Star, and the rest follow at equal angles. Six sides
// of radius 8 around (10, 10.5) start at (10, 2.5) and step by 60 degrees. The corner list does
// not repeat the first point because drawPolygon closes the shape itself.
void Polygon(QPainter& p, double cx, double cy, double r, int sides, const QColor& c)
{
    QPolygonF shape;
    for (int i = 0; i < sides; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / sides;
        shape << QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    p.setPen(Pen(c, 1.3));
    p.drawPolygon(shape);
}

// A V-shaped cutter seen from the side, its tip at (x, y).
void VBit(QPainter& p, double x, double y, double scale = 1.0)
{
    // The cutter is 7 units wide and 11 high before scaling and grows upwards from its tip, so y
    // must leave that much room above. At scale 0.8 with the tip at y = 11 the shank ends at y =
    // 2.2.
    QPainterPath bit;
    bit.moveTo(x, y);
    bit.lineTo(x - 3.5 * scale, y - 6 * scale);
    bit.lineTo(x - 3.5 * scale, y - 11 * scale);
    bit.lineTo(x + 3.5 * scale, y - 11 * scale);
    bit.lineTo(x + 3.5 * scale, y - 6 * scale);
    bit.closeSubpath();
    // The shine runs across the shank only, since both gradient ends have the same y. The ends are
    // placed relative to x because gradient coordinates are painter coordinates; with fixed values
    // the highlight would not follow the cutter.
    QLinearGradient steel(x - 4 * scale, 0, x + 4 * scale, 0);
    steel.setColorAt(0, QColor(120, 130, 145));
    steel.setColorAt(0.5, QColor(235, 238, 242));
    steel.setColorAt(1, QColor(110, 118, 130));
    p.setPen(Pen(kInk, 0.9));
    p.setBrush(steel);
    p.drawPath(bit);
    p.setBrush(Qt::NoBrush);
}

// An end mill seen from the side, its tip at (x, y).
void EndMill(QPainter& p, double x, double y)
{
    QLinearGradient steel(x - 3, 0, x + 3, 0);
    steel.setColorAt(0, QColor(120, 130, 145));
    steel.setColorAt(0.5, QColor(235, 238, 242));
    steel.setColorAt(1, QColor(110, 118, 130));
    p.setPen(Pen(kInk, 0.9));
    p.setBrush(steel);
    p.drawRect(QRectF(x - 2.5, y - 10, 5, 10));
    p.setBrush(Qt::NoBrush);
    // Two parallel slanted strokes suggest the flutes. They come after the filled body, which
    // would otherwise cover them.
    Line(p, kInk, x - 2.5, y - 7, x + 2.5, y - 4, 0.8);
    Line(p, kInk, x - 2.5, y - 4, x + 2.5, y - 1, 0.8);
}

// A block of material from its three visible faces, lit from the top left.
void Block(QPainter& p, const QPolygonF& top, const QPolygonF& front, const QPolygonF& side)
{
    // The three polygons are expected to share their edge corners, for nothing here aligns them.
    // In the first toolpath block, for instance, (8, 12) is a corner of the top, the front and the
    // side. A mismatch would show as a gap or a doubled edge.
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.setBrush(kMaterial.lighter(115));
    p.drawPolygon(top);
    p.setBrush(kMaterial);
    p.drawPolygon(front);
    p.setBrush(kMaterial.darker(115));
    p.drawPolygon(side);
    p.setBrush(Qt::NoBrush);
}

void Sheet(QPainter& p, const QRectF& r)
{
    Box(p, r, kMaterialEdge, kMaterial, 1.0);
}

void Magnifier(QPainter& p, double cx, double cy, double r)
{
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setBrush(Qt::NoBrush);
    // The handle starts at 0.7 of the radius to the right and below, which is almost on the rim
    // since cos 45 degrees is 0.707. It then runs 5 units each way whatever the radius. A lens of
    // radius 4.5 at (10, 10) has its handle from 13.15 to 18.15, still inside the 20 unit grid.
    Line(p, kAccent, cx + r * 0.7, cy + r * 0.7, cx + r * 0.7 + 5, cy + r * 0.7 + 5, 2.4);
}

void Clock(QPainter& p, double cx, double cy, double r)
{
    p.setPen(Pen(kInk, 1.2));
    // The filled face hides what was drawn before it, which is how the clock stands in front of a
    // page or a toolpath.
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setBrush(Qt::NoBrush);
    Line(p, kInk, cx, cy, cx, cy - r * 0.7, 1.2);
    Line(p, kAccent, cx, cy, cx + r * 0.55, cy + r * 0.2, 1.2);
}

// The curve has fixed grid coordinates, from (3, 15) to (17, 5). To place it elsewhere or make it
// smaller, transform the painter around the call.
void Toolpath(QPainter& p, const QColor& c = kAccent)
{
    QPainterPath path;
    path.moveTo(3, 15);
    path.cubicTo(6, 4, 10, 18, 13, 8);
    path.lineTo(17, 5);
    p.setPen(Pen(c, 1.6));
    p.drawPath(path);
}

// Two overlapping closed shapes for the boolean operations.
void TwoShapes(QPainter& p, const QColor& fillA, const QColor& fillB, const QColor& both)
{
    // The square covers x from 2.5 to 12.5 and the circle x from 7.5 to 17.5, so they overlap in a
    // band up to 5 units wide.
    const QRectF a(2.5, 4.5, 10, 10);
    QPainterPath circle;
    circle.addEllipse(QRectF(7.5, 5.5, 10, 10));
    QPainterPath square;
    square.addRect(a);
    p.setPen(Qt::NoPen);
    // Each region is filled only when its colour is valid, and an invalid colour leaves it
    // transparent. The regions (square only, circle only, both) do not overlap, so the order of
    // the three fills does not matter.
    if (fillA.isValid()) {
        p.setBrush(fillA);
        p.drawPath(square.subtracted(circle));
    }
    if (fillB.isValid()) {
        p.setBrush(fillB);
        p.drawPath(circle.subtracted(square));
    }
    if (both.isValid()) {
        p.setBrush(both);
        p.drawPath(square.intersected(circle));
    }
    p.setBrush(Qt::NoBrush);
    // The outlines come last, as the fills would otherwise cover the inner half of each stroke.
    // Both shapes are outlined in full, including the parts that run through the overlap.
    p.setPen(Pen(kVector, 1.1));
    p.drawPath(square);
    p.drawPath(circle);
}

void AlignBars(QPainter& p, const QRectF& a, const QRectF& b)
{
    Box(p, a, kVector, QColor(190, 210, 245), 1.0);
    Box(p, b, kVector, QColor(190, 210, 245), 1.0);
}

// `bend` moves the control point of the curve, not the curve itself; the middle of the curve moves
// by half of it. From (2, 15) to (18, 5) with bend -14 the control point is (10, -4) and the curve
// passes through (10, 3). A negative bend arches upwards.
void OpenCurve(QPainter& p, double x0, double y0, double x1, double y1, double bend)
{
    QPainterPath path;
    path.moveTo(x0, y0);
    path.quadTo((x0 + x1) / 2, (y0 + y1) / 2 + bend, x1, y1);
    p.setPen(Pen(kVector, 1.5));
    p.drawPath(path);
}

// Leaves the painter with no pen, so lines drawn after a dot must set one.
void Dot(QPainter& p, double x, double y, const QColor& c, double r = 1.5)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), r, r);
    p.setBrush(Qt::NoBrush);
}

void TextGlyph(QPainter& p, const QString& text, const QColor& c = kVector)
{
    Text(p, QRectF(0, 0, 20, 20), text, c, 14);
}

// ---- The pictures, by command id -------------------------------------------

std::map<int, Draw> CommandPictures()
{
    // Maps a command id to a function that draws it, and nothing is painted until Scaled calls
    // that function. This lets one drawing serve both the 20 pixel icon and a 32 pixel panel
    // picture. Each function may rely on a fresh painter scaled to a 20 x 20 grid. A second
    // assignment to an id would silently replace the first.
    std::map<int, Draw> d;
    // Files and clipboard.
    d[57600] = [](QPainter& p) { Page(p); Line(p, kGreen, 14, 13, 14, 19, 2); Line(p, kGreen, 11, 16, 17, 16, 2); };
    d[57601] = [](QPainter& p) {
        QPainterPath folder;
        folder.moveTo(2, 6); folder.lineTo(7, 6); folder.lineTo(9, 8); folder.lineTo(17, 8); folder.lineTo(17, 16);
        folder.lineTo(2, 16); folder.closeSubpath();
        p.setPen(Pen(kInk, 1.1)); p.setBrush(QColor(246, 205, 96)); p.drawPath(folder);
        // The lid overlaps the folder's back and is filled after it, so the folder looks open. It
        // keeps the ink pen set for the back.
        QPainterPath lid;
        lid.moveTo(4, 10); lid.lineTo(19, 10); lid.lineTo(17, 16); lid.lineTo(2, 16); lid.closeSubpath();
        p.setBrush(QColor(252, 224, 140)); p.drawPath(lid); p.setBrush(Qt::NoBrush);
    };
    d[57603] = [](QPainter& p) {
        Box(p, QRectF(3, 3, 14, 14), kInk, QColor(70, 110, 190));
        Box(p, QRectF(6, 3, 8, 5), kInk, kPaper, 1.0);
        Box(p, QRectF(6, 11, 8, 6), kInk, QColor(225, 230, 240), 1.0);
    };
    d[32849] = [](QPainter& p) { Page(p, 8, 2, 10, 14); Arrow(p, kGreen, 1, 15, 11, 9, 1.8); };
    d[33125] = [](QPainter& p) {
        Box(p, QRectF(3, 4, 14, 12), kInk, QColor(200, 230, 250));
        QPolygonF hill; hill << QPointF(4, 15) << QPointF(9, 9) << QPointF(12, 12) << QPointF(14, 10) << QPointF(16, 15);
        p.setPen(Qt::NoPen); p.setBrush(kGreen); p.drawPolygon(hill); p.setBrush(Qt::NoBrush);
        Dot(p, 7, 7, kAccent, 1.6);
    };
    d[57635] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.3)); p.drawEllipse(QPointF(6, 15), 2.5, 2.5); p.drawEllipse(QPointF(14, 15), 2.5, 2.5);
        Line(p, kInk, 7.5, 13, 13, 3); Line(p, kInk, 12.5, 13, 7, 3);
    };
    // The second page is filled and covers the corner of the first, so the call order decides
    // which one lies in front.
    d[57634] = [](QPainter& p) { Page(p, 2, 2, 10, 12); Page(p, 8, 6, 10, 12); };
    d[57637] = [](QPainter& p) {
        Box(p, QRectF(3, 4, 12, 14), kInk, QColor(200, 150, 90));
        Box(p, QRectF(6, 2, 6, 4), kInk, QColor(200, 200, 200), 1.0);
        Page(p, 8, 8, 10, 11);
    };
    d[57643] = [](QPainter& p) {
        QPainterPath arc; arc.moveTo(16, 16); arc.cubicTo(17, 7, 11, 4, 7, 7);
        // The shaft is about 6.2 units long and the head 6, so the arrow is nearly all head. It
        // starts beside the end of the arc at (7, 7) and gives the curve its point.
        p.setPen(Pen(kVector, 2.0)); p.drawPath(arc); Arrow(p, kVector, 8, 6.3, 3, 10, 2.0, 6);
    };
    // This is the picture for 57643 mirrored about x = 10: each x becomes 20 - x, so 16 becomes 4
    // and 7 becomes 13. Change both together to keep the pair symmetrical.
    d[57644] = [](QPainter& p) {
        QPainterPath arc; arc.moveTo(4, 16); arc.cubicTo(3, 7, 9, 4, 13, 7);
        p.setPen(Pen(kVector, 2.0)); p.drawPath(arc); Arrow(p, kVector, 12, 6.3, 17, 10, 2.0, 6);
    };
    d[57616] = [](QPainter& p) { Page(p); Clock(p, 13, 14, 4); };
    // 2D view.
    d[32795] = [](QPainter& p) {
        Arrow(p, kInk, 10, 10, 10, 2); Arrow(p, kInk, 10, 10, 10, 18); Arrow(p, kInk, 10, 10, 2, 10);
        Arrow(p, kInk, 10, 10, 18, 10);
    };
    d[32798] = [](QPainter& p) {
        QPen dash = Pen(kVector, 1.0); dash.setStyle(Qt::DashLine); p.setPen(dash); p.drawRect(QRectF(2, 2, 12, 10));
        // Drawn after the dashed frame so that the lens covers its lower right corner. That
        // corner, (14, 12), is about 4.47 from the lens centre, just inside the radius of 4.5.
        Magnifier(p, 10, 10, 4.5);
    };
    d[32800] = [](QPainter& p) {
        Box(p, QRectF(2, 2, 16, 16), kInk);
        Arrow(p, kAccent, 7, 7, 3.5, 3.5); Arrow(p, kAccent, 13, 13, 16.5, 16.5);
        Arrow(p, kAccent, 13, 7, 16.5, 3.5); Arrow(p, kAccent, 7, 13, 3.5, 16.5);
    };
    d[32958] = [](QPainter& p) {
        Star(p, 8, 8, 5.5, 2.5, 5, kVector); Magnifier(p, 11, 11, 4);
    };
    d[32915] = [](QPainter& p) { Sheet(p, QRectF(2, 11, 16, 6)); Toolpath(p); VBit(p, 15, 11, 0.8); };
    // Creating vectors.
    d[32787] = [](QPainter& p) {
        p.setPen(Pen(kVector, 1.5)); p.drawEllipse(QPointF(10, 10), 7, 7); Dot(p, 10, 10, kAccent);
        Line(p, kAccent, 10, 10, 15, 5, 1.0);
    };
    d[32829] = [](QPainter& p) { p.setPen(Pen(kVector, 1.5)); p.drawEllipse(QRectF(2, 5, 16, 10)); };
    d[32827] = [](QPainter& p) { Box(p, QRectF(3, 5, 14, 10), kVector, QColor(), 1.5); };
    d[32826] = [](QPainter& p) {
        // The third dot sits on the curve itself: the midpoint of the ends is (10, 10), and half
        // the bend of -14 lifts it to (10, 3). Moving an end or changing the bend means working
        // out this dot again.
        OpenCurve(p, 2, 15, 18, 5, -14); Dot(p, 2, 15, kAccent); Dot(p, 18, 5, kAccent); Dot(p, 10, 3, kAccent);
    };
    d[32848] = [](QPainter& p) {
        QPolygonF line; line << QPointF(2, 16) << QPointF(6, 5) << QPointF(12, 13) << QPointF(18, 4);
        p.setPen(Pen(kVector, 1.5)); p.drawPolyline(line);
        // The dots follow the polyline because Dot removes the pen, and because they should cover
        // the line at its corners.
        for (const QPointF& pt : line) Dot(p, pt.x(), pt.y(), kAccent, 1.3);
    };
    d[32828] = [](QPainter& p) { Polygon(p, 10, 10.5, 8, 6, kVector); };
    d[33155] = [](QPainter& p) { Star(p, 10, 10.5, 8.5, 3.6, 5, kVector); };
    d[32831] = [](QPainter& p) { TextGlyph(p, QStringLiteral("A")); };
    d[33055] = [](QPainter& p) {
        QPen dash = Pen(kInk, 1.0); dash.setStyle(Qt::DashLine); p.setPen(dash); p.drawRect(QRectF(1.5, 3.5, 17, 13));
        Text(p, QRectF(1, 3, 18, 14), QStringLiteral("Ab"), kVector, 10);
    };
    d[33058] = [](QPainter& p) {
        Text(p, QRectF(0, 0, 14, 20), QStringLiteral("A"), kVector, 13); Line(p, kAccent, 15, 3, 15, 17, 1.3);
        Line(p, kAccent, 13, 3, 17, 3, 1.0); Line(p, kAccent, 13, 17, 17, 17, 1.0);
    };
    d[33077] = [](QPainter& p) {
        QFont font(QStringLiteral("DejaVu Sans")); font.setPixelSize(15); font.setBold(true);
        // addText gives the letter as an outline, with y = 16 as its baseline rather than the top
        // or centre of a box. That allows the letter to be stroked without being filled.
        QPainterPath path; path.addText(3, 16, font, QStringLiteral("A"));
        p.setPen(Pen(kVector, 0.9)); p.drawPath(path);
        // The node positions were set by hand to fit the corners of this letter in this font at 15
        // units. They are not read from the path, so another font or size would leave them beside
        // the letter.
        for (const QPointF& pt : {QPointF(3.3, 16), QPointF(8.4, 4.5), QPointF(13.6, 16)}) Dot(p, pt.x(), pt.y(), kAccent, 1.2);
    };
    d[33134] = [](QPainter& p) {
        OpenCurve(p, 1, 18, 19, 18, -18);
        Text(p, QRectF(1, 7, 8, 9), QStringLiteral("A"), kAccent, 9);
        Text(p, QRectF(11, 7, 8, 9), QStringLiteral("B"), kAccent, 9);
    };
    d[33130] = [](QPainter& p) {
        Box(p, QRectF(2, 3, 16, 6), kMaterialEdge, kMaterial, 1.0); Box(p, QRectF(2, 11, 16, 6), kMaterialEdge, kMaterial, 1.0);
        Line(p, kVector, 5, 6, 15, 6, 1.2); Line(p, kVector, 5, 14, 12, 14, 1.2);
    };
    d[33126] = [](QPainter& p) {
        Box(p, QRectF(2, 2, 16, 16), kInk, QColor(225, 225, 225), 1.0);
        p.setPen(Qt::NoPen); p.setBrush(QColor(120, 120, 120)); p.drawEllipse(QRectF(5, 5, 10, 10)); p.setBrush(Qt::NoBrush);
        p.setPen(Pen(kAccent, 1.4)); p.drawEllipse(QRectF(4.5, 4.5, 11, 11));
    };
    // Editing vectors.
    d[32923] = [](QPainter& p) {
        QPolygonF cursor; cursor << QPointF(5, 2) << QPointF(5, 16) << QPointF(8.5, 12.5) << QPointF(11, 18)
                                 << QPointF(13, 17) << QPointF(10.5, 11.5) << QPointF(15, 11.5);
        p.setPen(Pen(kInk, 1.0)); p.setBrush(Qt::white); p.drawPolygon(cursor); p.setBrush(Qt::NoBrush);
    };
    d[32924] = [](QPainter& p) {
        OpenCurve(p, 2, 16, 18, 12, -16);
        Box(p, QRectF(1, 14.5, 3, 3), kInk, Qt::white, 0.8); Box(p, QRectF(8.5, 6, 3, 3), kInk, kAccent, 0.8);
        Box(p, QRectF(16.5, 10.5, 3, 3), kInk, Qt::white, 0.8);
    };
    d[33142] = [](QPainter& p) {
        Box(p, QRectF(4, 4, 12, 12), kVector, QColor(), 1.0);
        // The handles are given by their centres, four corners and four edge middles, and the
        // offset of 1.5 below centres each 3 unit square on its point.
        for (const QPointF& pt : {QPointF(4, 4), QPointF(16, 4), QPointF(4, 16), QPointF(16, 16), QPointF(10, 4),
                                  QPointF(10, 16), QPointF(4, 10), QPointF(16, 10)})
            Box(p, QRectF(pt.x() - 1.5, pt.y() - 1.5, 3, 3), kInk, kAccent, 0.7);
    };
    d[33078] = [](QPainter& p) {
        QPen dash = Pen(kInk, 1.0); dash.setStyle(Qt::DashLine); p.setPen(dash); p.drawRect(QRectF(1.5, 1.5, 17, 17));
        p.setPen(Pen(kVector, 1.4)); p.drawEllipse(QRectF(3, 3, 7, 7)); p.drawRect(QRectF(10, 10, 6, 6));
    };
    d[33079] = [](QPainter& p) {
        p.setPen(Pen(kVector, 1.4)); p.drawEllipse(QRectF(2, 2, 7, 7)); p.drawRect(QRectF(11, 11, 6, 6));
        Arrow(p, kAccent, 9, 11, 4.5, 15.5, 1.2); Arrow(p, kAccent, 11, 9, 15.5, 4.5, 1.2);
    };
    d[33127] = [](QPainter& p) {
        // The ruler is drawn flat around the origin and turned as a whole. Negative angles turn
        // anticlockwise on screen, so its right end rises. The restore at the end puts back the
        // unturned grid.
        p.save(); p.translate(10, 10); p.rotate(-35);
        Box(p, QRectF(-9, -3, 18, 6), kInk, QColor(250, 220, 120), 1.0);
        // Every second tick is long, reaching y = 0 instead of -1. In C++ the remainder takes the
        // sign of the left operand, so both 1 and -3 have to be tested: -7 and -3 give -3, while 1
        // and 5 give 1. Testing for 1 alone would leave the left half without long ticks.
        for (int i = -7; i <= 7; i += 2) Line(p, kInk, i, -3, i, i % 4 == 1 || i % 4 == -3 ? 0 : -1, 0.8);
        p.restore();
    };
    d[32925] = [](QPainter& p) {
        Arrow(p, kAccent, 10, 10, 10, 2.5); Arrow(p, kAccent, 10, 10, 10, 17.5);
        Arrow(p, kAccent, 10, 10, 2.5, 10); Arrow(p, kAccent, 10, 10, 17.5, 10);
        // The square comes last to cover the point where the four arrow shafts meet.
        Box(p, QRectF(7.5, 7.5, 5, 5), kVector, QColor(190, 210, 245), 1.0);
    };
    d[32926] = [](QPainter& p) {
        Box(p, QRectF(2, 8, 8, 8), kVector, QColor(), 1.2); Box(p, QRectF(2, 2, 16, 14), kVector, QColor(), 1.0);
        Arrow(p, kAccent, 9, 9, 16, 3.5, 1.3);
    };
    d[32927] = [](QPainter& p) {
        // Angles are in degrees, anticlockwise from three o'clock. The arc starts at 200 and
        // sweeps 250, passing the bottom and the right to end at the top, (10, 3). The gap left at
        // the upper left is where the arrow goes. Without arcMoveTo the path would also contain a
        // straight line from the origin to the start of the arc.
        QPainterPath arc; arc.arcMoveTo(QRectF(3, 3, 14, 14), 200); arc.arcTo(QRectF(3, 3, 14, 14), 200, 250);
        p.setPen(Pen(kAccent, 1.6)); p.drawPath(arc);
        Arrow(p, kAccent, 5, 6, 3.5, 8.5, 1.6); Dot(p, 10, 10, kVector, 1.8);
    };
    d[32928] = [](QPainter& p) {
        QPen dash = Pen(kInk, 1.0); dash.setStyle(Qt::DashLine); p.setPen(dash); p.drawLine(QPointF(10, 1), QPointF(10, 19));
        QPolygonF left; left << QPointF(8, 4) << QPointF(8, 16) << QPointF(2, 16);
        // The right triangle is the left one reflected in the dashed axis x = 10, with 8 becoming
        // 12 and 2 becoming 18. It is drawn unfilled to tell the copy from the original.
        QPolygonF right; right << QPointF(12, 4) << QPointF(12, 16) << QPointF(18, 16);
        p.setPen(Pen(kVector, 1.3)); p.setBrush(QColor(190, 210, 245)); p.drawPolygon(left);
        p.setBrush(Qt::NoBrush); p.drawPolygon(right);
    };
    // The cells start at 2, 8 and 14 and are 4 wide, so the grid ends at 18 with the same margin
    // on both sides. Only the first cell has x + y == 0 and is filled, as the original among its
    // copies.
    d[33133] = [](QPainter& p) {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                Box(p, QRectF(2 + x * 6, 2 + y * 6, 4, 4), kVector, x + y == 0 ? QColor(190, 210, 245) : QColor(), 1.0);
    };
    d[33144] = [](QPainter& p) {
        OpenCurve(p, 2, 16, 18, 16, -14);
        for (const QPointF& pt : {QPointF(4, 11), QPointF(10, 7), QPointF(16, 11)})
            Star(p, pt.x(), pt.y(), 2.6, 1.1, 5, kAccent);
    };
    d[32867] = [](QPainter& p) {
        Box(p, QRectF(6, 6, 8, 8), kVector, QColor(), 1.4);
        QPainterPath outer; outer.addRoundedRect(QRectF(2, 2, 16, 16), 4, 4);
        p.setPen(Pen(kAccent, 1.3)); p.drawPath(outer);
    };
    d[32861] = [](QPainter& p) {
        QPainterPath square; square.addRect(QRectF(2.5, 4.5, 10, 10));
        QPainterPath circle; circle.addEllipse(QRectF(7.5, 5.5, 10, 10));
        // The united path has one outer outline. TwoShapes is not used here because it also
        // strokes the edges inside the overlap.
        p.setPen(Pen(kVector, 1.3)); p.setBrush(QColor(190, 210, 245)); p.drawPath(square.united(circle));
        p.setBrush(Qt::NoBrush);
    };
    // Only the square's own part is filled, which shows the square with the circle taken away. The
    // next picture fills only the overlap.
    d[32862] = [](QPainter& p) { TwoShapes(p, QColor(190, 210, 245), QColor(), QColor()); };
    d[32863] = [](QPainter& p) { TwoShapes(p, QColor(), QColor(), QColor(190, 210, 245)); };
    d[33161] = [](QPainter& p) {
        QPainterPath corner; corner.moveTo(3, 17); corner.lineTo(3, 10); corner.quadTo(3, 3, 10, 3); corner.lineTo(17, 3);
        p.setPen(Pen(kVector, 1.6)); p.drawPath(corner);
        QPen dash = Pen(kInk, 0.9); dash.setStyle(Qt::DotLine); p.setPen(dash);
        // The dotted lines show the sharp corner at (3, 3) that the curve replaces.
        p.drawLine(QPointF(3, 10), QPointF(3, 3)); p.drawLine(QPointF(3, 3), QPointF(10, 3));
    };
    d[32994] = [](QPainter& p) {
        OpenCurve(p, 2, 14, 8, 8, 4); OpenCurve(p, 12, 8, 18, 14, 4);
        Dot(p, 8, 8, kAccent); Dot(p, 12, 8, kAccent); Line(p, kAccent, 8.5, 8, 11.5, 8, 1.0);
    };
    d[33091] = [](QPainter& p) {
        OpenCurve(p, 2, 15, 7, 7, 5); OpenCurve(p, 13, 7, 18, 15, 5); Line(p, kAccent, 7, 7, 13, 7, 1.6);
    };
    d[33092] = [](QPainter& p) {
        OpenCurve(p, 2, 15, 7, 7, 5); OpenCurve(p, 13, 7, 18, 15, 5);
        // The added piece starts and ends exactly on the inner ends of the two curves, (7, 7) and
        // (13, 7). The picture for 33091 bridges the same two points with a straight line.
        QPainterPath join; join.moveTo(7, 7); join.cubicTo(8.5, 3, 11.5, 3, 13, 7);
        p.setPen(Pen(kAccent, 1.6)); p.drawPath(join);
    };
    d[33093] = [](QPainter& p) {
        // Both curves meet at (10, 6), so no joining piece is drawn and the arrows point at the
        // shared end.
        OpenCurve(p, 2, 15, 10, 6, 5); OpenCurve(p, 10, 6, 18, 15, 5);
        Arrow(p, kAccent, 6, 4, 9, 5.5, 1.1); Arrow(p, kAccent, 14, 4, 11, 5.5, 1.1);
    };
    d[33096] = [](QPainter& p) {
        QPainterPath shape; shape.moveTo(4, 16); shape.cubicTo(0, 6, 10, 0, 16, 6); shape.lineTo(17, 14);
        p.setPen(Pen(kVector, 1.5)); p.drawPath(shape); Line(p, kAccent, 17, 14, 4, 16, 1.6);
    };
    d[33095] = [](QPainter& p) {
        // The open shape is the same as in the picture for 33096, and only the closing piece
        // differs: a curve here, a straight line there. Edit both shapes together so that the two
        // icons stay comparable.
        QPainterPath shape; shape.moveTo(4, 16); shape.cubicTo(0, 6, 10, 0, 16, 6); shape.lineTo(17, 14);
        p.setPen(Pen(kVector, 1.5)); p.drawPath(shape);
        QPainterPath close; close.moveTo(17, 14); close.quadTo(11, 20, 4, 16);
        p.setPen(Pen(kAccent, 1.6)); p.drawPath(close);
    };
    d[33097] = [](QPainter& p) {
        QPainterPath shape; shape.moveTo(10, 17); shape.cubicTo(0, 14, 3, 2, 10, 3); shape.cubicTo(17, 2, 20, 14, 10, 17);
        p.setPen(Pen(kVector, 1.5)); p.drawPath(shape); Dot(p, 10, 17, kAccent, 1.8);
    };
    // Aligning vectors.
    d[32948] = [](QPainter& p) {
        Sheet(p, QRectF(2, 2, 16, 16)); Box(p, QRectF(7, 7, 6, 6), kVector, QColor(190, 210, 245), 1.1);
        Line(p, kRed, 10, 3, 10, 6, 1.0); Line(p, kRed, 10, 14, 10, 17, 1.0);
        Line(p, kRed, 3, 10, 6, 10, 1.0); Line(p, kRed, 14, 10, 17, 10, 1.0);
    };
    d[33101] = [](QPainter& p) {
        Sheet(p, QRectF(2, 2, 16, 16)); Box(p, QRectF(7, 4, 6, 6), kVector, QColor(190, 210, 245), 1.1);
        Arrow(p, kRed, 3, 14, 8.5, 14, 1.1); Arrow(p, kRed, 17, 14, 11.5, 14, 1.1);
    };
    d[33102] = [](QPainter& p) {
        Sheet(p, QRectF(2, 2, 16, 16)); Box(p, QRectF(4, 7, 6, 6), kVector, QColor(190, 210, 245), 1.1);
        Arrow(p, kRed, 14, 3, 14, 8.5, 1.1); Arrow(p, kRed, 14, 17, 14, 11.5, 1.1);
    };
    d[32949] = [](QPainter& p) {
        AlignBars(p, QRectF(4, 3, 12, 5), QRectF(7, 12, 6, 5));
        Line(p, kRed, 10, 1, 10, 19, 1.0); Line(p, kRed, 1, 10, 19, 10, 1.0);
    };
    // In this and the next three pictures the bars share one edge and the red guide runs one unit
    // outside it, where it stays visible. Here both bars start at x = 4 and the guide is at 3; for
    // the right edge the bars end at 16 and the guide is at 17.
    d[32950] = [](QPainter& p) { AlignBars(p, QRectF(4, 3, 13, 5), QRectF(4, 12, 8, 5)); Line(p, kRed, 3, 1, 3, 19, 1.4); };
    d[32945] = [](QPainter& p) { AlignBars(p, QRectF(3, 3, 13, 5), QRectF(8, 12, 8, 5)); Line(p, kRed, 17, 1, 17, 19, 1.4); };
    d[32946] = [](QPainter& p) { AlignBars(p, QRectF(3, 4, 5, 13), QRectF(12, 4, 5, 8)); Line(p, kRed, 1, 3, 19, 3, 1.4); };
    d[32947] = [](QPainter& p) { AlignBars(p, QRectF(3, 3, 5, 13), QRectF(12, 8, 5, 8)); Line(p, kRed, 1, 17, 19, 17, 1.4); };
    // The bars differ in length but share the centre 10: 3 to 17 and 6 to 14. The guide runs
    // through that centre, and the next picture does the same for the vertical direction.
    d[32953] = [](QPainter& p) { AlignBars(p, QRectF(3, 3, 14, 5), QRectF(6, 12, 8, 5)); Line(p, kRed, 10, 1, 10, 19, 1.4); };
    d[32954] = [](QPainter& p) { AlignBars(p, QRectF(3, 3, 5, 14), QRectF(12, 6, 5, 8)); Line(p, kRed, 1, 10, 19, 10, 1.4); };
    // Toolpaths.
    d[32904] = [](QPainter& p) {
        Block(p, {{2, 9}, {12, 5}, {18, 8}, {8, 12}}, {{2, 9}, {8, 12}, {8, 16}, {2, 13}},
              {{8, 12}, {18, 8}, {18, 12}, {8, 16}});
    };
    d[32894] = [](QPainter& p) {
        Sheet(p, QRectF(1, 13, 18, 5));
        QPolygonF groove; groove << QPointF(6, 13) << QPointF(10, 17) << QPointF(14, 13);
        p.setPen(Pen(kMaterialEdge, 1.0)); p.setBrush(QColor(120, 80, 40)); p.drawPolygon(groove); p.setBrush(Qt::NoBrush);
        // The tip is at y = 14, one unit below the surface at 13 and above the groove's bottom at
        // 17. The cutter is drawn last so that it stands in front of the groove.
        VBit(p, 10, 14);
    };
    d[32896] = [](QPainter& p) {
        Sheet(p, QRectF(1, 12, 18, 6));
        p.setPen(Pen(kAccent, 1.4)); p.drawEllipse(QRectF(4, 13, 12, 4));
        EndMill(p, 16, 15);
    };
    d[33029] = [](QPainter& p) {
        Sheet(p, QRectF(1, 12, 18, 6));
        p.setPen(Qt::NoPen); p.setBrush(QColor(150, 105, 55)); p.drawRect(QRectF(4, 13, 10, 4)); p.setBrush(Qt::NoBrush);
        // Gives three passes, at y = 13.8, 15.0 and 16.2; the next value, 17.4, lies beyond the
        // pocket, which ends at 17.
        for (double y = 13.8; y < 17; y += 1.2) Line(p, kAccent, 4.5, y, 13.5, y, 0.6);
        EndMill(p, 12, 15);
    };
    d[33067] = [](QPainter& p) {
        Sheet(p, QRectF(1, 12, 18, 6));
        for (double x : {5.0, 15.0}) { p.setPen(Qt::NoPen); p.setBrush(QColor(90, 60, 30)); p.drawEllipse(QPointF(x, 15), 1.3, 1.3); }
        p.setBrush(Qt::NoBrush);
        QPolygonF drill; drill << QPointF(10, 14) << QPointF(8, 11) << QPointF(8, 2) << QPointF(12, 2) << QPointF(12, 11);
        p.setPen(Pen(kInk, 0.9)); p.setBrush(QColor(200, 205, 215)); p.drawPolygon(drill); p.setBrush(Qt::NoBrush);
        Line(p, kInk, 8, 5, 12, 7, 0.8); Line(p, kInk, 8, 8, 12, 10, 0.8);
    };
    d[33059] = [](QPainter& p) {
        Sheet(p, QRectF(1, 3, 18, 14));
        // The remainders vary the start and length of the strokes without random numbers, so each
        // run draws the same picture. The first stroke starts at 3 or 6 and ends at 9, 12 or 15, a
        // pattern that would repeat only after six rows, which is the number drawn. The last row's
        // second stroke starts at y = 16, still on the sheet.
        for (int i = 0; i < 6; ++i) {
            const double y = 5 + i * 2;
            Line(p, QColor(120, 80, 40), 3 + (i % 2) * 3, y, 9 + (i % 3) * 3, y + 0.8, 0.9);
            Line(p, QColor(120, 80, 40), 11 - (i % 2), y + 1, 17, y + 0.2, 0.9);
        }
    };
    d[33137] = [](QPainter& p) {
        Sheet(p, QRectF(1, 13, 18, 5)); Line(p, QColor(120, 80, 40), 3, 15.5, 11, 15.5, 1.2);
        VBit(p, 11, 15, 0.8);
        QPolygonF bolt; bolt << QPointF(16, 1) << QPointF(12, 7) << QPointF(15, 7) << QPointF(13, 12) << QPointF(18, 5)
                             << QPointF(15, 5);
        p.setPen(Pen(kInk, 0.7)); p.setBrush(QColor(255, 204, 0)); p.drawPolygon(bolt); p.setBrush(Qt::NoBrush);
    };
    d[32900] = [](QPainter& p) {
        Toolpath(p);
        QPolygonF pencil; pencil << QPointF(9, 17) << QPointF(10, 13) << QPointF(17, 6) << QPointF(19, 8)
                                 << QPointF(12, 15);
        p.setPen(Pen(kInk, 0.9)); p.setBrush(QColor(255, 214, 102)); p.drawPolygon(pencil); p.setBrush(Qt::NoBrush);
    };
    d[33064] = [](QPainter& p) {
        // Each copy has its own save and restore, since otherwise the second shift and scale would
        // be added to the first. The start (3, 15) lands at (0.9, 10) for the first copy and at
        // (6.4, 16) for the second.
        p.save(); p.translate(-1.5, -2); p.scale(0.8, 0.8); Toolpath(p); p.restore();
        p.save(); p.translate(4, 4); p.scale(0.8, 0.8); Toolpath(p, kGreen); p.restore();
    };
    d[32898] = [](QPainter& p) { Toolpath(p); Line(p, kRed, 4, 4, 16, 16, 2.2); Line(p, kRed, 16, 4, 4, 16, 2.2); };
    d[32957] = [](QPainter& p) { Toolpath(p); Clock(p, 13, 13, 5.5); };
    d[32902] = [](QPainter& p) {
        Box(p, QRectF(2, 10, 16, 8), kInk, QColor(210, 215, 225));
        Box(p, QRectF(5, 3, 10, 7), kInk, kPaper, 1.0);
        Arrow(p, kGreen, 10, 4, 10, 13, 1.7);
    };
    d[32913] = [](QPainter& p) {
        Sheet(p, QRectF(1, 11, 18, 7));
        QPainterPath cut; cut.moveTo(3, 14); cut.cubicTo(7, 11, 11, 17, 17, 13);
        p.setPen(Pen(QColor(110, 70, 35), 2.2)); p.drawPath(cut);
        QPolygonF play; play << QPointF(7, 2) << QPointF(7, 10) << QPointF(14, 6);
        p.setPen(Qt::NoPen); p.setBrush(kGreen); p.drawPolygon(play); p.setBrush(Qt::NoBrush);
    };
    d[32978] = [](QPainter& p) {
        Box(p, QRectF(3, 3, 14, 14), kMaterialEdge, kMaterial, 1.0);
        p.setPen(Pen(kAccent, 1.3)); p.drawEllipse(QRectF(6, 6, 8, 8));
    };
    d[32977] = [](QPainter& p) {
        Block(p, {{10, 3}, {18, 7}, {10, 11}, {2, 7}}, {{2, 7}, {10, 11}, {10, 18}, {2, 14}},
              {{10, 11}, {18, 7}, {18, 14}, {10, 18}});
    };
    d[32974] = [](QPainter& p) {
        Page(p, 3, 2, 14, 16);
        p.setPen(Pen(kVector, 1.3)); p.drawEllipse(QRectF(5, 8, 6, 6)); Star(p, 13, 12, 3, 1.3, 5, kVector);
    };
    return d;
}

// Form and panel pictures by bitmap id: the command picture they stand for.
std::map<int, int> PanelPictureCommands()
{
    // Each pair is a bitmap id followed by a command id. The command must be a key of
    // CommandPictures, because main looks it up with at(), which throws when the key is absent.
    // Several bitmaps may share a command, but a bitmap id can appear only once; a repeated one
    // would be ignored.
    return {
        {166, 32787}, {183, 32867}, {211, 32904}, {234, 32925}, {235, 32926}, {236, 32927}, {237, 32928},
        {247, 32827}, {246, 32829}, {250, 32994}, {344, 33055}, {347, 32831}, {377, 33126}, {378, 33127},
        {426, 33133}, {447, 33134}, {458, 32848}, {461, 33144}, {478, 32828}, {479, 33155}, {482, 33161},
        {206, 32894}, {212, 32913}, {220, 32902}, {232, 32957}, {329, 33059}, {330, 32896}, {331, 33029},
        {333, 33067}, {455, 33137}, {460, 57616},
    };
}

// The tabs form's picture: a profile with small bridges.
void TabsPicture(QPainter& p)
{
    Sheet(p, QRectF(1, 12, 18, 6));
    p.setPen(Pen(QColor(90, 60, 30), 1.6));
    p.drawLine(QPointF(2, 14), QPointF(7, 14));
    p.drawLine(QPointF(9, 14), QPointF(13, 14));
    p.drawLine(QPointF(15, 14), QPointF(18, 14));
    // The tabs fill the gaps from 7 to 9 and from 13 to 15. They are drawn after the cut lines
    // because the round line ends reach 0.8 units into the gaps and would otherwise lie on top.
    Box(p, QRectF(7, 13, 2, 2), kAccent, kAccent, 0.5);
    Box(p, QRectF(13, 13, 2, 2), kAccent, kAccent, 0.5);
    EndMill(p, 5, 12);
}

// The program's mark: a V-shaped cutter over a carved "DZ".
void ProgramMark(QPainter& p, const QRectF& r)
{
    // Sizes and positions are taken as fractions of r, so the same code gives the 32 pixel icon
    // and the 64 pixel mark in the product picture.
    QRadialGradient glow(r.center(), r.width() * 0.7);
    glow.setColorAt(0, QColor(58, 96, 178));
    glow.setColorAt(1, QColor(20, 38, 86));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
    p.setBrush(Qt::NoBrush);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(r.height() * 0.5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 196, 90));
    // Raising only the top edge by 12% of the height moves the centred text up by half of that.
    // For a 32 pixel mark this is about 1.9 pixels, which leaves room for the groove below.
    p.drawText(r.adjusted(0, -r.height() * 0.12, 0, 0), Qt::AlignCenter, QStringLiteral("DZ"));
    // A V-groove under the letters, as a V-shaped cutter leaves it.
    QPainterPath groove;
    groove.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.74);
    groove.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.86);
    groove.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.74);
    // The line is a sixteenth of the width, 2 pixels at 32 and 4 at 64. The lower limit of 1.5
    // takes effect only below a width of 24.
    p.setPen(QPen(QColor(255, 196, 90), std::max(1.5, r.width() / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(groove);
}

void Background(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(18, 34, 78));
    sky.setColorAt(1, QColor(52, 86, 160));
    p.fillRect(r, sky);
}

// A carved groove across the picture, as a V-bit leaves it in wood.
void CarvedBoard(QPainter& p, const QRectF& board)
{
    QLinearGradient wood(board.topLeft(), board.bottomLeft());
    wood.setColorAt(0, QColor(226, 190, 132));
    wood.setColorAt(1, QColor(176, 134, 78));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRoundedRect(board, 6, 6);
    p.setBrush(Qt::NoBrush);
    // Counting from 1 to 6 divides the board into seven bands and leaves out its top and bottom
    // edges. At the splash board's height of 90 the lines are about 12.9 pixels apart.
    for (int i = 1; i < 7; ++i) {
        const double y = board.top() + i * board.height() / 7;
        QPainterPath grain;
        grain.moveTo(board.left() + 4, y);
        grain.cubicTo(board.left() + board.width() * 0.3, y - 3, board.left() + board.width() * 0.6, y + 3,
                      board.right() - 4, y);
        // The fourth colour value is an alpha of 90 out of 255, so the wood's gradient shows
        // through the grain.
        p.setPen(QPen(QColor(160, 118, 66, 90), 1));
        p.drawPath(grain);
    }
    QPainterPath groove;
    groove.moveTo(board.left() + board.width() * 0.08, board.center().y() + 8);
    groove.cubicTo(board.left() + board.width() * 0.3, board.top() + 6, board.left() + board.width() * 0.55,
                   board.bottom() - 6, board.right() - board.width() * 0.12, board.center().y() - 4);
    p.setPen(QPen(QColor(92, 58, 26), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(groove);
    p.setPen(QPen(QColor(240, 214, 170), 1.5, Qt::SolidLine, Qt::RoundCap));
    // The light stroke is the same curve moved down by 2.5. The dark groove reaches 3 from its
    // centre line, so the 1.5 wide highlight straddles its lower edge and reads as a lit rim.
    p.drawPath(groove.translated(0, 2.5));
}

QImage Splash(bool convertingFonts)
{
    // This format has no transparency and the new image starts with undefined pixels. Background
    // therefore has to cover the whole area before anything else is drawn.
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, 480, 300);
    Background(p, all);
    CarvedBoard(p, QRectF(30, 150, 420, 90));
    p.save();
    // The tip is placed by hand near the end of CarvedBoard's groove, which for this board is
    // (399.6, 191). At scale 5.5 the cutter is 60.5 pixels high and rises above the board's top
    // edge at 150. If the board moves, this point has to move with it.
    p.translate(398, 194);
    p.scale(5.5, 5.5);
    VBit(p, 0, 0, 1.0);
    p.restore();
    Text(p, QRectF(0, 30, 480, 60), QStringLiteral("Dravon Zentaro"), QColor(255, 255, 255), 44);
    Text(p, QRectF(0, 92, 480, 30), QStringLiteral("Diseño y mecanizado para grabado y fresado"), QColor(255, 205, 120),
         16, false);
    // The two splash pictures differ only in this bottom line; `convertingFonts` changes nothing
    // else.
    Text(p, QRectF(0, 258, 480, 30),
         convertingFonts ? QStringLiteral("Convirtiendo las fuentes PostScript, espere...")
                         : QStringLiteral("Versión 4.915 - Korvane"),
         QColor(220, 228, 245), 13, false);
    return image;
}

QImage ProductPicture()
{
    QImage image(223, 90, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the area around the mark and the
    // text could show leftovers instead of being transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ProgramMark(p, QRectF(6, 13, 64, 64));
    Text(p, QRectF(76, 14, 147, 36), QStringLiteral("Dravon"), QColor(20, 38, 86), 28);
    Text(p, QRectF(76, 46, 147, 32), QStringLiteral("Zentaro"), QColor(200, 100, 0), 26);
    return image;
}

QImage Scaled(const Draw& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The divisor is written as 20.0 to keep the fraction: 32 gives 1.6, whereas whole-number
    // division would give 1 and leave the drawing in the upper left part. The shapes are drawn
    // anew at the target size, not enlarged from a smaller picture, so they stay sharp.
    p.scale(size / 20.0, size / 20.0);
    draw(p);
    return image;
}

// ---- The material form's pictures ---------------------------------------

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of material seen at an angle, with its thickness.
QImage PlatePicture()
{
    QImage image = Canvas(72, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate is 8 units thick: each lower corner in the two side faces is the matching top
    // corner with 8 added to y, as (26, 30) becomes (26, 38). To change the thickness, change
    // those lower corners in both faces.
    QPolygonF top({QPointF(4, 18), QPointF(46, 6), QPointF(68, 16), QPointF(26, 30)});
    QPolygonF front({QPointF(4, 18), QPointF(26, 30), QPointF(26, 38), QPointF(4, 26)});
    QPolygonF side({QPointF(26, 30), QPointF(68, 16), QPointF(68, 24), QPointF(26, 38)});
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(kMaterial);
    p.drawPolygon(top);
    p.setBrush(kMaterial.darker(115));
    p.drawPolygon(front);
    p.setBrush(kMaterial.darker(130));
    p.drawPolygon(side);
    return image;
}

// A cylinder of material lying along X.
QImage CylinderPicture()
{
    QImage image = Canvas(72, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 8, 0, 38);
    shade.setColorAt(0, kMaterial.lighter(115));
    shade.setColorAt(1, kMaterial.darker(130));
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(shade);
    p.drawRect(QRectF(12, 8, 48, 30));
    p.setBrush(kMaterial.darker(110));
    // The end face is centred on the body's right edge at x = 60 and painted after the body, so it
    // covers that edge.
    p.drawEllipse(QRectF(54, 8, 12, 30));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, hence the factor 16. Starting at the top and
    // sweeping 180 degrees anticlockwise gives the left half of the ellipse only.
    p.drawArc(QRectF(6, 8, 12, 30), 90 * 16, 180 * 16);
    Arrow(p, kAccent, 36, 42, 36, 40, 1.0, 2.0);
    return image;
}

// Where Z zero lies: on the material's top or on the machine's bed.
QImage ZZeroPicture(bool onSurface)
{
    QImage image = Canvas(48, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(2, 18, 44, 4));  // the bed
    p.setBrush(kMaterial);
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.drawRect(QRectF(8, 9, 32, 9));   // the material
    // These are the upper and lower edges of the material rectangle, 9 and 9 + 9 = 18; the lower
    // one is also the top of the bed. They must follow if either rectangle changes.
    const double y = onSurface ? 9 : 18;
    QPen zero(kRed, 1.4);
    // Dash lengths are multiples of the pen width, so at 1.4 a dash is 2.8 pixels and a gap 2.1.
    zero.setDashPattern({2.0, 1.5});
    p.setPen(zero);
    p.drawLine(QPointF(1, y), QPointF(47, y));
    Text(p, QRectF(36, 0, 12, 9), QStringLiteral("0"), kRed, 8);
    return image;
}

// The engraving area read from the engraver: a window with a download arrow.
QImage ReadAreaPicture()
{
    QImage image = Canvas(24, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Box(p, QRectF(1.5, 5.5, 21, 13), kInk, kPaper);
    QPen dashed(kVector, 1.0);
    dashed.setDashPattern({2.0, 1.5});
    p.setPen(dashed);
    p.drawRect(QRectF(4.5, 8.5, 15, 7));
    // Drawn last so that the shaft crosses the window's frame at y = 5.5 and the head ends inside,
    // just above the dashed area.
    Arrow(p, kAccent, 12, 0.5, 12, 8, 1.4, 3.0);
    return image;
}

// The output direction: the drawing's "A" turned against the toolpaths by
// 0, 180, 90 or -90 degrees, grey when the choice is not open.
QImage DirectionPicture(double degrees, bool enabled)
{
    QImage image = Canvas(28, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? kVector : QColor(170, 170, 170);
    Box(p, QRectF(1.5, 1.5, 25, 21), enabled ? kInk : QColor(190, 190, 190), enabled ? kPaper : QColor(240, 240, 240));
    // The origin moves to the middle of the 28 x 24 picture so that the letter turns in place; its
    // text box is centred on the origin for the same reason. The frame is drawn before this and
    // stays upright.
    p.translate(14, 12);
    // A positive QPainter angle turns clockwise on screen, so the minus sign makes positive
    // degrees turn the letter anticlockwise. At 90 its top points left, at -90 right.
    p.rotate(-degrees);
    Text(p, QRectF(-10, -10, 20, 20), QStringLiteral("A"), ink, 15);
    return image;
}

// Reports a failed write with its path and returns false rather than ending the program, so the
// caller can go on with the remaining pictures.
bool Save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be chosen before QGuiApplication is created. The offscreen one lets the
    // tool run without a display, and a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists because QGuiApplication removes the Qt options
    // it knows from argc and argv. What remains must be the program name and one folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeImages <resources folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    // Its result is not tested here; if a folder cannot be made, each write into it fails and is
    // reported by Save.
    root.mkpath(QStringLiteral("icons"));
    root.mkpath(QStringLiteral("bitmaps"));
    // Collects the results with &=, which always evaluates its right side. One failed file is
    // remembered but does not keep the later ones from being written, as a && would.
    bool ok = true;
    // Kept in a variable because the panel pictures below look up their drawings in the same map.
    const std::map<int, Draw> pictures = CommandPictures();
    for (const auto& [id, draw] : pictures)
        ok &= Save(Scaled(draw, 20), root.filePath(QStringLiteral("icons/%1.png").arg(id)));
    for (const auto& [bitmap, command] : PanelPictureCommands())
        ok &= Save(Scaled(pictures.at(command), 32), root.filePath(QStringLiteral("bitmaps/%1.png").arg(bitmap)));
    // This id and the fixed ones below share the bitmaps folder with the tables. An id used twice
    // would overwrite the earlier file without any message, so check the tables before adding one.
    ok &= Save(Scaled(TabsPicture, 32), root.filePath(QStringLiteral("bitmaps/332.png")));
    QImage mark(32, 32, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved. ProgramMark works in pixels
        // within the given rectangle, which is why this picture does not go through Scaled and its
        // 20 unit grid.
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        ProgramMark(p, QRectF(0, 0, 32, 32));
    }
    ok &= Save(mark, root.filePath(QStringLiteral("bitmaps/259.png")));
    ok &= Save(ProductPicture(), root.filePath(QStringLiteral("bitmaps/223.png")));
    ok &= Save(Splash(false), root.filePath(QStringLiteral("bitmaps/260.png")));
    ok &= Save(Splash(true), root.filePath(QStringLiteral("bitmaps/263.png")));
    ok &= Save(PlatePicture(), root.filePath(QStringLiteral("bitmaps/490.png")));
    ok &= Save(CylinderPicture(), root.filePath(QStringLiteral("bitmaps/491.png")));
    ok &= Save(ZZeroPicture(true), root.filePath(QStringLiteral("bitmaps/208.png")));
    ok &= Save(ZZeroPicture(false), root.filePath(QStringLiteral("bitmaps/209.png")));
    ok &= Save(ReadAreaPicture(), root.filePath(QStringLiteral("bitmaps/493.png")));
    // Directions 0 to 3 turn the drawing by 0, 180, 90 and -90 degrees.
    const struct {
        int enabled;
        int disabled;
        double degrees;
    } directions[] = {{507, 511, 0}, {500, 508, 180}, {506, 510, 90}, {505, 509, -90}};
    // Each row yields two files with the same rotation. The third, for example, writes 506.png in
    // colour and 510.png in grey, both turned by 90 degrees.
    for (const auto& d : directions) {
        ok &= Save(DirectionPicture(d.degrees, true), root.filePath(QStringLiteral("bitmaps/%1.png").arg(d.enabled)));
        ok &= Save(DirectionPicture(d.degrees, false), root.filePath(QStringLiteral("bitmaps/%1.png").arg(d.disabled)));
    }
    // These pictures, and those of the four sets below, are finished images and are saved at the
    // size they come in.
    for (const auto& [id, picture] : ToolpathFormPictures())
        ok &= Save(picture, root.filePath(QStringLiteral("bitmaps/%1.png").arg(id)));
    // The braces form one list of maps, so the four functions must return the same type. The sets
    // are written in the order given, and on a shared id the later set's picture would remain.
    for (const auto& set : {RotaryDialogPictures(), ToolDatabasePictures(), SimulationStatePictures(),
                            MeasureReadoutPictures()})
        for (const auto& [id, picture] : set)
            ok &= Save(picture, root.filePath(QStringLiteral("bitmaps/%1.png").arg(id)));
    // The exit code is 0 when every picture was written and 1 when at least one failed; 2 is
    // returned above for wrong arguments.
    return ok ? 0 : 1;
}
