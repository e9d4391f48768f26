// The box of a flattened contour found from its curves' bounds: a curve is
// flattened only where its bound reaches beyond the box of the points found
// so far, and the box must still be the box of every flattened point to the
// bit, for arcs and Bezier spans at every scale, near axis extremes, in
// identical copies, into boxes already grown by other points, and while a
// contour grows by joins.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourFlatWalk.h"
#include "geometry/vdGrowingContourBox.h"
#include "geometry/vdLineSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>

using namespace dz::geometry;

namespace {

constexpr double pi = std::numbers::pi;

// The arc about (cx, cy) with radius r from angle a0 to a1 (radians, the
// bulge's sign giving the way round).
vdArcSpan ArcAbout(double cx, double cy, double r, double a0, double a1)
{
    const gePoint3 start{cx + r * std::cos(a0), cy + r * std::sin(a0), 0.0};
    const gePoint3 end{cx + r * std::cos(a1), cy + r * std::sin(a1), 0.0};
    return vdArcSpan(start, end, std::tan((a1 - a0) / 4.0));
}

// An arc as a file may store it: the bulge as given, not clamped.
vdArcSpan StoredArc(const gePoint3& start, const gePoint3& end, double bulge)
{
    vdArcSpan arc(start, end, 0.5);
    arc.SetBulge(bulge);
    return arc;
}

// The box ForEachFlatPoint gives: the start and every later point.
geBox2 FlattenedBox(const vdContour& c)
{
    geBox2 box;
    box.Merge(c.StartPoint2D());
    ForEachFlatPoint(c, c.Tolerance(), [&](const gePoint3& p, int position) {
        if (position != kFirstPoint)
            box.Merge(p.XY());
        return true;
    });
    return box;
}

::testing::AssertionResult SameBits(const geBox2& box, const geBox2& flat)
{
    if (std::memcmp(&box, &flat, sizeof(geBox2)) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "x " << box.minX << ' ' << flat.minX << ' ' << box.maxX << ' '
                                         << flat.maxX << " y " << box.minY << ' ' << flat.minY << ' ' << box.maxY
                                         << ' ' << flat.maxY;
}

void ExpectArcBoxIsFlattenedBox(const vdArcSpan& arc, double tolerance)
{
    // The span itself, as a file may bring it: AddArc would mend it.
    vdContour c(-1, tolerance);
    ASSERT_TRUE(c.AppendSpan(arc.Clone()));
    EXPECT_TRUE(SameBits(c.BoundingBox2D(), FlattenedBox(c))) << "tolerance " << tolerance;
}

TEST(FlatPointBox, ArcsNearTheAxisExtremesKeepTheFlattenedBox)
{
    constexpr double degree = pi / 180.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        vdArcSpan arc;
    };
    const Case cases[] = {
        {"inside the first quadrant", ArcAbout(3, 4, 10, 10 * degree, 80 * degree)},
        {"clockwise in the third quadrant", ArcAbout(3, 4, 10, 260 * degree, 190 * degree)},
        {"over the top", ArcAbout(3, 4, 10, 80 * degree, 100 * degree)},
        {"over the right", ArcAbout(3, 4, 10, -10 * degree, 10 * degree)},
        {"just past the top", ArcAbout(3, 4, 10, 10 * degree, 90.001 * degree)},
        {"touching the top within rounding", ArcAbout(3, 4, 10, 10 * degree, pi / 2 - 1e-13)},
        {"from the right extreme", ArcAbout(3, 4, 10, 0.0, 40 * degree)},
        {"nearly half a turn", ArcAbout(3, 4, 10, 1 * degree, 179 * degree)},
        {"half a turn", vdArcSpan({0, 0, 0}, {2, 2, 0}, 1.0)},
        {"stored beyond half a turn", StoredArc({5, 0, 0}, {0, 5, 0}, 2.5)},
        {"tiny sweep", ArcAbout(3, 4, 10, 10 * degree, 10 * degree + 1e-10)},
        {"far away", ArcAbout(1e12, -1e12, 1, 10 * degree, 80 * degree)},
        {"far away, large", ArcAbout(1e6, -1e6, 100, -80 * degree, 80 * degree)},
        {"straight", vdArcSpan({0, 0, 0}, {2, 1, 0}, 0.0)},
        {"coinciding ends", vdArcSpan({1, 1, 0}, {1, 1, 0}, 0.5)},
        {"not a number", vdArcSpan({0, 0, 0}, {2, 1, 0}, nan)},
        {"infinite end", vdArcSpan({0, 0, 0}, {inf, 1, 0}, 0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double tolerance : {0.1, 1e-4, 1e-9})
            ExpectArcBoxIsFlattenedBox(c.arc, tolerance);
    }
}

// Random arcs at every scale, many starting or ending within a hair of an
// axis extreme, flattened at coarse, fine and capped tolerances.
TEST(FlatPointBox, RandomArcsKeepTheFlattenedBox)
{
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 3000; ++n) {
        const double scale = std::pow(10.0, -3.0 + 9.0 * unit(random));
        const double cx = (unit(random) - 0.5) * scale * std::pow(10.0, 6.0 * unit(random));
        const double cy = (unit(random) - 0.5) * scale * std::pow(10.0, 6.0 * unit(random));
        const double r = scale * (0.01 + unit(random));
        double a0 = 2.0 * pi * unit(random);
        if (n % 3 == 0)
            a0 = std::floor(a0 / (pi / 2)) * (pi / 2) + (unit(random) - 0.5) * std::pow(10.0, -14.0 * unit(random));
        double sweep = (pi - 1e-9) * std::pow(unit(random), 2.0) * (n % 2 == 0 ? 1.0 : -1.0);
        if (n % 7 == 0)
            sweep = std::copysign(std::pow(10.0, -12.0 * unit(random)), sweep);
        double a1 = a0 + sweep;
        if (n % 5 == 0)
            a1 = std::round(a1 / (pi / 2)) * (pi / 2) + (unit(random) - 0.5) * std::pow(10.0, -14.0 * unit(random));
        SCOPED_TRACE(n);
        for (const double tolerance : {r * 0.05, r * 1e-5, n % 25 == 0 ? r * 1e-14 : r * 0.3})
            ExpectArcBoxIsFlattenedBox(ArcAbout(cx, cy, r, a0, a1), tolerance);
        if (HasFailure())
            return;
    }
}

// Contours of lines, arcs and Bezier spans at random, with runs of the same
// curve repeated exactly and shifted by a hair: the copies whose bounds
// touch the box must still give their own flattened points.
TEST(FlatPointBox, MixedContoursWithRepeatedCurvesKeepTheFlattenedBox)
{
    std::mt19937_64 random(63);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto point = [&](double scale) { return gePoint2{scale * (unit(random) - 0.5), scale * (unit(random) - 0.5)}; };
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        const double scale = std::pow(10.0, -2.0 + 6.0 * unit(random));
        const double tolerance = scale * std::pow(10.0, -2.0 - 6.0 * unit(random));
        vdContour c(-1, tolerance);
        gePoint2 at = point(scale);
        const int spans = 1 + static_cast<int>(unit(random) * 12);
        for (int k = 0; k < spans; ++k) {
            const gePoint2 to = point(scale);
            const double kind = unit(random);
            if (kind < 0.2)
                c.AddLine2D(at, to, ToTypeWord(vdSpanType::NormalLine));
            else if (kind < 0.5)
                c.AddArc2D(at, to, 2.0 * unit(random) - 1.0, ToTypeWord(vdSpanType::Arc));
            else
                c.AddBezier2D(at, to, point(2.0 * scale), point(2.0 * scale));
            at = c.EndPoint2D();
        }
        // The last curve again, as it is and a hair further on.
        const int copies = n % 3 == 0 ? 20 : 2;
        const std::unique_ptr<vdSpan> last = c.GetLastSpan()->Clone();
        for (int k = 0; k < copies; ++k) {
            std::unique_ptr<vdSpan> copy = last->Clone();
            const double hair = k % 2 == 0 ? 0.0 : scale * 1e-13 * k;
            copy->Transform(TranslationMatrix2D(geVector2{hair, -hair}));
            c.AddLine2D(c.EndPoint2D(), copy->Start().XY(), ToTypeWord(vdSpanType::NormalLine));
            c.AppendSpan(std::move(copy));
        }
        EXPECT_TRUE(SameBits(c.BoundingBox2D(), FlattenedBox(c)));
        if (HasFailure())
            return;
    }
}

