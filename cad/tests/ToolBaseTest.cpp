// The tool base beyond the registry: the rubber band's boxes and its XOR
// pairs, the cursor tip over saved pixels, and the nudge steps of the arrow
// keys.

#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcCadTool.h"
#include "cad/vcRubberBand.h"
#include "tests/support/TempFolder.h"
#include "util/MetricUnits.h"

#include <gtest/gtest.h>

namespace {

// A band that has begun but not been updated has no box: GetBox returns false and empties the box
// it was given. From the first Update on, the switches shape the box.
TEST(RubberBand, BoxesFollowTheSwitches)
{
    struct Case {
        const char* what;
        gePoint2 start;
        gePoint2 current;
        bool fromCentre;
        bool square;
        geBox2 box;
        bool crossing;
    };
    // Boxes read min x, min y, max x, max y. Square uses the longer side for both axes and keeps
    // the direction: {3, -1} becomes 3 by 3 downwards, so {0, -3, 3, 0}. From the centre, the
    // start is the middle, so {3, -1} also reaches {-3, 1}. The band is crossing when the current
    // x lies left of the start, as 4 does of 10.
    const Case cases[] = {
        {"plain, right to left", {10, 10}, {4, 7}, false, false, {4, 7, 10, 10}, true},
        {"plain, left to right", {10, 10}, {14, 7}, false, false, {10, 7, 14, 10}, false},
        {"square", {0, 0}, {3, -1}, false, true, {0, -3, 3, 0}, false},
        {"square, zero x counts positive", {0, 0}, {0, -2}, false, true, {0, -2, 2, 0}, false},
        {"from the centre", {0, 0}, {3, -1}, true, false, {-3, -1, 3, 1}, false},
        {"from the centre, square", {0, 0}, {3, -1}, true, true, {-3, -3, 3, 3}, false},
    };
    RecordingView view;
    for (const Case& c : cases) {
        vcRubberBand band(true, MakeColourRef(120, 120, 20));
        band.Begin({0, 0}, c.start);
        // Filled beforehand, so that an empty box afterwards can only be the work of GetBox.
        geBox2 box(1, 2, 3, 4);
        EXPECT_FALSE(band.GetBox(box)) << c.what;
        EXPECT_TRUE(box.IsEmpty()) << c.what;
        EXPECT_FALSE(band.IsCrossing()) << c.what;
        band.Update(view, {5, 5}, c.current, {.fromCentre = c.fromCentre, .square = c.square, .redraw = false});
        ASSERT_TRUE(band.GetBox(box)) << c.what;
        EXPECT_EQ(box, c.box) << c.what;
        EXPECT_EQ(band.IsCrossing(), c.crossing) << c.what;
    }
}

TEST(RubberBand, EveryBandShownIsRemovedByTheSameRectangle)
{
    RecordingView view;
    vcRubberBand band(true, MakeColourRef(120, 120, 20));
    band.Begin({0, 0}, {0, 0});
    band.Erase(view, true);  // nothing shown yet
    EXPECT_TRUE(view.xorRects.empty());
    band.Update(view, {10, 10}, {1, 1}, {.redraw = true});
    band.Update(view, {20, 20}, {2, 2}, {.redraw = true});
    band.Erase(view, true);
    // An XOR rectangle disappears when it is drawn a second time, so the second Update repeats the
    // one to {1, 1} before it draws the one to {2, 2}, and Erase repeats that.
    ASSERT_EQ(view.xorRects.size(), 4u);
    // Shown, removed, shown, removed.
    EXPECT_EQ(view.xorRects[0], view.xorRects[1]);
    EXPECT_EQ(view.xorRects[2], view.xorRects[3]);
    EXPECT_NE(view.xorRects[0], view.xorRects[2]);
    EXPECT_EQ(view.xorRects[2].first, view.WorldToPixel({0, 0}));
    EXPECT_EQ(view.xorRects[2].second, view.WorldToPixel({2, 2}));
}

// The tool is given the document's address, so the document is declared first: it is built before
// the tool and destroyed after it.
struct TipFixture : ::testing::Test {
    ScopedTestProfile profile;
    ToolTestDocument document;
    RecordingView view;
    vcCadTool tool{QStringLiteral("vcDrawRectangleTool"), &document};
};

TEST_F(TipFixture, TheTipShowsTheWorldPointBesideTheCursorAndPutsThePixelsBack)
{
    tool.ShowCursorTip(&view, {100, 200}, {12.5, 3});
    ASSERT_EQ(view.textBoxes.size(), 1u);
    EXPECT_EQ(view.textBoxes[0].text, QStringLiteral("X:12.5\nY:3.0"));
    EXPECT_EQ(view.textBoxes[0].x, 105);
    EXPECT_EQ(view.textBoxes[0].y, 205);
    EXPECT_TRUE(tool.IsTipShown());
    tool.HideCursorTip(&view);
    EXPECT_EQ(view.restores, 1);
    EXPECT_FALSE(tool.IsTipShown());
    // With no tip shown there are no saved pixels to put back, so the count stays at 1.
    tool.HideCursorTip(&view);
    EXPECT_EQ(view.restores, 1);

    // Deactivating hides it; three decimals in millimetres, four in inches.
    tool.ShowCursorTip(&view, {0, 0}, {12.3456, -0.5});
    tool.Deactivate(&view);
    EXPECT_EQ(view.restores, 2);
    // The setter returns the source it replaced, which goes back in once the inch tip is made, so
    // that later tests keep their units.
    const auto units = dz::util::SetMetricUnitsSource([] { return false; });
    tool.ShowCursorTip(&view, {0, 0}, {12.34567, 1});
    dz::util::SetMetricUnitsSource(units);
    EXPECT_EQ(view.textBoxes[1].text, QStringLiteral("X:12.346\nY:-0.5"));
    EXPECT_EQ(view.textBoxes[2].text, QStringLiteral("X:12.3457\nY:1.0"));

    // No tip for an unset point or with the cursor texts off.
    tool.HideCursorTip(&view);
    tool.ShowCursorTip(&view, {0, 0}, gePoint2());
    document.snap.GetSettings().cursorText = false;
    tool.ShowCursorTip(&view, {0, 0}, {1, 1});
    EXPECT_EQ(view.textBoxes.size(), 3u);
    EXPECT_FALSE(tool.IsTipShown());
}

TEST(NudgeVector, FourPixelsOfWorldTimesOrOverFive)
{
    const RecordingView view(10.0);  // 4 pixels = 0.4
    struct Case {
        unsigned key;
        bool larger;
        bool smaller;
        geVector2 step;
    };
    // Larger gives 0.4 * 5 = 2.0, smaller gives 0.4 / 5 = 0.08, and larger wins when both are set.
    // Up is positive y in the world. A key that is no arrow gives a zero step.
    const Case cases[] = {
        {VK_LEFT, false, false, {-0.4, 0}},  {VK_UP, false, false, {0, 0.4}},
        {VK_RIGHT, true, false, {2.0, 0}},   {VK_DOWN, false, true, {0, -0.08}},
        {VK_DOWN, true, true, {0, -2.0}},    {'A', false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const geVector2 v = vcCadTool::GetNudgeVector(c.key, view, {.larger = c.larger, .smaller = c.smaller});
        EXPECT_NEAR(v.x, c.step.x, 1e-12) << c.key;
        EXPECT_NEAR(v.y, c.step.y, 1e-12) << c.key;
    }
}

} // namespace
