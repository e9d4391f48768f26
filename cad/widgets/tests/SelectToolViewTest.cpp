// The select tool in the real 2D view, offscreen, driven by QTest: clicks
// and bands, the handles on screen, a band that leaves the back buffer as it
// was, a Ctrl-drag that leaves the clipboard alone, a move that snaps onto a
// guide with the guide's cursor, the rulers' entry points, guides and the
// grid on screen, and the cursor tip over the back buffer.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/InstalledSnapManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCursorIds.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "forms/edit/vcSelectTool.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/tests/support/ViewInput.h"
#include "cad/widgets/vcCadView.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SelectViewFixture : ::testing::Test, ViewInput {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    InstalledSnapManager snap;
    SnapGridSettingsGuard gridSettings;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    vcCadView view;
    vcCadObject* a = nullptr;  // (10, 10) to (20, 20)
    vcCadObject* b = nullptr;  // (30, 10) to (40, 20)

    SelectViewFixture() : ViewInput(view)
    {
        vcSnapGrid::SetShared({false, false, 5.0});
        document.MaterialBlock().SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        a = Add(SquareObject(10, 10, 10));
        b = Add(SquareObject(30, 10, 10));
        view.AttachDocument(&document);
        view.resize(820, 620);
        view.show();
        QCoreApplication::processEvents();
        // 8 pixels a unit from the world origin at the bottom left.
        view.SetOriginAndScale(gePoint2(-2, -2), 8);
        Settle();
    }
    ~SelectViewFixture() override { document.GetSelection().Clear(); }

    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(object));
        return raw;
    }
    std::vector<vcCadObject*> Selected()
    {
        vcSelectionList& s = document.GetSelection();
        return {s.begin(), s.end()};
    }
    QColor Pixel(const QPoint& p) const { return QColor(view.BackBuffer().pixel(p)); }
};

TEST_F(SelectViewFixture, ClicksAndBandsSelect)
{
    Click({15, 10});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    Click({35, 10}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a, b}));
    Click({15, 10}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b}));
    Click({70, 40}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{b}));
    Click({70, 40});
    EXPECT_TRUE(Selected().empty());
    // Window, crossing, Shift toggling.
    Drag({5, 5}, {45, 25});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a, b}));
    Drag({35, 25}, {18, 5});
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a, b}));
    Drag({25, 5}, {45, 25}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<vcCadObject*>{a}));
    // Four pixels are a click (on empty space here).
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, At({70, 40}));
    MoveHeld(At({70, 40}) + QPoint(4, 4));
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, At({70, 40}) + QPoint(4, 4));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectViewFixture, AClickOnASelectedObjectShowsTheHandlesOnScreen)
{
    // The handle at the (minX, minY) corner: a black square of half size 3.
    const QPoint corner = At({10, 10});
    const QPoint handleEdge = corner + QPoint(-3, -3);
    Click({12, 10});
    EXPECT_NE(Pixel(handleEdge), QColor(Qt::black));
    Click({12, 10});
    EXPECT_EQ(document.GetCurrentTool()->GetMode(), vcSelectTool::kTransformMode);
    EXPECT_EQ(Pixel(handleEdge), QColor(Qt::black));
    Click({12, 10});
    EXPECT_EQ(document.GetCurrentTool()->GetMode(), vcSelectTool::kSelectionMode);
    EXPECT_NE(Pixel(handleEdge), QColor(Qt::black));
}

TEST_F(SelectViewFixture, ABandLeavesTheBackBufferAsItWas)
{
    const QImage before = view.BackBuffer().copy();
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, At({50, 30}));
    MoveHeld(At({70, 45}));
    EXPECT_NE(view.BackBuffer(), before);
    MoveHeld(At({80, 50}));
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, At({80, 50}));
    Settle();
    EXPECT_EQ(view.BackBuffer(), before);
}

TEST_F(SelectViewFixture, ACtrlDragCopiesAndLeavesTheClipboardAlone)
{
    QApplication::clipboard()->setText(QStringLiteral("the user's text"));
    Click({12, 10});
    Click({12, 10});
    const int objects = document.GetLayerManager().GetActiveLayer()->Count();
    Drag({15, 15}, {65, 15}, Qt::ControlModifier);
    EXPECT_EQ(document.GetLayerManager().GetActiveLayer()->Count(), objects + 1);
    EXPECT_EQ(a->GetBoundingBox().minX, 10);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's text"));
    EXPECT_EQ(document.UndoMenuState().text, QStringLiteral("Deshacer Mover"));
    document.OnEditUndo();
    EXPECT_EQ(document.GetLayerManager().GetActiveLayer()->Count(), objects);
}

