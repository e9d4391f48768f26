/*
 * Shows one of two pixmaps, which also set the button's size, and turns a click into a raised flag
 * that the computation polls.
 */
#include "util/widgets/uiCancelButton.h"

#include "util/widgets/SkinImages.h"

#include <QApplication>
#include <QPainter>

uiCancelButton::uiCancelButton(QWidget* parent)
    : QAbstractButton(parent), up_(QPixmap::fromImage(dz::util::CancelButtonUpImage())),
      down_(QPixmap::fromImage(dz::util::CancelButtonDownImage()))
{
    setText(QStringLiteral("Cancel"));
    // paintEvent draws no text, so the caption reaches the user as this tool tip.
    setToolTip(text());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        QApplication::beep();
        cancelled = 1;
    });
}

QSize uiCancelButton::sizeHint() const
{
    return up_.size();
}

void uiCancelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, isDown() ? down_ : up_);
}
