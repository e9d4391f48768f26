/*
 * Hosts a view, passes the focus on to it and lets a close handler take the place of the normal
 * close.
 */
#include "app/ChildFrame.h"

#include <QCloseEvent>

ChildFrame::ChildFrame(QWidget* view, QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
}

void ChildFrame::focusInEvent(QFocusEvent* event)
{
    QMdiSubWindow::focusInEvent(event);
    if (QWidget* view = widget())
        view->setFocus();
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (closeHandler_) {
        // An accepted close would delete the frame, because WA_DeleteOnClose is set.
        event->ignore();
        closeHandler_();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
