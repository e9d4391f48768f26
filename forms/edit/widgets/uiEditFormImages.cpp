/*
 * Supplies the forms' pictures by number. EditFormPicture prefers a bitmap from the resources,
 * then a painter from the table in Drawn, and last the editing tools' pictures. The table holds
 * functions, not pixmaps: a picture is painted when asked for, and painted anew on each request.
 * The small helpers at the top draw the motifs that several pictures share, each into a rectangle
 * or around a point given in pixels of the square canvas that Draw sets up.
 */
#include "forms/edit/widgets/uiEditFormImages.h"

#include "forms/edit/widgets/uiEditToolPictures.h"
#include "util/widgets/uiResourceImages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 200);
const QColor kSheet(255, 250, 220);
const QColor kGold(200, 150, 30);

QPixmap Draw(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it is cleared first; what the callback leaves
    // unpainted stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter must let go of the pixmap before it is returned.
    painter.end();
    return pixmap;
}

// The lids are two quadratic curves whose control points lie 0.3 of the height outside the
// rectangle. Such a curve goes only half way to its control point, so the lids stay inside: for
// top 4 and height 8 the control point is at y 1.6 and the upper lid peaks at 4.8.
void Eye(QPainter& p, const QRectF& r)
{
    QPainterPath eye;
    eye.moveTo(r.left(), r.center().y());
    eye.quadTo(r.center().x(), r.top() - r.height() * 0.3, r.right(), r.center().y());
    eye.quadTo(r.center().x(), r.bottom() + r.height() * 0.3, r.left(), r.center().y());
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setBrush(kBlue);
    p.drawEllipse(r.center(), r.height() * 0.28, r.height() * 0.28);
}

void Lock(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::NoBrush);
    const double w = r.width();
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. It ends at 0.35 of the height, just above the body, which
    // starts at 0.4.
    p.drawArc(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, r.height() * 0.7), 0, 180 * 16);
    p.setBrush(kGold);
    p.drawRect(QRectF(r.left() + w * 0.1, r.top() + r.height() * 0.4, w * 0.8, r.height() * 0.55));
}

void Sheet(QPainter& p, const QRectF& r, bool shown)
{
    p.setPen(QPen(shown ? kInk : QColor(150, 150, 150), 1, shown ? Qt::SolidLine : Qt::DotLine));
    p.setBrush(shown ? kSheet : QColor(235, 235, 235));
    QPolygonF sheet;
    // The top edge is shifted right by a quarter of the width against the bottom edge, which makes
    // the sheet look as if it lies flat.
    sheet << QPointF(r.left() + r.width() * 0.25, r.top()) << QPointF(r.right(), r.top())
          << QPointF(r.right() - r.width() * 0.25, r.bottom()) << QPointF(r.left(), r.bottom());
    p.drawPolygon(sheet);
}

void Layers(QPainter& p, const QRectF& r)
{
    // Painted from the bottom sheet up, so that each higher sheet covers part of the one below. In
    // a 20 pixel high rectangle starting at 2, the sheets begin at 12, 7 and 2 and are 10 high, so
    // the lowest ends exactly at 22.
    for (int i = 2; i >= 0; --i)
        Sheet(p, QRectF(r.left(), r.top() + i * r.height() / 4, r.width(), r.height() / 2), true);
}

// Which axes a letter is mirrored in.
struct Flip {
    // Set, it negates the horizontal offsets, which swaps left and right; y does the same for top
    // and bottom.
    bool x = false;
    bool y = false;
};

// A small "F": a shape whose mirror images can be told apart.
void LetterF(QPainter& p, const QPointF& at, double size, const Flip& flip, const QColor& colour)
{
    const double sx = flip.x ? -1.0 : 1.0;
    const double sy = flip.y ? -1.0 : 1.0;
    // Maps letter coordinates, with the origin in the middle and y downwards, to pixels. With size
    // 12 at x 23, the stem at -0.3 lands at 19.4, or at 26.6 when flipped in x.
    const auto point = [&](double x, double y) { return QPointF(at.x() + sx * x * size, at.y() + sy * y * size); };
    p.setPen(QPen(colour, 1.6));
    p.drawLine(point(-0.3, 0.5), point(-0.3, -0.5));
    p.drawLine(point(-0.3, -0.5), point(0.3, -0.5));
    p.drawLine(point(-0.3, 0.0), point(0.15, 0.0));
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to)
{
    p.setPen(QPen(kInk, 1.2));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Guards the division below; an arrow of no length gets no head.
    if (length <= 0.0)
        return;
    const QPointF u = d / length;
    // The shaft's direction turned by a quarter. Each barb runs 4 pixels back and 3 sideways: an
    // arrow from (6, 29) to (26, 29) gets barbs ending at (22, 32) and (22, 26).
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - u * 4 + n * 3);
    p.drawLine(to, to - u * 4 - n * 3);
}

