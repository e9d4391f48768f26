/*
 * Draws the small tool pictures with QPainter at run time. EditToolPicture picks by id: the two
 * offset sides go to Side, the four span kinds to Span, and other ids give a null pixmap. Both
 * start from Canvas and keep no state between calls.
 */
#include "forms/edit/widgets/uiEditToolPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 200);

constexpr int kSidePicture = 32;
constexpr int kSpanPicture = 24;

QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A rounded square with its offset outside or inside, dashed in blue.
QPixmap Side(bool outside)
{
    QPixmap pixmap = Canvas(kSidePicture);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF source = outside ? QRectF(9, 9, 14, 14) : QRectF(4, 4, 24, 24);
    // The offset lies 6 pixels from the source either way: 9 - 3 outside, 10 - 4 inside.
    const QRectF offset = outside ? QRectF(3, 3, 26, 26) : QRectF(10, 10, 12, 12);
    p.setPen(QPen(kInk, 1.5));
    p.drawRect(source);
    p.setPen(QPen(kBlue, 1.5, Qt::DashLine));
    p.drawRoundedRect(offset, outside ? 6 : 1, outside ? 6 : 1);
    return pixmap;
}

QPixmap Span(int id)
{
    QPixmap pixmap = Canvas(kSpanPicture);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    switch (id) {
    case 373:
        path.moveTo(3, 20);
        path.lineTo(21, 4);
        break;
    case 374:
        path.moveTo(3, 20);
        path.cubicTo(6, 0, 18, 24, 21, 4);
        break;
    // The ellipse is centred on (12, 20); the negative sweep runs from (3, 20) over the top at
    // (12, 6) to (21, 20).
    case 375: path.arcMoveTo(QRectF(3, 6, 18, 28), 180); path.arcTo(QRectF(3, 6, 18, 28), 180, -180); break;
    default:
        path.moveTo(3, 20);
        path.lineTo(8, 5);
        path.lineTo(20, 7);
        path.lineTo(17, 19);
        path.closeSubpath();
        break;
    }
    p.setPen(QPen(kBlue, 2));
    p.drawPath(path);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    // On the closed outline both ends are (3, 20), so the two handles coincide.
    for (const QPointF end : {path.pointAtPercent(0), path.pointAtPercent(1)})
        p.drawRect(QRectF(end.x() - 1.5, end.y() - 1.5, 3, 3));
    return pixmap;
}

} // namespace

QPixmap dz::forms::EditToolPicture(int id)
{
    switch (id) {
    case 181: return Side(true);
    case 182: return Side(false);
    case 373:
    case 374:
    case 375:
    case 376: return Span(id);
    default: return QPixmap();
    }
}
