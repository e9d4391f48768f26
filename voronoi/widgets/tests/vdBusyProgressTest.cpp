// The geometry progress bar: busy bar, engine hook, cancel, tool boxes.

#include "tests/support/QtPrinters.h"
#include "tests/support/TestShell.h"
#include "util/widgets/CSkinProgress.h"
#include "util/widgets/uiCancelButton.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/widgets/vdBusyProgress.h"
#include "voronoi/widgets/vdUiServices.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace dz::voronoi;

namespace {

// Follows one bar from creation through a cancel to Close and destruction, checking the hook, the
// status text and the tool boxes at each stage.
TEST(vdBusyProgress, ACancelMakesTheEngineStopAndEveryLaterStepFail)
{
    TestShell shell;
    const auto services = RegisterVoronoiUiServices();
    std::unique_ptr<vdProgress> progress = vdProgress::Create(QStringLiteral("Calculando"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(vdProgress::IsAlive());
    EXPECT_EQ(shell.enableCalls, std::vector<bool>{false});
    EXPECT_TRUE(HasVoronoiProgressCallback());
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando"));

    EXPECT_TRUE(VoronoiProgressTick());
    EXPECT_TRUE(progress->Step());
    EXPECT_FALSE(progress->IsCancelled());

    // The click waits in the queue until the engine's next progress call
    // pumps events.
    CSkinProgress* bar = vdBusyProgress::CurrentBar();
    ASSERT_NE(bar, nullptr);
    PostClick(bar->CancelButton());
    bool stopped = false;
    // The bar registers its hook with this interval, so a single tick need not reach the callback;
    // the loop allows one tick more than a whole interval.
    for (int step = 0; step <= kVoronoiProgressInterval && !stopped; ++step)
        stopped = !VoronoiProgressTick();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(progress->IsCancelled());
    EXPECT_FALSE(progress->Step());
    // The percentage is ignored and the call goes the way of Step, so it fails after the cancel
    // too.
    EXPECT_FALSE(progress->SetProgress(50));

    progress->Close();
    EXPECT_FALSE(HasVoronoiProgressCallback());
    EXPECT_EQ(vdBusyProgress::CurrentBar(), nullptr);
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Preparado"));
    EXPECT_EQ(shell.enableCalls, (std::vector<bool>{false, true}));
    // The cancel is read from the bar itself, so the answer is lost once Close has removed it.
    // Callers must ask before closing.
    EXPECT_FALSE(progress->IsCancelled());

    progress.reset();
    EXPECT_FALSE(vdProgress::IsAlive());
    // The destructor repeats the removal that Close has done, which enables the tool boxes a
    // second time.
    EXPECT_EQ(shell.enableCalls, (std::vector<bool>{false, true, true}));
}

TEST(vdBusyProgress, TheEngineHookAnimatesTheBusyBar)
{
    TestShell shell;
    vdBusyProgress progress(QStringLiteral("Calculando"));
    EXPECT_FALSE(progress.SetStatusText(QStringLiteral("Otro"), true));
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando"));
    CSkinProgress* bar = vdBusyProgress::CurrentBar();
    ASSERT_NE(bar, nullptr);
    // The bar moves one step per 20 ms interval once a call finds it due.
    QElapsedTimer clock;
    clock.start();
    // Ticks until the sweep has visibly moved; the two-second limit keeps a bar that never moves
    // from hanging the test.
    while (bar->Position() == 0 && clock.elapsed() < 2000)
        VoronoiProgressTick();
    EXPECT_GT(bar->Position(), 0);
}

TEST(vdBusyProgress, WithoutAMainWindowTheEngineGoesOnAndCannotBeCancelled)
{
    ASSERT_EQ(dz::util::GetApplicationShell(), nullptr);
    vdBusyProgress progress(QStringLiteral("Calculando"));
    // Without a holder the callback answers 1, go on, before it touches a bar.
    EXPECT_EQ(VoronoiProgressCallback(nullptr, -1), 1);
    EXPECT_TRUE(VoronoiProgressTick());
    EXPECT_TRUE(progress.Step());
    EXPECT_FALSE(progress.IsCancelled());
}

TEST(vdUiServices, TheProgressBarFactoryGoesWhenTheRegistrationGoes)
{
    {
        // Declared before the bar, so the bar is destroyed first and the registration after it.
        const auto services = RegisterVoronoiUiServices();
        std::unique_ptr<vdProgress> bar = vdProgress::Create(QStringLiteral("Calculando"));
        EXPECT_NE(dynamic_cast<vdBusyProgress*>(bar.get()), nullptr);
    }
    // The registration has put back the factory it found, which was empty here, so no bar can be
    // made.
    EXPECT_EQ(vdProgress::Create(QStringLiteral("Calculando")), nullptr);
}

} // namespace
