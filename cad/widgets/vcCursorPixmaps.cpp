/*
 * Draws mouse cursors by code, without image files. MakeResourceCursor picks a branch by the
 * cursor id, paints a transparent 32 by 32 pixmap and returns it as a QCursor with its hot spot,
 * or nothing for an id it does not know; panning takes Qt's own hand. Most pictures join a cross
 * hair or an arrow, which does the pointing, with a small sign in the lower right quarter. The
 * sign functions that return a bool tell whether they know the id, and paint nothing if they do
 * not. Open outlines go through Stroke, which sets pen and brush itself.
 */
#include "cad/widgets/vcCursorPixmaps.h"

#include "cad/vcCursorIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int kSize = 32;
// The cross hair's centre, the snap cursors' hot spot.
constexpr int kCentre = 10;
// From the centre 10 the arms reach 1 and 19, which keeps them clear of the snap signs that start
// at 19.5.
constexpr int kArm = 9;

// Every stroke is drawn black over a white halo so that the cursor shows on
// any background.
void Stroke(QPainter& painter, const QPainterPath& path)
{
    // Signs hold open lines; a brush left by an earlier fill, such as FilledArrow's white, would
    // fill them.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
}

void CrossHair(QPainter& painter)
{
    QPainterPath path;
    path.moveTo(kCentre - kArm, kCentre);
    path.lineTo(kCentre + kArm, kCentre);
    path.moveTo(kCentre, kCentre - kArm);
    path.lineTo(kCentre, kCentre + kArm);
    Stroke(painter, path);
}

// The sign of what was snapped to, in the lower right quarter.
void Sign(QPainter& painter, int id)
{
    const QRectF box(19.5, 19.5, 10, 10);
    const QPointF c = box.center();
    QPainterPath path;
    switch (id) {
    case kCursorSnapVerticalGuide:
        // Dashes 1 long every 3, at 19.5, 22.5, 25.5 and 28.5, where the box ends the loop.
        for (double y = box.top(); y < box.bottom(); y += 3) {
            path.moveTo(c.x(), y);
            path.lineTo(c.x(), y + 1);
        }
        break;
    case kCursorSnapHorizontalGuide:
        for (double x = box.left(); x < box.right(); x += 3) {
            path.moveTo(x, c.y());
            path.lineTo(x + 1, c.y());
        }
        break;
    case kCursorSnapGuideCrossing:
        for (double t = 0; t < box.width(); t += 3) {
            path.moveTo(c.x(), box.top() + t);
            path.lineTo(c.x(), box.top() + t + 1);
            path.moveTo(box.left() + t, c.y());
            path.lineTo(box.left() + t + 1, c.y());
        }
        break;
    case kCursorSnapGridPoint:
        for (double x : {box.left(), c.x(), box.right()}) {
            for (double y : {box.top(), c.y(), box.bottom()}) {
                path.moveTo(x, y);
                path.lineTo(x, y);
            }
        }
        break;
    case kCursorSnapNode: path.addRect(box.adjusted(1, 1, -1, -1)); break;
    case kCursorSnapMidPoint:
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.right(), box.bottom());
        path.moveTo(c.x(), box.bottom() - 4);
        path.lineTo(c.x(), box.bottom());
        path.addRect(QRectF(c.x() - 2, box.top(), 4, 4));
        break;
    case kCursorSnapCentre:
        path.addEllipse(box);
        path.moveTo(c);
        path.lineTo(c);
        break;
    case kCursorSnapVerticalAlignment:
        path.moveTo(c.x(), box.top());
        path.lineTo(c.x(), box.bottom());
        path.moveTo(c.x() - 3, box.top() + 3);
        path.lineTo(c.x(), box.top());
        path.lineTo(c.x() + 3, box.top() + 3);
        break;
    case kCursorSnapHorizontalAlignment:
        path.moveTo(box.left(), c.y());
        path.lineTo(box.right(), c.y());
        path.moveTo(box.right() - 3, c.y() - 3);
        path.lineTo(box.right(), c.y());
        path.lineTo(box.right() - 3, c.y() + 3);
        break;
    case kCursorSnapAngle:
        path.moveTo(box.right(), box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.lineTo(box.right(), box.top());
        break;
    case kCursorSnapSpare:
        path.moveTo(box.topLeft());
        path.lineTo(box.bottomRight());
        path.moveTo(box.bottomLeft());
        path.lineTo(box.topRight());
        break;
    // An id without a sign leaves the path empty, and the cross hair stays alone.
    default: break;
    }
    Stroke(painter, path);
}

