// Curves as Bezier spans: rational and high-degree splines and transformed
// arcs stay within the tolerance of the true curve; bad spline data give
// no path.

#include "geometry/geMatrix3.h"
#include "import/CadCurves.h"
#include "tests/support/SpanChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace dz::geometry;
using namespace dz::import;

namespace {

// Serves both as the tolerance handed to the conversions and as the bound on the measured error,
// so the two change together.
constexpr double kTolerance = 0.001;

// De Boor's evaluation of the spline at u, as a reference.
gePoint2 SplinePoint(const CadSplineData& s, double u)
{
    const int p = s.degree;
    const int n = static_cast<int>(s.controlPoints.size()) - 1;
    // Stopping at n keeps the end of the domain in the last span. For the quintic below (p = 5, n
    // = 6), u = 0.2 stays at span 5, while u = 0.3 and u = 1 both give span 6.
    int span = p;
    while (span < n && u >= s.knots[static_cast<std::size_t>(span + 1)])
        ++span;
    // Points are held as (x * w, y * w, w), so that rational splines blend linearly; without
    // weights each w is 1. Entry j stands for control point j + span - p.
    std::vector<std::array<double, 3>> d;
    for (int j = span - p; j <= span; ++j) {
        const double w = s.weights.empty() ? 1.0 : s.weights[static_cast<std::size_t>(j)];
        const gePoint2& c = s.controlPoints[static_cast<std::size_t>(j)];
        d.push_back({c.x * w, c.y * w, w});
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            // j runs downwards so that d[j - 1] still holds the previous round's value when d[j]
            // is overwritten.
            const int i = j + span - p;
            const double a = (u - s.knots[static_cast<std::size_t>(i)]) /
                             (s.knots[static_cast<std::size_t>(i + p + 1 - r)] - s.knots[static_cast<std::size_t>(i)]);
            for (int k = 0; k < 3; ++k)
                d[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                    (1 - a) * d[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k)] +
                    a * d[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        }
    // Dividing by the blended weight returns to the plane. The quarter circle below at u = 0.5 has
    // weight 0.8536 and x sum 30.18, giving x = 35.36, which is 50 / sqrt(2).
    const auto& r = d[static_cast<std::size_t>(p)];
    return {r[0] / r[2], r[1] / r[2]};
}

// Largest distance from points of the curve to the path.
double Deviation(const vdContour& path, const std::function<gePoint2(double)>& curve, int samples)
{
    // Measured one way only, from the curve to the path, at samples + 1 parameters from 0 to 1
    // with both ends included. A spline passed here therefore needs the domain 0 to 1.
    double worst = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const gePoint2 p = curve(static_cast<double>(i) / samples);
        const gePoint2 q = path.FindClosestPoint(p, nullptr, nullptr);
        worst = std::max(worst, std::sqrt(DistBetweenPointsSq(p, q)));
    }
    return worst;
}

TEST(CadCurves, RationalAndHighDegreeSplinesStayWithinTheTolerance)
{
    // A quarter of a circle of radius 50 as a rational quadratic.
    CadSplineData quarter;
    quarter.degree = 2;
    quarter.knots = {0, 0, 0, 1, 1, 1};
    quarter.controlPoints = {{50, 0}, {50, 50}, {0, 50}};
    quarter.weights = {1, std::sqrt(0.5), 1};
    auto arc = SplineToContour(quarter, kTolerance);
    ASSERT_TRUE(arc);
    EXPECT_LE(Deviation(*arc, [&](double u) { return SplinePoint(quarter, u); }, 200), kTolerance);
    // The reverse check: the middle of each span must lie on the circle, which catches a path that
    // strays between the sampled points.
    for (const auto& span : arc->Spans()) {
        const gePoint2 m = span->PointAtParameter(0.5);
        EXPECT_NEAR(std::hypot(m.x, m.y), 50.0, kTolerance);
    }
    // Degree 5 with inner knots.
    CadSplineData quintic;
    quintic.degree = 5;
    // Seven control points and degree 5 need 7 + 5 + 1 = 13 knots. The sixfold end knots make the
    // curve start at the first control point and finish at the last, which the end point checks
    // rely on.
    quintic.knots = {0, 0, 0, 0, 0, 0, 0.3, 1, 1, 1, 1, 1, 1};
    quintic.controlPoints = {{0, 0}, {10, 30}, {20, -20}, {30, 40}, {40, 0}, {50, 10}, {60, 0}};
    auto curve = SplineToContour(quintic, kTolerance);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->StartPoint2D().IsCoincident({0, 0}, 1e-12));
    EXPECT_TRUE(curve->EndPoint2D().IsCoincident({60, 0}, 1e-12));
    EXPECT_LE(Deviation(*curve, [&](double u) { return SplinePoint(quintic, u); }, 400), kTolerance);
}

