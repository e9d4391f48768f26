// Arc spans: derived geometry, flattening counts and guards, splits, the
// through-point rule, nearest point and tangents.

#include "geometry/vdArcSpan.h"
#include "geometry/tests/SpanTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dz::geometry;

namespace {

// Checks arc spans mostly on one chord, (0, 0) to (2, 0), where half the chord is 1, so a bulge b
// puts the arc's middle b away from the chord. Positive bulges turn counter-clockwise and lie to
// the right of the chord, here at negative y. Expected values follow from that geometry: radius (1
// + b²) / 2b and sweep 4·atan(b). The flattening tests pass a span and a tolerance to the Walk
// helper and examine the points it gives back, the start point included.
constexpr double pi = std::numbers::pi;

TEST(ArcSpan, DerivedGeometryTable)
{
    struct Case {
        double bulge;
        gePoint2 centre;
        double radius;
        gePoint2 mid;
        double sweep;
        geVector2 startVector;
    };
    // For bulge 0.5 the sagitta is 0.5 and the radius 1.25 / 1 = 1.25, so the centre sits at y =
    // 1.25 - 0.5 = 0.75. The start radius points along (-0.8, -0.6); a counter-clockwise quarter
    // turn of it gives the tangent (0.6, -0.8). The sweep carries no sign: bulge -1 also expects
    // pi.
    const Case cases[] = {
        {1.0, {1, 0}, 1.0, {1, -1}, pi, {0, -1}},
        {-1.0, {1, 0}, 1.0, {1, 1}, pi, {0, 1}},
        {0.5, {1, 0.75}, 1.25, {1, -0.5}, 4 * std::atan(0.5), {0.6, -0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulge);
        const vdArcSpan arc({0, 0, 3}, {2, 0, 3}, c.bulge);
        gePoint3 centre;
        double radius = 0;
        const double sweep = arc.CalculateArcAngleInRadians(&radius, &centre);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-15);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-15);
        EXPECT_EQ(centre.z, 3);
        EXPECT_NEAR(radius, c.radius, 1e-15);
        EXPECT_NEAR(sweep, c.sweep, 1e-15);
        EXPECT_EQ(arc.ArcMidPoint(), gePoint3(c.mid.x, c.mid.y, 3));
        EXPECT_EQ(arc.PointAtParameter(0.5), c.mid);
        const geVector2 v = arc.StartVector(true);
        EXPECT_NEAR(v.x, c.startVector.x, 1e-15);
        EXPECT_NEAR(v.y, c.startVector.y, 1e-15);
        EXPECT_EQ(arc.IsCCW(), c.bulge > 0);
        // Evaluated points lie on the circle.
        for (double t : {0.1, 0.25, 0.7}) {
            const gePoint2 p = arc.PointAtParameter(t);
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, 1e-14);
        }
    }
    // t is not the angle: a quarter of the parameter is 36.87 degrees.
    const vdArcSpan half({0, 0, 0}, {2, 0, 0}, 1.0);
    // The angle is measured about the centre (1, 0) from the start direction. Even steps would
    // give 45 degrees here; the expected point is (0.2, -0.6), hence atan2(0.6, 0.8).
    const gePoint2 q = half.PointAtParameter(0.25);
    EXPECT_NEAR(std::atan2(-q.y, 1 - q.x), 2 * std::atan(1.0 / 3.0), 1e-14);
}

TEST(ArcSpan, BulgeClampingAndReverse)
{
    // The constructor limits the bulge to a half circle, while SetBulge stores what it is given,
    // so code that calls the setter must do its own limiting.
    vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 3.0);
    EXPECT_EQ(arc.Bulge(), 1.0);
    arc.SetBulge(3.0);
    EXPECT_EQ(arc.Bulge(), 3.0);

    // Reversing swaps the ends and negates the bulge, which keeps the same circle: parameter 0.3
    // afterwards is 0.7 before. The type word must survive two reversals and a clone.
    vdArcSpan a({0, 0, 0}, {2, 1, 0}, 0.5, ToTypeWord(vdSpanType::LeadInArc));
    const vdArcSpan original = a;
    a.Reverse();
    EXPECT_EQ(a.Bulge(), -0.5);
    EXPECT_EQ(a.Start(), original.End());
    EXPECT_NEAR(a.PointAtParameter(0.3).x, original.PointAtParameter(0.7).x, 1e-15);
    EXPECT_NEAR(a.PointAtParameter(0.3).y, original.PointAtParameter(0.7).y, 1e-15);
    a.Reverse();
    EXPECT_EQ(a.Bulge(), original.Bulge());
    EXPECT_EQ(a.Start(), original.Start());
    EXPECT_EQ(a.Clone()->TypeWord(), 11);
}