// The tip lies at 0.5, 0.5, and the cursors made with it take 0, 0 as their hot spot; moving the
// outline would part the two.
QPainterPath Arrow()
{
    QPainterPath path;
    path.moveTo(0.5, 0.5);
    path.lineTo(0.5, 16.5);
    path.lineTo(4.5, 12.5);
    path.lineTo(7.5, 18.5);
    path.lineTo(9.5, 17.5);
    path.lineTo(6.5, 11.5);
    path.lineTo(11.5, 11.5);
    path.closeSubpath();
    return path;
}

// Needs no halo: the black edge shows on light ground and the white inside on dark. Pen and brush
// stay set on the painter, so what is drawn next has to set its own.
void FilledArrow(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(Arrow());
}

// Four small arrows around a point: the transform mode's sign.
void FourWay(QPainter& painter, QPointF c)
{
    QPainterPath path;
    path.moveTo(c.x() - 6, c.y());
    path.lineTo(c.x() + 6, c.y());
    path.moveTo(c.x(), c.y() - 6);
    path.lineTo(c.x(), c.y() + 6);
    // One sign serves both axes: -1 gives the left and upper heads, 1 the right and lower ones.
    // The barbs start 2 behind the tip and 2 to its sides.
    for (int sx : {-1, 1}) {
        path.moveTo(c.x() + sx * 4, c.y() - 2);
        path.lineTo(c.x() + sx * 6, c.y());
        path.lineTo(c.x() + sx * 4, c.y() + 2);
        path.moveTo(c.x() - 2, c.y() + sx * 4);
        path.lineTo(c.x(), c.y() + sx * 6);
        path.lineTo(c.x() + 2, c.y() + sx * 4);
    }
    Stroke(painter, path);
}

void RotateSign(QPainter& painter, QPointF c)
{
    QPainterPath path;
    const QRectF circle(c.x() - 7, c.y() - 7, 14, 14);
    // Qt counts degrees anticlockwise from three o'clock: from 100 a sweep of 260 ends at 360,
    // which leaves the gap at the upper right. About the centre 16, 16 the arc ends at 23, 16.
    // Without arcMoveTo a line would run from 0, 0 to the arc.
    path.arcMoveTo(circle, 100);
    path.arcTo(circle, 100, 260);
    const QPointF tip = path.currentPosition();
    path.moveTo(tip.x() - 4, tip.y() - 1);
    path.lineTo(tip);
    path.lineTo(tip.x() + 1, tip.y() - 4);
    Stroke(painter, path);
}

