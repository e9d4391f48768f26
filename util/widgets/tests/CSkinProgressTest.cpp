// The progress bar over a real status bar (offscreen).

#include "util/widgets/CSkinProgress.h"
#include "util/widgets/uiCancelButton.h"
#include "util/widgets/uiProgressClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestShell.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Both readings stand still until a test changes them, so elapsed times are exact. The time
// estimate is tested through the local time and the busy animation through the tick.
class FakeClock : public uiProgressClock {
public:
    QDateTime LocalNow() const override { return now; }
    qint64 TickMilliseconds() const override { return tick; }

    QDateTime now = QDateTime(QDate(2024, 3, 14), QTime(14, 2, 11));
    qint64 tick = 0;
};

// Renders the widget into an image and samples halfway down, clear of the upper and lower edges. x
// counts image pixels, which match widget coordinates at a device pixel ratio of 1.
QColor MidRowColour(QWidget* window, int x)
{
    const QImage image = window->grab().toImage();
    return image.pixelColor(x, image.height() / 2);
}

TEST(CSkinProgress, ShowsTheTextWithThePercentageAndTheBarAfterIt)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    ASSERT_TRUE(bar.HasWindow());
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando (0%)"));

    EXPECT_TRUE(bar.SetProgress(37));
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando (37%)"));

    // The bar starts after the text and ends at the cancel button, which
    // sits at the right end of the message pane.
    const QFontMetrics metrics(shell.status->font());
    const QRect window = bar.Window()->geometry();
    const QRect cancel = bar.CancelButton()->geometry();
    EXPECT_GE(window.left(), metrics.horizontalAdvance("Calculando (37%)"));
    // QRect::right() is the last column inside the rectangle, so one more is the first column
    // after it: the bar and the button touch without a gap or an overlap.
    EXPECT_EQ(window.right() + 1, cancel.left());
    EXPECT_EQ(bar.CancelButton()->parentWidget(), shell.status);
    EXPECT_LT(cancel.right(), shell.status->findChildren<QLabel*>().front()->x());
}

TEST(CSkinProgress, SetProgressClampsThePercent)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    const struct {
        int percent;
        int position;
    } cases[] = {{-5, 0}, {250, 100}, {37, 37}};
    // The order of the cases matters: the last one leaves the bar at 37, which the SetPos check
    // below expects back as the previous position.
    for (const auto& c : cases) {
        EXPECT_TRUE(bar.SetProgress(c.percent));
        EXPECT_EQ(bar.Position(), c.position) << c.percent;
    }
    EXPECT_EQ(bar.SetPos(10, true), 37);
    // Like SetPos, Advance returns the position before the move here: it answers 10 and leaves the
    // bar at 11.
    EXPECT_EQ(bar.Advance(true), 10);
    EXPECT_EQ(bar.Position(), 11);
}

TEST(CSkinProgress, DrawsTheBlueBarOverTheGreyTrack)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    bar.SetProgress(50);
    QWidget* window = bar.Window();
    ASSERT_GT(window->width(), 100);
    // At 50 percent the fill ends near the middle, so the samples at one and three quarters of the
    // width lie well away from that boundary.
    EXPECT_EQ(MidRowColour(window, window->width() / 4), QColor(0x61, 0xA6, 0xF2));
    EXPECT_EQ(MidRowColour(window, window->width() * 3 / 4), QColor(0xDD, 0xDD, 0xDD));
}

TEST(CSkinProgress, ACancelClickMakesEveryLaterReportCancelled)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    EXPECT_TRUE(bar.Step());
    EXPECT_FALSE(bar.IsCancelled());

    PostClick(bar.CancelButton());
    // The first report after the click must already say cancelled. The calls after it check that
    // the state stays set, whichever kind of report is made.
    EXPECT_FALSE(bar.Step());
    EXPECT_TRUE(bar.IsCancelled());
    EXPECT_FALSE(bar.SetProgress(50));
    EXPECT_FALSE(bar.Step());
    EXPECT_TRUE(bar.IsCancelled());
}

TEST(CSkinProgress, DestroyingTheBarRestoresTheIdleMessage)
{
    TestShell shell;
    {
        // The inner block ends the bar's life before the checks below, which look at what its
        // destructor leaves behind.
        CSkinProgress bar(QStringLiteral("Calculando"));
        bar.SetProgress(60);
        EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando (60%)"));
    }
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Preparado"));
    EXPECT_EQ(shell.status->findChild<uiCancelButton*>(), nullptr);
    // QLabel derives from QFrame, so the two labels are counted here, and a frame left behind by
    // the bar would raise the number.
    EXPECT_EQ(shell.status->findChildren<QFrame*>().size(), 2);  // the two indicator labels
}

// Without a project the main window hides its status bar; a computation
// started then (a script from the "Macro" menu) still needs its Cancel.
TEST(CSkinProgress, AHiddenStatusBarIsShownWhileTheBarLives)
{
    TestShell shell(900, false);
    ASSERT_TRUE(shell.status->isHidden());
    {
        CSkinProgress bar(QStringLiteral("Ejecutando script"), true, SkinBusyOptions{});
        EXPECT_TRUE(shell.status->isVisible());
        ASSERT_TRUE(bar.HasWindow());
        EXPECT_TRUE(bar.CancelButton()->isVisible());
        EXPECT_GT(bar.Window()->width(), 100);
    }
    EXPECT_TRUE(shell.status->isHidden());
}

