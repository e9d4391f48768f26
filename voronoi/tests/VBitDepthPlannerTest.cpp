/*
 * Checks how a V-bit depth planner turns a diagram's largest clearance, a flat depth and the
 * tools' step sizes into pass depths, offset distances, stepovers and ring counts. The fixture
 * supplies a diagram with the round clearance 5, so that expected values can be worked out by
 * hand; the 60-degree test builds its own square instead. Depths are planned during construction,
 * and GetPass or GetFlatPass then report one pass through reference parameters. The planner is
 * given plain pointers to the diagram and tools, so each test keeps those alive beside it.
 */
#include "machining/VBitDepthPlanner.h"

#include "machining/mcEndMillTool.h"
#include "machining/mcVBitTool.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

using namespace vd::engine;

namespace {

// Callers write *Data(...) inside a tool's constructor call. The temporary owner dies at the end
// of that full expression, so the data is valid only while the constructor runs, and a tool that
// held on to a reference would dangle.
std::unique_ptr<mcToolData> Data(double diameter, double stepdown, double stepover, double clearStepover = 0)
{
    auto data = std::make_unique<mcToolData>();
    data->ToolInMM = true;
    data->ToolDia = diameter;
    data->Stepdown = stepdown;
    data->Stepover = stepover;
    data->ClearStepover = clearStepover;
    return data;
}

// A 90-degree V-bit: its radius equals its height above the tip.
mcVBitTool VBit(double stepdown, double stepover = 0.5, double clearStepover = 0)
{
    // Diameter 20 lets the bit cut to radius 10, twice the fixture's largest clearance, so the
    // bit's own size never limits a depth here.
    return mcVBitTool(90, *Data(20, stepdown, stepover, clearStepover));
}

// A diagram whose largest clearance is 5: the inside of a square of 10.
class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandBuiltDiagram d;
        BuildSquareInside(d, 10);
        // Edge lists hold only the edges selected for a side, so side 1 is selected while d still
        // holds the context. The diagram below is made for the same side.
        InitializeEdgeData(1);
        // The context moves out of d, which ends with this function; the diagram has to outlive it
        // for the test body.
        diagram = std::make_unique<VoronoiDiagram>(d.TakeContext(), true, 1);
    }
    std::unique_ptr<VoronoiDiagram> diagram;
};

