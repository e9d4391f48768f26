// The simulation form's state pictures (24 x 20) and the measure form's
// read-out pictures (16 x 16), in the colours of the other form pictures:
// ink outlines, blue vectors, orange tools and highlights, wood material.

#include "FormStatePictures.h"

#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

using namespace picturekit;

const QColor kGroove(110, 70, 35);
const QColor kInlay(255, 204, 0);
const QColor kGrey(165, 165, 165);

using Draw = std::function<void(QPainter&)>;

QImage Picture(int width, int height, const Draw& draw)
{
    QImage image = Canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

void Head(QPainter& p, const QPointF& tip, double angle, const QColor& c, double size = 3.2)
{
    ArrowHead(p, tip, angle, c, size);
}

// ---- Simulation form --------------------------------------------------------

// A board of material seen from above, grained when `grain`.
void Board(QPainter& p, bool grain)
{
    const QRectF board(1.5, 3.5, 21, 14);
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.setBrush(kMaterial);
    p.drawRoundedRect(board, 2, 2);
    p.setBrush(Qt::NoBrush);
    if (!grain)
        return;
    p.setPen(Pen(kMaterialEdge.lighter(115), 0.8));
    for (double y : {6.5, 10.0, 13.5}) {
        QPainterPath line;
        line.moveTo(3, y);
        line.cubicTo(8, y - 2, 14, y + 2, 21, y - 0.5);
        p.drawPath(line);
    }
}

// A carved groove across the board, filled with the inlay colour when asked.
void Groove(QPainter& p, bool inlay)
{
    QPainterPath groove;
    groove.moveTo(4, 13);
    groove.cubicTo(8, 4, 14, 17, 20, 7);
    p.setPen(Pen(inlay ? kInlay.darker(130) : kGroove, 3.6));
    p.drawPath(groove);
    p.setPen(Pen(inlay ? kInlay : kGroove.lighter(130), 2.0));
    p.drawPath(groove);
}

// A small V-bit from the side, its tip at the point.
void Bit(QPainter& p, const QPointF& tip, bool outlineOnly)
{
    QPainterPath bit;
    bit.moveTo(tip);
    bit.lineTo(tip + QPointF(-3, -5));
    bit.lineTo(tip + QPointF(-3, -10));
    bit.lineTo(tip + QPointF(3, -10));
    bit.lineTo(tip + QPointF(3, -5));
    bit.closeSubpath();
    if (outlineOnly) {
        QPen dashed(kGrey, 0.9);
        dashed.setDashPattern({1.5, 1.5});
        p.setPen(dashed);
        p.drawPath(bit);
        return;
    }
    QLinearGradient steel(tip.x() - 3, 0, tip.x() + 3, 0);
    steel.setColorAt(0, QColor(120, 130, 145));
    steel.setColorAt(0.5, QColor(235, 238, 242));
    steel.setColorAt(1, QColor(110, 118, 130));
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(steel);
    p.drawPath(bit);
    p.setBrush(Qt::NoBrush);
}

std::map<int, QImage> Simulation()
{
    std::map<int, QImage> pictures;
    // Inlay colour not used / used.
    pictures[188] = Picture(24, 20, [](QPainter& p) { Board(p, false); Groove(p, false); });
    pictures[189] = Picture(24, 20, [](QPainter& p) { Board(p, false); Groove(p, true); });
    // Animated: the cutter on its way, with the part still to cut dotted.
    pictures[190] = Picture(24, 20, [](QPainter& p) {
        Board(p, false);
        QPainterPath done;
        done.moveTo(3, 14);
        done.lineTo(12, 14);
        p.setPen(Pen(kGroove, 2.4));
        p.drawPath(done);
        QPen ahead(kAccent, 1.2);
        ahead.setDashPattern({1.5, 2.0});
        p.setPen(ahead);
        p.drawLine(QPointF(14, 14), QPointF(21, 14));
        Head(p, QPointF(22.5, 14), 0.0, kAccent);
        Bit(p, QPointF(12, 14), false);
    });
    // Not animated: the finished cut at once.
    pictures[194] = Picture(24, 20, [](QPainter& p) {
        Board(p, false);
        p.setPen(Pen(kGroove, 2.4));
        p.drawLine(QPointF(3, 14), QPointF(21, 14));
    });
    // A texture chosen / the plain colour.
    pictures[191] = Picture(24, 20, [](QPainter& p) { Board(p, true); });
    pictures[195] = Picture(24, 20, [](QPainter& p) {
        const QRectF swatch(1.5, 3.5, 21, 14);
        p.setPen(Pen(kInk, 1.0));
        p.setBrush(kInlay);
        p.drawRoundedRect(swatch, 2, 2);
    });
    // The tool drawn while animating / not drawn.
    pictures[192] = Picture(24, 20, [](QPainter& p) {
        Board(p, false);
        Bit(p, QPointF(12, 15), false);
    });
    pictures[193] = Picture(24, 20, [](QPainter& p) {
        Board(p, false);
        Bit(p, QPointF(12, 15), true);
    });
    return pictures;
}

// ---- Measure form -------------------------------------------------------------

void Cross(QPainter& p, const QPointF& c, const QColor& colour)
{
    p.setPen(Pen(colour, 1.2));
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

void Label(QPainter& p, const QRectF& r, const QString& text, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// A double-headed measure from a to b.
void Measure(QPainter& p, const QPointF& a, const QPointF& b, const QColor& colour)
{
    p.setPen(Pen(colour, 1.2));
    p.drawLine(a, b);
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    Head(p, b, angle, colour, 3.5);
    Head(p, a, angle + M_PI, colour, 3.5);
}

std::map<int, QImage> Measure()
{
    std::map<int, QImage> pictures;
    // The first point: a cross with its number.
    pictures[367] = Picture(16, 16, [](QPainter& p) {
        Cross(p, QPointF(6, 9), kVector);
        Label(p, QRectF(9, 0, 7, 8), QStringLiteral("1"), kAccent);
    });
    // The cursor's place: the arrow over a cross.
    pictures[368] = Picture(16, 16, [](QPainter& p) {
        Cross(p, QPointF(10, 10), kVector);
        QPainterPath arrow;
        arrow.moveTo(1.5, 1.5);
        arrow.lineTo(1.5, 11.5);
        arrow.lineTo(4.2, 9);
        arrow.lineTo(6.2, 13);
        arrow.lineTo(7.6, 12.3);
        arrow.lineTo(5.7, 8.4);
        arrow.lineTo(9, 8.4);
        arrow.closeSubpath();
        p.setPen(Pen(kInk, 0.9));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
    });
    // The distance between the two points.
    pictures[369] = Picture(16, 16, [](QPainter& p) {
        Measure(p, QPointF(2.5, 13.5), QPointF(13.5, 2.5), kAccent);
    });
    // The angle of the line from the first point.
    pictures[370] = Picture(16, 16, [](QPainter& p) {
        p.setPen(Pen(kVector, 1.3));
        p.drawLine(QPointF(2, 14), QPointF(15, 14));
        p.drawLine(QPointF(2, 14), QPointF(12, 3));
        p.setPen(Pen(kAccent, 1.2));
        p.drawArc(QRectF(-5, 7, 14, 14), 0, 48 * 16);
    });
    // The distances along X and along Y.
    pictures[371] = Picture(16, 16, [](QPainter& p) {
        Measure(p, QPointF(1.5, 11.5), QPointF(14.5, 11.5), kAccent);
        Label(p, QRectF(0, 0, 16, 9), QStringLiteral("X"), kVector);
    });
    pictures[372] = Picture(16, 16, [](QPainter& p) {
        Measure(p, QPointF(4.5, 1.5), QPointF(4.5, 14.5), kAccent);
        Label(p, QRectF(7, 3, 9, 10), QStringLiteral("Y"), kVector);
    });
    return pictures;
}

} // namespace

std::map<int, QImage> SimulationStatePictures()
{
    return Simulation();
}

std::map<int, QImage> MeasureReadoutPictures()
{
    return Measure();
}
