// Bezier spans and the curve routines beneath them.

#include "geometry/vdBezierSpan.h"
#include "geometry/tests/SpanTestHelpers.h"

#include <gtest/gtest.h>

using namespace dz::geometry;

namespace {

// Exercises the cubic curve routines first and then the span class that holds such a curve. Most
// cases use one symmetric arch whose apex, at parameter 0.5, is (0.5, 0.75): the y value is (3·1 +
// 3·1) / 8. Points found by splitting, reversing, flattening or nearest-point search are compared
// with direct evaluation of the same curve.
const geBezierPolygon kArch{gePoint2{0, 0}, gePoint2{0, 1}, gePoint2{1, 1}, gePoint2{1, 0}};

vdBezierSpan Arch()
{
    return vdBezierSpan({0, 0, 0}, {1, 0, 0}, {0, 1}, {1, 1});
}

TEST(BezierCurve, DeCasteljauSplitAndHalving)
{
    EXPECT_EQ(EvaluateCubicBezier(kArch, 0.5), gePoint2(0.5, 0.75));
    // Parameters below 0 are clamped to the start instead of extending the curve.
    EXPECT_EQ(EvaluateCubicBezier(kArch, -1), gePoint2(0, 0));
    geBezierPolygon left, right, halfLeft, halfRight;
    EXPECT_TRUE(SplitCubicBezier(kArch, 0.5, left, right));
    SplitCubicBezierHalf(kArch, halfLeft, halfRight);
    EXPECT_EQ(left, halfLeft);
    EXPECT_EQ(right, halfRight);
    // Both halves run in the curve's own direction: the left one ends at the joint and the right
    // one ends at the curve's end.
    EXPECT_EQ(left[3], gePoint2(0.5, 0.75));
    EXPECT_EQ(right[3], gePoint2(1, 0));
    // The sub-curves retrace the curve.
    EXPECT_EQ(EvaluateCubicBezier(left, 0.5), EvaluateCubicBezier(kArch, 0.25));
    // A degree of 6 is refused with an invalid point. The null arguments show that the two
    // sub-curves are optional.
    EXPECT_TRUE(BezierDeCasteljau(kArch.data(), 6, 0.5, nullptr, nullptr).IsInvalid());
    // Degree 1 is the straight interpolation.
    EXPECT_EQ(BezierDeCasteljau(kArch.data(), 1, 0.25, nullptr, nullptr), gePoint2(0, 0.25));
}

TEST(BezierCurve, Flatness)
{
    // The inner control points lie 1 from the chord, above a tolerance of 0.5 and below one of 2.
    EXPECT_EQ(BezierFlatness(kArch, 0.5), 1.0);
    EXPECT_EQ(BezierFlatness(kArch, 2.0), 0.0);
    const geBezierPolygon straight{gePoint2{0, 0}, gePoint2{1, 0}, gePoint2{2, 0}, gePoint2{3, 0}};
    EXPECT_EQ(BezierFlatness(straight, 1e-12), 0.0);
    const geBezierPolygon loop{gePoint2{0, 0}, gePoint2{1, 1}, gePoint2{-1, 1}, gePoint2{0, 0}};
    // With coinciding ends the chord has no length and the result is NaN. Comparisons with NaN are
    // false, so a caller has to handle this case explicitly.
    EXPECT_TRUE(std::isnan(BezierFlatness(loop, 1e-6)));
}

TEST(BezierCurve, NearestPointTable)
{
    // Points on the curve give back their parameter.
    for (double t : {0.0, 0.1, 0.3, 0.5, 0.8, 1.0}) {
        // The arch never crosses itself, so a point on it belongs to one parameter and the search
        // can be checked against it.
        double found = -1;
        const gePoint2 p = EvaluateCubicBezier(kArch, t);
        const gePoint2 q = BezierClosestPoint(p, kArch, found);
        EXPECT_NEAR(found, t, 1e-9) << t;
        EXPECT_NEAR(q.x, p.x, 1e-12);
        EXPECT_NEAR(q.y, p.y, 1e-12);
    }
    // On the symmetry axis above the apex.
    double t = -1;
    EXPECT_EQ(BezierClosestPoint({0.5, 1}, kArch, t), gePoint2(0.5, 0.75));
    EXPECT_NEAR(t, 0.5, 1e-12);
    // Beyond the end, and exactly at the start.
    BezierClosestPoint({3, -1}, kArch, t);
    EXPECT_EQ(t, 1.0);
    BezierClosestPoint({0, 0}, kArch, t);
    EXPECT_EQ(t, 0.0);
}

TEST(BezierSpan, ControlPointsAreNormalised)
{
    // A control point on its own end would leave no tangent there. It is moved 1 percent along the
    // chord: 0.1 of a length of 10.
    const vdBezierSpan onStart({0, 0, 0}, {10, 0, 0}, {0, 0}, {5, 5});
    EXPECT_EQ(onStart.Control1(), gePoint2(0.1, 0));
    EXPECT_EQ(onStart.StartVector(true), geVector2(1, 0));
    // A second control point that is not finite is replaced by the point 70 percent along the
    // chord, here (7, 0). The DBL_MAX pair is finite and stays as it is.
    const vdBezierSpan infinite({0, 0, 0}, {10, 0, 0}, {1, 1}, {INFINITY, 0});
    EXPECT_EQ(infinite.Control2(), gePoint2(7, 0));
    const vdBezierSpan unset({0, 0, 0}, {10, 0, 0}, {1, 1}, {DBL_MAX, DBL_MAX});
    EXPECT_EQ(unset.Control2(), gePoint2(DBL_MAX, DBL_MAX));
    // A closed span has no chord to place the point along, so the replacement falls on the shared
    // end.
    const vdBezierSpan closedNan({2, 2, 0}, {2, 2, 0}, {NAN, 0}, {3, 3});
    EXPECT_EQ(closedNan.Control1(), gePoint2(2, 2));

    vdBezierSpan span = Arch();
    EXPECT_EQ(span.GetControlPointPosition(5), gePoint2(1, 1));
    EXPECT_FALSE(span.MoveControlPoint(2, {9, 9}));
    EXPECT_EQ(span.Control1(), gePoint2(0, 1));
    // The nudge goes back from the end by 1 percent of the chord, from 1 to 0.99.
    EXPECT_TRUE(span.MoveControlPoint(1, {1, 0}));  // onto the end: nudged
    EXPECT_EQ(span.Control2(), gePoint2(0.99, 0));
}

TEST(BezierSpan, FlatteningBoundsAndPositions)
{
    // Control points on the chord need no halving, so only the ends come out, with the end's own
    // height.
    const vdBezierSpan straight({0, 0, 0}, {3, 0, 1}, {1, 0}, {2, 0});
    auto points = Walk(straight, 1e-6);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].position, kLastPoint);
    EXPECT_EQ(points[1].point.z, 1);

    const vdBezierSpan arch = Arch();
    points = Walk(arch, 1e-300);
    // Ten halvings give 2^10 = 1024 pieces, plus the start point. The limit bounds the work when
    // no piece can meet the tolerance.
    EXPECT_EQ(points.size(), 1025u);  // ten halvings at most
    EXPECT_EQ(points.back().position, kLastPoint);
    EXPECT_EQ(points[1].position, kInnerPoint);

    // Every flattened point lies on the curve within the tolerance.
    points = Walk(arch, 0.001);
    for (const auto& p : points) {
        double t;
        const gePoint2 q = BezierClosestPoint(p.point.XY(), arch.Polygon(), t);
        // The squared limit means 1e-10, far below the flattening tolerance, because halving
        // produces joints that lie on the curve itself.
        EXPECT_LT(DistBetweenPointsSq(q, p.point.XY()), 1e-20);
    }

    const vdBezierSpan dot({1, 1, 0}, {1, 1, 0}, {1, 1}, {1, 1});
    // A curve shrunk to one point still yields a start and an end.
    EXPECT_EQ(Walk(dot, 0.1).size(), 2u);
    bool ok = true;
    Walk(arch, 0.0, false, &ok);
    EXPECT_FALSE(ok);
}

