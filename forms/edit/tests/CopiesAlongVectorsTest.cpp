// The copies along vectors without the form: how many copies a vector takes
// and how far apart, and where the walk along the vector puts them, with
// the angle of the vector there.

#include "forms/edit/uiCopiesAlongVectors.h"

#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace dz::forms;

namespace {

std::unique_ptr<vdContour> Line(gePoint2 from, gePoint2 to)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D(from, to, 1);
    return c;
}

std::vector<double> Xs(const std::vector<uiCopyPlace>& places)
{
    std::vector<double> xs;
    for (const uiCopyPlace& p : places)
        xs.push_back(std::round(p.point.x * 1e6) / 1e6);
    return xs;
}

TEST(CopiesAlongVectors, CountsAndSpacingsFollowTheDistanceOrTheNumber)
{
    struct Case {
        const char* what;
        double length;
        bool closed;
        uiCopiesAlongOptions options;
        double count;
        double spacing;
    };
    const Case cases[] = {
        {"100 by 25, even", 100, false, {true, 25, true, 6}, 5, 25},
        {"110 by 25, even: 10 left is not more than half", 110, false, {true, 25, true, 6}, 5, 27.5},
        {"115 by 25, even: 15 left is more than half", 115, false, {true, 25, true, 6}, 6, 23},
        {"110 by 25, not even", 110, false, {true, 25, false, 6}, 5, 25},
        {"closed 100 by 25", 100, true, {true, 25, true, 6}, 4, 25},
        {"shorter than the distance", 10, false, {true, 25, false, 6}, 1, 25},
        {"shorter than the distance, closed", 10, true, {true, 25, false, 6}, 1, 25},
        {"6 copies, open", 100, false, {false, 25, true, 6}, 6, 20},
        {"6 copies, closed", 120, true, {false, 25, true, 6}, 6, 20},
        {"1 copy", 100, false, {false, 25, true, 1}, 1, 0},
        {"a count below 1 is 1", 100, false, {false, 25, true, -3}, 1, 0},
    };
    for (const Case& c : cases) {
        const std::optional<uiCopyPlan> plan = PlanCopiesAlong(c.length, c.closed, c.options);
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->count, c.count) << c.what;
        EXPECT_DOUBLE_EQ(plan->spacing, c.spacing) << c.what;
    }
    EXPECT_FALSE(PlanCopiesAlong(100, false, {true, 0, true, 6}));
    EXPECT_FALSE(PlanCopiesAlong(100, false, {true, -1, true, 6}));
}

// A tiny distance against a long vector made a count that never ended: the
// count is a computed number the caller weighs, and a walk beyond the limit
// makes nothing.
TEST(CopiesAlongVectors, ATinyDistanceGivesAHugeCountAndNoWalk)
{
    const std::optional<uiCopyPlan> plan = PlanCopiesAlong(1e6, false, {true, 1e-9, false, 6});
    ASSERT_TRUE(plan);
    EXPECT_GT(plan->count, 1e14);
    auto line = Line({0, 0}, {1e6, 0});
    EXPECT_TRUE(WalkCopiesAlong(*line, *plan).empty());
}

TEST(CopiesAlongVectors, TheWalkPutsCopiesAlongTheVectorWithItsAngle)
{
    auto line = Line({0, 0}, {110, 0});
    const auto even = WalkCopiesAlong(*line, *PlanCopiesAlong(110, false, {true, 25, true, 6}));
    EXPECT_EQ(Xs(even), (std::vector<double>{0, 27.5, 55, 82.5, 110}));
    const auto plain = WalkCopiesAlong(*line, *PlanCopiesAlong(110, false, {true, 25, false, 6}));
    EXPECT_EQ(Xs(plain), (std::vector<double>{0, 25, 50, 75, 100}));
    for (const uiCopyPlace& p : plain)
        EXPECT_DOUBLE_EQ(p.angle, 0.0);

    auto up = Line({5, 0}, {5, 40});
    for (const uiCopyPlace& p : WalkCopiesAlong(*up, *PlanCopiesAlong(40, false, {false, 25, true, 3})))
        EXPECT_DOUBLE_EQ(p.angle, 90.0);

    // Six copies on a circle, 60 degrees of arc apart, none twice at the seam.
    auto circle = vdContour::CreateCircle(0, 0, 10, 0.001, 0);
    const double length = circle->Length();
    const auto around = WalkCopiesAlong(*circle, *PlanCopiesAlong(length, true, {false, 25, true, 6}));
    ASSERT_EQ(around.size(), 6u);
    for (std::size_t i = 0; i < around.size(); ++i) {
        const gePoint2& p = around[i].point;
        EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 0.02);
        const gePoint2& q = around[(i + 1) % around.size()].point;
        EXPECT_NEAR(std::hypot(q.x - p.x, q.y - p.y), 10.0, 0.05) << "a chord of 60 degrees";
    }
}

} // namespace
