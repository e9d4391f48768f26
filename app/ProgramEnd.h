#pragma once
// The end of the program once its main window has closed: the other
// windows of the program (the help window, floating panes, dialogs that
// are not modal) close with it, and the event loop ends, so that no window
// left open keeps the process running.

#include "platform/Export.h"

class QWidget;

namespace dz::app {

// Closes every shown top-level window but the main one (hiding one that
// refuses) and ends the running event loop; outside an event loop only
// the windows close.
DZ_EXPORT void EndProgramAfter(const QWidget& mainWindow);

} // namespace dz::app
