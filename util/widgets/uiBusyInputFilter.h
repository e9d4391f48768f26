#pragma once
// The busy rule: while a computation pumps events, user input is discarded
// (not kept for later) unless it goes to a computation's Cancel button, so
// that no command can start, change or close what the computation uses.
// Painting, timers and other events pass.
//
// Installed on the application for the length of one pump. A quit request
// met meanwhile is held back and reported, so that the pump can stop and
// post it again for the main loop. So is the user's closing of a window:
// the window stays while the computation runs and closes once it is over,
// so that closing the main window during a long computation still ends the
// program (after its question about unsaved work) instead of being lost.

#include "platform/Export.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

class DZ_EXPORT uiBusyInputFilter : public QObject {
public:
    uiBusyInputFilter();
    ~uiBusyInputFilter() override;
    uiBusyInputFilter(const uiBusyInputFilter&) = delete;
    uiBusyInputFilter& operator=(const uiBusyInputFilter&) = delete;

    bool QuitRequested() const { return quitRequested_; }
    // The windows whose user asked to close them during the pump.
    const std::vector<QPointer<QWindow>>& HeldCloses() const { return heldCloses_; }
    // Posts the held closes for the next event loop: a pump meets them
    // again and holds them again; the first loop that is no pump closes
    // each window still there.
    static void PassOnHeldCloses(const std::vector<QPointer<QWindow>>& windows);

    // Whether the event is something a user does (keys, mouse, wheel, touch,
    // drag and drop, shortcuts, context menus, closing a window).
    static bool IsUserInput(const QEvent& event);
    // Whether user input may reach this receiver during a computation.
    static bool AcceptsInputWhileBusy(const QObject* receiver, const QEvent& event);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void HoldClose(QWindow* window);

    bool quitRequested_ = false;
    std::vector<QPointer<QWindow>> heldCloses_;
};