TEST(CSkinProgress, ABarOverAnIndicatorPaneGivesItsTextBack)
{
    TestShell shell;
    {
        CSkinProgress bar(QStringLiteral("Trazando"),
                          {.range = 100, .textMode = 1, .pane = 1, .withCancelButton = false});
        ASSERT_TRUE(bar.HasWindow());
        bar.SetStatusText(QStringLiteral("Trazando"), true);
    }
    const QList<QLabel*> labels = shell.status->findChildren<QLabel*>();
    // The bar lay over the first indicator pane, so that label must show its own text again, and
    // the message pane must still read as it did when idle.
    EXPECT_EQ(labels.front()->text(), QStringLiteral("MAYÚS"));
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Preparado"));
}

TEST(CSkinProgress, ATooLongTextIsCutWithAnEllipsis)
{
    TestShell shell(400);
    const QString text = QStringLiteral("Calculando la trayectoria de vaciado de todas las capas del dibujo...");
    CSkinProgress bar(text);
    const QString shown = shell.status->currentMessage();
    // The source text ends in three dots of its own, so the cut must not put a second ellipsis
    // next to them. The shown text is shorter than the source even with the percentage added.
    EXPECT_TRUE(shown.endsWith("... (0%)")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("......"));
    EXPECT_LT(shown.size(), text.size());
}

TEST(CSkinProgress, TheTimeEstimateReadsTheInjectedClock)
{
    TestShell shell(1200);
    FakeClock clock;
    CSkinProgress bar(QStringLiteral("Simulando"), {.range = 100, .textMode = 2}, &clock);
    clock.now = clock.now.addSecs(300);
    bar.SetProgress(25);
    // 300 seconds for 25 percent make 20 minutes for the whole. That leaves 15 minutes, and the
    // end falls 20 minutes after the start: 14:02:11 becomes 14:22:11.
    EXPECT_EQ(shell.status->currentMessage(),
              QStringLiteral("Simulando (14:02:11 - 00:05:00 - 25% / 75% - 00:15:00 - 14:22:11)"));

    // Started again: the estimate counts from the new start.
    bar.ResetTimer(true);
    // The restart also takes the percentage back to 0. With no progress to reckon from, the
    // remaining time is zero and the expected end equals the new start, 14:07:11.
    EXPECT_EQ(shell.status->currentMessage(),
              QStringLiteral("Simulando (14:07:11 - 00:00:00 - 0% / 100% - 00:00:00 - 14:07:11)"));
}

TEST(CSkinProgress, BusyModeAnimatesOnItsTicksAndBounces)
{
    TestShell shell;
    FakeClock clock;
    clock.tick = 5000;
    CSkinProgress bar(QStringLiteral("Calculando"), true, SkinBusyOptions{true, 2000}, &clock);
    EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Calculando"));
    EXPECT_EQ(bar.Advance(true), 0);  // not yet due
    clock.tick += 35 * 20;
    EXPECT_EQ(bar.Advance(true), 20);
    EXPECT_EQ(bar.Position(), 20);
    // The expected values fit a move of 20 for each due call, whether 700 or 400 ms have passed:
    // 20, 40, 60, 80, then 99 as the far end, and 79 on the way back. In this mode Advance returns
    // the new position.
    for (int i = 0; i < 4; ++i) {
        clock.tick += 400;
        bar.Advance(true);
    }
    EXPECT_EQ(bar.Position(), 99);
    clock.tick += 400;
    EXPECT_EQ(bar.Advance(true), 79);
    EXPECT_TRUE(bar.Step());
}

TEST(CSkinProgress, ABarOutlivingItsMainWindowGoesQuietly)
{
    // Held by pointer so that the window can be destroyed while the bar still exists; as plain
    // locals, the bar would go first.
    auto shell = std::make_unique<TestShell>();
    CSkinProgress bar(QStringLiteral("Calculando"));
    PostClick(bar.CancelButton());
    EXPECT_FALSE(bar.Step());
    shell.reset();
    EXPECT_FALSE(bar.HasWindow());
    // The click above had cancelled the bar, yet with the window gone a report answers true again.
    EXPECT_TRUE(bar.SetProgress(50));
    EXPECT_EQ(bar.CancelButton(), nullptr);
}

TEST(CSkinProgress, WithoutAStatusBarReportsOnlyPump)
{
    // A shell left registered by another test would give the bar a window and make the checks
    // below meaningless.
    ASSERT_EQ(dz::util::GetApplicationShell(), nullptr);
    CSkinProgress bar(QStringLiteral("Calculando"));
    EXPECT_FALSE(bar.HasWindow());
    EXPECT_TRUE(bar.SetProgress(50));
    EXPECT_TRUE(bar.Step());
    EXPECT_FALSE(bar.IsCancelled());
    EXPECT_EQ(bar.SetPos(10, true), 0);
    EXPECT_EQ(bar.Advance(true), 0);
}

} // namespace
