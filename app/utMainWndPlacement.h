#pragma once

#include "platform/Export.h"
// Keeps the main window's size, position and maximised state between runs:
// Restore() applies the stored placement and shows the window; when the
// window announces its end (utSubclassWnd::NotifyWindowDestroying) the
// current placement is written back. A placement restored before the window
// first painted is not applied again; one that was never restored is
// applied at the first paint.
//
// Under Wayland a program cannot place its windows: only the size and the
// maximised state apply there. A stored rectangle that lies on no present
// screen moves to the primary screen.

#include "app/WindowPlacement.h"
#include "util/widgets/utSubclassWnd.h"

#include <QString>

class DZ_EXPORT utMainWndPlacement : public utSubclassWnd {
public:
    // Hooks the window; the object is a child of the window and goes with it.
    utMainWndPlacement(QWidget* window, const QString& section, const QString& key);

    // Restores with the start-up show command (-1: nothing is restored now)
    // and shows the window.
    void Restore(int showCommand);

    // The window's placement as it would be stored now.
    static WindowPlacement CurrentPlacement(const QWidget& window);
    // Moves and sizes the window (not showing it) after the placement.
    static void Apply(QWidget& window, const WindowPlacement& placement);

protected:
    bool WindowProc(QWidget* window, QEvent* event) override;

private:
    std::optional<WindowPlacement> Stored() const;
    void Save(const QWidget& window) const;

    bool loaded_ = false;
    QString section_;
    QString key_;
};
