#include "app/PaneTab.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Room around the name: across the strip and along it.
constexpr int kAcross = 10;
constexpr int kAlong = 24;

} // namespace

PaneTab::PaneTab(const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    setToolTip(text);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PaneTab::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.height() + kAcross, metrics.horizontalAdvance(text()) + kAlong};
}

void PaneTab::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // The name reads upwards, as a tab on the window's edge does.
    painter.translate(0, height());
    painter.rotate(-90);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}
