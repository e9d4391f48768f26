/*
 * Offsets, repeated offsets and medial axis bands are taken from a hand-built square of side 10,
 * whose clearance runs from 0 at the corners to 5 at the centre. That makes expected sides, areas
 * and heights simple sums. The tests also pin down how results are told apart: a null group may
 * mean that nothing is left, that the input was refused or that the walk was cancelled, and the
 * creator's failed flag marks the cancel.
 */
#include "voronoi/vdOffsetCreator.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"
#include "tests/support/TestProgress.h"
#include "util/MessageBoxes.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"
#include "voronoi/vdDiagramView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vd::engine;

namespace {

// The inside of a square of side 10, as a built diagram would list it.
class SquareOffsets : public ::testing::Test {
protected:
    void SetUp() override { square = BuildSquareInside(d, 10); }
    // Declared before the diagram, whose initialiser takes the context from it; members are
    // initialised in order of declaration.
    HandBuiltDiagram d;
    SquareInside square{};
    VoronoiDiagram diagram{d.TakeContext(), true, 1};
};

// The pointers are borrowed from the group and must not be used after it is gone.
std::vector<const vdContour*> Contours(const vdContourGroup& group)
{
    return {group.begin(), group.end()};
}

// Holds for squares with a positive area only.
double Side(const vdContour& contour)
{
    return std::sqrt(contour.Area());
}

TEST_F(SquareOffsets, AnInwardOffsetIsTheSmallerSquareOfFourLines)
{
    vdOffsetCreator creator(true, 0.001);
    auto group = creator.CreateOffset(2.0, false, diagram, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Count(), 1);
    const vdContour& c = **group->begin();
    EXPECT_TRUE(c.IsClosed());
    EXPECT_EQ(c.GetSpanCount(), 4);
    // An offset of 2 takes 2 from both ends of each side: 10 - 4 = 6, and 6 * 6 = 36.
    EXPECT_NEAR(c.Area(), 36.0, 1e-9);
    EXPECT_NEAR(c.StartPoint2D().x, 2.0, 1e-9);
    EXPECT_NEAR(c.StartPoint2D().y, 2.0, 1e-9);
    EXPECT_FALSE(creator.failed);
}

TEST_F(SquareOffsets, BeyondTheCentreNothingIsLeftUnlessPointsAreKept)
{
    vdOffsetCreator creator(true, 0.001);
    EXPECT_EQ(creator.CreateOffset(6.0, false, diagram, nullptr), nullptr);
    // Running out of material is an ordinary outcome, so the null result comes without the failed
    // flag.
    EXPECT_FALSE(creator.failed);
    auto centreLines = creator.CreateOffset(6.0, true, diagram, nullptr);
    ASSERT_NE(centreLines, nullptr);
    ASSERT_EQ(centreLines->Count(), 1);
    const vdContour& c = **centreLines->begin();
    // Each corner edge once in each direction, at minus its clearance.
    EXPECT_EQ(c.GetSpanCount(), 8);
    // Both start values lie outside or at the edge of the expected range: highest begins below 0,
    // so it reaches 0 only if a span end really lies at a corner.
    double lowest = 0, highest = -1;
    for (int i = 0; i < c.GetSpanCount(); ++i) {
        const vdSpan* span = c.GetSpanAt(i);
        for (const gePoint3& p : {span->Start(), span->End()}) {
            lowest = std::min(lowest, p.z);
            highest = std::max(highest, p.z);
        }
    }
    EXPECT_NEAR(lowest, -5.0, 1e-9);
    EXPECT_NEAR(highest, 0.0, 1e-9);
}

TEST_F(SquareOffsets, RepeatedOffsetsStepInUntilNothingIsLeft)
{
    vdOffsetCreator creator(true, 0.001);
    // With no pass count given, the distance grows by the stepover until nothing is left; z is
    // stored negated, so 0.5 becomes -0.5.
    auto group = creator.CreateOffsets({.first = 1.0, .stepover = 1.0, .z = 0.5}, diagram);
    ASSERT_NE(group, nullptr);
    std::vector<double> sides;
    for (const vdContour* c : Contours(*group)) {
        EXPECT_TRUE(c->IsClosed());
        EXPECT_DOUBLE_EQ(c->StartPoint3D().z, -0.5);
        sides.push_back(Side(*c));
    }
    // Distances 1 to 4 leave sides of 8, 6, 4 and 2. What remains at the centre, at distance 5, is
    // left open, hence at least four.
    ASSERT_GE(sides.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(sides[i], 8.0 - 2.0 * i, 1e-9);
    vdOffsetCreator two(true, 0.001);
    auto twoPasses = two.CreateOffsets({.first = 1.0, .stepover = 1.0, .passes = 2}, diagram);
    ASSERT_NE(twoPasses, nullptr);
    EXPECT_EQ(twoPasses->Count(), 2);
}

// Without a positive stepover the distance would never move inwards, so a repeat has no end to
// reach. A single pass does not use the stepover and is accepted.
TEST_F(SquareOffsets, ANonPositiveStepoverIsRefusedUnlessOnePassIsAsked)
{
    vdOffsetCreator creator(true, 0.001);
    EXPECT_EQ(creator.CreateOffsets({.first = 1.0, .stepover = 0.0}, diagram), nullptr);
    EXPECT_EQ(creator.CreateOffsets({.first = 1.0, .stepover = -1.0, .passes = 5}, diagram), nullptr);
    auto one = creator.CreateOffsets({.first = 1.0, .stepover = 0.0, .passes = 1}, diagram);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Count(), 1);
}

TEST_F(SquareOffsets, ACancelEndsTheWalkWithFailureAndNoResultAndNoMessage)
{
    utRecordingMessageSink messages;
    // The bar is not passed to the creator; being alive during the call is enough for its cancel
    // to be noticed.
    TestProgress bar(1);
    vdOffsetCreator creator(true, 0.001);
    EXPECT_EQ(creator.CreateOffset(2.0, false, diagram, nullptr), nullptr);
    EXPECT_TRUE(creator.failed);
    EXPECT_TRUE(bar.IsCancelled());
    EXPECT_GE(diagram.View().RestartCount(), 9999);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SquareOffsets, ABandOutsideEveryClearanceGivesAnEmptyGroup)
{
    vdOffsetCreator creator(true, 0.001);
    // The band from 6 to 8 lies above the largest clearance, 5. Unlike an offset with nothing
    // left, this gives an empty group and not null.
    auto group = creator.CreateMedialAxis(1.0, 6.0, 8.0, 0.5, diagram);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsEmpty());
    auto band = creator.CreateMedialAxis(1.0, 2.0, 4.0, 0.5, diagram);
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->IsEmpty());
}

} // namespace
