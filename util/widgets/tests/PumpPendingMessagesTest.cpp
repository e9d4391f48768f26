// The busy rule: while a computation pumps events, user input other than its
// Cancel button is discarded, not kept for later.

#include "util/widgets/CSkinProgress.h"
#include "util/widgets/PumpPendingMessages.h"
#include "util/widgets/uiBusyInputFilter.h"
#include "util/widgets/uiCancelButton.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestShell.h"

#include <QAction>
#include <QKeyEvent>
#include <QWindow>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

void PostKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

TEST(BusyRule, InputToOtherWidgetsIsDiscardedAndCancelGetsThrough)
{
    TestShell shell;
    {
        CSkinProgress bar(QStringLiteral("Calculando"));
        PostKey(shell.edit, Qt::Key_A, QStringLiteral("a"));
        PostClick(shell.button);
        EXPECT_TRUE(bar.Step());
        EXPECT_EQ(shell.edit->text(), QString());
        EXPECT_EQ(shell.buttonClicks, 0);

        PostKey(shell.edit, Qt::Key_B, QStringLiteral("b"));
        PostClick(bar.CancelButton());
        EXPECT_FALSE(bar.Step());
        EXPECT_EQ(shell.edit->text(), QString());
    }
    // Nothing discarded comes back once the computation is over...
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.edit->text(), QString());
    EXPECT_EQ(shell.buttonClicks, 0);

    // ...and outside a computation the same input is delivered.
    PostKey(shell.edit, Qt::Key_C, QStringLiteral("c"));
    PostClick(shell.button);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.edit->text(), QStringLiteral("c"));
    EXPECT_EQ(shell.buttonClicks, 1);
}

TEST(BusyRule, WindowSystemClicksReachOnlyTheCancelButton)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    QWindow* handle = shell.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const auto clickAt = [handle](QWidget* widget) {
        const QPoint inWindow = widget->mapTo(widget->window(), widget->rect().center());
        QTimer::singleShot(0, handle, [handle, inWindow] { QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow); });
    };
    // Delivered by the window system to the top-level window while the
    // computation pumps, then passed on to the widget under the pointer.
    clickAt(shell.button);
    EXPECT_TRUE(bar.Step());
    EXPECT_EQ(shell.buttonClicks, 0);
    clickAt(bar.CancelButton());
    EXPECT_FALSE(bar.Step());

    // Outside a computation the same click reaches the button.
    QTest::mouseClick(handle, Qt::LeftButton, {}, shell.button->mapTo(&shell.window, shell.button->rect().center()));
    EXPECT_EQ(shell.buttonClicks, 1);
}

TEST(BusyRule, ShortcutsStartNoCommandDuringAComputation)
{
    TestShell shell;
    int triggered = 0;
    QAction command(QStringLiteral("Vaciado"), &shell.window);
    command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    shell.window.addAction(&command);
    QObject::connect(&command, &QAction::triggered, [&triggered] { ++triggered; });
    QWindow* handle = shell.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    shell.window.activateWindow();
    QCoreApplication::processEvents();
    {
        CSkinProgress bar(QStringLiteral("Calculando"));
        QTimer::singleShot(0, handle, [handle] { QTest::keyClick(handle, Qt::Key_K, Qt::ControlModifier); });
        bar.Step();
        EXPECT_EQ(triggered, 0);
    }
    QTest::keyClick(handle, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}

TEST(BusyRule, InputStillQueuedWhenTheComputationEndsIsDiscardedToo)
{
    TestShell shell;
    {
        CSkinProgress bar(QStringLiteral("Calculando"));
        bar.Step();
        // Typed after the computation's last progress report.
        PostKey(shell.edit, Qt::Key_A, QStringLiteral("a"));
        PostClick(shell.button);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.edit->text(), QString());
    EXPECT_EQ(shell.buttonClicks, 0);
}

// Closing a window during a computation was dropped: the program went on
// after the computation as if the user had never asked. The window stays
// while the computation runs and closes once it is over.
TEST(BusyRule, AWindowClosedDuringAComputationClosesOnceItIsOver)
{
    TestShell shell;
    QWindow* handle = shell.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    {
        CSkinProgress bar(QStringLiteral("Calculando"));
        // Closing the native window goes through the window system's close
        // event, as the title bar's close button does.
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
        for (int step = 0; step < 3; ++step) {
            EXPECT_TRUE(bar.Step());
            EXPECT_TRUE(shell.window.isVisible()) << "step " << step;
        }
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell.window.isVisible());
}

// Counts quit requests without acting on them (acting would end every event
// loop of the test program).
class QuitCounter : public QObject {
public:
    QuitCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && receiver == QCoreApplication::instance()) {
            ++quits;
            return true;
        }
        return false;
    }
};

TEST(BusyRule, AQuitRequestIsPassedOnAndDoesNotCancel)
{
    TestShell shell;
    CSkinProgress bar(QStringLiteral("Calculando"));
    QuitCounter counter;

    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(PumpPendingMessages());
    EXPECT_EQ(counter.quits, 0);
    // Still queued: the pump met it again, and answers false again.
    EXPECT_FALSE(PumpPendingMessages());
    EXPECT_TRUE(bar.SetProgress(10));

    // The main loop gets it once the computation is over.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
    EXPECT_EQ(counter.quits, 1);
    EXPECT_TRUE(PumpPendingMessages());
}

TEST(BusyRule, TellsUserInputFromOtherEvents)
{
    const struct {
        QEvent::Type type;
        bool input;
    } cases[] = {
        {QEvent::MouseButtonPress, true}, {QEvent::KeyPress, true}, {QEvent::Wheel, true},
        {QEvent::Shortcut, true},         {QEvent::Drop, true},     {QEvent::ContextMenu, true},
        {QEvent::Paint, false},           {QEvent::Timer, false},   {QEvent::UpdateRequest, false},
        {QEvent::Close, false},  // not spontaneous: asked for by code
    };
    for (const auto& c : cases) {
        const QEvent event(c.type);
        EXPECT_EQ(uiBusyInputFilter::IsUserInput(event), c.input) << c.type;
    }
}

} // namespace
