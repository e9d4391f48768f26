#pragma once
// What the form pictures share: their palette, an empty canvas, the round
// pen and a filled arrow head.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace picturekit {

inline const QColor kInk(40, 52, 72);          // outlines
inline const QColor kVector(29, 79, 160);      // drawn vectors
inline const QColor kAccent(224, 123, 0);      // tools, measures, highlights
inline const QColor kMaterial(214, 178, 122);  // the sheet of wood
inline const QColor kMaterialEdge(150, 112, 60);

inline QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

inline QPen Pen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A filled head of the size pointing at `tip` along the angle (radians).
inline void ArrowHead(QPainter& p, const QPointF& tip, double angle, const QColor& colour, double size)
{
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(size * std::cos(angle - 0.45), size * std::sin(angle - 0.45)));
    head.lineTo(tip - QPointF(size * std::cos(angle + 0.45), size * std::sin(angle + 0.45)));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
}

} // namespace picturekit
