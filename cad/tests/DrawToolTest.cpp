// The shape tools on a recording view with test forms: drags make one shape
// on the active layer as one undo step, Shift and Ctrl shape the band, the
// forms follow the drag, clicks pick or place through the form, and the
// right button or Esc leave the tool.

#include "cad/tests/support/FormLinkDoubles.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "forms/edit/vcDrawCircleTool.h"
#include "forms/edit/vcDrawEllipseTool.h"
#include "forms/edit/vcDrawPolygonTool.h"
#include "forms/edit/vcDrawRectangleTool.h"
#include "forms/edit/vcDrawStarTool.h"
#include "cad/vcSelectionList.h"
#include "tests/support/QtPrinters.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::forms;

namespace {

struct DrawFixture : ::testing::Test {
    FormHostDocument doc;
    RecordingView view{10.0, 800, 600};

    DrawFixture() { doc.snap.GetSettings().geometry = false; }

    vcPixel Px(const gePoint2& w) const { return view.WorldToPixel(w); }
    void Press(vcCadTool& tool, const gePoint2& w, unsigned mods = 0)
    {
        tool.OnLButtonDown(&view, MK_LBUTTON | mods, Px(w), w);
    }
    void MoveHeld(vcCadTool& tool, const gePoint2& w, unsigned mods = 0)
    {
        tool.OnMouseMove(&view, MK_LBUTTON | mods, Px(w), w);
    }
    void Release(vcCadTool& tool, const gePoint2& w, unsigned mods = 0) { tool.OnLButtonUp(&view, mods, Px(w), w); }
    void Drag(vcCadTool& tool, const gePoint2& from, const gePoint2& to, unsigned mods = 0)
    {
        Press(tool, from, mods);
        MoveHeld(tool, {(from.x + to.x) / 2, (from.y + to.y) / 2}, mods);
        MoveHeld(tool, to, mods);
        Release(tool, to, mods);
    }
    int NewestUndoText() const
    {
        return doc.undo.GetUndoStates().empty() ? 0 : doc.undo.GetUndoStates().front()->GetDescriptionId();
    }
    vcCadObject* Last() { return doc.Layer().GetLastObject(); }
};

} // namespace

TEST_F(DrawFixture, ARectangleDragAddsOneSelectedObjectAsOneUndoStep)
{
    RectangleEllipseFormDouble form(true);
    form.corner = -2.0;
    doc.form = &form;
    vcDrawRectangleTool tool(QStringLiteral("vcDrawRectangleTool"), &doc);
    Drag(tool, {10, 10}, {40, 30});
    ASSERT_EQ(doc.Layer().Count(), 1);
    EXPECT_EQ(Last()->GetBoundingBox(), geBox2(10, 10, 40, 30));
    double corner = 0;
    EXPECT_TRUE(IsRectangleContour(Last()->GetContour(), &corner));
    EXPECT_NEAR(corner, -2.0, 1e-9);
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), vcDrawRectangleTool::kUndoText);
    EXPECT_EQ(doc.selection.GetHead(), Last());
    ASSERT_FALSE(form.boxes.empty());
    EXPECT_EQ(form.boxes.back().first, geBox2(10, 10, 40, 30));
    EXPECT_EQ(form.boxes.back().second, -2.0);
    // The band was drawn and removed again: every XOR rectangle in pairs.
    EXPECT_EQ(view.xorRects.size() % 2, 0u);
    EXPECT_FALSE(tool.HasCapture());
}

TEST_F(DrawFixture, ShiftAndCtrlShapeTheBand)
{
    struct Case {
        const char* what;
        unsigned mods;
        geBox2 box;
    };
    // From (10, 10) to (16, 14).
    const Case cases[] = {
        {"plain", 0, {10, 10, 16, 14}},
        {"Shift: from the centre", MK_SHIFT, {4, 6, 16, 14}},
        {"Ctrl: square", MK_CONTROL, {10, 10, 16, 16}},
        {"both: a square centred on the press", MK_SHIFT | MK_CONTROL, {4, 4, 16, 16}},
    };
    for (const Case& c : cases) {
        vcDrawRectangleTool tool(QStringLiteral("vcDrawRectangleTool"), &doc);
        Drag(tool, {10, 10}, {16, 14}, c.mods);
        EXPECT_EQ(Last()->GetBoundingBox(), c.box) << c.what;
    }
}

