// The measure tool on a recording view: its states, snapping to span ends,
// the XOR line and highlight that every erase draws a second time, the
// switch between measuring and inspecting, and the program's list of
// monitors.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/FormLinkDoubles.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "forms/edit/vcMeasureTool.h"
#include "forms/edit/vcMeasureToolMonitor.h"
#include "forms/edit/ShapeBuilders.h"
#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dz::forms;

namespace {

// Drives the measure tool through its mouse and key handlers and checks both its state and what it
// drew on a recording view. A Recorder is on the program's list of monitors from construction to
// destruction, without any call to register it. The fixture activates the tool before each test
// and turns world points into the matching pixels. What is on screen is read from parity: a second
// XOR drawing cancels the first, so an odd count means visible and an even one means erased.
struct Recorder : vcMeasureToolMonitor {
    explicit Recorder(std::vector<int>* order = nullptr, int id = 0) : order(order), id(id) {}
    void OnMeasureChanged(vcMeasureTool& tool) override
    {
        ++calls;
        if (order != nullptr)
            order->push_back(id);
        lastState = tool.GetMeasureState();
    }
    std::vector<int>* order;
    int id;
    int calls = 0;
    int lastState = -1;
};

struct MeasureFixture : ::testing::Test {
    FormHostDocument doc;
    // Ten pixels to the unit, so the 800 by 600 view spans 80 by 60 units and the points pressed
    // below lie within that size.
    RecordingView view{10.0, 800, 600};
    vcMeasureTool tool{&doc};

    MeasureFixture() { tool.Activate(&view); }

    // The pixel is derived from the world point, so the two positions the handler receives agree.
    void Press(const gePoint2& w) { tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel(w), w); }
    void Move(const gePoint2& w) { tool.OnMouseMove(&view, 0, view.WorldToPixel(w), w); }
    // How often the XOR line between the two points was drawn.
    int LineDrawings(const gePoint2& a, const gePoint2& b) const
    {
        // Only a line with exactly these ends in this order counts, which keeps the rubber line to
        // one point apart from the line to another.
        const std::vector<vcPixel> wanted{view.WorldToPixel(a), view.WorldToPixel(b)};
        int count = 0;
        for (const auto& call : view.CallsOf(RecordedKind::pixelPolyline))
            count += call.xorMode && call.pixels == wanted ? 1 : 0;
        return count;
    }
    int XorPolylines() const
    {
        const auto calls = view.CallsOf(RecordedKind::polyline);
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.xorMode; }));
    }
};

} // namespace

TEST_F(MeasureFixture, TwoPressesMeasureAndAThirdStartsAgainRemovingTheLine)
{
    Recorder monitor;
    Press({0, 0});
    EXPECT_EQ(tool.GetMeasureState(), vcMeasureTool::kFirstPicked);
    Move({1, 1});
    Press({3, 4});
    EXPECT_EQ(tool.GetMeasureState(), vcMeasureTool::kWaitingFirst);
    EXPECT_EQ(tool.FirstPoint(), gePoint2(0, 0));
    EXPECT_EQ(tool.SecondPoint(), gePoint2(3, 4));
    EXPECT_TRUE(tool.IsShown());
    // The rubber line to (1, 1) went again; the finished line stays.
    EXPECT_EQ(LineDrawings({0, 0}, {1, 1}) % 2, 0);
    EXPECT_EQ(LineDrawings({0, 0}, {3, 4}) % 2, 1);
    // One notification each for the press, the move and the second press.
    EXPECT_EQ(monitor.calls, 3);

    Press({5, 5});
    EXPECT_EQ(LineDrawings({0, 0}, {3, 4}) % 2, 0);
    EXPECT_EQ(tool.FirstPoint(), gePoint2(5, 5));
    // The second point stays invalid after the press that starts a new measurement.
    EXPECT_TRUE(tool.SecondPoint().IsInvalid());
    EXPECT_EQ(monitor.lastState, vcMeasureTool::kFirstPicked);
}

