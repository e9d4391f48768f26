/*
 * Draws a ruler beside the 2D view and turns mouse positions on it into the view's client
 * coordinates. Each paint takes the view's current metrics, draws edges, ticks and labels into an
 * off-screen picture, inverts the marker band on top and copies the exposed parts to the screen.
 * Marker changes only store a rectangle and schedule a repaint. Left presses go to the view's hit
 * test; while the view holds the mouse capture, moves and left releases are forwarded to it
 * instead.
 */
#include "cad/widgets/vcRulerBar.h"

#include "cad/widgets/vcCadView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Tick lengths as shares of the ruler's thickness.
constexpr int kMajorDivisor = 3;
constexpr int kMinorDivisor = 5;
// The labels' distance from the ruler's inner edge.
constexpr int kLabelLift = 7;

QColor ButtonFace(const QWidget& w)
{
    return w.palette().color(QPalette::Button);
}

} // namespace

vcRulerBar::vcRulerBar(vcCadView* view, bool horizontal, QWidget* parent) : QWidget(parent), view_(view)
{
    // Qt no longer clears the widget before painting, so each exposed pixel must be painted here;
    // PaintScale's opening fill sees to that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    SetOrientation(horizontal);
}

void vcRulerBar::SetOrientation(bool horizontal)
{
    horizontal_ = horizontal;
    setObjectName(horizontal ? QStringLiteral("vcRulerBarTop") : QStringLiteral("vcRulerBarLeft"));
    // A serif face as fontconfig resolves the generic name.
    font_ = QFont(QStringLiteral("serif"));
    font_.setStyleHint(QFont::Serif);
    font_.setPixelSize(kLabelPixels);
    font_.setWeight(QFont::Normal);
}

vcRulerMetrics vcRulerBar::Metrics() const
{
    if (view_ == nullptr)
        return {};
    return horizontal_ ? view_->GetHorzRulerMetrics(rect()) : view_->GetVertRulerMetrics(rect());
}

QRect vcRulerBar::ScaleArea() const
{
    // The ruler without its border towards the drawing, less its edge.
    const QRect ruler = horizontal_ ? QRect(0, 0, width(), kThickness) : QRect(0, 0, kThickness, height());
    // A top ruler 200 pixels wide gives x 2 to 197 and y 2 to 22, an area of 196 by 21.
    return ruler.adjusted(kEdge, kEdge, -kEdge, -kEdge);
}

// On the top ruler, pixel (12, 5) becomes client (10, -22); the negative coordinate across shows
// that the point lies before the drawing area.
QPoint vcRulerBar::ToClient(const QPoint& p) const
{
    // The ruler starts kGap pixels before the drawing area and lies
    // kThickness + kGap pixels before it across.
    if (horizontal_)
        return {p.x() - kGap, p.y() - (kThickness + kGap)};
    return {p.x() - (kThickness + kGap), p.y() - kGap};
}

int vcRulerBar::ToRuler(int clientPosition) const
{
    return clientPosition + kGap;
}

void vcRulerBar::PaintScale(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, ButtonFace(*this));
    // A sunken edge: dark above and left, light below and right.
    const QRect ruler = horizontal_ ? QRect(0, 0, width(), kThickness) : QRect(0, 0, kThickness, height());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(ruler.topLeft(), ruler.topRight());
    painter.drawLine(ruler.topLeft(), ruler.bottomLeft());
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(ruler.topLeft() + QPoint(1, 1), ruler.topRight() + QPoint(-1, 1));
    painter.drawLine(ruler.topLeft() + QPoint(1, 1), ruler.bottomLeft() + QPoint(1, -1));
    // Light goes last because its lines share the bottom-left and top-right corner pixels with the
    // Dark ones.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(ruler.bottomLeft(), ruler.bottomRight());
    painter.drawLine(ruler.topRight(), ruler.bottomRight());
    // The border towards the drawing area.
    painter.setPen(palette().color(QPalette::Shadow));
    if (horizontal_)
        painter.drawLine(0, kThickness, width(), kThickness);
    else
        painter.drawLine(kThickness, 0, kThickness, height());
    painter.setPen(palette().color(QPalette::Mid));
    if (horizontal_)
        painter.drawLine(0, kThickness + 1, width(), kThickness + 1);
    else
        painter.drawLine(kThickness + 1, 0, kThickness + 1, height());

    const QRect area = ScaleArea();
    const vcRulerMetrics metrics = Metrics();
    // The edges are already drawn, so a ruler without room or metrics still shows as a blank bar.
    if (area.isEmpty() || metrics.pixels <= 0)
        return;
    painter.save();
    painter.setClipRect(area);
    painter.setFont(font_);
    painter.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm(font_);
    const int thickness = horizontal_ ? area.height() : area.width();
    for (const vcRulerTick& tick : dz::cad::RulerTicks(metrics)) {
        if (tick.position < 0.0)
            continue;
        const int along = static_cast<int>(std::lround(tick.position));
        // In an area 21 pixels thick a major tick gets 21 / 3 = 7 and a minor one 21 / 5 = 4.
        const int length = thickness / (tick.major ? kMajorDivisor : kMinorDivisor);
        if (horizontal_) {
            const int x = ToRuler(along);
            painter.drawLine(x, area.bottom() - length, x, area.bottom());
            if (tick.labelled) {
                const int w = fm.horizontalAdvance(tick.label);
                // Centres the label on its tick: x = 50 and w = 15 give 42. Rounding down also
                // holds for labels that start left of zero, which the clip then cuts.
                const int left = static_cast<int>(std::floor(x - w / 2.0));
                // drawText takes the baseline, so the ascent is added to the top of the text box,
                // whose lower end sits kLabelLift pixels above the area's inner edge.
                painter.drawText(left, area.bottom() + 1 - kLabelLift - fm.height() + fm.ascent(), tick.label);
            }
        } else {
            // World y grows upwards: the rows run backwards.
            const int y = ToRuler(metrics.pixels - 1 - along);
            // With 400 pixels, a tick at position 0 lands on y = 401 and one at 399 on y = 2.
            painter.drawLine(area.right() - length, y, area.right(), y);
            if (tick.labelled) {
                const int w = fm.horizontalAdvance(tick.label);
                painter.save();
                // After the quarter turn the text runs up the screen, so it starts half its width
                // below the tick to be centred on it.
                painter.translate(area.left() + 1 + fm.ascent(), std::floor(y + w / 2.0));
                painter.rotate(-90.0);
                painter.drawText(0, 0, tick.label);
                painter.restore();
            }
        }
    }
    painter.restore();
}

