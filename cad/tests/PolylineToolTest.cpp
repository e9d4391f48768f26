// The polyline tool on a recording view: clicks add nodes, a click near
// the first node closes the path exactly as one undo step, Esc, Space and
// the right button finish or leave, the form's operations add and take back
// points, the cursor tip folds directions with the 0-90 switch.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/FormLinkDoubles.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadPolyline.h"
#include "forms/edit/vcDrawPolylineTool.h"
#include "tests/support/QtPrinters.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

struct PolylineFixture : ::testing::Test {
    FormHostDocument doc;
    RecordingView view{10.0, 800, 600};
    PolylineFormDouble form;
    vcDrawPolylineTool tool{QStringLiteral("vcDrawPolylineTool"), &doc, 257, 327, false};

    PolylineFixture()
    {
        doc.snap.GetSettings().geometry = false;
        doc.snap.GetSettings().constraints = false;
        doc.form = &form;
        tool.Activate(&view);
    }

    vcPixel Px(const gePoint2& w) const { return view.WorldToPixel(w); }
    void Move(const gePoint2& w) { tool.OnMouseMove(&view, 0, Px(w), w); }
    void Click(const gePoint2& w)
    {
        Move(w);
        tool.OnLButtonDown(&view, MK_LBUTTON, Px(w), w);
        tool.OnLButtonUp(&view, 0, Px(w), w);
    }
    void Key(unsigned key) { tool.OnKeyDown(&view, key, 1, 0, {0, 0}, gePoint2()); }
    std::vector<gePoint2> Nodes(const vcCadContour& polyline) const
    {
        std::vector<gePoint2> nodes;
        for (const auto& span : polyline.GetContour()->Spans())
            nodes.push_back(span->Start().XY());
        nodes.push_back(polyline.GetEndPoint());
        return nodes;
    }
    vcCadPolyline* Stored() { return dynamic_cast<vcCadPolyline*>(doc.Layer().GetLastObject()); }
};

} // namespace

TEST_F(PolylineFixture, ClicksAddNodesAndTwoAtOneSpotAddOne)
{
    Click({10, 10});
    Click({10, 10});
    ASSERT_NE(tool.Polyline(), nullptr);
    EXPECT_TRUE(tool.Polyline()->IsPoint());
    Click({30, 10});
    Click({30, 10.2});  // within the pick distance of the last node
    Click({30, 30});
    EXPECT_EQ(Nodes(*tool.Polyline()), (std::vector<gePoint2>{{10, 10}, {30, 10}, {30, 30}}));
    EXPECT_FALSE(form.positions.empty());
    EXPECT_EQ(form.positions.back(), gePoint2(30, 30));
}

TEST_F(PolylineFixture, AClickLeavesNoRubberSegmentOfNoLength)
{
    // The rubber segment ends at the cursor; once a click puts a node there
    // a segment from the node to itself would leave one stray XOR pixel.
    Click({10, 10});
    Move({30, 10});
    const size_t before = view.Calls().size();
    tool.OnLButtonDown(&view, MK_LBUTTON, Px({30, 10}), {30, 10});
    tool.OnLButtonUp(&view, 0, Px({30, 10}), {30, 10});
    for (size_t i = before; i < view.Calls().size(); ++i) {
        const auto& call = view.Calls()[i];
        if (call.kind == RecordedKind::polyline && call.xorMode && call.points.size() == 2)
            EXPECT_NE(call.points[0], call.points[1]) << "call " << i;
    }
}

TEST_F(PolylineFixture, AClickNearTheFirstNodeClosesItExactlyAsOneStep)
{
    Click({10, 10});
    Click({30, 10});
    Click({30, 30});
    Click({10.2, 9.9});
    EXPECT_EQ(tool.Polyline(), nullptr);
    vcCadPolyline* stored = Stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsClosed());
    EXPECT_EQ(stored->GetEndPoint(), gePoint2(10, 10));
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
    EXPECT_EQ(doc.undo.GetUndoStates().front()->GetDescriptionId(), vcDrawPolylineTool::kUndoText);
    // The tool stays: no select tool, no form closed.
    EXPECT_TRUE(doc.selectModes.empty());
    EXPECT_EQ(doc.formCloses, 0);
    ASSERT_TRUE(doc.undo.Undo(&doc));
    EXPECT_TRUE(doc.Layer().IsEmpty());
}

TEST_F(PolylineFixture, EscWithThreeNodesStoresThePathAndLeaves)
{
    Click({10, 10});
    Click({30, 10});
    Click({30, 30});
    Key(VK_ESCAPE);
    ASSERT_NE(Stored(), nullptr);
    EXPECT_FALSE(Stored()->IsClosed());
    EXPECT_EQ(Stored()->GetSpanCount(), 2);
    EXPECT_EQ(doc.formCloses, 1);
    EXPECT_EQ(doc.selectModes, std::vector<int>{0});
}

