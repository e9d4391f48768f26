// The splash window: only the program closes it; closing gives the focus
// back to the main window.

#include "util/widgets/utCSplashWnd.h"
#include "tests/support/TestShell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Reports failure without making a window, which lets the tests reach a holder that is started but
// has no window.
class FailingSplash : public utCSplashWnd {
public:
    bool Create() override { return false; }
};

} // namespace

TEST(utSplashHolder, TheSplashShowsItsBitmapAndIgnoresAltF4AndClicks)
{
    utSplashHolder holder;
    ASSERT_TRUE(holder.StartSplash([] {
        auto splash = std::make_unique<utCSplashWnd>();
        splash->SetBitmapId(260);
        return splash;
    }));
    utCSplashWnd* splash = holder.Window();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->BitmapSize().isEmpty());

    QTest::keyClick(splash, Qt::Key_F4, Qt::AltModifier);
    // QWidget::close() returns whether the widget closed, so false means that the splash refused
    // the close event.
    EXPECT_FALSE(splash->close());
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(holder.CloseSplash(nullptr));
    // From here on the splash pointer taken above must not be used.
    EXPECT_EQ(holder.Window(), nullptr);
}

TEST(utSplashHolder, ClosingWithoutASplashDoesNothing)
{
    utSplashHolder holder;
    EXPECT_FALSE(holder.CloseSplash(nullptr));
    // An empty factory is refused, and the holder stays unstarted.
    EXPECT_FALSE(holder.StartSplash({}));
    EXPECT_FALSE(holder.IsStarted());
}

TEST(utSplashHolder, ASplashWhoseWindowCannotBeMadeStillClosesAtOnce)
{
    utSplashHolder holder;
    ASSERT_TRUE(holder.StartSplash([] { return std::make_unique<FailingSplash>(); }));
    // Being started and having a window are separate states, so a null Window() does not mean
    // there is nothing to close.
    EXPECT_TRUE(holder.IsStarted());
    EXPECT_EQ(holder.Window(), nullptr);
    EXPECT_TRUE(holder.CloseSplash(nullptr));
    EXPECT_FALSE(holder.IsStarted());
}

TEST(utSplashHolder, AfterClosingTheMainWindowIsActive)
{
    TestShell shell;
    utSplashHolder holder;
    ASSERT_TRUE(holder.StartSplash([] { return std::make_unique<utCSplashWnd>(); }));
    // Makes the splash the active window first, so the main window has to get the focus back.
    holder.Window()->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(holder.CloseSplashDefault());
    // The window system reports activation later, so the test waits for it before it reads
    // activeWindow().
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shell.window));
    EXPECT_EQ(QApplication::activeWindow(), &shell.window);
}