void vcRulerBar::Paint(QPainter& painter, const QRect& rect)
{
    PaintScale(painter, rect);
    if (markerShown_ && !markerRect_.isEmpty()) {
        painter.save();
        // XOR with white inverts the pixels beneath. This relies on PaintScale having just redrawn
        // them, since a second XOR over the same pixels would cancel the band.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(markerRect_, Qt::white);
        painter.restore();
    }
}

QImage vcRulerBar::Picture()
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter, image.rect());
    painter.end();
    return image;
}

void vcRulerBar::paintEvent(QPaintEvent* event)
{
    // The whole ruler is drawn into a picture first, so that the screen
    // never shows a half-painted ruler.
    if (picture_.size() != size())
        picture_ = QImage(size(), QImage::Format_RGB32);
    QPainter buffer(&picture_);
    Paint(buffer, picture_.rect());
    buffer.end();
    QPainter screen(this);
    for (const QRect& r : event->region())
        screen.drawImage(r, picture_, r);
}

// Returns an empty rectangle when the band would start outside the scale; otherwise cuts it at the
// far end but keeps at least one pixel. On a top ruler 200 wide, client 195 starts at 197 and is
// cut to one pixel, while client 196 starts at 198 and gives nothing.
QRect vcRulerBar::BandAt(int clientPosition, int width) const
{
    const QRect area = ScaleArea();
    const int start = ToRuler(clientPosition);
    if (horizontal_) {
        if (start < area.left() || start >= area.right() + 1)
            return {};
        return QRect(start, area.top(), std::max(1, std::min(width, area.right() + 1 - start)), area.height());
    }
    if (start < area.top() || start >= area.bottom() + 1)
        return {};
    return QRect(area.left(), start, area.width(), std::max(1, std::min(width, area.bottom() + 1 - start)));
}

void vcRulerBar::UpdateMarker(int clientPosition, int width)
{
    const QRect band = BandAt(clientPosition, width);
    if (band.isEmpty()) {
        HideMarker();
        return;
    }
    if (markerShown_ && band == markerRect_)
        return;
    // Only the pixels of the old and the new band change.
    const QRect old = markerShown_ ? markerRect_ : QRect();
    markerRect_ = band;
    markerShown_ = true;
    // The old band needs a repaint too, as only a fresh scale removes its inversion. Moving from
    // client 10 to 14 on the top ruler repaints columns 12 and 16.
    update(QRegion(old) + QRegion(band));
}

void vcRulerBar::HideMarker()
{
    if (!markerShown_)
        return;
    const QRect old = markerRect_;
    markerShown_ = false;
    markerRect_ = QRect();
    update(old);
}

void vcRulerBar::mousePressEvent(QMouseEvent* event)
{
    if (view_ != nullptr && event->button() == Qt::LeftButton) {
        const QPoint p = ToClient(event->position().toPoint());
        view_->RulerHitTest({p.x(), p.y()}, true);
    }
}

// Qt keeps sending moves to the widget that took the press, even with the pointer over the
// drawing, so the ruler has to pass them on in client coordinates.
void vcRulerBar::mouseMoveEvent(QMouseEvent* event)
{
    // A guide pulled out of the ruler: its drag goes on in the view.
    if (view_ != nullptr && view_->HasMouseCapture())
        view_->ForwardMouseEvent(*event, ToClient(event->position().toPoint()));
}

void vcRulerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (view_ == nullptr || event->button() != Qt::LeftButton)
        return;
    // A captured drag must receive its own release to end; without a capture the release goes to
    // the hit test as the second half of a click.
    if (view_->HasMouseCapture()) {
        view_->ForwardMouseEvent(*event, ToClient(event->position().toPoint()));
        return;
    }
    const QPoint p = ToClient(event->position().toPoint());
    view_->RulerHitTest({p.x(), p.y()}, false);
}
