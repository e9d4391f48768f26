/*
 * Paints the start-up panel in one of two looks, a plain gradient or framed groups. IsPlain makes
 * the choice anew at each paint by asking the form source, so the look follows the form without
 * being told. The background also needs custom_ for its framed colours, while the group bodies
 * depend on IsPlain alone.
 */
#include "app/StartupTaskPanelPaintManager.h"

#include "util/widgets/TaskPanelGroup.h"
#include "util/ScaleColour.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr double kFirstShade = 1.25;
constexpr double kSecondShade = 1.3;
constexpr double kDarkHighlight = 0.4;
// PaintBody halves this, which gives corners with a radius of 5.
constexpr int kFrameCorner = 10;

// Only red, green and blue pass through the colour reference, so the result is opaque whatever the
// alpha of c.
QColor Scaled(const QColor& c, double factor)
{
    const utColourRef scaled = dz::util::ScaleColour(MakeColourRef(c.red(), c.green(), c.blue()), factor, true);
    return QColor(RedOf(scaled), GreenOf(scaled), BlueOf(scaled));
}

} // namespace

StartupTaskPanelPaintManager::StartupTaskPanelPaintManager(const QPixmap& picture, bool custom, FormSource form)
    : TaskPanelPainter(kCustomTheme), custom_(custom), form_(std::move(form)), picture_(picture)
{
}

TaskPanelColours StartupTaskPanelPaintManager::FramedColours()
{
    TaskPanelColours c = ThemeColours(kCustomTheme);
    // The palette is read at each call, so a changed system palette shows at the next paint.
    const QPalette palette = QApplication::palette();
    c.backgroundLeft = Scaled(c.backgroundLeft, kFirstShade);
    c.backgroundRight = Scaled(c.backgroundRight, kSecondShade);
    c.groupBody = palette.color(QPalette::Base);
    c.groupBorder = palette.color(QPalette::ButtonText);
    c.itemText = palette.color(QPalette::ButtonText);
    c.captionHotText = Scaled(palette.color(QPalette::Highlight), kDarkHighlight);
    return c;
}

bool StartupTaskPanelPaintManager::IsPlain() const
{
    // The empty function is tested first because calling it would throw std::bad_function_call.
    return !form_ || form_() == nullptr;
}

void StartupTaskPanelPaintManager::PaintBackground(QPainter& painter, const QRect& area) const
{
    const bool framed = !IsPlain() && custom_;
    if (framed) {
        const TaskPanelColours c = FramedColours();
        // Both ends lie on the top edge, so the colour changes only from left to right.
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0.0, c.backgroundLeft);
        gradient.setColorAt(1.0, c.backgroundRight);
        painter.fillRect(area, gradient);
    } else {
        PaintGradient(painter, area);
    }
    if (!picture_.isNull()) {
        // The size in device-independent units keeps the picture centred on scaled screens: 400
        // pixels at ratio 2 count as 200, and in an area 300 wide the picture starts 50 from the
        // left.
        const QSize size = picture_.deviceIndependentSize().toSize();
        painter.drawPixmap(area.left() + (area.width() - size.width()) / 2, area.top() + kPictureTop, picture_);
    }
}

void StartupTaskPanelPaintManager::PaintBody(QPainter& painter, const TaskPanelGroup& group, const QRect& body) const
{
    if (IsPlain()) {
        PaintGradient(painter, body);
        return;
    }
    const TaskPanelColours c = FramedColours();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(c.groupBorder);
    painter.setBrush(c.groupBody);
    // The outline runs along the edges of the rectangle, so one unit less in width and height
    // keeps its right and bottom sides from falling outside the body.
    painter.drawRoundedRect(body.adjusted(0, 0, -1, -1), kFrameCorner / 2.0, kFrameCorner / 2.0);
    // Shapes drawn later with the same painter must not be filled with the group colour.
    painter.setBrush(Qt::NoBrush);
}