TEST(ArcSpan, ChordCountsOfAHalfCircle)
{
    const vdArcSpan half({0, 0, 0}, {20, 0, 0}, 1.0);
    struct Case {
        double tolerance;
        std::size_t chords;
    };
    // With radius 10 and tolerance 0.01 one chord may span 2·acos(0.999), about 0.0895 radians; pi
    // / 0.0895 is 35.1, rounded up to 36. At tolerance 1.0 the same sum asks for only 4 chords, so
    // the expected 20 pins a finer division than the tolerance needs.
    for (const Case& c : {Case{0.01, 36}, Case{1.0, 20}}) {
        const auto points = Walk(half, c.tolerance);
        ASSERT_EQ(points.size(), c.chords + 1) << c.tolerance;
        EXPECT_EQ(points.front().position, kFirstPoint);
        EXPECT_EQ(points.back().position, kLastPoint);
        EXPECT_EQ(points[1].position, kInnerPoint);
        EXPECT_EQ(points[1].kind, 1);
        EXPECT_EQ(points.back().point, half.End());
    }
    bool ok = true;
    // A zero tolerance is refused even when the arc is to be kept whole: no points come out and
    // the success flag is cleared.
    EXPECT_TRUE(Walk(half, 0.0, true, &ok).empty());
    EXPECT_FALSE(ok);
    // Keeping arcs yields just the start and the end, and the end carries kind 0, whereas the
    // flattened points above carry kind 1.
    const auto kept = Walk(half, 0.1, true);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].kind, 0);  // the arc's own kind
}

// The arc's parameter does not move evenly around the circle: chords taken
// at equal parameter steps strayed up to 1.6 times the tolerance from a half
// circle. Every chord's middle must stay within the tolerance.
TEST(ArcSpan, FlattenedChordsStayWithinTheTolerance)
{
    for (double bulge : {1.0, -1.0, 0.5, -0.2}) {
        const vdArcSpan arc({0, 0, 0}, {20, 0, 0}, bulge);
        gePoint3 centre;
        const double radius = arc.RadiusAndCentre(centre);
        for (double tolerance : {0.01, 0.1, 1.0}) {
            const auto points = Walk(arc, tolerance);
            for (std::size_t i = 1; i < points.size(); ++i) {
                const gePoint2 a = points[i - 1].point.XY();
                const gePoint2 b = points[i].point.XY();
                const gePoint2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
                // This is the chord's sagitta, its greatest distance from the arc. For radius 10
                // and 36 chords it is 10·(1 - cos(pi / 72)), about 0.0095, under 0.01; 35 chords
                // would give 0.0101. The factor 1 + 1e-9 leaves room for rounding only.
                const double off = radius - std::hypot(middle.x - centre.x, middle.y - centre.y);
                EXPECT_LE(off, tolerance * (1 + 1e-9)) << "bulge " << bulge << " tolerance " << tolerance;
                EXPECT_NEAR(std::hypot(b.x - centre.x, b.y - centre.y), radius, 1e-9);
            }
        }
    }
}

// A tolerance above 2R gave acos no value and a tiny one an infinite count;
// both were converted to an integer.
TEST(ArcSpan, FlatteningCountIsGuardedAtExtremeTolerances)
{
    // The radius is 1, so tolerance 5 would ask for acos(-4); one chord is expected instead. For
    // 1e-300 the term 1 - tolerance / radius rounds to 1 and the chord angle to 0, so the count
    // has to be capped, at no more than 65536 chords.
    const vdArcSpan half({0, 0, 0}, {2, 0, 0}, 1.0);
    EXPECT_EQ(Walk(half, 5.0).size(), 2u);
    EXPECT_EQ(Walk(half, 1e300).size(), 2u);
    const auto fine = Walk(half, 1e-300);
    EXPECT_GT(fine.size(), 1000u);
    EXPECT_LE(fine.size(), 65537u);
    EXPECT_EQ(fine.back().position, kLastPoint);
}

