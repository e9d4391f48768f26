#pragma once
// A hook on a window: sees every event of the window before the window
// does, and may stop it. Several hooks may watch one window; the newest
// sees each event first and hands it on to the next unless it stops it.
// Built on Qt's event filters, which run newest first.
//
// CONTRACT
// - HookWindow refuses null and a second window; Unhook (and destruction)
//   take the hook off, leaving the other hooks of the window working.
// - When the window goes first, the hook forgets it: HookedWindow is null
//   from then on and Unhook does nothing.

#include "platform/Export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class DZ_EXPORT vcHookWnd : public QObject {
public:
    vcHookWnd();
    ~vcHookWnd() override;
    vcHookWnd(const vcHookWnd&) = delete;
    vcHookWnd& operator=(const vcHookWnd&) = delete;

    virtual bool HookWindow(QWidget* window);
    virtual void Unhook();
    QWidget* HookedWindow() const { return window_; }

protected:
    // The event of a watched object (the hooked window, or another object
    // the hook watches besides); true stops it. The base hands it on.
    virtual bool WindowProc(QObject* watched, QEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};