TEST_F(PolylineFixture, SpaceFinishesAndStaysOrWithOneNodeLeavesKeepingTheForm)
{
    Click({10, 10});
    Click({30, 10});
    Key(VK_SPACE);
    EXPECT_EQ(doc.Layer().Count(), 1);
    EXPECT_TRUE(doc.selectModes.empty());

    Click({50, 50});
    Key(VK_SPACE);
    EXPECT_EQ(doc.Layer().Count(), 1);
    EXPECT_EQ(tool.Polyline(), nullptr);
    EXPECT_EQ(doc.selectModes, std::vector<int>{0});
    EXPECT_EQ(doc.formCloses, 0);
}

TEST_F(PolylineFixture, TheRightButtonStoresAndLeaves)
{
    Click({10, 10});
    Click({30, 10});
    tool.OnRButtonUp(&view, 0, Px({30, 10}), {30, 10});
    EXPECT_EQ(doc.Layer().Count(), 1);
    EXPECT_EQ(doc.formCloses, 1);
    EXPECT_FALSE(doc.selectModes.empty());
}

TEST_F(PolylineFixture, TheFormsOperations)
{
    // Removing the last point of a two-node path leaves the first node.
    tool.AddPoint(&view, {0, 0});
    tool.AddPoint(&view, {10, 0});
    tool.RemoveLastPoint(&view);
    ASSERT_NE(tool.Polyline(), nullptr);
    EXPECT_TRUE(tool.Polyline()->IsPoint());
    EXPECT_EQ(tool.Polyline()->GetStartPoint(), gePoint2(0, 0));
    // On a single point it removes the path in progress.
    tool.RemoveLastPoint(&view);
    EXPECT_EQ(tool.Polyline(), nullptr);
    // A single node is never stored.
    tool.AddPoint(&view, {0, 0});
    EXPECT_TRUE(tool.Finish(&view, false));
    EXPECT_TRUE(doc.Layer().IsEmpty());
    EXPECT_EQ(doc.undo.GetUndoCount(), 0);
}

TEST_F(PolylineFixture, TheTipShowsLengthAndTheFoldedDirection)
{
    struct Case {
        gePoint2 to;
        bool fold;
        const char* text;
        bool leftwards;
    };
    const Case cases[] = {
        {{7, -7}, true, "L:9.899\nA:45.0", false},
        {{-7, -7}, true, "L:9.899\nA:45.0", true},
        {{-7, -7}, false, "L:9.899\nA:-135.0", true},
        {{-10, 0}, true, "L:10.0\nA:0.0", true},
        {{0, 10}, true, "L:10.0\nA:90.0", false},
    };
    for (const Case& c : cases) {
        doc.snap.GetSettings().angles0To90 = c.fold;
        tool.Activate(&view);
        Click({20, 20});
        view.textBoxes.clear();
        Move({20 + c.to.x, 20 + c.to.y});
        ASSERT_FALSE(view.textBoxes.empty());
        EXPECT_EQ(view.textBoxes.back().text, QString::fromLatin1(c.text));
        const vcPixel cursor = Px({20 + c.to.x, 20 + c.to.y});
        EXPECT_EQ(view.textBoxes.back().x, c.leftwards ? cursor.x - 5 : cursor.x + 5) << c.text;
    }
}

TEST_F(PolylineFixture, TheSmoothingToolDrawsCurves)
{
    vcDrawPolylineTool smooth(QStringLiteral("vcDrawSmoothPolylineTool"), &doc, 256, 328, true);
    smooth.AddPoint(&view, {0, 0});
    smooth.AddPoint(&view, {10, 0});
    smooth.AddPoint(&view, {10, 10});
    ASSERT_NE(smooth.Polyline(), nullptr);
    for (const auto& span : smooth.Polyline()->GetContour()->Spans())
        EXPECT_TRUE(span->IsBezierType());
    EXPECT_TRUE(smooth.Finish(&view, false));
    EXPECT_EQ(doc.Layer().Count(), 1);
}

// A node beyond the drawing's reach, where the project could not store the
// path, is not added: the path stays as it was, and a click says so once.
// So is a node within the reach whose smoothing swings a control point of
// the curve beyond it.
TEST_F(PolylineFixture, NoNodeTakesThePathBeyondTheDrawingsReach)
{
    utRecordingMessageSink sink;
    using Outcome = vcDrawPolylineTool::PointOutcome;
    EXPECT_EQ(tool.AddPoint(&view, {1e6 + 1, 0}), Outcome::beyondReach);
    EXPECT_EQ(tool.Polyline(), nullptr);
    EXPECT_EQ(tool.AddPoint(&view, {0, 0}), Outcome::added);
    Click({0, -2e6});
    ASSERT_NE(tool.Polyline(), nullptr);
    EXPECT_TRUE(tool.Polyline()->IsPoint());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));

    vcDrawPolylineTool smooth(QStringLiteral("vcDrawSmoothPolylineTool"), &doc, 256, 328, true);
    EXPECT_EQ(smooth.AddPoint(&view, {0, 0}), Outcome::added);
    EXPECT_EQ(smooth.AddPoint(&view, {1e6, 0}), Outcome::added);
    const QByteArray before = StoredBytes(*smooth.Polyline());
    EXPECT_EQ(smooth.AddPoint(&view, {1e6, -1}), Outcome::beyondReach);
    EXPECT_EQ(StoredBytes(*smooth.Polyline()), before);
}