TEST(ArcSpan, StraightArcActsAsALine)
{
    // A zero bulge has no finite circle. The agreed answers are a sweep of pi and a radius of 0,
    // so callers must not take that radius for a real one. The centre pointer may be null.
    const vdArcSpan flat({0, 0, 0}, {2, 0, 0}, 0.0);
    double radius = -1;
    EXPECT_EQ(flat.CalculateArcAngleInRadians(&radius, nullptr), pi);
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(Walk(flat, 0.01).size(), 2u);
    EXPECT_EQ(flat.StartVector(true), geVector2(1, 0));
    double t = 0;
    EXPECT_EQ(flat.ClosestDistSq({1, 1}, &t, nullptr), 1.0);
    EXPECT_EQ(t, 0.5);
}

TEST(ArcSpan, SplitPiecesStayOnTheCircle)
{
    // The circle has radius 1.64 / 1.6 = 1.025. Both pieces must compute that radius and centre
    // again from their own ends and bulges, which is why rounding of 1e-12 is allowed. They also
    // keep the type, the turning direction and the height.
    const vdArcSpan arc({0, 0, 2}, {2, 0, 2}, 0.8, ToTypeWord(vdSpanType::OvercutArc));
    gePoint3 centre;
    const double radius = arc.RadiusAndCentre(centre);
    std::unique_ptr<vdSpan> first, second;
    ASSERT_TRUE(arc.Split(0.3, first, second));
    for (const auto* piece : {first.get(), second.get()}) {
        const auto& a = static_cast<const vdArcSpan&>(*piece);
        EXPECT_EQ(a.Type(), 13);
        gePoint3 c;
        EXPECT_NEAR(a.RadiusAndCentre(c), radius, 1e-12);
        EXPECT_NEAR(c.x, centre.x, 1e-12);
        EXPECT_NEAR(c.y, centre.y, 1e-12);
        EXPECT_GT(a.Bulge(), 0);
    }
    EXPECT_EQ(first->End(), second->Start());
    EXPECT_EQ(first->End().z, 2);
}

TEST(ArcSpan, ThroughPointRuleAndCentreConstructor)
{
    // Control point 0 is a point the arc is to pass through. On the chord it gives bulge 0; at (1,
    // -0.5) the sagitta 0.5 over half chord 1 gives 0.5. At (1, -5) the ratio would be 5, cut to a
    // half circle. Index 1 does not exist for an arc.
    vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 0.0);
    EXPECT_TRUE(arc.MoveControlPoint(0, {1, 0}));
    EXPECT_EQ(arc.Bulge(), 0);
    arc.MoveControlPoint(0, {1, -5});  // far outside, right of the chord
    EXPECT_EQ(arc.Bulge(), 1);
    arc.MoveControlPoint(0, {1, 5});
    EXPECT_EQ(arc.Bulge(), -1);
    arc.MoveControlPoint(0, {1, -0.5});
    EXPECT_NEAR(arc.Bulge(), 0.5, 1e-12);
    EXPECT_FALSE(arc.MoveControlPoint(1, {0, 0}));
    EXPECT_TRUE(arc.GetControlPointPosition(1).IsInvalid());

    const vdArcSpan through({0, 0, 0}, {2, 0, 0}, gePoint2{1, 0.5});
    EXPECT_NEAR(through.Bulge(), -0.5, 1e-12);

    // A three-dimensional third point is taken as the centre, unlike the two-dimensional through
    // point above, and the flag chooses the counter-clockwise way round.
    EXPECT_EQ(vdArcSpan({0, 0, 0}, {2, 0, 0}, gePoint3{1, 0, 0}, false).Bulge(), -1);
    EXPECT_EQ(vdArcSpan({0, 0, 0}, {2, 0, 0}, gePoint3{1, 0, 0}, true).Bulge(), 1);
    EXPECT_NEAR(vdArcSpan({0, 0, 0}, {2, 0, 0}, gePoint3{1, 0.75, 0}, true).Bulge(), 0.5, 1e-12);
}

