// A profile record sampled by the curve interpolator through its point walk.

#include "import/veContourData.h"
#include "import/veContourProfileWalk.h"
#include "util/utCurveInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::import;

namespace {

TEST(ProfileWalk, StraightProfileGivesARisingTable)
{
    auto profile = veContourData::CreateFromPoints({{0, 0}, {1, 1}});
    ASSERT_TRUE(profile);
    const utCurveInterpolator heights(MakeProfileWalk(*profile), 0.1, {.keepLowest = true});
    EXPECT_EQ(heights.GetCount(), 100);
    EXPECT_FLOAT_EQ(heights.GetStep(), 0.01f);
    EXPECT_NEAR(heights.GetValue(0.5f), 0.5f, 0.01f);
    float lo = 0, hi = 0;
    ASSERT_TRUE(heights.GetRange(lo, hi));
    EXPECT_NEAR(lo, 0.0f, 1e-6);
    EXPECT_NEAR(hi, 1.0f, 1e-6);
}

TEST(ProfileWalk, ArcProfileIsFlattenedWithinTheTolerance)
{
    // A quarter circle of radius 1 from the tip (0, 0) up to (1, 1),
    // centred on (0, 1): the ball-nose profile height h(r) = 1 - sqrt(1 - r^2).
    auto profile = veContourData::Create(1, 0, 0, 0);
    ASSERT_TRUE(profile);
    profile->SetArc(0, 0, 0, std::sqrt(2.0) - 1);  // counter-clockwise quarter
    profile->SetEnd(1, 1, false);
    const utCurveInterpolator heights(MakeProfileWalk(*profile), 0.01, {.keepLowest = true});
    ASSERT_GT(heights.GetCount(), 0);
    for (float r : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(heights.GetValue(r), 1 - std::sqrt(1 - r * r), 0.01) << r;
}

TEST(ProfileWalk, ProfileBelowTheOriginLeavesTheInterpolatorEmpty)
{
    auto profile = veContourData::CreateFromPoints({{0, -0.5}, {1, 1}});
    ASSERT_TRUE(profile);
    const utCurveInterpolator heights(MakeProfileWalk(*profile), 0.1, {.keepLowest = true});
    EXPECT_EQ(heights.GetCount(), 0);
}

} // namespace