void ExpectDepths(const VBitDepthPlanner& planner, const std::vector<double>& expected)
{
    // The assertion keeps the loop from indexing past the planned depths. Being fatal only to this
    // helper, it returns to the calling test, which carries on.
    ASSERT_EQ(planner.PassCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(planner.depths[i], expected[i], 1e-6) << "pass " << i;
}

TEST_F(PlannerTest, DepthsStepDownAndMergeARemainderUnderOnePercentOfAStep)
{
    struct Case {
        double flatDepth;
        double stepdown;
        std::vector<double> depths;
    };
    const Case cases[] = {
        {1.0, 0.3, {0.3, 0.6, 0.9, 1.0}},
        {1.0, 0.25, {0.25, 0.5, 0.75, 1.0}},
        {1.0, 0.333, {0.333, 0.666, 1.0}},
        {1.0, 2.0, {1.0}},
        // Full depth: the V-bit reaches the largest clearance 5 at depth 5.
        {0.0, 2.0, {2.0, 4.0, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flat " << c.flatDepth << " step " << c.stepdown);
        const mcVBitTool vbit = VBit(c.stepdown);
        VBitDepthPlanner planner(diagram.get(), c.flatDepth, &vbit, nullptr);
        EXPECT_NEAR(planner.maxClearance, 5.0, 1e-12);
        ExpectDepths(planner, c.depths);
        // Much tighter than the 1e-6 above: the last depth has to be the target itself, not a sum
        // of steps carrying their rounding.
        EXPECT_DOUBLE_EQ(planner.depths.back(), c.flatDepth > 0 ? c.flatDepth : 5.0);
    }
}

// With a 90-degree bit radius and height are equal, so a planner that
// mixed up the two profile queries still passed. A 60-degree bit reaches
// the square's largest clearance 5 at depth 5·tan(60°), and the pass at
// depth 2 is the offset at radius 2/tan(60°). Built through the driver.
TEST(PlannerOfASixtyDegreeBit, DepthsComeFromTheHeightAndDistancesFromTheRadius)
{
    vdContourGroup group;
    auto square = std::make_unique<vdContour>(-1, 0.001);
    square->AddLine2D({0, 0}, {10, 0}, 1);
    square->LineTo(gePoint2{10, 10});
    square->LineTo(gePoint2{0, 10});
    // Returning to the start closes the contour; without this side the square would have no
    // enclosed inside.
    square->LineTo(gePoint2{0, 0});
    group.AddTail(std::move(square));
    VoronoiDiagram diagram;
    diagram.Build(&group, vdBuildOptions{}, nullptr);
    ASSERT_FALSE(diagram.failed);

    const mcVBitTool vbit(60, *Data(20, 2.0, 0.5, 1.0));
    VBitDepthPlanner planner(&diagram, 0.0, &vbit, nullptr);
    const double slope = std::tan(std::numbers::pi / 3);
    // tan(60°) is about 1.732, so full depth is 8.66 and the 0.66 left after 8 is a third of a
    // step, enough for a pass of its own. With the two profile queries swapped, the plan would end
    // at 5 / 1.732 = 2.89 and the first offset would be 3.46 instead of 1.155.
    ExpectDepths(planner, {2.0, 4.0, 6.0, 8.0, 5.0 * slope});
    double depth, distance, stepover, clearDistance, clearStep;
    int rings = 0;
    // Starts as the opposite of what the first pass must report, so a planner that leaves it
    // unwritten is caught.
    bool isLast = true;
    ASSERT_TRUE(planner.GetPass(0, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_DOUBLE_EQ(depth, 2.0);
    EXPECT_NEAR(distance, 2.0 / slope, 1e-5);
    EXPECT_FALSE(isLast);
    ASSERT_TRUE(planner.GetPass(4, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_NEAR(distance, 5.0, 1e-4);
    EXPECT_TRUE(isLast);
}

// A step of zero never advances, a negative one moves away from the target, NaN fails every
// ordered comparison, and 1e-9 would need a thousand million passes to reach depth 1. Each must be
// refused with no depths left behind.
TEST_F(PlannerTest, UnusableStepdownsGiveNoPassesInsteadOfLoopingForEver)
{
    for (double stepdown : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-9}) {
        SCOPED_TRACE(stepdown);
        const mcVBitTool vbit = VBit(stepdown);
        VBitDepthPlanner planner(diagram.get(), 1.0, &vbit, nullptr);
        EXPECT_FALSE(planner.PlanDepths());
        EXPECT_EQ(planner.PassCount(), 0);
    }
    const mcVBitTool vbit = VBit(0.5);
    // The flat depth alone would be enough to list depths, yet without a diagram there is no
    // clearance to plan against, so the plan is refused as well.
    VBitDepthPlanner withoutDiagram(nullptr, 1.0, &vbit, nullptr);
    EXPECT_FALSE(withoutDiagram.PlanDepths());
    EXPECT_EQ(withoutDiagram.PassCount(), 0);
}

TEST_F(PlannerTest, PassesWithoutClearanceToolCountRingsToTheLargestClearance)
{
    const mcVBitTool vbit = VBit(0.4, 0.5, 1.0);
    VBitDepthPlanner planner(diagram.get(), 1.0, &vbit, nullptr);
    ExpectDepths(planner, {0.4, 0.8, 1.0});
    double depth, distance, stepover, clearDistance, clearStep;
    // A count the planner has no reason to produce, so a call that forgets to write it shows up.
    int rings = -7;
    bool isLast = true;
    ASSERT_TRUE(planner.GetPass(0, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_FALSE(isLast);
    EXPECT_NEAR(distance, 0.4, 1e-6);
    EXPECT_NEAR(stepover, 1.0, 1e-6); // the clear stepover on every pass but the last
    // From offset 0.4 to clearance 5 is a width of 4.6: four whole steps of 1.0, plus 2, makes 6
    // rings. The last pass below has width 4 at 0.5, so 8 plus 2 makes 10.
    EXPECT_EQ(rings, static_cast<int>(std::floor((5.0 - 0.4) / 1.0)) + 2);
    // The clearing distance belongs to the second tool and is zero without one.
    EXPECT_EQ(clearDistance, 0.0);
    ASSERT_TRUE(planner.GetPass(2, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_TRUE(isLast);
    EXPECT_NEAR(stepover, 0.5, 1e-6);
    EXPECT_EQ(rings, static_cast<int>(std::floor((5.0 - 1.0) / 0.5)) + 2);
    EXPECT_FALSE(planner.GetPass(3, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_FALSE(planner.GetPass(-1, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
}

TEST_F(PlannerTest, PassesWithClearanceToolSplitTheWidthToTheLastPassIntoRings)
{
    // Depths 1, 2, 3: radii 1, 2, 3 with the 90-degree bit.
    const mcVBitTool vbit = VBit(1.0, 0.5, 0.8);
    // Diameter 2 gives the mill radius 1, which enters both the clearing distance and the clearing
    // step below.
    const mcEndMillTool mill(*Data(2, 1, 0.6), 10, false);
    VBitDepthPlanner planner(diagram.get(), 3.0, &vbit, &mill);
    ExpectDepths(planner, {1.0, 2.0, 3.0});
    double depth, distance, stepover, clearDistance, clearStep;
    int rings = -7;
    bool isLast;
    ASSERT_TRUE(planner.GetPass(0, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    // Width 2 at stepover 0.8: 2 rings and a remainder of 0.4 > 0.2 make 3.
    EXPECT_EQ(rings, 3);
    // The three rings share the width 3 - 1 = 2 evenly, so the step shrinks below the requested
    // 0.8 and the rings end exactly at the last pass's offset.
    EXPECT_NEAR(stepover, 2.0 / 3, 1e-6);
    EXPECT_NEAR(clearDistance, 3.0 + 1.0, 1e-6); // the bit's radius at the flat depth + the mill's radius
    EXPECT_NEAR(clearStep, 0.5, 1e-6);           // mill radius 1 - bit stepover 0.5
    ASSERT_TRUE(planner.GetPass(1, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_EQ(rings, 1); // width 1: one ring, remainder 0.2 not above 0.2
    // The single ring takes the whole width, so the step stretches from 0.8 to 1.0. That is the
    // limit: a remainder above a quarter of the stepover would have added a ring.
    EXPECT_NEAR(stepover, 1.0, 1e-6);
    // Reset because the previous call left a valid count here, which could hide a missing write.
    rings = -7;
    ASSERT_TRUE(planner.GetPass(2, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_TRUE(isLast);
    // The last pass has no width left between itself and the last pass, hence no rings.
    EXPECT_EQ(rings, 0);
}

TEST_F(PlannerTest, APassBarelyNarrowerThanTheLastStillWritesItsRingCount)
{
    const mcVBitTool vbit = VBit(1.0, 0.5, 8.0);
    const mcEndMillTool mill(*Data(2, 1, 0.6), 10, false);
    VBitDepthPlanner planner(diagram.get(), 2.0, &vbit, &mill);
    double depth, distance, stepover, clearDistance, clearStep;
    int rings = -7;
    bool isLast;
    // Width 1 to the last pass is under a quarter of the stepover 8.
    ASSERT_TRUE(planner.GetPass(0, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    // The width 2 - 1 = 1 is below 8 / 4 = 2, so no ring is added. The stepover then stays at 8,
    // as there is no ring count to divide the width by.
    EXPECT_EQ(rings, 0);
    EXPECT_NEAR(stepover, 8.0, 1e-6);
}

TEST_F(PlannerTest, AZeroStepoverRefusesThePassAndStillWritesTheRingCount)
{
    // Both stepovers are zero, so neither can stand in for the other, and a ring count would mean
    // dividing by zero. The depths do not depend on them, so both passes are still planned.
    const mcVBitTool vbit = VBit(1.0, 0.0, 0.0);
    VBitDepthPlanner planner(diagram.get(), 2.0, &vbit, nullptr);
    ASSERT_EQ(planner.PassCount(), 2);
    double depth, distance, stepover, clearDistance, clearStep;
    int rings = -7;
    bool isLast;
    EXPECT_FALSE(planner.GetPass(0, depth, distance, stepover, rings, clearDistance, clearStep, isLast));
    EXPECT_EQ(rings, 0);
}

TEST_F(PlannerTest, FlatPassesStepDownWithTheClearanceTool)
{
    const mcVBitTool vbit = VBit(1.0, 0.5, 0.8);
    const mcEndMillTool mill(*Data(2, 0.4, 0.6), 10, false);
    VBitDepthPlanner planner(diagram.get(), 1.0, &vbit, &mill);
    // Here the mill's stepdown 0.4 counts, not the bit's 1.0: 0.4, 0.8, then the remaining 0.2,
    // half a step, as a third pass.
    ASSERT_EQ(planner.FlatPassCount(), 3);
    EXPECT_NEAR(planner.FlatPassDepth(0), 0.4, 1e-6);
    EXPECT_NEAR(planner.FlatPassDepth(1), 0.8, 1e-6);
    EXPECT_DOUBLE_EQ(planner.FlatPassDepth(2), 1.0);
    double depth, distance, stepover;
    ASSERT_TRUE(planner.GetFlatPass(0, depth, distance, stepover));
    // The bit's clear stepover + its radius at 0.4, at most its radius at 1.
    EXPECT_NEAR(distance, 1.0 + std::min(0.8 + 0.4, 1.0), 1e-6);
    EXPECT_NEAR(stepover, 0.6, 1e-6);
    ASSERT_TRUE(planner.GetFlatPass(2, depth, distance, stepover));
    EXPECT_NEAR(distance, 1.0 + 1.0, 1e-6);
    EXPECT_FALSE(planner.GetFlatPass(3, depth, distance, stepover));
}

TEST_F(PlannerTest, FlatPassesRefuseUnusableStepdownsAndAMissingTool)
{
    const mcVBitTool vbit = VBit(1.0);
    for (double stepdown : {0.0, std::numeric_limits<double>::infinity(), 1e-9}) {
        SCOPED_TRACE(stepdown);
        const mcEndMillTool mill(*Data(2, stepdown, 0.6), 10, false);
        VBitDepthPlanner planner(diagram.get(), 1.0, &vbit, &mill);
        EXPECT_EQ(planner.FlatPassCount(), 0);
    }
    const mcEndMillTool zeroStep(*Data(2, 0.0, 0.6), 10, false);
    // With no flat passes planned, asking for a depth answers zero instead of reading from an
    // empty plan.
    EXPECT_EQ(VBitDepthPlanner(diagram.get(), 1.0, &vbit, &zeroStep).FlatPassDepth(0), 0.0);
    VBitDepthPlanner withoutTool(diagram.get(), 1.0, &vbit, nullptr);
    EXPECT_EQ(withoutTool.FlatPassCount(), 0);
    // Each starts at a value other than the one expected, which proves that a refused call still
    // writes all three.
    double depth = 1, distance = 1, stepover = 0;
    EXPECT_FALSE(withoutTool.GetFlatPass(0, depth, distance, stepover));
    EXPECT_EQ(depth, 0.0);
    EXPECT_EQ(distance, 0.0);
    EXPECT_DOUBLE_EQ(stepover, 99999.99);
}

} // namespace