TEST(ArcSpan, NearestPoint)
{
    const vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 1.0);
    double t = -1;
    gePoint2 nearest;
    // The exact centre lies in no sweep: the nearer end, and the end on a tie.
    EXPECT_EQ(arc.ClosestDistSq({1, 0}, &t, &nearest), 1.0);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(nearest, gePoint2(2, 0));
    // Just inside the sweep near the centre: the mid point.
    EXPECT_NEAR(arc.ClosestDistSq({1, -5e-8}, &t, &nearest), 1.0, 1e-12);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(nearest, gePoint2(1, -1));
    // A point outside the circle in the sweep, and one beyond the start.
    EXPECT_NEAR(arc.ClosestDistSq({1, -3}, &t, &nearest), 4.0, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-6);
    const double s = std::sqrt(0.5);
    // The point lies 2 from the centre at 45 degrees below the axis, so the foot is (1 + s, -s) at
    // distance 1. The returned parameter is checked by evaluating the arc there, with a looser
    // limit.
    EXPECT_NEAR(arc.ClosestDistSq({1 + 2 * s, -2 * s}, &t, &nearest), 1.0, 1e-12);
    EXPECT_NEAR(nearest.x, 1 + s, 1e-12);
    EXPECT_NEAR(arc.PointAtParameter(t).x, nearest.x, 1e-6);
    // Outside the sweep only the ends count: the squared distance to the start is 1 + 1 = 2, to
    // the end 9 + 1 = 10.
    EXPECT_EQ(arc.ClosestDistSq({-1, 1}, &t, nullptr), 2.0);
    EXPECT_EQ(t, 0.0);
}

TEST(ArcSpan, SnapPointsAndSweepTest)
{
    const vdArcSpan arc({0, 0, 0}, {2, 0, 0}, 1.0);
    vdSnapPoint snap;
    arc.GetSnapPoint(1, 0.1, snap);
    EXPECT_EQ(snap.kind, vdSnapKind::arcCentre);
    EXPECT_EQ(snap.position, gePoint2(1, 0));
    arc.GetSnapPoint(0, 0.1, snap);
    EXPECT_EQ(snap.kind, vdSnapKind::spanMidpoint);
    EXPECT_EQ(snap.position, gePoint2(1, -1));
    vdSnapPoint untouched;
    arc.GetSnapPoint(2, 0.1, untouched);
    EXPECT_EQ(untouched.kind, vdSnapKind::none);

    EXPECT_TRUE(arc.IsInSweep({1, -1}, {1, 0}));
    EXPECT_FALSE(arc.IsInSweep({1, 1}, {1, 0}));
    // An arc's own ends lie in its sweep, whichever way it turns.
    for (const vdArcSpan& a : {arc, vdArcSpan({2, 0, 0}, {0, 0, 0}, -1.0), vdArcSpan({0, 0, 0}, {2, 0, 0}, 0.3),
                               vdArcSpan({0, 0, 0}, {2, 0, 0}, -0.3)}) {
        // The computed centre is rounded, so an end can fall a hair outside its own sweep unless
        // the test allows for it. The second arc is the first half circle run backwards.
        gePoint3 centre;
        a.RadiusAndCentre(centre);
        EXPECT_TRUE(a.IsInSweep(a.End().XY(), centre.XY())) << a.Bulge();
        EXPECT_TRUE(a.IsInSweep(a.Start().XY(), centre.XY())) << a.Bulge();
        EXPECT_TRUE(a.IsInSweep(a.ArcMidPoint().XY(), centre.XY())) << a.Bulge();
    }
    EXPECT_FALSE(vdArcSpan({0, 0, 0}, {2, 0, 0}, 1.0, 1).IsInSweep({1, -1}, {1, 0}));  // not an arc kind
}

TEST(ArcSpan, FreeBulgeFunctions)
{
    EXPECT_TRUE(ArcMidPointFromBulge({1, 1, 0}, {1, 1, 0}, 1).IsInvalid());
    // The height comes from the start point, not from an average of the ends.
    EXPECT_EQ(ArcMidPointFromBulge({0, 0, 4}, {2, 0, 0}, 1), gePoint3(1, -1, 4));
    EXPECT_EQ(ArcBulgeFromMidPoint({0, 0}, {2, 0}, {1, -3}), 1.0);  // clamped
    // The radius sign gives the turning direction, and a radius of almost nothing yields a
    // straight span instead of a division by it.
    EXPECT_EQ(ArcBulgeFromRadiusAndCentre({0, 0}, {2, 0}, 1e-30, {1, 0}), 0.0);
    EXPECT_EQ(ArcBulgeFromRadiusAndCentre({0, 0}, {2, 0}, -1, {1, 0}), -1.0);
    EXPECT_NEAR(ArcBulgeFromRadiusAndCentre({0, 0}, {2, 0}, 1.25, {1, 0.75}), 0.5, 1e-12);
    // A negative radius asks for the far side: clamped to a half circle.
    EXPECT_EQ(ArcBulgeFromRadiusAndCentre({0, 0}, {2, 0}, -1.25, {1, 0.75}), -1.0);
}

} // namespace
