/*
 * Turns a contour or shape into points and a bounding box when it is set, and draws those points
 * scaled into the button at each paint. The setters replace points and box together, so the source
 * object is not needed once the call returns. Painting lets the push button draw itself first and
 * puts the outline on top.
 */
#include "machining/widgets/mcDrawVectorButton.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "util/MetricUnits.h"

#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

using namespace dz::util;

namespace {

QColor ToColor(utColourRef colour)
{
    // Red sits in the lowest byte: 0x0000FF gives pure red.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace

mcDrawVectorButton::mcDrawVectorButton(QWidget* parent) : QPushButton(parent) {}

double mcDrawVectorButton::Tolerance()
{
    return IsMetricUnits() ? kMetricTolerance : kInchTolerance;
}

void mcDrawVectorButton::Clear()
{
    points_.clear();
    box_.SetInvalid();
    update();
}

void mcDrawVectorButton::SetContour(const vdContour* contour)
{
    points_.clear();
    box_.SetInvalid();
    if (contour != nullptr)
        contour->Flatten(points_, Tolerance());
    for (const gePoint2& p : points_)
        box_.Merge(p);
    update();
}

void mcDrawVectorButton::SetShape(const veContourData* shape)
{
    points_.clear();
    box_.SetInvalid();
    // A failed read may have left some points behind; without them nothing is drawn.
    if (shape != nullptr && !shape->GetPoints(points_, Tolerance()))
        points_.clear();
    for (const gePoint2& p : points_)
        box_.Merge(p);
    update();
}

void mcDrawVectorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    DrawItem(painter, rect());
}

void mcDrawVectorButton::DrawItem(QPainter& painter, const QRect& item) const
{
    if (points_.empty() || box_.IsInvalid())
        return;
    const QRect area = item.adjusted(1, 1, -1, -1);
    const double width = area.width();
    const double height = area.height();
    double boxWidth = box_.maxX - box_.minX;
    // The points cover one side of the axis, so the mirrored drawing needs twice their width.
    if (mirror)
        boxWidth *= 2.0;
    const double boxHeight = box_.maxY - box_.minY;
    // A side without extent sets no limit, and when neither has one the scale becomes 1. A
    // mirrored outline 10 wide and 40 high in an area of 68 by 118 gets min(2.95, 3.4) = 2.95.
    double scale = std::min(boxHeight > 0.0 ? height / boxHeight : 1e300, boxWidth > 0.0 ? width / boxWidth : 1e300);
    if (!(scale < 1e299))
        scale = 1.0;
    const double x0 = mirror ? std::trunc((area.left() + area.right()) / 2.0) : area.left();
    const double y0 = centreVertically ? std::trunc((height - boxHeight * scale) / 2.0) : 0.0;
    const int rows = area.height();
    // Rows count from the drawing rectangle's top.
    painter.save();
    painter.translate(0, area.top());
    // Drawn first so that the outline covers it. Rows are flipped in DrawOutline, so y0 + 1 moves
    // the shadow up.
    if (shadow)
        DrawOutline(painter, x0 + 1, y0 + 1, scale, rows, false, shadowColour);
    DrawOutline(painter, x0, y0, scale, rows, false, lineColour);
    if (mirror)
        DrawOutline(painter, x0, y0, scale, rows, true, lineColour);
    painter.restore();
}

void mcDrawVectorButton::DrawOutline(QPainter& painter, double x0, double y0, double scale, int height, bool mirrored,
                                     utColourRef colour) const
{
    if (points_.size() < 2)
        return;
    painter.save();
    painter.setPen(QPen(ToColor(colour), 1));
    QPolygon line;
    for (const gePoint2& p : points_) {
        const double x = mirrored ? -p.x : p.x;
        // Rows grow downwards and y upwards: with 118 rows and y0 = 0, a y of 0 lands on row 117,
        // the lowest.
        line << QPoint(static_cast<int>(std::trunc(x0 + scale * x + 0.5)),
                       height - static_cast<int>(std::trunc(y0 + scale * p.y + 0.5)) - 1);
    }
    painter.drawPolyline(line);
    painter.restore();
}
