// The node edit tool in the real 2D view, offscreen, driven by QTest: a
// click on a handle without a drag, a drag that selects a handle with its
// arms, Shift-clicks and the current handle, Alt, an arm snapping about its
// node, nudges and X alignment, S passed on to the handle under the
// cursor, Escape, the right button on empty space, and the questions asked
// for a text and a group (answered Yes).

#include "project/DocumentSelectionCommands.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/InstalledSnapManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCursorIds.h"
#include "cad/vcContourHandleList.h"
#include "forms/edit/vcHandleEditTool.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/tests/support/ViewInput.h"
#include "cad/widgets/vcCadView.h"
#include "geometry/vdBezierSpan.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct NodeViewFixture : ::testing::Test, ViewInput {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    InstalledSnapManager snap;
    InstalledSelectionCommands commands;
    TextObjectsDouble texts;
    SnapGridSettingsGuard gridSettings;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    vcCadView view;
    vcCadContour* square = nullptr;  // (10, 10) to (20, 20)

    NodeViewFixture() : ViewInput(view)
    {
        vcSnapGrid::SetShared({false, false, 5.0});
        // Only what a test turns on snaps.
        vcSnapManager::Settings& settings = snap.manager.GetSettings();
        settings.geometry = false;
        settings.constraints = false;
        settings.lengths = false;
        document.MaterialBlock().SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        square = static_cast<vcCadContour*>(Add(SquareObject(10, 10, 10)));
        view.AttachDocument(&document);
        view.resize(820, 620);
        view.show();
        QCoreApplication::processEvents();
        // 8 pixels a unit: the pick distance is 0.5.
        view.SetOriginAndScale(gePoint2(-2, -2), 8);
        document.SelectNodeEditTool();
        Settle();
    }
    ~NodeViewFixture() override { document.GetSelection().Clear(); }

    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(object));
        return raw;
    }
    vcHandleEditTool& Tool() { return static_cast<vcHandleEditTool&>(*document.GetCurrentTool()); }
    vcContourHandleList* List() { return dynamic_cast<vcContourHandleList*>(Tool().Handles()); }
    vcCadContour* Edited() { return static_cast<vcCadContour*>(document.GetSelection().GetHead()); }
    // A key with the cursor over the point.
    void Key(Qt::Key key, const gePoint2& over, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QCursor::setPos(Area()->mapToGlobal(At(over)));
        QTest::keyClick(&view, key, mods);
        Settle();
    }
    // Picks the square and leaves its handles unselected.
    void EditSquare()
    {
        Click({15, 10});
        ASSERT_TRUE(List());
    }
    int Steps() const { return const_cast<KorvaneCadDoc&>(document).GetUndoManager().GetUndoCount(); }
    int LastText() { return document.GetUndoManager().GetUndoStates().front()->GetDescriptionId(); }
};

TEST_F(NodeViewFixture, AClickOnAHandleWithinThePickDistanceChangesNothing)
{
    EditSquare();
    const auto before = DrawingBytes(document.GetLayerManager());
    // Three pixels: a click, not a drag.
    Drag({20, 20}, {20 + 3.0 / 8, 20});
    EXPECT_EQ(DrawingBytes(document.GetLayerManager()), before);
    EXPECT_EQ(Steps(), 0);
}

TEST_F(NodeViewFixture, DraggingAnUnselectedHandleMovesItWithItsArmsAndDeselectsAfterwards)
{
    document.GetSelection().Clear();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddBezier2D({30, 30}, {40, 30}, {30, 35}, {37, 30});
    c->AddBezier2D({40, 30}, {50, 30}, {43, 30}, {50, 35});
    c->SetOpenFlag(true);
    Add(std::make_unique<vcCadContour>(std::move(c)));
    Click({40, 30});  // picks the curve at its middle node
    ASSERT_TRUE(List());
    Drag({40, 30}, {40, 32});
    const vdContour* contour = Edited()->GetContour();
    EXPECT_EQ(contour->GetSpanAt(0)->End().XY(), gePoint2(40, 32));
    // Both arms went with their node.
    EXPECT_EQ(contour->GetSpanAt(0)->GetControlPointPosition(1), gePoint2(37, 32));
    EXPECT_EQ(contour->GetSpanAt(1)->GetControlPointPosition(0), gePoint2(43, 32));
    EXPECT_EQ(LastText(), vcHandleEditTool::kDragText);
    EXPECT_EQ(List()->SelectedCount(), 0);
}

