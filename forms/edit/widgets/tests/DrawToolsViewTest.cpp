// The drawing tools on the real view, offscreen, with QTest events that
// carry their buttons and modifiers, and the forms hosted as the program
// hosts them: drags, clicks, the polyline's endings, the direction tip and
// leaving a tool.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "forms/edit/vcDrawPolylineTool.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "forms/edit/widgets/RectangleEllipseForm.h"
#include "forms/edit/widgets/uiPolylineForm.h"
#include "geometry/vdContour.h"
#include "tests/support/QtPrinters.h"

using namespace dz::util;

namespace {

// Opens each drawing form in the tool box through the fixture, with the ids the form itself
// declares. The tests then work the view with mouse and keys, and look at the document, the form
// and the tool box.
struct ToolsViewFixture : FormsFixture {
    RectangleEllipseForm* OpenRectangle()
    {
        return Open(std::make_unique<RectangleEllipseForm>(true), RectangleEllipseForm::kRectangleTemplate,
                    RectangleEllipseForm::kRectangleTitle, RectangleEllipseForm::kRectangleImage);
    }
    CCircleForm* OpenCircle()
    {
        return Open(std::make_unique<CCircleForm>(), CCircleForm::kTemplateId, CCircleForm::kTitleString,
                    CCircleForm::kImageId);
    }
    uiPolylineForm* OpenPolyline()
    {
        return Open(std::make_unique<uiPolylineForm>(), uiPolylineForm::kTemplateId, uiPolylineForm::kTitleString,
                    uiPolylineForm::kImageId);
    }
    // Null while another tool is current, so it also tells whether the polyline tool is still
    // active.
    vcDrawPolylineTool* PolylineTool() { return dynamic_cast<vcDrawPolylineTool*>(document.GetCurrentTool()); }
};

} // namespace

TEST_F(ToolsViewFixture, ARectangleDragIsOneObjectOnTheActiveLayerAndOneUndoStep)
{
    ASSERT_NE(OpenRectangle(), nullptr);
    ASSERT_TRUE(document.IsCurrentTool(QStringLiteral("vcDrawRectangleTool")));
    Drag({10, 10}, {40, 30});
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(Layer().GetLastObject()->GetBoundingBox(), geBox2(10, 10, 40, 30));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), 329);
    EXPECT_TRUE(document.IsModified());
    // One undo has to remove the rectangle and one redo bring it back, which shows that the drag
    // left nothing outside its step.
    document.OnEditUndo();
    EXPECT_TRUE(Layer().IsEmpty());
    document.OnEditRedo();
    EXPECT_EQ(Layer().Count(), 1);
}

TEST_F(ToolsViewFixture, ShiftCtrlDragsASquareCentredOnThePress)
{
    ASSERT_NE(OpenRectangle(), nullptr);
    // The drag moves 6 across and 3 up. The larger offset becomes half the side, so the square
    // measures 12 and keeps the press point as its centre.
    Drag({30, 30}, {36, 33}, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(Layer().Count(), 1);
    const geBox2 box = Layer().GetLastObject()->GetBoundingBox();
    EXPECT_NEAR(box.XLength(), box.YLength(), 1e-9);
    EXPECT_NEAR(box.Centre().x, 30, 1e-9);
    EXPECT_NEAR(box.Centre().y, 30, 1e-9);
    EXPECT_NEAR(box.XLength(), 12, 1e-9);
}

TEST_F(ToolsViewFixture, ACircleDragFromTheOriginTo3And4HasRadius5AndTheFormShowsIt)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    Drag({0, 0}, {3, 4});
    ASSERT_EQ(Layer().Count(), 1);
    const vdContour* circle = Layer().GetLastObject()->GetContour();
    ASSERT_TRUE(dz::forms::IsCircleContour(circle));
    // The start point lies on the circle, so its distance from the centre at the origin is the
    // radius: 3 and 4 give 5.
    EXPECT_NEAR((circle->StartPoint2D() - gePoint2(0, 0)).Length(), 5.0, 1e-9);
    EXPECT_EQ(NewestUndoText(), 344);
    EXPECT_NEAR(form->Radius(), 5.0, 1e-9);
    EXPECT_EQ(WindowText(form->Control(CCircleForm::kSize)), QStringLiteral("5.0"));
    EXPECT_EQ(WindowText(form->Control(CCircleForm::kCentreX)), QStringLiteral("0.0"));
}