TEST_F(MeasureFixture, PointsSnapToSpanEndsWithinThePickDistance)
{
    doc.Layer().AddObject(std::make_unique<vcCadContour>(OpenContour({{0, 0}, {10, 0}})));
    // Four pixels at scale 10 are 0.4 units.
    Move({10.3, 0.2});
    // (10.3, 0.2) is about 0.36 from the end at (10, 0), inside the limit of 0.4; the next
    // position, (10.5, 0.2), is about 0.54 away and gets the plain cursor.
    EXPECT_EQ(view.cursor, vcMeasureTool::kMeasureSnapCursor);
    Move({10.5, 0.2});
    EXPECT_EQ(view.cursor, vcMeasureTool::kMeasureCursor);
    Press({0.2, -0.1});
    EXPECT_EQ(tool.FirstPoint(), gePoint2(0, 0));
    Move({9.8, 0.1});
    // A move already snaps the provisional second point, so the line shown before the press is the
    // one the press will fix.
    EXPECT_EQ(tool.SecondPoint(), gePoint2(10, 0));
    Press({9.8, 0.1});
    EXPECT_EQ(tool.SecondPoint(), gePoint2(10, 0));
}

TEST_F(MeasureFixture, SwitchingModesClearsWhatTheOtherModeShowed)
{
    // The 10 is the diameter: the circle passes through (25, 20), 5 units from its centre, where
    // the presses below pick it.
    doc.Layer().AddObject(CreateCircleObject(10, {20, 20}, DefaultShapeTolerance()));
    Press({0, 0});
    Press({3, 4});
    tool.SetMeasuring(false, &view);
    EXPECT_EQ(tool.GetMeasureState(), vcMeasureTool::kInspecting);
    EXPECT_TRUE(tool.FirstPoint().IsInvalid());
    // A finished measurement is erased too when the mode changes, not just a rubber line.
    EXPECT_EQ(LineDrawings({0, 0}, {3, 4}) % 2, 0);
    EXPECT_EQ(view.cursor, vcMeasureTool::kInspectCursor);

    Press({25, 20});
    ASSERT_NE(tool.InspectedSpan(), nullptr);
    EXPECT_TRUE(tool.InspectedSpan()->IsArcType());
    EXPECT_NEAR(tool.ArcCentre().x, 20.0, 1e-9);
    EXPECT_TRUE(tool.IsContourValid());
    EXPECT_FALSE(tool.IsContourOpen());
    // The circle is a closed contour of four arcs, so a press picks one quarter of it.
    EXPECT_EQ(tool.ContourSpanCount(), 4);
    EXPECT_EQ(XorPolylines() % 2, 1);
    // A press on nothing clears the inspection (and its highlight).
    Press({60, 50});
    EXPECT_EQ(tool.InspectedSpan(), nullptr);
    EXPECT_EQ(XorPolylines() % 2, 0);

    // Inspects again so that a highlight is on screen for the mode switch to remove; the press on
    // nothing has just cleared the last one.
    Press({25, 20});
    tool.SetMeasuring(true, &view);
    EXPECT_EQ(tool.GetMeasureState(), vcMeasureTool::kWaitingFirst);
    EXPECT_EQ(tool.InspectedSpan(), nullptr);
    EXPECT_EQ(XorPolylines() % 2, 0);

    // Every activation starts measuring.
    tool.SetMeasuring(false, &view);
    tool.Deactivate(&view);
    ASSERT_TRUE(tool.Activate(&view));
    EXPECT_EQ(tool.GetMeasureState(), vcMeasureTool::kWaitingFirst);
    EXPECT_EQ(view.cursor, vcMeasureTool::kMeasureCursor);
}

TEST_F(MeasureFixture, EscapeAndTheRightButtonCloseTheForm)
{
    tool.OnKeyDown(&view, VK_ESCAPE, 1, 0, {0, 0}, {0, 0});
    tool.OnRButtonDown(&view, MK_RBUTTON, {0, 0}, {0, 0});
    // Each input asks for the form to close by itself. The document double counts the requests,
    // hence 2.
    EXPECT_EQ(doc.formCloses, 2);
}

TEST(MeasureMonitors, TheNewestHearsFirstAndADestroyedOneHearsNothing)
{
    ToolTestDocument doc;
    vcMeasureTool tool(&doc);
    std::vector<int> order;
    Recorder first(&order, 1);
    {
        // The inner block destroys these two while the first lives on, so the later notification
        // must reach only id 1; a leftover entry would call a dead monitor.
        Recorder second(&order, 2);
        Recorder third(&order, 3);
        NotifyMeasureMonitors(tool);
        EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    }
    order.clear();
    NotifyMeasureMonitors(tool);
    EXPECT_EQ(order, std::vector<int>{1});
}