// The shape a drawing tool draws, small, in the lower right quarter; the
// closing cursors add a small ring (the first node).
bool DrawingSign(QPainter& painter, int id)
{
    const QRectF box(18.5, 18.5, 11, 11);
    const QPointF c = box.center();
    QPainterPath path;
    switch (id) {
    case kCursorDrawRectangle: path.addRect(box.adjusted(0, 2, 0, -2)); break;
    case kCursorDrawEllipse: path.addEllipse(box.adjusted(0, 2, 0, -2)); break;
    case kCursorDrawCircle: path.addEllipse(box); break;
    case kCursorDrawPolygon:
    case kCursorDrawStar: {
        // The star alternates 5 outer and 5 inner corners, at radius 5.5 and 2.5; the polygon has
        // 6 at 5.5.
        const int corners = id == kCursorDrawPolygon ? 6 : 10;
        // Runs one past the last corner to come back to the first and close the outline.
        for (int i = 0; i <= corners; ++i) {
            // Starts at the top, at 90 degrees; the sine is subtracted since y grows downwards.
            // The first corner is 24, 18.5, and the star's next one, at 126 degrees, about 22.5,
            // 22.
            const double a = M_PI / 2 + 2 * M_PI * i / corners;
            const double r = (id == kCursorDrawStar && i % 2 == 1) ? 2.5 : 5.5;
            const QPointF p(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        break;
    }
    case kCursorPolyline:
    case kCursorClosePolyline:
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left() + 4, box.top());
        path.lineTo(box.right() - 3, box.bottom() - 3);
        path.lineTo(box.right(), box.top() + 2);
        break;
    case kCursorSmoothPolyline:
    case kCursorCloseSmoothPolyline:
        path.moveTo(box.left(), box.bottom());
        path.cubicTo(box.left() + 2, box.top() - 4, box.right() - 2, box.bottom() + 4, box.right(), box.top());
        break;
    default: return false;
    }
    // The ring surrounds the hot spot in the cross hair, away from the sign's own box.
    if (id == kCursorClosePolyline || id == kCursorCloseSmoothPolyline)
        path.addEllipse(QPointF(kCentre, kCentre), 4, 4);
    Stroke(painter, path);
    return true;
}

// The node tool's signs beside the arrow: a hollow node (the tool), a filled
// node (over a handle), a short curve through a node (over a span).
void NodeSign(QPainter& painter, int id)
{
    const QRectF node(19.5, 19.5, 6, 6);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(id == kCursorNodeHandle ? QBrush(Qt::black) : QBrush(Qt::white));
    if (id == kCursorNodeSpan) {
        QPainterPath curve;
        curve.moveTo(14.5, 29.5);
        curve.cubicTo(18.5, 18.5, 26.5, 26.5, 30.5, 15.5);
        Stroke(painter, curve);
        // Stroke has left the painter without a brush, so white is set again. The node comes after
        // the curve because it has to cover the stretch beneath it.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(20.5, 21.5, 4, 4));
        return;
    }
    painter.drawRect(node);
}

// The signs of the measuring and fillet cursors, in the lower right
// quarter: a ruler, a ruler on a node, a square corner, a rounded corner.
bool ToolSign(QPainter& painter, int id)
{
    const QRectF box(18.5, 18.5, 11, 11);
    QPainterPath path;
    switch (id) {
    case kCursorMeasure:
    case kCursorMeasureSnap:
        path.addRect(QRectF(box.left(), box.top() + 3, box.width(), 5));
        // Ticks at 20.5, 23.5 and 26.5; the next, 29.5, would fall on the ruler's edge and ends
        // the loop.
        for (double x = box.left() + 2; x < box.right(); x += 3) {
            path.moveTo(x, box.top() + 3);
            path.lineTo(x, box.top() + 5);
        }
        if (id == kCursorMeasureSnap)
            path.addRect(QRectF(kCentre - 3, kCentre - 3, 6, 6));
        break;
    case kCursorFillet:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.left(), box.bottom());
        path.lineTo(box.right(), box.bottom());
        break;
    case kCursorCanFillet:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.left(), box.bottom() - 6);
        // The control point is the square corner that kCursorFillet shows, 6 from both ends, so
        // the curve runs into the legs without a kink.
        path.quadTo(box.left(), box.bottom(), box.left() + 6, box.bottom());
        path.lineTo(box.right(), box.bottom());
        break;
    default: return false;
    }
    Stroke(painter, path);
    return true;
}

// Two arrow heads on a line: pointing at each other (closer) or apart
// (further), about the centre c, along x (horizontal) or y.
void Squeeze(QPainterPath& path, QPointF c, bool horizontal, bool closer, double half = 5.0)
{
    // Lets the shape be described once: along follows the arrows' line, across lies at right
    // angles to it, and for the vertical form x and y change places.
    const auto at = [&](double along, double across) {
        return horizontal ? QPointF(c.x() + along, c.y() + across) : QPointF(c.x() + across, c.y() + along);
    };
    for (int side : {-1, 1}) {
        path.moveTo(at(side * half, 0));
        path.lineTo(at(side * 1.5, 0));
        // Closer puts the tip 1.5 from the centre and its barbs behind it at 4. Further puts the
        // tip at the outer end: with half = 7 it lies at 7 and the barbs at 4.5. The sign of side
        // mirrors this about the centre.
        const double tip = closer ? side * 1.5 : side * half;
        const double back = closer ? side * 4.0 : side * (half - 2.5);
        path.moveTo(at(back, -2.5));
        path.lineTo(at(tip, 0));
        path.lineTo(at(back, 2.5));
    }
}

