/*
 * Stacks two arrow buttons in a column without margins and sends their clicks through Step to a
 * single handler.
 */
#include "forms/edit/widgets/uiSpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

uiSpinButton::uiSpinButton(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up, down}) {
        // The arrows take no focus, so it stays in the edit being changed.
        arrow->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow down repeats the click, giving one Step per repeat.
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(arrow);
    }
    up_ = up;
    down_ = down;
    connect(up, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(1); });
}

void uiSpinButton::Step(int delta)
{
    // Clicks before a handler is set do nothing.
    if (handler_)
        handler_(delta);
}
