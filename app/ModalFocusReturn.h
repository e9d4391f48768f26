#pragma once

#include "platform/Export.h"
// Gives the keyboard to the main window when it is shown and no window of
// the program is active, and back to it when another of the program's
// windows (a file dialog, a message box, a form run as a dialog, the splash
// screen) closes and leaves none active. A window manager does this by
// itself; without one the X server leaves the focus on the root window, and
// the menus' shortcuts stay dead until the user clicks into the program (at
// start-up, and after an import through the file dialog).

#include <QObject>
#include <QPointer>
#include <QWidget>

class DZ_EXPORT ModalFocusReturn : public QObject {
public:
    // Watches the application's windows while it lives.
    explicit ModalFocusReturn(QWidget& mainWindow);
    ~ModalFocusReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnFocus();

    QPointer<QWidget> main_;
};
