#include "voronoi/engine/nodes/vdRootFinder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vd::engine;

namespace {

RootTarget Line(double a, double b, double c)
{
    RootTarget target;
    target.a = a, target.b = b, target.c = c;
    return target;
}

RootCurve Ray(double x, double y, double dx, double dy)
{
    RootCurve curve;
    curve.x = x, curve.y = y, curve.dx = dx, curve.dy = dy;
    return curve;
}

TEST(RootFinder, FindsWhereALineOrCircleMeetsTheTarget)
{
    // A bracketing range, a range with the root off the start value, and a
    // range whose ends agree in sign so that the scan must find the change.
    const double n = std::sqrt(0.5);
    const RootTarget slanted = Line(n, -n, 0.1 * n); // x - y + 0.1 = 0
    struct Case {
        double lo, hi, start;
    };
    for (const Case& c : {Case{0.0, 1.0, 0.5}, Case{0.0, 1.0, 0.9}, Case{-1.0, 0.3, 0.2}}) {
        const RootResult root = FindRootOnLineOrCircle(slanted, Ray(0.0, 0.3, 1.0, 0.0), c.lo, c.hi, c.start);
        EXPECT_TRUE(root.found) << c.lo << " " << c.hi << " " << c.start;
        EXPECT_NEAR(root.x, 0.2, 1e-10);
        EXPECT_EQ(root.y, 0.3);
    }

    // Along a circle to a line: the unit circle meets y = 0.5 at 30 degrees.
    RootCurve circle;
    circle.isCircle = true;
    circle.radius = 1.0;
    const RootResult onCircle = FindRootOnLineOrCircle(Line(0, 1, -0.5), circle, 0.0, 1.5, 1.0);
    EXPECT_TRUE(onCircle.found);
    EXPECT_NEAR(onCircle.parameter, M_PI / 6.0, 1e-10);

    // A line to a circle target.
    RootTarget ring;
    ring.isCircle = true;
    ring.radius = 0.5;
    const RootResult onRing = FindRootOnLineOrCircle(ring, Ray(0, 0, 1, 0), 0.0, 1.0, 0.9);
    EXPECT_TRUE(onRing.found);
    EXPECT_NEAR(onRing.x, 0.5, 1e-10);
}

TEST(RootFinder, ALineThatNeverReachesTheTargetFailsInBoundedSteps)
{
    // Parallel to the target, and a range that stops short of it.
    const RootResult parallel = FindRootOnLineOrCircle(Line(0, 1, -0.5), Ray(0, 0, 1, 0), 0.0, 1.0, 0.5);
    EXPECT_FALSE(parallel.found);
    const RootResult shortRange = FindRootOnLineOrCircle(Line(1, 0, -2.0), Ray(0, 0, 1, 0), 0.0, 1.0, 0.5);
    EXPECT_FALSE(shortRange.found);
    EXPECT_EQ(shortRange.parameter, 1.0); // the best so far
    // An exact zero at the start value ends the search at once.
    const RootResult exact = FindRootOnLineOrCircle(Line(1, 0, -0.5), Ray(0, 0, 1, 0), 0.0, 1.0, 0.5);
    EXPECT_TRUE(exact.found);
    EXPECT_EQ(exact.parameter, 0.5);
}

} // namespace