// A span's points merged into a box that other points already grew: what
// merging each point of the walk gives, whatever the box held before.
TEST(FlatPointBox, ASpanGrowsAnyBoxAsItsWalkWould)
{
    const vdArcSpan arc = ArcAbout(2, -1, 50, 0.3, 2.9);
    const vdBezierSpan bezier({0, 0, 0}, {100, 0, 0}, {-30, 80}, {130, -60});
    const vdLineSpan line({0, 0, 0}, {7, -3, 0}, ToTypeWord(vdSpanType::NormalLine));
    const vdSpan* spans[] = {&arc, &bezier, &line};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-120.0, 120.0);
    for (const vdSpan* span : spans) {
        for (int n = 0; n < 200; ++n) {
            geBox2 before;
            before.Merge(unit(random), unit(random));
            before.Merge(unit(random), unit(random));
            const double tolerance = std::pow(10.0, -1.0 - (n % 6));
            geBox2 walked = before;
            span->ForEachPoint(
                [&](const gePoint3& p, int position, const vdSpan&, int) {
                    if (position != kFirstPoint)
                        walked.Merge(p.XY());
                    return true;
                },
                false, tolerance);
            geBox2 merged = before;
            EXPECT_TRUE(span->MergeFlatPoints(merged, tolerance));
            ASSERT_TRUE(SameBits(merged, walked)) << span->GetRuntimeClass()->className << ' ' << n;
        }
        geBox2 untouched;
        EXPECT_FALSE(span != &line && span->MergeFlatPoints(untouched, 0.0));
    }
}

