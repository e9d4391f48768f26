#pragma once
// The busy rule: while a computation pumps events, user input is discarded
// (not kept for later) unless it goes to a computation's Cancel button, so
// that no command can start, change or close what the computation uses.
// Painting, timers and other events pass.
//
// Installed on the application for the length of one pump. A quit request
// met meanwhile is held back and reported, so that the pump can stop and
// post it again for the main loop.

#include "platform/Export.h"

#include <QObject>

class DZ_EXPORT uiBusyInputFilter : public QObject {
public:
    uiBusyInputFilter();
    ~uiBusyInputFilter() override;
    uiBusyInputFilter(const uiBusyInputFilter&) = delete;
    uiBusyInputFilter& operator=(const uiBusyInputFilter&) = delete;

    bool QuitRequested() const { return quitRequested_; }

    // Whether the event is something a user does (keys, mouse, wheel, touch,
    // drag and drop, shortcuts, context menus, closing a window).
    static bool IsUserInput(const QEvent& event);
    // Whether user input may reach this receiver during a computation.
    static bool AcceptsInputWhileBusy(const QObject* receiver, const QEvent& event);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool quitRequested_ = false;
};