// The text tools' signs beside the arrow, in the lower right quarter: a
// letter T (the text tools), a bend of the arc up or down, the arc's radius,
// and the kerning of a character (one bar), a word (a gap between two bars)
// or a line (a bar across, the arrows up and down), closer or further.
bool TextSign(QPainter& painter, int id)
{
    const QRectF box(18.5, 18.5, 11, 11);
    const QPointF c = box.center();
    QPainterPath path;
    switch (id) {
    case kCursorText:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.top());
        path.moveTo(c.x(), box.top());
        path.lineTo(c.x(), box.bottom());
        break;
    case kCursorArcBendUp:
    case kCursorArcBendDown: {
        const bool up = id == kCursorArcBendUp;
        // A negative sweep runs clockwise: from 180 it passes over the top, from 0 under the
        // bottom. Both cases draw half of the ellipse, bulging the way the arrow points, and the
        // box is moved to suit the half in use.
        const QRectF arc(box.left(), up ? c.y() - 2 : box.top() - 5, box.width(), 12);
        path.arcMoveTo(arc, up ? 180 : 0);
        path.arcTo(arc, up ? 180 : 0, -180);
        path.moveTo(c.x(), up ? c.y() + 3 : c.y() - 4);
        path.lineTo(c.x(), up ? box.top() - 2 : box.bottom() + 1);
        path.moveTo(c.x() - 2.5, up ? box.top() + 0.5 : box.bottom() - 1.5);
        path.lineTo(c.x(), up ? box.top() - 2 : box.bottom() + 1);
        path.lineTo(c.x() + 2.5, up ? box.top() + 0.5 : box.bottom() - 1.5);
        break;
    }
    case kCursorArcRadius: {
        // Of this wide ellipse the top part is drawn, from 150 down to 30 degrees. Its highest
        // point is box.top() + 2, where the upper arrow head touches it.
        const QRectF arc(box.left() - 4, box.top() + 2, box.width() + 8, 16);
        path.arcMoveTo(arc, 150);
        path.arcTo(arc, 150, -120);
        path.moveTo(c.x(), box.top() + 2);
        path.lineTo(c.x(), box.bottom());
        path.moveTo(c.x() - 2.5, box.top() + 4.5);
        path.lineTo(c.x(), box.top() + 2);
        path.lineTo(c.x() + 2.5, box.top() + 4.5);
        path.moveTo(c.x() - 2.5, box.bottom() - 2.5);
        path.lineTo(c.x(), box.bottom());
        path.lineTo(c.x() + 2.5, box.bottom() - 2.5);
        break;
    }
    case kCursorKernCharacterCloser:
    case kCursorKernCharacterFurther:
        path.moveTo(c.x(), box.top());
        path.lineTo(c.x(), box.bottom());
        Squeeze(path, c, true, id == kCursorKernCharacterCloser, 7.0);
        break;
    case kCursorKernWordCloser:
    case kCursorKernWordFurther:
        // The bars are broken: 4 at the top and 4 at the bottom of a height of 11 leave a gap of 3
        // for the arrows' line.
        for (double x : {c.x() - 4.0, c.x() + 4.0}) {
            path.moveTo(x, box.top());
            path.lineTo(x, box.top() + 4);
            path.moveTo(x, box.bottom() - 4);
            path.lineTo(x, box.bottom());
        }
        Squeeze(path, c, true, id == kCursorKernWordCloser, 7.0);
        break;
    case kCursorKernLineCloser:
    case kCursorKernLineFurther:
        path.moveTo(box.left(), c.y());
        path.lineTo(box.right(), c.y());
        Squeeze(path, c, false, id == kCursorKernLineCloser, 7.0);
        break;
    default: return false;
    }
    Stroke(painter, path);
    return true;
}

// The holding-tab tool's signs: a stretch of curve with a tab on it;
// over a tab the tab is filled, over a curve a plus offers a new one.
bool TabSign(QPainter& painter, int id)
{
    if (id != kCursorTabElsewhere && id != kCursorTabOnTab && id != kCursorTabOnCurve)
        return false;
    QPainterPath curve;
    curve.moveTo(15.5, 27.5);
    curve.lineTo(30.5, 27.5);
    Stroke(painter, curve);
    // Set after Stroke, which takes the brush away. The tab stands on the curve, with its lower
    // edge at 27.5.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(id == kCursorTabOnTab ? QBrush(Qt::black) : QBrush(Qt::white));
    painter.drawRect(QRectF(20.5, 24.5, 5, 3));
    if (id == kCursorTabOnCurve) {
        QPainterPath plus;
        plus.moveTo(23, 15.5);
        plus.lineTo(23, 21.5);
        plus.moveTo(20, 18.5);
        plus.lineTo(26, 18.5);
        Stroke(painter, plus);
    }
    return true;
}

