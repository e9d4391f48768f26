// The program's busy indicator over a real status bar (offscreen): the
// step's text and the busy bar, no Cancel, and no event dispatched while
// the step runs.

#include "util/utBusyIndicator.h"
#include "util/widgets/uiBusyIndicator.h"
#include "util/widgets/uiServices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestShell.h"

#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(uiBusyIndicator, ALongStepShowsItsTextWithoutCancelAndDispatchesNothing)
{
    TestShell shell(900, false);
    const auto services = RegisterUiServices();
    std::int64_t now = 0;
    const dz::util::BusyClock previousClock = dz::util::SetBusyClock([&now] { return now; });
    bool dispatched = false;
    {
        dz::util::BusyStep step(QStringLiteral("Deshaciendo"));
        QTimer::singleShot(0, [&dispatched] { dispatched = true; });
        now += dz::util::kBusyShowAfterMs;
        for (int i = 0; i < 1000; ++i) {
            dz::util::BusyTick();
            now += 1;
        }
        ASSERT_TRUE(step.IsShown());
        EXPECT_TRUE(shell.status->isVisible());
        EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Deshaciendo"));
        EXPECT_TRUE(shell.status->findChildren<QAbstractButton*>().empty());
        EXPECT_FALSE(dispatched);
    }
    EXPECT_NE(shell.status->currentMessage(), QStringLiteral("Deshaciendo"));
    dz::util::SetBusyClock(previousClock);
}

} // namespace
