#include "util/widgets/utColourButton.h"

#include <QPainter>

utColourButton::utColourButton(QWidget* parent) : QPushButton(parent)
{
}

void utColourButton::SetColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void utColourButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), colour_);
    // Top and left edges stop one pixel short: the top-right and
    // bottom-left corner pixels belong to the bottom-right edge.
    painter.fillRect(0, 0, w - 1, 1, TopLeftEdge());
    painter.fillRect(0, 0, 1, h - 1, TopLeftEdge());
    painter.fillRect(w - 1, 0, 1, h, BottomRightEdge());
    painter.fillRect(0, h - 1, w, 1, BottomRightEdge());
}
