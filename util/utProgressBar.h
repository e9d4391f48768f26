#pragma once
// How a long computation reports progress and learns of a cancel. The
// computation runs on the user-interface thread; the window implementation
// keeps the interface alive by dispatching pending events whenever progress
// is reported.

#include "platform/Export.h"

#include <QString>

class DZ_EXPORT utProgressBar {
public:
    virtual ~utProgressBar() = default;

    // Both return true to go on and false once the user has cancelled.
    virtual bool SetProgress(int percent) = 0;
    virtual bool Step() = 0;
    // Does not dispatch events.
    virtual bool IsCancelled() = 0;
    virtual bool SetStatusText(const QString& text, bool redraw) = 0;
};
