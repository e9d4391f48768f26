// The rulers of the 2D view on real widgets, offscreen: their places beside
// the drawing area, ticks that line up with the drawing's pixels, the
// cursor bands, presses that pull guides out of them and the corner that
// shows or hides the guides; and the window hooks they are built on.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/InstalledSnapManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcCadLayer.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/vcCadView.h"
#include "cad/widgets/vcHookWnd.h"
#include "cad/widgets/vcRulerBar.h"
#include "cad/widgets/vcRulerBarOrganizer.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RulerFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    InstalledSnapManager snap;
    SnapGridSettingsGuard gridSettings;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    vcCadView view;

    RulerFixture()
    {
        vcSnapGrid::SetShared({false, false, 5.0});
        document.MaterialBlock().SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        view.AttachDocument(&document);
        view.resize(847, 647);
        view.show();
        QCoreApplication::processEvents();
        view.SetOriginAndScale(gePoint2(0, 0), 10);
        Settle();
    }
    ~RulerFixture() override { view.AttachDocument(nullptr); }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        view.UpdateNow();
    }
    vcRulerBarOrganizer& Rulers() { return *view.Rulers(); }
    vcRulerBar& Top() { return *Rulers().HorizontalRuler(); }
    vcRulerBar& Left() { return *Rulers().VerticalRuler(); }
    static bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }
};

// A hook that notes the events it sees.
class NotingHook : public vcHookWnd {
public:
    NotingHook(std::string name, std::vector<std::string>& log, bool stops = false)
        : name_(std::move(name)), log_(log), stops_(stops)
    {
    }

protected:
    bool WindowProc(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return false;
        log_.push_back(name_);
        return stops_;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool stops_;
};

} // namespace

TEST_F(RulerFixture, TheRulersSitBesideTheDrawingAreaWithATwoPixelGap)
{
    // Inside the view's frame.
    const int f = view.frameWidth();
    const QRect area = view.viewport()->geometry();
    EXPECT_EQ(area.topLeft(), QPoint(f + 27, f + 27));
    EXPECT_EQ(Rulers().CornerRect(), QRect(f, f, 25, 25));
    EXPECT_EQ(Top().geometry(), QRect(f + 25, f, area.width() + 2, 27));
    EXPECT_EQ(Left().geometry(), QRect(f, f + 25, 27, area.height() + 2));
    EXPECT_TRUE(Top().isVisible());

    view.resize(600, 400);
    Settle();
    EXPECT_EQ(Top().height(), 27);
    EXPECT_EQ(Top().width(), view.viewport()->width() + 2);
    EXPECT_EQ(Left().height(), view.viewport()->height() + 2);
    // Narrower than the rulers: no drawing area is left.
    view.resize(20, 400);
    Settle();
    EXPECT_LE(view.viewport()->width(), 0);
}

TEST_F(RulerFixture, TicksLineUpWithTheDrawingsPixels)
{
    const QImage top = Top().Picture();
    // World x = 10 lies at drawing column 100, ruler column 102 (a major
    // tick, long), x = 11 at 112 (a minor one, short).
    const int bottom = vcRulerBar::kThickness - vcRulerBar::kEdge - 1;
    const int column = Top().ToRuler(view.WorldToPixel(gePoint2(10, 0)).x);
    EXPECT_EQ(column, 102);
    EXPECT_TRUE(IsDark(top.pixel(column, bottom - 6)));
    EXPECT_FALSE(IsDark(top.pixel(column + 5, bottom - 1)));
    const int minor = Top().ToRuler(view.WorldToPixel(gePoint2(11, 0)).x);
    EXPECT_TRUE(IsDark(top.pixel(minor, bottom - 1)));
    EXPECT_FALSE(IsDark(top.pixel(minor, bottom - 6)));

    const QImage left = Left().Picture();
    // World y = 10: the drawing's row, two rows lower on the ruler.
    const int row = Left().ToRuler(view.WorldToPixel(gePoint2(0, 10)).y);
    EXPECT_TRUE(IsDark(left.pixel(vcRulerBar::kThickness - vcRulerBar::kEdge - 2, row)));
    // The metrics follow the view.
    const vcRulerMetrics metrics = Top().Metrics();
    EXPECT_EQ(metrics.pixels, view.ClientWidth());
    EXPECT_DOUBLE_EQ(metrics.majorSpacing, 10.0);
}

TEST_F(RulerFixture, TheCursorBandsFollowTheMouse)
{
    QTest::mouseMove(view.viewport(), QPoint(50, 70));
    EXPECT_TRUE(Top().IsMarkerShown());
    EXPECT_EQ(Top().MarkerRect().left(), 52);
    EXPECT_EQ(Top().MarkerRect().width(), 1);
    EXPECT_EQ(Left().MarkerRect().top(), 72);
    // The band is the inverse of the scale under it.
    const QImage picture = Top().Picture();
    EXPECT_TRUE(IsDark(picture.pixel(52, 5)));
}

TEST_F(RulerFixture, APressOnTheLeftRulerPullsOutAVerticalGuide)
{
    vcGuideLineManager& guides = document.GetGuideManager();
    ASSERT_TRUE(document.IsSelectToolActive());
    QTest::mousePress(&Left(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 200));
    EXPECT_TRUE(view.HasMouseCapture());
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), QPointF(view.viewport()->mapToGlobal(QPoint(300, 200))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    Settle();
    ASSERT_EQ(guides.GetCount(), 1);
    const vcGuideLine* guide = guides.GetGuides().front().get();
    EXPECT_NEAR(guide->GetAngle(), 90.0, 1e-9);
    EXPECT_NEAR(guide->GetPoint().x, 30.0, 1e-9);

    // A press and a release on the corner hide the guides and show them again.
    QTest::mouseClick(Rulers().Corner(), Qt::LeftButton);
    EXPECT_FALSE(guides.IsVisible());
    QTest::mouseClick(Rulers().Corner(), Qt::LeftButton);
    EXPECT_TRUE(guides.IsVisible());
}

TEST(HookWnd, TheNewestHookSeesEventsFirstAndEachCanGo)
{
    std::vector<std::string> log;
    auto window = std::make_unique<QWidget>();
    NotingHook older("older", log);
    auto newer = std::make_unique<NotingHook>("newer", log);
    ASSERT_TRUE(older.HookWindow(window.get()));
    ASSERT_TRUE(newer->HookWindow(window.get()));
    EXPECT_FALSE(newer->HookWindow(window.get()));
    QEvent event(QEvent::User);
    QApplication::sendEvent(window.get(), &event);
    EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));

    newer.reset();
    log.clear();
    QApplication::sendEvent(window.get(), &event);
    EXPECT_EQ(log, std::vector<std::string>{"older"});

    // A hook that stops an event keeps it from the older ones.
    NotingHook stopper("stopper", log, true);
    stopper.HookWindow(window.get());
    log.clear();
    QApplication::sendEvent(window.get(), &event);
    EXPECT_EQ(log, std::vector<std::string>{"stopper"});

    // The window goes first: the hooks forget it.
    window.reset();
    EXPECT_EQ(older.HookedWindow(), nullptr);
    older.Unhook();
}
