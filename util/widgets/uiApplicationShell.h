#pragma once
// What the common widgets need of the application shell: its main window
// (whose status bar hosts progress bars and which owns message boxes), the
// switch that disables the command bars and tool boxes while a geometry
// computation runs, and closing the splash window before a message box.
//
// The shell registers its implementation at start-up; tests register a
// double around a plain QMainWindow.

#include "platform/Export.h"

class QStatusBar;
class QWidget;

class DZ_EXPORT uiApplicationShell {
public:
    virtual ~uiApplicationShell() = default;

    // The main window; nullptr before it exists.
    virtual QWidget* MainWindow() = 0;
    // Enables or disables every command bar and both tool boxes; 0 when the
    // frame has no command bars yet, else 1.
    virtual int EnableToolboxes(bool enable) = 0;
    // Closes the splash window when one is showing.
    virtual void CloseSplashScreen() = 0;
};

namespace dz::util {

// The registered shell (not owned), or nullptr.
DZ_EXPORT uiApplicationShell* GetApplicationShell();
// Returns the previous one so that tests can put it back.
DZ_EXPORT uiApplicationShell* SetApplicationShell(uiApplicationShell* shell);

// The main window's status bar: a main window's own, else a status bar
// among its descendants; nullptr without a shell, window or status bar.
DZ_EXPORT QStatusBar* FindMainStatusBar();

} // namespace dz::util
