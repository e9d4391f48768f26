// The rotary output dialog's pictures: the flat job's axis that the
// post-processor winds onto the cylinder (a sheet with the axis beside the
// cylinder that the A axis turns), the cylinder's diameter, and Z zero on
// the cylinder's surface or on its axis. Drawn in the colours of the other
// form pictures.

#include "RotaryDialogPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kInk(40, 52, 72);
const QColor kAccent(224, 123, 0);
const QColor kRed(192, 57, 43);
const QColor kMaterial(214, 178, 122);
const QColor kMaterialEdge(150, 112, 60);

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QPen Pen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Head(QPainter& p, const QPointF& tip, double angle, const QColor& colour)
{
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(5 * std::cos(angle - 0.45), 5 * std::sin(angle - 0.45)));
    head.lineTo(tip - QPointF(5 * std::cos(angle + 0.45), 5 * std::sin(angle + 0.45)));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& colour)
{
    p.setPen(Pen(colour, 1.6));
    p.drawLine(from, to);
    Head(p, to, std::atan2(to.y() - from.y(), to.x() - from.x()), colour);
}

void Letter(QPainter& p, const QRectF& box, const QString& text, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// The flat job seen from above with the wound axis marked.
void Sheet(QPainter& p, const QRectF& sheet, bool alongX)
{
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(kMaterial);
    p.drawRect(sheet);
    p.setBrush(Qt::NoBrush);
    const QPointF centre = sheet.center();
    if (alongX) {
        Arrow(p, QPointF(sheet.left() + 5, centre.y()), QPointF(sheet.right() - 4, centre.y()), kAccent);
        Letter(p, QRectF(centre.x() - 8, sheet.top() + 1, 16, 12), QStringLiteral("X"), kInk);
    } else {
        Arrow(p, QPointF(centre.x(), sheet.bottom() - 4), QPointF(centre.x(), sheet.top() + 4), kAccent);
        Letter(p, QRectF(sheet.left() + 1, centre.y() - 6, 14, 12), QStringLiteral("Y"), kInk);
    }
}

// A shaded cylinder, lying (axis across the picture) or standing.
void Cylinder(QPainter& p, const QRectF& body, bool lying)
{
    const double cap = lying ? 10 : 8;
    QLinearGradient shade = lying ? QLinearGradient(0, body.top(), 0, body.bottom())
                                  : QLinearGradient(body.left(), 0, body.right(), 0);
    shade.setColorAt(0, kMaterial.lighter(118));
    shade.setColorAt(1, kMaterial.darker(135));
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(shade);
    if (lying) {
        p.drawRect(body);
        p.setBrush(kMaterial.darker(108));
        p.drawEllipse(QRectF(body.right() - cap / 2, body.top(), cap, body.height()));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(body.left() - cap / 2, body.top(), cap, body.height()), 90 * 16, 180 * 16);
    } else {
        p.drawRect(body);
        p.setBrush(kMaterial.darker(108));
        p.drawEllipse(QRectF(body.left(), body.top() - cap / 2, body.width(), cap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(body.left(), body.bottom() - cap / 2, body.width(), cap), 180 * 16, 180 * 16);
    }
}

// The wound axis: the sheet's axis becomes the turn of A around the
// cylinder (X wound: the cylinder stands along Y; Y wound: it lies along X).
QImage WoundAxis(bool alongX)
{
    QImage image = Canvas(112, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Sheet(p, QRectF(3, 14, 36, 36), alongX);
    Arrow(p, QPointF(44, 32), QPointF(56, 32), kInk);
    if (alongX) {
        const QRectF body(70, 10, 24, 46);
        Cylinder(p, body, false);
        // The turn around the standing cylinder, in front of it.
        p.setPen(Pen(kAccent, 1.6));
        const QRectF girth(body.left() - 5, body.center().y() - 5, body.width() + 10, 12);
        p.drawArc(girth, 200 * 16, 140 * 16);
        Head(p, QPointF(girth.right() - 1, girth.center().y() + 2), -1.2, kAccent);
        Letter(p, QRectF(96, 26, 14, 12), QStringLiteral("A"), kInk);
    } else {
        const QRectF body(62, 18, 40, 28);
        Cylinder(p, body, true);
        // The turn around the lying cylinder, in front of it.
        p.setPen(Pen(kAccent, 1.6));
        const QRectF girth(body.center().x() - 6, body.top() - 5, 12, body.height() + 10);
        p.drawArc(girth, 110 * 16, 140 * 16);
        Head(p, QPointF(girth.center().x() + 2, girth.bottom() - 1), 0.35, kAccent);
        Letter(p, QRectF(76, 2, 14, 12), QStringLiteral("A"), kInk);
    }
    return image;
}

// The cylinder's end with its diameter d.
QImage Diameter()
{
    QImage image = Canvas(56, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF end(8, 4, 40, 40);
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(kMaterial);
    p.drawEllipse(end);
    p.setBrush(Qt::NoBrush);
    const double y = end.center().y();
    Arrow(p, QPointF(end.center().x(), y), QPointF(end.right() - 1, y), kAccent);
    Arrow(p, QPointF(end.center().x(), y), QPointF(end.left() + 1, y), kAccent);
    Letter(p, QRectF(end.center().x() - 7, y - 15, 14, 12), QStringLiteral("d"), kInk);
    return image;
}

// Z zero on the cylinder: a dashed line on its top or through its axis,
// with the tool above it.
QImage ZZero(bool onSurface)
{
    QImage image = Canvas(52, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF end(6, 12, 34, 34);
    p.setPen(Pen(kMaterialEdge, 1.2));
    p.setBrush(kMaterial);
    p.drawEllipse(end);
    p.setBrush(Qt::NoBrush);
    // The tool's point touching the top.
    QPainterPath tool;
    tool.moveTo(end.center().x(), end.top());
    tool.lineTo(end.center().x() - 4, end.top() - 7);
    tool.lineTo(end.center().x() - 4, 1);
    tool.lineTo(end.center().x() + 4, 1);
    tool.lineTo(end.center().x() + 4, end.top() - 7);
    tool.closeSubpath();
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(QColor(176, 184, 196));
    p.drawPath(tool);
    p.setBrush(Qt::NoBrush);
    const double y = onSurface ? end.top() : end.center().y();
    QPen zero(kRed, 1.4);
    zero.setDashPattern({2.0, 1.5});
    p.setPen(zero);
    p.drawLine(QPointF(1, y), QPointF(44, y));
    Letter(p, QRectF(42, y - 6, 10, 12), QStringLiteral("0"), kRed);
    return image;
}

} // namespace

std::map<int, QImage> RotaryDialogPictures()
{
    return {
        {495, Diameter()},
        {496, ZZero(true)},
        {497, WoundAxis(true)},
        {498, WoundAxis(false)},
        {499, ZZero(false)},
    };
}
