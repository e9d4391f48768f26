// The main window's placement: the stored text, rectangles off every
// screen, and a start and end of the program that keep size and state.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "app/utMainWndPlacement.h"
#include "util/ProfileSettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::app;

TEST(WindowPlacement, TheStoredTextCountsOnlyWithAllTenNumbers)
{
    struct Case {
        const char* text;
        bool valid;
        unsigned flags;
        unsigned show;
        QRect normal;
    };
    // The ten numbers are flags, show command, four that are -1 here, then left, top, right and
    // bottom. Right and bottom lie just past the rectangle: 810 - 10 gives width 800 and 620 - 20
    // gives height 600. Leading spaces and trailing text are accepted; nine numbers, other
    // separators or a width of zero (left and right both 10) are not.
    const Case cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true, 0, 1, QRect(10, 20, 800, 600)},
        {"2,3,-1,-1,-1,-1,0,0,1024,768", true, 2, 3, QRect(0, 0, 1024, 768)},
        {" 2, 3, -1, -1, -1, -1, 5, 6, 105, 206", true, 2, 3, QRect(5, 6, 100, 200)},
        {"0,1,-1,-1,-1,-1,10,20,810,620 and more", true, 0, 1, QRect(10, 20, 800, 600)},
        {"0,1,-1,-1,-1,-1,10,20,810", false, 0, 0, QRect()},
        {"0;1;-1;-1;-1;-1;10;20;810;620", false, 0, 0, QRect()},
        {"garbage", false, 0, 0, QRect()},
        {"", false, 0, 0, QRect()},
        {"0,1,-1,-1,-1,-1,10,20,10,620", false, 0, 0, QRect()},
    };
    for (const Case& c : cases) {
        const auto placement = WindowPlacement::Parse(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, so past this line an empty placement is one the table
        // expects.
        ASSERT_EQ(placement.has_value(), c.valid) << c.text;
        if (!placement)
            continue;
        EXPECT_EQ(placement->flags, c.flags) << c.text;
        EXPECT_EQ(placement->showCommand, c.show) << c.text;
        EXPECT_EQ(placement->normal, c.normal) << c.text;
    }
    WindowPlacement maximised;
    maximised.flags = 2;
    maximised.showCommand = 3;
    maximised.normal = QRect(10, 20, 800, 600);
    // Format() is the inverse of Parse(): 10 + 800 is written as 810, whereas QRect::right() would
    // give 809.
    EXPECT_EQ(maximised.Format(), QStringLiteral("2,3,-1,-1,-1,-1,10,20,810,620"));
}

TEST(WindowPlacement, ARectangleOnNoScreenMovesToThePrimaryOne)
{
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // 40 pixels lower than the first screen, so the last case can tell which of the two limits the
    // size.
    const QRect primary(0, 0, 1920, 1040);
    EXPECT_EQ(OntoScreens(QRect(2000, 100, 800, 600), screens, primary), QRect(2000, 100, 800, 600));
    // Reaches from -500 to 99 across and from -400 to 99 down. The 100 by 100 pixels on the first
    // screen are enough to leave it in place.
    EXPECT_EQ(OntoScreens(QRect(-500, -400, 600, 500), screens, primary), QRect(-500, -400, 600, 500));
    EXPECT_EQ(OntoScreens(QRect(5000, 3000, 800, 600), screens, primary), QRect(0, 0, 800, 600));
    // Ends at x = -501, so it touches no screen. It moves to the primary's corner and is cut from
    // 2500 by 1500 to 1920 by 1040.
    EXPECT_EQ(OntoScreens(QRect(-3000, 0, 2500, 1500), screens, primary), QRect(0, 0, 1920, 1040));
}

TEST(WindowPlacement, TheNextStartRestoresSizeAndMaximisedState)
{
    AppFixture fixture;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(available.left() + 20, available.top() + 30, 600, 400);
    WindowPlacement stored;
    stored.normal = normal;
    // Stored before Start(), which is when the placement is read.
    WriteProfileStringValue("Settings", "MainWndPos", stored.Format());
    ASSERT_TRUE(fixture.Start());
    MainFrame* frame = fixture.app->GetMainFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry().size(), normal.size());

    // A size different from the stored 600 by 400, so the check at the end proves that the exit
    // wrote a new placement.
    frame->resize(640, 420);
    fixture.app->ExitInstance(0);
    const auto written = WindowPlacement::Parse(GetProfileStringValue("Settings", "MainWndPos", ""));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->flags, 0u);
    EXPECT_EQ(written->showCommand, 1u);
    EXPECT_EQ(written->normal.size(), QSize(640, 420));
}

TEST(WindowPlacement, AMaximisedWindowIsStoredWithFlagsTwoAndComesBackMaximised)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    fixture.app->GetMainFrame()->showMaximized();
    // Lets the window take on the maximised state before the exit stores it.
    QCoreApplication::processEvents();
    fixture.app->ExitInstance(0);
    const QString text = GetProfileStringValue("Settings", "MainWndPos", "");
    const auto written = WindowPlacement::Parse(text);
    ASSERT_TRUE(written) << text.toStdString();
    EXPECT_EQ(written->flags, 2u);
    EXPECT_EQ(written->showCommand, 3u);

    AppFixture next;
    // Written once next exists and before it starts, so the second program reads exactly what the
    // first one stored.
    WriteProfileStringValue("Settings", "MainWndPos", text);
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(next.app->GetMainFrame()->isMaximized());
}

TEST(WindowPlacement, GarbageIsIgnoredAndAnOffScreenWindowComesOntoTheScreen)
{
    {
        // Each program has its own block, so the first is gone before the second is made.
        AppFixture fixture;
        WriteProfileStringValue("Settings", "MainWndPos", "nonsense,1,2");
        ASSERT_TRUE(fixture.Start());
        EXPECT_TRUE(fixture.app->GetMainFrame()->isVisible());
        // Unreadable text must not raise a message; the window simply appears.
        EXPECT_TRUE(fixture.sink.Messages().empty());
    }
    {
        AppFixture fixture;
        WindowPlacement far;
        // Far beyond the screen, so the rectangle has to be moved. The size fits and must survive
        // the move.
        far.normal = QRect(20000, 15000, 500, 300);
        WriteProfileStringValue("Settings", "MainWndPos", far.Format());
        ASSERT_TRUE(fixture.Start());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(available.intersects(fixture.app->GetMainFrame()->geometry()));
        EXPECT_EQ(fixture.app->GetMainFrame()->geometry().size(), QSize(500, 300));
    }
}

TEST(WindowPlacement, AMinimisedWindowIsShownWithTheStartUpShowCommand)
{
    AppFixture fixture;
    WindowPlacement minimised;
    // utMainWndPlacement::Restore() does not take over a stored minimised state: it keeps the show
    // command the program was started with, while the stored rectangle still applies.
    minimised.showCommand = 2;
    minimised.normal = QRect(10, 10, 500, 300);
    WriteProfileStringValue("Settings", "MainWndPos", minimised.Format());
    ASSERT_TRUE(fixture.Start());
    EXPECT_FALSE(fixture.app->GetMainFrame()->isMinimized());
    EXPECT_TRUE(fixture.app->GetMainFrame()->isVisible());
}