TEST(CadCurves, ACurveThroughFitPointsPassesEachOfThem)
{
    CadSplineData fit;
    // Only fit points are given, with no knots or control points. Four points make three spans,
    // whose starts cover the first three points; the path's end covers the fourth.
    fit.fitPoints = {{0, 0}, {10, 5}, {20, 0}, {30, 5}};
    auto path = SplineToContour(fit, kTolerance);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetSpanCount(), 3);
    int i = 0;
    for (const auto& span : path->Spans())
        EXPECT_EQ(span->Start().XY(), fit.fitPoints[static_cast<std::size_t>(i++)]);
    EXPECT_EQ(path->EndPoint2D(), gePoint2(30, 5));
}

TEST(CadCurves, SplinesWhoseDataDisagreeGiveNoPath)
{
    CadSplineData good;
    good.degree = 2;
    good.knots = {0, 0, 0, 1, 1, 1};
    good.controlPoints = {{0, 0}, {1, 1}, {2, 0}};
    // The unspoilt spline must convert first, otherwise the refusals below would prove nothing
    // about the spoilt field.
    ASSERT_TRUE(SplineToContour(good, kTolerance));
    struct Case {
        const char* name;
        std::function<void(CadSplineData&)> spoil;
    };
    const Case cases[] = {
        {"a knot too few", [](CadSplineData& s) { s.knots.pop_back(); }},
        {"knots out of order", [](CadSplineData& s) { s.knots = {0, 0, 1, 0, 1, 1}; }},
        {"degree 0", [](CadSplineData& s) { s.degree = 0; }},
        {"degree above the control points", [](CadSplineData& s) { s.degree = 3; }},
        {"a weight of zero", [](CadSplineData& s) { s.weights = {1, 0, 1}; }},
        {"weights of another count", [](CadSplineData& s) { s.weights = {1, 1}; }},
        {"an empty domain", [](CadSplineData& s) { s.knots = {1, 1, 1, 1, 1, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so it differs from the good spline in a single
        // field.
        CadSplineData spoilt = good;
        c.spoil(spoilt);
        EXPECT_FALSE(SplineToContour(spoilt, kTolerance));
    }
}

TEST(CadCurves, TransformsKeepArcsUnderSimilaritiesAndApproximateThemOtherwise)
{
    auto circle = vdContour::CreateCircle(10, 0, 5, kTolerance, 0.0);
    ASSERT_TRUE(circle);
    auto turned = circle->Clone();
    // A turn with equal scaling in x and y maps circles to circles, so no Bezier spans are needed.
    ASSERT_TRUE(TransformPath(*turned, RotationMatrix2D({0, 0}, 30.0) * ScalingMatrix2D(geVector2{2, 2}), kTolerance));
    EXPECT_FALSE(turned->ContainsBeziers());
    auto mirrored = circle->Clone();
    // Negating x alone is a reflection, which reverses the sense in which the circle runs.
    ASSERT_TRUE(TransformPath(*mirrored, ScalingMatrix2D(geVector2{-1, 1}), kTolerance));
    EXPECT_TRUE(mirrored->IsCW() != circle->IsCW());
    // Stretched: an ellipse of half axes 15 and 5 about (30, 0).
    auto stretched = circle->Clone();
    ASSERT_TRUE(TransformPath(*stretched, ScalingMatrix2D(geVector2{3, 1}), kTolerance));
    EXPECT_FALSE(stretched->ContainsArcs());
    EXPECT_TRUE(stretched->IsClosed());
    // The centre (10, 0) and radius 5 become (30, 0) and 15 in x, while y is unchanged. The 360
    // steps place a reference point at every degree of the ellipse's parameter.
    const double worst = Deviation(
        *stretched, [](double u) { return gePoint2(30 + 15 * std::cos(2 * M_PI * u), 5 * std::sin(2 * M_PI * u)); }, 360);
    EXPECT_LE(worst, kTolerance);
}

} // namespace
