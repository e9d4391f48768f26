/*
 * Runs one round of event processing inside a temporary input filter and re-posts a quit request
 * met there.
 */
#include "util/widgets/PumpPendingMessages.h"

#include "util/widgets/uiBusyInputFilter.h"

#include <QCoreApplication>
#include <QEvent>

bool dz::util::PumpPendingMessages()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return true;
    bool quit = false;
    {
        const uiBusyInputFilter busyRule;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quit = busyRule.QuitRequested();
        uiBusyInputFilter::PassOnHeldCloses(busyRule.HeldCloses());
    }
    if (quit) {
        // Posted after processEvents has returned, so this call cannot consume it; Qt takes
        // ownership of the event.
        QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
        return false;
    }
    return true;
}
