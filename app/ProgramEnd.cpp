#include "app/ProgramEnd.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <vector>

void dz::app::EndProgramAfter(const QWidget& mainWindow)
{
    // Closing one window may close or delete another: take the list first
    // and guard each entry.
    std::vector<QPointer<QWidget>> others;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &mainWindow && window->isVisible())
            others.emplace_back(window);
    for (const QPointer<QWidget>& window : others) {
        if (window.isNull() || !window->isVisible())
            continue;
        if (!window->close() && !window.isNull())
            window->hide();
    }
    // exit() outside a running loop would stop the next loop at its start;
    // there is nothing to end then.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
