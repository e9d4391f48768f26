// Line, circle and arc intersections.

#include "geometry/geIntersect.h"
#include "geometry/vdArcSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dz::geometry;

namespace {

// Compares the intersection functions with cases worked out by hand, including touching, parallel
// and degenerate input. Each function has its own way to report a miss: an invalid point for two
// lines, a count of 0 for the sphere and the arc, false for two circles and a radius of 0 for the
// circle through three points. Tests that preset their outputs also check that a miss leaves them
// alone.
constexpr double pi = std::numbers::pi;

TEST(Intersect, AngleBetweenVectors)
{
    // The six numbers are three points: the end of the first arm, the vertex and the end of the
    // second arm. The angle runs counterclockwise from the first arm to the second, so swapped
    // arms give 3 * pi / 2 rather than a negative angle.
    EXPECT_NEAR(AngleBetweenVectors(1, 0, 0, 0, 0, 1), pi / 2, 1e-15);
    EXPECT_NEAR(AngleBetweenVectors(0, 1, 0, 0, 1, 0), 3 * pi / 2, 1e-15);
    EXPECT_EQ(AngleBetweenVectors(1, 0, 0, 0, 1, 0), 0);
    // The first arm has no length here, which gives 0.
    EXPECT_EQ(AngleBetweenVectors(0, 0, 0, 0, 1, 0), 0);
}

TEST(Intersect, Lines)
{
    // The lines are unbounded: the crossing at x = 5 lies well past the first pair of points.
    EXPECT_EQ(IntersectLines2D({0, 0}, {1, 0}, {5, -1}, {5, 1}), gePoint2(5, 0));
    EXPECT_EQ(IntersectLines2D({0, 0}, {1, 1}, {0, 2}, {2, 0}), gePoint2(1, 1));
    EXPECT_TRUE(IntersectLines2D({0, 0}, {1, 0}, {0, 1}, {1, 1}).IsInvalid());
    EXPECT_TRUE(IntersectLines2D({0, 0}, {0, 0}, {5, -1}, {5, 1}).IsInvalid());
}

// Two lines 3 degrees apart crossing a million millimetres from the origin:
// the crossing is found to the precision of its coordinates, not missed by
// hundredths of a millimetre.
TEST(Intersect, NearlyParallelLinesFarFromTheOriginCrossWhereTheyShould)
{
    const gePoint2 x{1e6 + 0.123456, 1e6 - 0.654321};
    const double angle = 3.0 * std::numbers::pi / 180.0;
    // The given points end 0.1 short of the crossing, so it has to be extrapolated. Doubles near
    // 1e6 are about 1.2e-10 apart, which leaves room for the 1e-7 allowed below.
    const gePoint2 p1{x.x - 0.5, x.y}, p2{x.x - 0.1, x.y};
    const gePoint2 q1{x.x - 0.5 * std::cos(angle), x.y - 0.5 * std::sin(angle)};
    const gePoint2 q2{x.x - 0.1 * std::cos(angle), x.y - 0.1 * std::sin(angle)};
    const gePoint2 found = IntersectLines2D(p1, p2, q1, q2);
    EXPECT_NEAR(found.x, x.x, 1e-7);
    EXPECT_NEAR(found.y, x.y, 1e-7);
}

TEST(Intersect, LineSphere)
{
    gePoint3 a, b;
    // The crossing farther along the direction from the first to the second point comes first.
    ASSERT_EQ(IntersectLineSphere({-2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1, a, b), 2);
    EXPECT_EQ(a, gePoint3(1, 0, 0));
    EXPECT_EQ(b, gePoint3(-1, 0, 0));
    ASSERT_EQ(IntersectLineSphere({-2, 1, 0}, {2, 1, 0}, {0, 0, 0}, 1, a, b), 1);
    EXPECT_EQ(a, gePoint3(0, 1, 0));
    // A tangent line has one point, and the second output is made invalid instead of repeating it.
    EXPECT_TRUE(b.IsInvalid());
    EXPECT_EQ(IntersectLineSphere({-2, 3, 0}, {2, 3, 0}, {0, 0, 0}, 1, a, b), 0);
    // Equal end points define no line, so the count is 0 even though the point lies inside the
    // sphere.
    EXPECT_EQ(IntersectLineSphere({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 5, a, b), 0);
}

TEST(Intersect, CirclesTable)
{
    struct Case {
        double cx1, cy1, r1, cx2, cy2, r2;
        bool meet;
        double x1, y1, x2, y2;
    };
    const double h = std::sqrt(3.0) / 2;
    const Case cases[] = {
        {0, 0, 1, 1, 0, 1, true, 0.5, h, 0.5, -h},
        {0, 0, 1, 3, 0, 1, false, 0, 0, 0, 0},
        {0, 0, 5, 1, 0, 1, false, 0, 0, 0, 0},   // inside without contact
        {0, 0, 1, 2, 0, 1, true, 1, 0, 1, 0},    // touching outside
        {0, 0, 2, 1, 0, 1, true, 2, 0, 2, 0},    // touching inside
        {3, 4, 2, 3, 4, 2, false, 0, 0, 0, 0},   // the same circle
    };
    for (const Case& c : cases) {
        // 99 marks outputs that were never written. Touching circles count as meeting and give the
        // same point twice.
        double x1 = 99, y1 = 99, x2 = 99, y2 = 99;
        ASSERT_EQ(IntersectCircles(c.cx1, c.cy1, c.r1, c.cx2, c.cy2, c.r2, x1, y1, x2, y2), c.meet)
            << c.cx2 << " " << c.r1;
        if (!c.meet) {
            EXPECT_EQ(x1, 99);
            continue;
        }
        EXPECT_NEAR(x1, c.x1, 1e-15);
        EXPECT_NEAR(y1, c.y1, 1e-15);
        EXPECT_NEAR(x2, c.x2, 1e-15);
        EXPECT_NEAR(y2, c.y2, 1e-15);
    }
}

// Circles that barely touch leave r1² - a² a rounding below zero; its square
// root was NaN.
TEST(Intersect, BarelyTouchingCirclesGiveFinitePoints)
{
    int checked = 0;
    for (double r1 : {0.1, 0.3, 0.7, 1.1, 3.3, 7.9}) {
        for (double r2 : {0.2, 0.9, 2.3, 5.1}) {
            double x1, y1, x2, y2;
            const double l = r1 + r2;
            // Rounding may place a touching pair just out of reach, which is accepted; the count
            // below makes sure that some pairs were tested.
            if (!IntersectCircles(0.1, 0.2, r1, 0.1 + l, 0.2, r2, x1, y1, x2, y2))
                continue;
            ++checked;
            EXPECT_TRUE(std::isfinite(y1) && std::isfinite(y2)) << r1 << " " << r2;
            EXPECT_NEAR(x1, 0.1 + r1, 1e-12);
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Intersect, CircleThroughThreePoints)
{
    gePoint2 centre(9, 9);
    // The return value is the radius, and the centre comes back through the last argument.
    EXPECT_EQ(CircleThrough3Points({0, 0}, {2, 0}, {1, 1}, centre), 1.0);
    EXPECT_EQ(centre, gePoint2(1, 0));
    gePoint2 untouched(9, 9);
    EXPECT_EQ(CircleThrough3Points({0, 0}, {1, 0}, {2, 0}, untouched), 0.0);
    EXPECT_EQ(untouched, gePoint2(9, 9));
    // Points a few hundredths apart already count as collinear.
    EXPECT_EQ(CircleThrough3Points({0, 0}, {0.001, 0}, {0, 0.0005}, untouched), 0.0);
}

TEST(Intersect, ArcAndCircle)
{
    const vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 1.0);
    gePoint3 a, b, centre;
    // The full circles meet at (1.5, +-sqrt(3) / 2), but a bulge of 1 from (0, 0) to (2, 0) covers
    // only the lower half, so one point remains.
    ASSERT_EQ(IntersectArcCircle(arc, {2, 0, 0}, 1, a, b, centre), 1);
    EXPECT_NEAR(a.x, 1.5, 1e-15);
    EXPECT_NEAR(a.y, -std::sqrt(3.0) / 2, 1e-15);
    EXPECT_TRUE(b.IsInvalid());
    EXPECT_EQ(centre, gePoint3(1, 0, 0));
    EXPECT_EQ(IntersectArcCircle(arc, {10, 0, 0}, 1, a, b, centre), 0);
}

} // namespace