TEST(BezierSpan, ReverseSplitAndNearestPoint)
{
    vdBezierSpan span({0, 0, 0}, {4, 1, 0}, {1, 3}, {3, -2});
    const vdBezierSpan original = span;
    span.Reverse();
    for (double t : {0.2, 0.5, 0.9}) {
        const gePoint2 a = span.PointAtParameter(t);
        const gePoint2 b = original.PointAtParameter(1 - t);
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.y, b.y, 1e-12);
    }
    std::unique_ptr<vdSpan> first, second;
    ASSERT_TRUE(original.Split(0.4, first, second));
    EXPECT_EQ(first->Type(), 6);
    EXPECT_EQ(first->End().XY(), original.PointAtParameter(0.4));
    const gePoint2 p = first->PointAtParameter(0.5);
    // The first piece covers 0 to 0.4 of the original, so its middle is 0.5·0.4 = 0.2 there.
    const gePoint2 q = original.PointAtParameter(0.2);
    EXPECT_NEAR(p.x, q.x, 1e-12);
    EXPECT_NEAR(p.y, q.y, 1e-12);

    double t = -1;
    // The nearest point is the end (4, 1), 2 away.
    EXPECT_EQ(original.ClosestDistSq({6, 1}, &t, nullptr), 4.0);
    EXPECT_EQ(t, 1.0);

    vdBezierSpan moved = original;
    // Control points move with the ends; otherwise the curve would change shape.
    moved.Transform(TranslationMatrix2D({1, 2}));
    EXPECT_EQ(moved.Control1(), gePoint2(2, 5));
    EXPECT_EQ(moved.End(), gePoint3(5, 3, 0));
}

} // namespace