TEST_F(SelectViewFixture, AMoveDraggedNearAGuideLandsOnItWithTheGuidesCursor)
{
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(0, 40, 0));
    Click({12, 10});
    Click({12, 10});
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, At({15, 15}));
    MoveHeld(At({15, 25}));
    // The box's top edge (20) moved by 19.9 is a pixel from the guide.
    MoveHeld(At({15, 34.9}));
    EXPECT_EQ(view.CursorId(), kCursorSnapHorizontalGuide);
    EXPECT_EQ(Area()->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, At({15, 34.9}));
    Settle();
    EXPECT_DOUBLE_EQ(a->GetBoundingBox().maxY, 40);
    EXPECT_DOUBLE_EQ(a->GetBoundingBox().minX, 10);
    document.OnEditUndo();
    EXPECT_DOUBLE_EQ(a->GetBoundingBox().maxY, 20);
}

TEST_F(SelectViewFixture, RulerPressesMakeGuidesAndTheCornerTogglesThem)
{
    vcGuideLineManager& guides = document.GetGuideManager();
    // A click on the left ruler: a vertical guide at the press.
    const vcPixel left{-5, At({0, 30}).y()};
    view.RulerHitTest(left, true);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-4, left.y), QPointF(Area()->mapToGlobal(QPoint(-4, left.y))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Area(), &release);
    ASSERT_EQ(guides.GetCount(), 1);
    EXPECT_EQ(guides.GetGuides().front()->GetKind(), vcGuideLine::kVertical);
    EXPECT_DOUBLE_EQ(guides.GetGuides().front()->GetPoint().x, view.PixelToWorld(left).x);

    // Pulled from the top ruler into the view: a horizontal guide, drawn
    // dotted grey across the view.
    view.RulerHitTest({300, -5}, true);
    MoveHeld(At({40, 25.1}));
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, At({40, 25.1}));
    Settle();
    ASSERT_EQ(guides.GetCount(), 2);
    EXPECT_DOUBLE_EQ(guides.GetGuides().back()->GetPoint().y, 25);
    const int row = At({0, 25}).y();
    int grey = 0;
    for (int x = 100; x < 110; ++x)
        grey += Pixel(QPoint(x, row)) == QColor(0x77, 0x77, 0x77) ? 1 : 0;
    EXPECT_GE(grey, 4);

    // Dragged off the view, the guide is gone.
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, At({40, 25}));
    MoveHeld(QPoint(At({40, 25}).x(), 100));
    MoveHeld(QPoint(At({40, 25}).x(), -6));
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, QPoint(At({40, 25}).x(), -6));
    EXPECT_EQ(guides.GetCount(), 1);

    // The corner: a press and a release hide the guides, another pair shows
    // them.
    view.RulerHitTest({-5, -5}, true);
    view.RulerHitTest({-5, -5}, false);
    EXPECT_FALSE(guides.IsVisible());
    view.RulerHitTest({-5, -5}, true);
    view.RulerHitTest({3, -5}, false);  // released elsewhere: nothing
    EXPECT_FALSE(guides.IsVisible());
    view.RulerHitTest({-5, -5}, true);
    view.RulerHitTest({-5, -5}, false);
    EXPECT_TRUE(guides.IsVisible());

    // Another tool current: the rulers make nothing.
    document.SelectTool(QStringLiteral("vcBitmapSelectTool"));
    view.RulerHitTest(left, true);
    QApplication::sendEvent(Area(), &release);
    EXPECT_EQ(guides.GetCount(), 1);
}

TEST_F(SelectViewFixture, TheGridShowsAndTheCursorTipRestoresTheBuffer)
{
    vcSnapGrid::SetShared({true, false, 10.0});
    view.InvalidateView(true);
    Settle();
    const QPoint point = At({50, 30});
    EXPECT_EQ(Pixel(point), QColor(0xC8, 0xC8, 0xC8));
    EXPECT_EQ(Pixel(point + QPoint(1, 0)), QColor(0xC8, 0xC8, 0xC8));
    EXPECT_NE(Pixel(point + QPoint(1, 1)), QColor(0xC8, 0xC8, 0xC8));

    const QImage before = view.BackBuffer().copy();
    vcCadTool* tool = document.GetCurrentTool();
    tool->ShowCursorTip(&view, {200, 200}, {12.5, 3});
    EXPECT_NE(view.BackBuffer(), before);
    tool->HideCursorTip(&view);
    EXPECT_EQ(view.BackBuffer(), before);
}

} // namespace
