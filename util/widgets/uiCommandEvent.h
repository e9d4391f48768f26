#pragma once

#include "platform/Export.h"
// A command posted to the main window, as a menu choice, a tool button or a
// form's accelerator sends it. The main window runs it through its command
// router when the event arrives, so a command posted from inside a handler
// runs after that handler has returned.

#include <QEvent>

class DZ_EXPORT uiCommandEvent : public QEvent {
public:
    explicit uiCommandEvent(int commandId);

    int CommandId() const { return commandId_; }

    // The event type, registered with Qt on first use.
    static QEvent::Type EventType();

private:
    int commandId_;
};

// Posts the command to the registered shell's main window; false when no
// main window exists.
bool PostCommand(int commandId);