// Pieces joined one after the other onto one contour, each starting where
// the last ended, a hair off it (the join moves the end it meets) or at a
// zero coordinate (where the merging order could tell): after every join
// the kept box is the contour's own box to the bit.
TEST(FlatPointBox, AContourGrowingByJoinsKeepsItsBox)
{
    std::mt19937_64 random(1963);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        const double scale = std::pow(10.0, -1.0 + 4.0 * unit(random));
        const auto point = [&] { return gePoint2{scale * (unit(random) - 0.5), scale * (unit(random) - 0.5)}; };
        const auto piece = [&](const gePoint2& from) {
            auto p = std::make_unique<vdContour>(-1, scale * 1e-4);
            const gePoint2 to = point();
            if (unit(random) < 0.5)
                p->AddArc2D(from, to, 2.0 * unit(random) - 1.0, ToTypeWord(vdSpanType::Arc));
            else
                p->AddBezier2D(from, to, point(), point());
            p->AddLine2D(to, run % 4 == 0 ? gePoint2{0.0, to.y} : point(), ToTypeWord(vdSpanType::NormalLine));
            return p;
        };
        vdContour grown(-1, scale * 1e-4);
        grown.AppendContour(piece(point()));
        vdGrowingContourBox kept;
        kept.Start(grown);
        for (int join = 0; join < 30; ++join) {
            const double hair = join % 3 == 0 ? scale * 1e-6 : 0.0;
            grown.AppendContour(piece(grown.EndPoint2D() + geVector2{hair, -hair}));
            const geBox2 box = kept.Joined(grown);
            ASSERT_TRUE(SameBits(box, grown.BoundingBox2D())) << "join " << join;
            ASSERT_TRUE(SameBits(box, FlattenedBox(grown))) << "join " << join;
        }
    }
}

} // namespace
