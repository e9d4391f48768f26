/*
 * Installs the object as a Qt event filter on one window and routes each filtered event to the
 * virtual WindowProc, whose base version lets it pass.
 */
#include "cad/widgets/vcHookWnd.h"

vcHookWnd::vcHookWnd() = default;

vcHookWnd::~vcHookWnd()
{
    Unhook();
}

bool vcHookWnd::HookWindow(QWidget* window)
{
    if (window == nullptr || window_ != nullptr)
        return false;
    window_ = window;
    window->installEventFilter(this);
    return true;
}

void vcHookWnd::Unhook()
{
    if (window_ != nullptr)
        window_->removeEventFilter(this);
    window_ = nullptr;
}

bool vcHookWnd::WindowProc(QObject*, QEvent*)
{
    return false;
}

bool vcHookWnd::eventFilter(QObject* watched, QEvent* event)
{
    return WindowProc(watched, event);
}