TEST_F(DrawFixture, ACircleDragPassesThroughTheCursorAndTheFormFollows)
{
    CircleFormDouble form;
    doc.form = &form;
    vcDrawCircleTool tool(QStringLiteral("vcDrawCircleTool"), &doc);
    Drag(tool, {0, 0}, {3, 4});
    ASSERT_EQ(doc.Layer().Count(), 1);
    const vdContour* circle = Last()->GetContour();
    ASSERT_TRUE(IsCircleContour(circle));
    EXPECT_NEAR(circle->StartPoint2D().y, 5.0, 1e-9);
    EXPECT_EQ(NewestUndoText(), vcDrawCircleTool::kUndoText);
    ASSERT_FALSE(form.boxes.empty());
    EXPECT_EQ(form.boxes.back(), geBox2(-3, -4, 3, 4));
    // The previews were drawn in XOR and each removed again.
    for (const auto& call : view.CallsOf(RecordedKind::polyline))
        EXPECT_TRUE(call.xorMode);
    EXPECT_EQ(view.CallsOf(RecordedKind::polyline).size() % 2, 0u);
}

TEST_F(DrawFixture, TheCircleFormFollowsOnlyOnceTheBandIsLargerThanTwicePick)
{
    CircleFormDouble form;
    doc.form = &form;
    vcDrawCircleTool tool(QStringLiteral("vcDrawCircleTool"), &doc);
    // Pick distance 0.4: the band (0.6 x 0.9 from the centre) is at most 0.8
    // wide in x.
    Press(tool, {0, 0});
    MoveHeld(tool, {0.3, 0.45});
    EXPECT_TRUE(form.boxes.empty());
    MoveHeld(tool, {0.5, 0.6});
    EXPECT_EQ(form.boxes.size(), 1u);
    Release(tool, {0.5, 0.6});
    // The release still makes the circle: its larger side exceeds the pick.
    EXPECT_EQ(doc.Layer().Count(), 1);
}

TEST_F(DrawFixture, ClicksPlaceTheFormsShapeAtTheClick)
{
    CircleFormDouble circleForm;
    doc.form = &circleForm;
    vcDrawCircleTool circle(QStringLiteral("vcDrawCircleTool"), &doc);
    // Press and release without a move: at the press.
    Press(circle, {12, 7});
    Release(circle, {12, 7});
    ASSERT_EQ(circleForm.centres.size(), 1u);
    EXPECT_EQ(circleForm.centres[0], gePoint2(12, 7));
    EXPECT_EQ(circleForm.applies, std::vector<bool>{true});
    // A drag within the pick distance: at the last move.
    Press(circle, {20, 20});
    MoveHeld(circle, {20.2, 20.1});
    Release(circle, {20.2, 20.1});
    ASSERT_EQ(circleForm.centres.size(), 2u);
    EXPECT_EQ(circleForm.centres[1], gePoint2(20.2, 20.1));
    EXPECT_TRUE(doc.Layer().IsEmpty());

    PolygonFormDouble polygonForm;
    doc.form = &polygonForm;
    vcDrawPolygonTool polygon(QStringLiteral("vcDrawPolygonTool"), &doc);
    Press(polygon, {3, 3});
    Release(polygon, {3, 3});
    EXPECT_EQ(polygonForm.created, std::vector<gePoint2>{gePoint2(3, 3)});

    RectangleEllipseFormDouble ellipseForm(false);
    doc.form = &ellipseForm;
    vcDrawEllipseTool ellipse(QStringLiteral("vcDrawEllipseTool"), &doc);
    Press(ellipse, {4, 4});
    Release(ellipse, {4, 4});
    EXPECT_EQ(ellipseForm.positions, std::vector<gePoint2>{gePoint2(4, 4)});
    EXPECT_EQ(ellipseForm.applies, 1);

    // The rectangle tool places nothing on a click: it clears the selection.
    RectangleEllipseFormDouble rectangleForm(true);
    doc.form = &rectangleForm;
    doc.Layer().AddObject(CreateCircleObject(2, {50, 50}, 0.001));
    doc.selection.Add(Last());
    vcDrawRectangleTool rectangle(QStringLiteral("vcDrawRectangleTool"), &doc);
    Press(rectangle, {30, 30});
    Release(rectangle, {30, 30});
    EXPECT_EQ(doc.selection.Count(), 0);
    EXPECT_EQ(doc.Layer().Count(), 1);
    EXPECT_EQ(rectangleForm.applies, 0);
}

TEST_F(DrawFixture, AClickOnAShapeTheFormEditsSelectsIt)
{
    // The ellipse tool keeps the pick, and the form then applies to it.
    RectangleEllipseFormDouble form(false);
    doc.form = &form;
    doc.Layer().AddObject(CreateEllipseObject(10, 6, {15, 17}, 0.001));
    vcCadObject* ellipse = Last();
    vcDrawEllipseTool tool(QStringLiteral("vcDrawEllipseTool"), &doc);
    // On the ellipse's right node.
    Press(tool, {25, 20});
    Release(tool, {25, 20});
    EXPECT_EQ(doc.selection.Count(), 1);
    EXPECT_EQ(doc.selection.GetHead(), ellipse);
    EXPECT_EQ(form.applies, 1);

    // A square is no star: the star tool's click on it does not pick it.
    StarFormDouble starForm;
    doc.form = &starForm;
    doc.Layer().AddObject(CreateRectangleObject(4, 4, {60, 60}, 0, 0.001));
    vcDrawStarTool star(QStringLiteral("vcDrawStarTool"), &doc);
    doc.selection.Clear();
    Press(star, {60, 62});
    Release(star, {60, 62});
    EXPECT_EQ(doc.selection.Count(), 0);
    EXPECT_EQ(starForm.created.size(), 1u);
}