// The zoom tool: a magnifying glass whose lens centre is the hot spot.
void Magnifier(QPainter& painter)
{
    QPainterPath lens;
    lens.addEllipse(QPointF(kCentre, kCentre), 7, 7);
    lens.moveTo(kCentre - 3, kCentre);
    lens.lineTo(kCentre + 3, kCentre);
    lens.moveTo(kCentre, kCentre - 3);
    lens.lineTo(kCentre, kCentre + 3);
    Stroke(painter, lens);
    painter.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap));
    // At 45 degrees the rim of radius 7 lies at about 14.95 in x and y, so the handle from 15.5 to
    // 22 starts just outside the lens.
    painter.drawLine(QPointF(kCentre + 5.5, kCentre + 5.5), QPointF(kCentre + 12, kCentre + 12));
}

} // namespace

std::optional<QCursor> dz::cad::MakeResourceCursor(int id)
{
    if (id == kCursorPan)
        return QCursor(Qt::OpenHandCursor);
    if (id == kCursorMeasure || id == kCursorMeasureSnap || id == kCursorFillet || id == kCursorCanFillet) {
        QPixmap pixmap(kSize, kSize);
        // The pixels of a new QPixmap are undefined, so they have to be cleared before the painter
        // adds to them.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        CrossHair(painter);
        ToolSign(painter, id);
        painter.end();
        return QCursor(pixmap, kCentre, kCentre);
    }
    if (id == kCursorZoom) {
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Magnifier(painter);
        painter.end();
        return QCursor(pixmap, kCentre, kCentre);
    }
    {
        // The arrow with a sign of the text or tab tool beside it.
        QPixmap pixmap(kSize, kSize);
        // Tried for each id that gets this far; if neither sign function knows it, this pixmap is
        // dropped and the tests below go on.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        FilledArrow(painter);
        const bool withSign = TextSign(painter, id) || TabSign(painter, id);
        painter.end();
        if (withSign)
            return QCursor(pixmap, 0, 0);
    }
    if (id == kCursorNodeEdit || id == kCursorNodeHandle || id == kCursorNodeSpan) {
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        FilledArrow(painter);
        NodeSign(painter, id);
        painter.end();
        return QCursor(pixmap, 0, 0);
    }
    // Relies on the snap ids being consecutive up to kCursorSnapSpare; a snap id outside this
    // range would not be taken for one.
    const bool snap = id >= kCursorSnapVerticalGuide && id <= kCursorSnapSpare;
    if (id == kCursorSmoothPolyline || id == kCursorPolyline || id == kCursorClosePolyline ||
        id == kCursorCloseSmoothPolyline || id == kCursorDrawRectangle || id == kCursorDrawEllipse ||
        id == kCursorDrawCircle || id == kCursorDrawPolygon || id == kCursorDrawStar) {
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        CrossHair(painter);
        // The result can be ignored, as the condition lists the ids DrawingSign has a case for. A
        // new id has to go into both: in the condition alone it gives a bare cross hair, in
        // DrawingSign alone no cursor.
        DrawingSign(painter, id);
        painter.end();
        return QCursor(pixmap, kCentre, kCentre);
    }
    // What passes is a snap id, rotate or transform, so the end of the function can draw transform
    // without testing for it.
    if (!snap && id != kCursorRotate && id != kCursorTransform)
        return std::nullopt;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (snap) {
        CrossHair(painter);
        if (id != kCursorSnapNothing)
            Sign(painter, id);
        painter.end();
        return QCursor(pixmap, kCentre, kCentre);
    }
    if (id == kCursorRotate) {
        // The arc turns about the middle of the pixmap, 16, 16, which is also the hot spot.
        RotateSign(painter, QPointF(kSize / 2.0, kSize / 2.0));
        painter.end();
        return QCursor(pixmap, kSize / 2, kSize / 2);
    }
    FilledArrow(painter);
    FourWay(painter, QPointF(22.5, 22.5));
    painter.end();
    return QCursor(pixmap, 0, 0);
}
