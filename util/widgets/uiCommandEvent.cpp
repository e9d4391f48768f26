/*
 * Wraps a command number in a Qt event of its own type and queues it for the shell's main window.
 */
#include "util/widgets/uiCommandEvent.h"

#include "util/widgets/uiApplicationShell.h"

#include <QCoreApplication>
#include <QWidget>

uiCommandEvent::uiCommandEvent(int commandId) : QEvent(EventType()), commandId_(commandId)
{
}

QEvent::Type uiCommandEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostCommand(int commandId)
{
    uiApplicationShell* shell = dz::util::GetApplicationShell();
    QWidget* window = shell ? shell->MainWindow() : nullptr;
    if (window == nullptr)
        return false;
    // Must be allocated with new: the event queue takes ownership and deletes the event after
    // delivery.
    QCoreApplication::postEvent(window, new uiCommandEvent(commandId));
    return true;
}
