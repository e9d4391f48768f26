/*
 * Keeps the registered shell in one static pointer that getter and setter share, and starts the
 * search for the status bar from it.
 */
#include "util/widgets/uiApplicationShell.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {

uiApplicationShell*& CurrentShell()
{
    static uiApplicationShell* shell = nullptr;
    return shell;
}

} // namespace

uiApplicationShell* dz::util::GetApplicationShell()
{
    return CurrentShell();
}

uiApplicationShell* dz::util::SetApplicationShell(uiApplicationShell* shell)
{
    uiApplicationShell* previous = CurrentShell();
    // Assigns through the returned reference; nullptr unregisters the shell.
    CurrentShell() = shell;
    return previous;
}

QStatusBar* dz::util::FindMainStatusBar()
{
    uiApplicationShell* shell = dz::util::GetApplicationShell();
    QWidget* window = shell ? shell->MainWindow() : nullptr;
    if (window == nullptr)
        return nullptr;
    // QMainWindow::statusBar() would create one: look for it instead.
    if (qobject_cast<QMainWindow*>(window) != nullptr) {
        if (auto* own = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            return own;
    }
    // Reached for a window that is no QMainWindow, or one without a status bar as direct child;
    // this search goes to any depth.
    return window->findChild<QStatusBar*>();
}