TEST_F(NodeViewFixture, NodeEditsRefreshTheSelectionSizeInTheStatusLine)
{
    EditSquare();
    int updates = host.selectionUpdates;
    EXPECT_EQ(document.GetSelection().GetBoundingBox().XLength(), 10);
    Drag({20, 20}, {30, 25});
    EXPECT_GT(host.selectionUpdates, updates);
    // The box the status line reads is measured again.
    EXPECT_EQ(document.GetSelection().GetBoundingBox().XLength(), 20);
    EXPECT_EQ(document.GetSelection().GetBoundingBox().YLength(), 15);
    updates = host.selectionUpdates;
    Click({10, 10});
    Key(Qt::Key_Left, {50, 50});
    EXPECT_GT(host.selectionUpdates, updates);
    updates = host.selectionUpdates;
    Click({10, 10});
    Click({10, 20}, Qt::ShiftModifier);
    Key(Qt::Key_D, {50, 50});
    EXPECT_GT(host.selectionUpdates, updates);
}

TEST_F(NodeViewFixture, TheCursorShowsWhetherItIsOverAHandleASpanOrNeither)
{
    EditSquare();
    const auto hover = [this](const gePoint2& world) {
        QMouseEvent move(QEvent::MouseMove, QPointF(At(world)), QPointF(Area()->mapToGlobal(At(world))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Area(), &move);
        Settle();
        EXPECT_EQ(Area()->cursor().shape(), Qt::BitmapCursor);
        return view.CursorId();
    };
    EXPECT_EQ(hover({20, 20}), kCursorNodeHandle);
    EXPECT_EQ(hover({15, 20}), kCursorNodeSpan);
    EXPECT_EQ(hover({60, 50}), kCursorNodeEdit);
}

TEST_F(NodeViewFixture, ShiftClickingTheCurrentHandleMakesTheNextSelectedOneCurrent)
{
    EditSquare();
    Click({20, 10});                        // handle 1: current
    Click({10, 20}, Qt::ShiftModifier);     // handle 3
    Click({10, 10}, Qt::ShiftModifier);     // handle 0
    EXPECT_EQ(Tool().CurrentIndex(), 1);
    Click({20, 10}, Qt::ShiftModifier);     // deselects the current handle
    EXPECT_FALSE(List()->GetAt(1)->IsSelected());
    EXPECT_EQ(Tool().CurrentIndex(), 3);
    Click({10, 20}, Qt::ShiftModifier);     // and again: wraps to the head
    EXPECT_EQ(Tool().CurrentIndex(), 0);
}

TEST_F(NodeViewFixture, AltKeepsTheDragAlongItsLargerComponent)
{
    EditSquare();
    Drag({20, 20}, {23, 21}, Qt::AltModifier);
    EXPECT_EQ(Edited()->GetContour()->GetSpanAt(2)->Start().XY(), gePoint2(23, 20));
}

TEST_F(NodeViewFixture, ALoneBezierArmSnapsAboutItsNode)
{
    snap.manager.GetSettings().constraints = true;
    snap.manager.GetSettings().angular = false;
    document.GetSelection().Clear();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddBezier2D({30, 30}, {40, 40}, {30, 35}, {35, 40});
    c->SetOpenFlag(true);
    Add(std::make_unique<vcCadContour>(std::move(c)));
    Click({30, 30});
    ASSERT_TRUE(List());
    // The first arm dropped nearly level with its node (30, 30) snaps level.
    Drag({30, 35}, {36, 30.25});
    const gePoint2 arm = Edited()->GetContour()->GetFirstSpan()->GetControlPointPosition(0);
    EXPECT_DOUBLE_EQ(arm.y, 30.0);
}

TEST_F(NodeViewFixture, NudgesAndAlignmentRecordTheirStepsEvenWhenNothingMoves)
{
    EditSquare();
    Key(Qt::Key_Left, {50, 50});
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(LastText(), vcHandleEditTool::kNudgeText);
    EXPECT_EQ(Edited()->GetStartPoint(), gePoint2(10, 10));

    Click({20, 10});
    Key(Qt::Key_X, {50, 50});
    EXPECT_EQ(LastText(), vcHandleEditTool::kAlignXText);
    EXPECT_EQ(Edited()->GetContour()->GetSpanAt(1)->Start().XY(), gePoint2(20, 10));

    // Three selected take the current handle's x.
    Click({20, 20}, Qt::ShiftModifier);
    Click({10, 20}, Qt::ShiftModifier);
    Key(Qt::Key_X, {50, 50});
    const vdContour* contour = Edited()->GetContour();
    EXPECT_EQ(contour->GetSpanAt(2)->Start().XY(), gePoint2(20, 20));
    EXPECT_EQ(contour->GetSpanAt(3)->Start().XY(), gePoint2(20, 20));
    EXPECT_EQ(contour->GetSpanAt(0)->Start().XY(), gePoint2(10, 10));
}

TEST_F(NodeViewFixture, SWithNothingToSmoothGoesToTheHandleUnderTheCursor)
{
    // An arc, then two lines: the open start and the node beside the arc
    // cannot be smoothed.
    document.GetSelection().Clear();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddArc2D({30, 30}, {40, 30}, 1.0, 0);
    c->LineTo(gePoint2{50, 30});
    c->LineTo(gePoint2{50, 40});
    c->SetOpenFlag(true);
    Add(std::make_unique<vcCadContour>(std::move(c)));
    Click({45, 30});
    ASSERT_TRUE(List());
    Click({30, 30});
    Click({40, 30}, Qt::ShiftModifier);
    ASSERT_EQ(List()->SelectedCount(), 2);
    // The selected nodes record nothing; the node under the cursor, between
    // two lines, is smoothed.
    Key(Qt::Key_S, {50, 30});
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(LastText(), vcContourHandleList::kSmoothText);
    EXPECT_TRUE(Edited()->GetContour()->GetSpanAt(1)->IsBezierType());
}

TEST_F(NodeViewFixture, EscapeWithNothingSelectedGoesBackToTheSelectTool)
{
    Key(Qt::Key_Escape, {50, 50});
    ASSERT_FALSE(host.posted.empty());
    EXPECT_EQ(host.posted.back(), vcHandleEditTool::kSelectToolCommand);
}

TEST_F(NodeViewFixture, ARightClickOnEmptySpaceEmptiesTheSelection)
{
    EditSquare();
    QTest::mouseClick(Area(), Qt::RightButton, Qt::NoModifier, At({50, 50}));
    Settle();
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_EQ(Tool().Handles(), nullptr);
}

TEST_F(NodeViewFixture, ATextOrAGroupIsOfferedForConversionFirst)
{
    document.GetSelection().Clear();
    Add(std::make_unique<tsTextObject>(geBox2(40, 40, 50, 50), 1));
    sink.QueueAnswer(IDYES);
    Click({45, 40});
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("No se puede editar el texto con nodo")));
    EXPECT_EQ(LastText(), KorvaneCadDoc::kTextToCurvesText);
    EXPECT_TRUE(document.GetSelection().IsEmpty());

    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(60, 10, 5));
    group->AddObject(SquareObject(70, 10, 5));
    Add(std::move(group));
    sink.QueueAnswer(IDYES);
    Click({60, 12});
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_TRUE(sink.Messages()[1].text.contains(QStringLiteral("objetos agrupados")));
    EXPECT_EQ(LastText(), KorvaneCadDoc::kUngroupAllText);
    EXPECT_TRUE(document.GetSelection().IsEmpty());
}

} // namespace