TEST_F(ToolsViewFixture, ACircleDragWithinThePickDistancePlacesTheFormsCircleAtTheClick)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    // The typed size is a radius here, hence the width of 4 expected below.
    Type(form->Control(CCircleForm::kSize), QStringLiteral("2"));
    // Pick distance: 4 pixels, half a unit at 8 pixels a unit.
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, At({20, 20}));
    // Two pixels across and one up is about 2.2 pixels, inside the pick distance, so this counts
    // as a click and not as a drag that sets the radius.
    MoveHeld(At({20, 20}) + QPoint(2, -1));
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, At({20, 20}) + QPoint(2, -1));
    Settle();
    ASSERT_EQ(Layer().Count(), 1);
    const vcCadObject* circle = Layer().GetLastObject();
    EXPECT_NEAR(circle->GetBoundingBox().XLength(), 4.0, 1e-9);
    // The centre is the release point, not the press: 2 pixels right add 0.25 and 1 pixel up adds
    // 0.125 at 8 pixels a unit.
    EXPECT_NEAR(circle->GetBoundingBox().Centre().x, 20.25, 1e-9);
    EXPECT_NEAR(circle->GetBoundingBox().Centre().y, 20.125, 1e-9);
    EXPECT_EQ(document.GetSelection().GetHead(), circle);
}

TEST_F(ToolsViewFixture, ThePolylineClosesExactlyOnItsFirstNodeAsOneStep)
{
    ASSERT_NE(OpenPolyline(), nullptr);
    ASSERT_NE(PolylineTool(), nullptr);
    ClickAt({10, 10});
    ClickAt({40, 10});
    ClickAt({40, 30});
    // Misses the first node by 0.2 and 0.1, about 1.8 pixels, which is within the pick distance.
    // The end point must still equal the start point exactly, so the click's own position is not
    // stored.
    ClickAt({10.2, 10.1});
    ASSERT_EQ(Layer().Count(), 1);
    const auto* polyline = dynamic_cast<const vcCadPolyline*>(Layer().GetLastObject());
    ASSERT_NE(polyline, nullptr);
    EXPECT_TRUE(polyline->IsClosed());
    EXPECT_EQ(polyline->GetEndPoint(), polyline->GetStartPoint());
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), 360);
    // Closing a polyline leaves the tool current, unlike the endings by key in the tests that
    // follow.
    EXPECT_NE(PolylineTool(), nullptr);
}

TEST_F(ToolsViewFixture, EscWithThreeNodesStoresThePolylineAndClosesTheForm)
{
    ASSERT_NE(OpenPolyline(), nullptr);
    ClickAt({10, 10});
    ClickAt({40, 10});
    ClickAt({40, 30});
    Key(Qt::Key_Escape);
    ASSERT_EQ(Layer().Count(), 1);
    // Three nodes make two spans: Esc stores the polyline open, without a closing span.
    EXPECT_EQ(Layer().GetLastObject()->GetContour()->GetSpanCount(), 2);
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_EQ(box.refills, 1);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
}

// A single node has no span, so there is nothing to store and no undo step. Space returns to the
// selection tool as Esc does, but the form stays open.
TEST_F(ToolsViewFixture, SpaceWithOneNodeLeavesWithoutStoringAndKeepsTheForm)
{
    ASSERT_NE(OpenPolyline(), nullptr);
    ClickAt({10, 10});
    Key(Qt::Key_Space);
    EXPECT_TRUE(Layer().IsEmpty());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(box.toolbox.HasForm());
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
}

TEST_F(ToolsViewFixture, TheZeroToNinetySwitchShowsMinus135DegreesAs45)
{
    snap.manager.GetSettings().angles0To90 = true;
    ASSERT_NE(OpenPolyline(), nullptr);
    ClickAt({30, 30});
    // From (30, 30) to (20, 20) is -10 in both directions: length 14.142 at -135 degrees, which
    // the switch folds to 45.
    Move(At({20, 20}));
    EXPECT_EQ(view.LastTextBoxText(), QStringLiteral("L:14.142\nA:45.0"));
    snap.manager.GetSettings().angles0To90 = false;
    // The text is checked after a further move, even to the same place, so that the changed
    // setting can take effect.
    Move(At({20, 20}));
    EXPECT_EQ(view.LastTextBoxText(), QStringLiteral("L:14.142\nA:-135.0"));
}

TEST_F(ToolsViewFixture, EscOrTheRightButtonClosesTheFormAndRefillsTheToolBox)
{
    ASSERT_NE(OpenCircle(), nullptr);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_EQ(box.refills, 1);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));

    // A second form in the same tool box, left by the other way out; the refill count runs on from
    // the first, hence 2 below.
    ASSERT_NE(OpenRectangle(), nullptr);
    QTest::mouseClick(Area(), Qt::RightButton, Qt::NoModifier, At({50, 50}));
    Settle();
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_EQ(box.refills, 2);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
}
