#pragma once

#include "platform/Export.h"
// Several objects hooking the events of one window in a chain. The newest
// hook sees every event first (Qt runs event filters newest first); a hook
// handles what it wants in WindowProc and passes the rest on by returning
// false, so the next hook and finally the window itself get it.
//
// CONTRACT
// - HookWindow(window) puts the hook at the head of that window's chain
//   (leaving a chain it was in); HookWindow(nullptr) takes it out. Removing
//   one hook leaves the others working; with none left the window handles
//   its events alone.
// - When a window goes, every hook of it is taken out before the window's
//   own destruction runs: a window that hooks may hold announces its end
//   with NotifyWindowDestroying() at the start of its destructor, which
//   first hands every hook (newest first) an event of DestroyEventType().
//   A window that does not announce it still unhooks its hooks when it is
//   deleted, without that event.
// - A hook is a QObject; whoever creates it owns it (a hook parented to its
//   window goes with the window).

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class DZ_EXPORT utSubclassWnd : public QObject {
public:
    explicit utSubclassWnd(QObject* parent = nullptr);
    ~utSubclassWnd() override;

    // Always true, as the chain always takes a hook.
    bool HookWindow(QWidget* window);
    QWidget* HookedWindow() const { return window_; }

    // The event type of the end-of-window notice.
    static QEvent::Type DestroyEventType();
    // Hands every hook of the window the end-of-window notice, newest first,
    // then takes them all out.
    static void NotifyWindowDestroying(QWidget* window);

protected:
    // An event of the hooked window; true when it was handled here and must
    // go no further. The base passes everything on.
    virtual bool WindowProc(QWidget* window, QEvent* event);
    // Called after the hook was taken out of its window's chain.
    virtual void OnUnhooked() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Unhook();

    QPointer<QWidget> window_;
    QMetaObject::Connection destroyedConnection_;
};
