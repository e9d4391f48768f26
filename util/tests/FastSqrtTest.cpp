#include "util/FastSqrt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastSqrt, ZeroGivesZero)
{
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
}

// The table keeps 15 mantissa bits of the argument, so the result is good to
// about one part in 2^16 over many orders of magnitude.
TEST(FastSqrt, CloseToTheTrueRootAcrossExponents)
{
    for (float x = 1e-6f; x < 1e7f; x *= 1.37f) {
        const float expected = std::sqrt(x);
        EXPECT_NEAR(FastSqrt(x), expected, expected * 3e-5f) << x;
    }
}

TEST(FastSqrt, ExactForPerfectSquaresOfPowersOfTwo)
{
    EXPECT_EQ(FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
    EXPECT_EQ(FastSqrt(1024.0f), 32.0f);
}

} // namespace