TEST_F(DrawFixture, PolygonsAndStarsTakeTheFormsCounts)
{
    PolygonFormDouble polygonForm;
    polygonForm.sides = 7;
    doc.form = &polygonForm;
    vcDrawPolygonTool polygon(QStringLiteral("vcDrawPolygonTool"), &doc);
    Drag(polygon, {0, 0}, {3, 4});
    const auto shape = IsPolygonContour(Last()->GetContour());
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->sides, 7);
    EXPECT_NEAR(shape->radius, 5.0, 1e-9);
    EXPECT_GT(polygonForm.reads, 0);
    ASSERT_FALSE(polygonForm.shown.empty());
    EXPECT_NEAR(polygonForm.shown.back()[2], 5.0, 1e-9);
    EXPECT_EQ(NewestUndoText(), vcDrawPolygonTool::kUndoText);

    StarFormDouble starForm;
    doc.form = &starForm;
    vcDrawStarTool star(QStringLiteral("vcDrawStarTool"), &doc);
    Drag(star, {20, 0}, {23, 4});
    const auto made = IsStarContour(Last()->GetContour());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->points, 5);
    EXPECT_NEAR(made->innerRadius, 2.0, 1e-9);
    EXPECT_EQ(NewestUndoText(), vcDrawStarTool::kUndoText);

    // Without their forms the ellipse, polygon and star tools make nothing;
    // the rectangle tool makes square corners.
    doc.form = nullptr;
    const int before = doc.Layer().Count();
    vcDrawEllipseTool ellipse(QStringLiteral("vcDrawEllipseTool"), &doc);
    Drag(ellipse, {40, 40}, {45, 43});
    Drag(polygon, {40, 40}, {45, 43});
    Drag(star, {40, 40}, {45, 43});
    EXPECT_EQ(doc.Layer().Count(), before);
    vcDrawRectangleTool rectangle(QStringLiteral("vcDrawRectangleTool"), &doc);
    Drag(rectangle, {40, 40}, {45, 43});
    EXPECT_EQ(doc.Layer().Count(), before + 1);
}

// A drag makes nothing when its form names a value it cannot take (a count,
// a corner radius), nor a shape beyond the drawing's reach, where the
// project could not store it; the latter it says.
TEST_F(DrawFixture, NoShapeIsMadeFromARefusedValueOrBeyondTheDrawingsReach)
{
    utRecordingMessageSink sink;
    PolygonFormDouble polygonForm;
    polygonForm.accepts = false;
    doc.form = &polygonForm;
    vcDrawPolygonTool polygon(QStringLiteral("vcDrawPolygonTool"), &doc);
    Drag(polygon, {0, 0}, {3, 4});
    RectangleEllipseFormDouble rectangleForm(true);
    rectangleForm.acceptsCorner = false;
    doc.form = &rectangleForm;
    vcDrawRectangleTool rectangle(QStringLiteral("vcDrawRectangleTool"), &doc);
    Drag(rectangle, {0, 0}, {3, 4});
    EXPECT_TRUE(doc.Layer().IsEmpty());
    EXPECT_TRUE(sink.Messages().empty());

    rectangleForm.acceptsCorner = true;
    Drag(rectangle, {1e6 - 10, 0}, {1e6 + 10, 10});
    EXPECT_TRUE(doc.Layer().IsEmpty());
    EXPECT_EQ(doc.undo.GetUndoCount(), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));
    Drag(rectangle, {1e6 - 10, 0}, {1e6, 10});
    EXPECT_EQ(doc.Layer().Count(), 1);
}

TEST_F(DrawFixture, TheRightButtonAndEscLeaveTheTool)
{
    CircleFormDouble form;
    doc.form = &form;
    vcDrawCircleTool tool(QStringLiteral("vcDrawCircleTool"), &doc);
    tool.OnRButtonUp(&view, 0, {1, 1}, {0, 0});
    EXPECT_EQ(doc.formCloses, 1);
    EXPECT_EQ(doc.selectModes, std::vector<int>{0});
    // Esc without a hosted form still brings the select tool.
    tool.OnKeyDown(&view, VK_ESCAPE, 1, 0, {1, 1}, {0, 0});
    EXPECT_EQ(doc.selectModes, (std::vector<int>{0, 0}));
    tool.OnKeyDown(&view, 'A', 1, 0, {1, 1}, {0, 0});
    EXPECT_EQ(doc.selectModes.size(), 2u);
}
