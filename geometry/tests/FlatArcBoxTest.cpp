// Arcs whose flattened inner points provably stay inside the box of their
// ends, and the contour box that leaves those arcs unflattened: it must be
// the box of the flattened points to the bit.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourFlatWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

using namespace dz::geometry;

namespace {

// Compares two ways to the box of an arc: the contour's own, which may leave an arc unflattened,
// and one merged from the flattened points. FlatArcInnerPointsWithinEnds answers for x and y
// separately whether the inner points stay between the ends, and a yes is checked against the real
// points at several tolerances. The same two helpers serve a table of chosen arcs and a long run
// of random ones.
constexpr double pi = std::numbers::pi;

// The arc about (cx, cy) with radius r from angle a0 to a1 (radians, the
// bulge's sign giving the way round).
vdArcSpan ArcAbout(double cx, double cy, double r, double a0, double a1)
{
    const gePoint3 start{cx + r * std::cos(a0), cy + r * std::sin(a0), 0.0};
    const gePoint3 end{cx + r * std::cos(a1), cy + r * std::sin(a1), 0.0};
    // A quarter turn gives tan(22.5 degrees), about 0.414; a1 below a0 makes the bulge negative,
    // which is clockwise.
    return vdArcSpan(start, end, std::tan((a1 - a0) / 4.0));
}

// The inner points of the flattening at the tolerance lie strictly between
// the ends along every axis the arc is answered for.
void ExpectInnerPointsWithinEnds(const vdArcSpan& arc, double tolerance)
{
    const FlatArcWithinEnds within = FlatArcInnerPointsWithinEnds(arc);
    const gePoint3 s = arc.Start(), e = arc.End();
    const vdArcSpan::Flattening f = arc.FlattenAt(tolerance);
    // Points 0 and f.chords are the ends themselves, so an arc flattened to a single chord has
    // nothing to check.
    for (int i = 1; i < f.chords; ++i) {
        const gePoint3 p = arc.FlatPoint(f, i);
        // The comparison is strict: an inner point level with an end fails too. An axis answered
        // with false is not checked, since false only means that no promise is made.
        if (within.x)
            ASSERT_TRUE(p.x > std::min(s.x, e.x) && p.x < std::max(s.x, e.x)) << "point " << i << " x " << p.x;
        if (within.y)
            ASSERT_TRUE(p.y > std::min(s.y, e.y) && p.y < std::max(s.y, e.y)) << "point " << i << " y " << p.y;
    }
}

// The box ForEachFlatPoint gives: the start and every later point.
geBox2 FlattenedBox(const vdContour& c)
{
    geBox2 box;
    box.Merge(c.StartPoint2D());
    ForEachFlatPoint(c, c.Tolerance(), [&](const gePoint3& p, int position) {
        if (position != kFirstPoint)
            box.Merge(p.XY());
        // Returning true keeps the walk going to the last point.
        return true;
    });
    return box;
}

void ExpectBoxIsFlattenedBox(const vdArcSpan& arc, double tolerance)
{
    vdContour c(-1, tolerance);
    ASSERT_TRUE(c.AddArc(arc.Start(), arc.End(), arc.Bulge(), 0));
    const geBox2 box = c.BoundingBox2D();
    const geBox2 flat = FlattenedBox(c);
    // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 are equal as doubles but
    // differ here.
    EXPECT_EQ(std::memcmp(&box, &flat, sizeof(geBox2)), 0)
        << box.minX << ' ' << flat.minX << ' ' << box.maxX << ' ' << flat.maxX << ' ' << box.minY << ' '
        << flat.minY << ' ' << box.maxY << ' ' << flat.maxY;
}

TEST(FlatArcBox, AnswersAlongEachAxisSeparately)
{
    constexpr double degree = pi / 180.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        vdArcSpan arc;
        bool x, y;
    };
    // From 80 to 100 degrees the arc rises above both ends at 90, so y is false, while x falls
    // steadily and is true. The straight, tiny, far away and non-finite cases expect false on both
    // axes: where nothing can be shown, the answer has to be no.
    const Case cases[] = {
        {"inside the first quadrant", ArcAbout(3, 4, 10, 10 * degree, 80 * degree), true, true},
        {"clockwise in the third quadrant", ArcAbout(3, 4, 10, 260 * degree, 190 * degree), true, true},
        {"over the top", ArcAbout(3, 4, 10, 80 * degree, 100 * degree), true, false},
        {"over the right", ArcAbout(3, 4, 10, -10 * degree, 10 * degree), false, true},
        {"just before the top", ArcAbout(3, 4, 10, 10 * degree, 89.999 * degree), true, true},
        {"just past the top", ArcAbout(3, 4, 10, 10 * degree, 90.001 * degree), true, false},
        {"touching the top within rounding", ArcAbout(3, 4, 10, 10 * degree, pi / 2 - 1e-13), true, false},
        {"from the right extreme", ArcAbout(3, 4, 10, 0.0, 40 * degree), false, true},
        {"nearly half a turn", ArcAbout(3, 4, 10, 1 * degree, 179 * degree), true, false},
        {"half a turn", vdArcSpan({0, 0, 0}, {2, 2, 0}, 1.0), false, false},
        {"tiny sweep", ArcAbout(3, 4, 10, 10 * degree, 10 * degree + 1e-10), false, false},
        {"small sweep", ArcAbout(3, 4, 10, 10 * degree, 11 * degree), true, true},
        {"far away", ArcAbout(1e12, -1e12, 1, 10 * degree, 80 * degree), false, false},
        {"far away, large", ArcAbout(1e6, -1e6, 100, 10 * degree, 80 * degree), true, true},
        {"straight", vdArcSpan({0, 0, 0}, {2, 1, 0}, 0.0), false, false},
        {"coinciding ends", vdArcSpan({1, 1, 0}, {1, 1, 0}, 0.5), false, false},
        {"not a number", vdArcSpan({0, 0, 0}, {2, 1, 0}, nan), false, false},
        {"infinite end", vdArcSpan({0, 0, 0}, {inf, 1, 0}, 0.3), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlatArcWithinEnds within = FlatArcInnerPointsWithinEnds(c.arc);
        EXPECT_EQ(within.x, c.x);
        EXPECT_EQ(within.y, c.y);
        // The answer is given without knowing the tolerance, so it has to hold for coarse and fine
        // flattening alike.
        for (const double tolerance : {0.1, 1e-4, 1e-9})
            ExpectInnerPointsWithinEnds(c.arc, tolerance);
        // Leaves out the cases with an infinite end or a bulge that is not a number; for those
        // only the answers and the inner points are checked.
        if (std::isfinite(c.arc.End().x) && std::isfinite(c.arc.Bulge()))
            for (const double tolerance : {0.1, 1e-4, 1e-9})
                ExpectBoxIsFlattenedBox(c.arc, tolerance);
    }
}

// Random arcs at every scale, many ending within a hair of an axis extreme,
// flattened at coarse, fine and capped tolerances.
TEST(FlatArcBox, RandomArcsKeepTheFlattenedBox)
{
    // A fixed seed gives the same arcs on each run, so the number in the trace is enough to find a
    // failing one again.
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int answered = 0;
    constexpr int kArcs = 3000;
    for (int n = 0; n < kArcs; ++n) {
        // The exponent runs from -3 to 6, so sizes go from a thousandth to a million. The centre
        // can lie up to half a million times that size away, where rounding eats into the arc's
        // coordinates.
        const double scale = std::pow(10.0, -3.0 + 9.0 * unit(random));
        const double cx = (unit(random) - 0.5) * scale * std::pow(10.0, 6.0 * unit(random));
        const double cy = (unit(random) - 0.5) * scale * std::pow(10.0, 6.0 * unit(random));
        const double r = scale * (0.01 + unit(random));
        double a0 = 2.0 * pi * unit(random);
        if (n % 3 == 0)
            a0 = std::floor(a0 / (pi / 2)) * (pi / 2) + (unit(random) - 0.5) * std::pow(10.0, -14.0 * unit(random));
        // Squaring favours short sweeps, the length stays just under half a turn, and the sign
        // alternates between the two ways round.
        double sweep = (pi - 1e-9) * std::pow(unit(random), 2.0) * (n % 2 == 0 ? 1.0 : -1.0);
        if (n % 7 == 0)
            sweep = std::copysign(std::pow(10.0, -12.0 * unit(random)), sweep);
        double a1 = a0 + sweep;
        // Moves the end next to a multiple of a quarter turn. This changes the sweep chosen above
        // and can reverse it or carry it past half a turn.
        if (n % 5 == 0)
            a1 = std::round(a1 / (pi / 2)) * (pi / 2) + (unit(random) - 0.5) * std::pow(10.0, -14.0 * unit(random));
        const vdArcSpan arc = ArcAbout(cx, cy, r, a0, a1);
        SCOPED_TRACE(n);
        const FlatArcWithinEnds within = FlatArcInnerPointsWithinEnds(arc);
        answered += within.x && within.y;
        // One arc in 25 gets a tolerance far below its radius in place of the coarse 0.3.
        const double tolerances[] = {r * 0.05, r * 1e-5, n % 25 == 0 ? r * 1e-14 : r * 0.3};
        for (const double tolerance : tolerances) {
            ExpectInnerPointsWithinEnds(arc, tolerance);
            ExpectBoxIsFlattenedBox(arc, tolerance);
        }
        // A failed ASSERT in a helper only leaves that helper, so the loop has to stop itself or
        // it would go on reporting for the remaining arcs.
        if (HasFailure())
            return;
    }
    // The skipping path is taken often enough to be tested here.
    EXPECT_GT(answered, kArcs / 10);
}

} // namespace