// The count is per side, and step is measured from left edge to left edge, so it must exceed size
// to leave a gap. Count 3, size 6 and step 10 from 2 give nine squares at 2, 12 and 22, the last
// ending at 28.
void Squares(QPainter& p, int count, double size, double step, const QPointF& at, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < count; ++c)
            p.drawRect(QRectF(at.x() + c * step, at.y() + r * step, size, size));
}

const std::map<int, std::function<QPixmap()>>& Drawn()
{
    // Built once, on the first request; a new picture needs only an entry with its number.
    static const std::map<int, std::function<QPixmap()>> drawn = {
        // The circle form: the centre, the diameter and the radius.
        {171, [] { return Draw(24, [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(4, 12), QPointF(20, 12));
             p.drawLine(QPointF(12, 4), QPointF(12, 20));
             p.setPen(QPen(kBlue, 2));
             p.drawPoint(QPointF(12, 12));
         }); }},
        {172, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.drawEllipse(QRectF(4, 4, 24, 24));
             p.setPen(QPen(kBlue, 1.5));
             p.drawLine(QPointF(4, 16), QPointF(28, 16));
         }); }},
        {173, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.drawEllipse(QRectF(4, 4, 24, 24));
             p.setPen(QPen(kBlue, 1.5));
             p.drawLine(QPointF(16, 16), QPointF(28, 16));
         }); }},
        // The rectangle form's corners: inward, square, outward.
        {435, [] { return Draw(32, [](QPainter& p) {
             QPainterPath corner;
             corner.moveTo(4, 28);
             corner.lineTo(4, 14);
             // The circle is centred on the corner point (4, 4) with radius 10. From 270 degrees,
             // at (4, 14), it sweeps 90 anticlockwise to (14, 4) and so bites into the shape.
             corner.arcTo(QRectF(-6, -6, 20, 20), 270, 90);
             corner.lineTo(28, 4);
             p.setPen(QPen(kInk, 1.5));
             p.drawPath(corner);
         }); }},
        {436, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawPolyline(QPolygonF({QPointF(4, 28), QPointF(4, 4), QPointF(28, 4)}));
         }); }},
        {437, [] { return Draw(32, [](QPainter& p) {
             QPainterPath corner;
             corner.moveTo(4, 28);
             corner.lineTo(4, 14);
             // Here the centre is (14, 14), inside the shape, and the sweep is negative, thus
             // clockwise. The ends are the same two points as in the inward corner, but the arc
             // bulges outwards.
             corner.arcTo(QRectF(4, 4, 20, 20), 180, -90);
             corner.lineTo(28, 4);
             p.setPen(QPen(kInk, 1.5));
             p.drawPath(corner);
         }); }},
        // The mirror form: the four directions around the shape, and the
        // two flips.
        {238, [] { return Draw(48, [](QPainter& p) {
             LetterF(p, QPointF(24, 24), 12, {}, kBlue);
             Arrow(p, QPointF(24, 12), QPointF(24, 3));
             Arrow(p, QPointF(24, 36), QPointF(24, 45));
             Arrow(p, QPointF(12, 24), QPointF(3, 24));
             Arrow(p, QPointF(36, 24), QPointF(45, 24));
         }); }},
        {239, [] { return Draw(32, [](QPainter& p) {
             LetterF(p, QPointF(9, 16), 12, {}, kInk);
             // Both letters stand 7 pixels from the dashed axis at 16. Ink marks the original and
             // blue its mirror image.
             LetterF(p, QPointF(23, 16), 12, {.x = true}, kBlue);
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             p.drawLine(QPointF(16, 2), QPointF(16, 30));
         }); }},
        {240, [] { return Draw(32, [](QPainter& p) {
             LetterF(p, QPointF(16, 9), 12, {}, kInk);
             LetterF(p, QPointF(16, 23), 12, {.y = true}, kBlue);
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             p.drawLine(QPointF(2, 16), QPointF(30, 16));
         }); }},
        // The array copy form.
        {430, [] { return Draw(32, [](QPainter& p) { Squares(p, 3, 6, 10, QPointF(2, 2), kBlue); }); }},
        {432, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kBlue, 1));
             p.drawRect(QRectF(6, 6, 20, 20));
             Arrow(p, QPointF(6, 29), QPointF(26, 29));
             Arrow(p, QPointF(29, 26), QPointF(29, 6));
         }); }},
        {433, [] { return Draw(32, [](QPainter& p) {
             Squares(p, 2, 10, 18, QPointF(1, 1), kBlue);
             // Spans the gap between the squares, from the right edge at 11 to the next left edge
             // at 19.
             Arrow(p, QPointF(11, 6), QPointF(19, 6));
         }); }},
        {431, [] { return Draw(32, [](QPainter& p) {
             Squares(p, 2, 10, 18, QPointF(1, 1), kBlue);
             // Spans the whole step, from left edge 1 to left edge 19, so it covers a square and
             // the gap.
             Arrow(p, QPointF(1, 6), QPointF(19, 6));
         }); }},
        {427, [] { return Draw(32, [](QPainter& p) {
             for (int i = 0; i < 6; ++i) {
                 // Saved and restored on each pass, since the translation and rotation would
                 // otherwise add up from letter to letter.
                 p.save();
                 p.translate(16, 16);
                 // The whole coordinate system turns, so the letters turn with the circle;
                 // negative angles go anticlockwise.
                 p.rotate(-60.0 * i);
                 LetterF(p, QPointF(0, -10), 7, {}, i == 0 ? kInk : kBlue);
                 p.restore();
             }
         }); }},
        {434, [] { return Draw(32, [](QPainter& p) {
             for (int i = 0; i < 6; ++i) {
                 const double a = 3.14159265358979 / 3.0 * i;
                 // Only the position is computed, so the letters stay upright. The angle runs
                 // clockwise from the top: for i = 1 it is 60 degrees and the letter sits near
                 // (24.7, 11).
                 LetterF(p, QPointF(16 + 10 * std::sin(a), 16 - 10 * std::cos(a)), 7, {},
                         i == 0 ? kInk : kBlue);
             }
         }); }},
        {428, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kBlue, 1.4));
             // Starts at the top, where the ink line meets it, and runs 300 degrees clockwise,
             // leaving a gap of 60.
             p.drawArc(QRectF(4, 4, 24, 24), 90 * 16, -300 * 16);
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(16, 16), QPointF(16, 4));
         }); }},
        {429, [] { return Draw(32, [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(16, 16), QPointF(16, 4));
             // The end point lies 12 pixels from the centre at 30 degrees above horizontal, so the
             // two lines enclose the 60 degrees that the arc below sweeps.
             p.drawLine(QPointF(16, 16), QPointF(26.4, 10));
             p.setPen(QPen(kBlue, 1.4));
             p.drawArc(QRectF(8, 8, 16, 16), 90 * 16, -60 * 16);
         }); }},
        // The layer panels: a shown layer, a hidden layer, the lock overlay,
        // the lock, the eye, the layers' pictures and the panel's button.
        {414, [] { return Draw(16, [](QPainter& p) {
             // The eye goes on after the sheet, which would cover it otherwise.
             Sheet(p, QRectF(1, 5, 14, 9), true);
             Eye(p, QRectF(4, 6, 8, 6));
         }); }},
        {415, [] { return Draw(16, [](QPainter& p) { Sheet(p, QRectF(1, 5, 14, 9), false); }); }},
        {417, [] { return Draw(16, [](QPainter& p) { Lock(p, QRectF(9, 8, 6, 7)); }); }},
        {418, [] { return Draw(16, [](QPainter& p) { Lock(p, QRectF(3, 1, 10, 13)); }); }},
        {419, [] { return Draw(16, [](QPainter& p) { Eye(p, QRectF(1, 4, 14, 8)); }); }},
        {416, [] { return Draw(24, [](QPainter& p) { Layers(p, QRectF(2, 2, 20, 20)); }); }},
        {420, [] { return Draw(32, [](QPainter& p) { Layers(p, QRectF(2, 4, 28, 24)); }); }},
        // The bitmap tracing form's modes: four colour patches, and a
        // black and white half.
        {365, [] { return Draw(24, [](QPainter& p) {
             const QColor patches[4] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 80, 200),
                                        QColor(230, 190, 40)};
             // The remainder picks the column and the quotient the row, so patch 3 starts at (12,
             // 12). The patches fill 3 to 21, and the one pixel frame at 2.5 runs just outside
             // them.
             for (int i = 0; i < 4; ++i)
                 p.fillRect(QRectF(3 + (i % 2) * 9, 3 + (i / 2) * 9, 9, 9), patches[i]);
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
         }); }},
        {366, [] { return Draw(24, [](QPainter& p) {
             p.fillRect(QRectF(3, 3, 18, 18), Qt::white);
             QPainterPath dark;
             // The triangle covers the upper left half of the white square painted before it.
             dark.moveTo(3, 3);
             dark.lineTo(21, 3);
             dark.lineTo(3, 21);
             dark.closeSubpath();
             p.fillPath(dark, kInk);
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
         }); }},
        {423, [] { return Draw(16, [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.fillRect(QRectF(2, 3, 12, 3), kBlue);
             Layers(p, QRectF(4, 7, 8, 6));
         }); }},
    };
    return drawn;
}

} // namespace

QPixmap dz::forms::EditFormPicture(int id)
{
    // A resource bitmap wins, so adding one under a number replaces the painted picture.
    if (dz::util::HasResourceBitmap(id))
        return dz::util::LoadResourceBitmap(id);
    const auto& drawn = Drawn();
    const auto found = drawn.find(id);
    return found != drawn.end() ? found->second() : dz::forms::EditToolPicture(id);
}
