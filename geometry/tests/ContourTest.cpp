// Contour construction, building rules, the closed test and the measures.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourFinite.h"
#include "geometry/vdLineSpan.h"
#include "util/MetricUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numbers>

namespace {

// Checks vdContour against hand-worked numbers: how spans are joined, split and refused, when an
// outline counts as closed, and what its area, box, point-inside and finite-point answers are. The
// cases build small outlines, mostly through Square, CreateCircle or the Add calls, and then ask
// the finished contour. Each case builds its own contours, so the cases may run in any order. The
// one thing they share is the units source, which the tolerance case swaps and puts back.
constexpr double pi = std::numbers::pi;

// A square with the given corner and side, counter-clockwise unless cw.
std::unique_ptr<vdContour> Square(double x, double y, double side, bool cw = false, double tolerance = 0.001)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    const gePoint3 p[4] = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
    // Clockwise walks the same corners backwards: i = 4 gives p[0] to p[3], then p[3] to p[2],
    // down to p[1] to p[0]. Both directions therefore start at the given corner.
    if (!cw)
        for (int i = 0; i < 4; ++i)
            c->AddLine(p[i], p[(i + 1) % 4], 1);
    else
        for (int i = 4; i > 0; --i)
            c->AddLine(p[i % 4], p[i - 1], 1);
    return c;
}

TEST(Contour, DefaultToleranceFollowsTheUnits)
{
    // Zero or less asks for the unit default: 0.001 here, and 0.00004 once the source answers
    // false.
    EXPECT_EQ(vdContour(0.0).Tolerance(), 0.001);
    auto previous = dz::util::SetMetricUnitsSource([] { return false; });
    EXPECT_EQ(vdContour(-1.0).Tolerance(), 0.00004);
    // The source outlives this case, so leaving the replacement in place would change the default
    // tolerance for whatever runs later.
    dz::util::SetMetricUnitsSource(previous);
    EXPECT_EQ(vdContour(0.5).Tolerance(), 0.5);
    // Leaving the argument out is not the same as passing zero: it gives 1.0, not the unit
    // default.
    EXPECT_EQ(vdContour().Tolerance(), 1.0);
}

TEST(Contour, CreateCircleDirectionAndStart)
{
    // The arguments are centre x, centre y, radius, tolerance and z. The circle is four quarter
    // arcs starting at its top, here (0, 0 + 5).
    auto ccw = vdContour::CreateCircle(0, 0, 5, 0.001, 2);
    ASSERT_TRUE(ccw);
    EXPECT_EQ(ccw->GetSpanCount(), 4);
    EXPECT_EQ(ccw->StartPoint3D(), gePoint3(0, 5, 2));
    EXPECT_TRUE(ccw->IsCCW());
    EXPECT_TRUE(ccw->IsClosed());
    EXPECT_EQ(ccw->GetSpanAt(0)->End(), gePoint3(-5, 0, 2));  // runs through the left first

    // The sign of the radius sets the direction. The start stays at the top, but the first quarter
    // now ends on the right, at (5, 0).
    auto cw = vdContour::CreateCircle(0, 0, -5, 0.001, 0);
    ASSERT_TRUE(cw);
    EXPECT_TRUE(cw->IsCW());
    EXPECT_EQ(cw->StartPoint2D(), gePoint2(0, 5));
    EXPECT_EQ(cw->GetSpanAt(0)->End().XY(), gePoint2(5, 0));
    EXPECT_EQ(cw->Id(), 0);

    // A radius too small or too large gives a null pointer, so callers have to test the result
    // before using it.
    EXPECT_FALSE(vdContour::CreateCircle(0, 0, 1e-12, 0.001, 0));
    EXPECT_FALSE(vdContour::CreateCircle(0, 0, 1e9, 0.001, 0));
}

TEST(Contour, AreaAndCentreOfSquareAndCircle)
{
    auto square = Square(2, 3, 10);
    EXPECT_DOUBLE_EQ(square->GetSignedArea(), 100);
    // The centre is the corner plus half the side: 2 + 5 and 3 + 5.
    EXPECT_EQ(square->CentreOfGravity(), gePoint2(7, 8));
    EXPECT_DOUBLE_EQ(Square(2, 3, 10, true)->GetSignedArea(), -100);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(square->BoundingBox2D(), (geBox2{2, 3, 12, 13}));
    EXPECT_DOUBLE_EQ(square->Length(), 40);

    auto circle = vdContour::CreateCircle(4, -1, 3, 0.001, 0);
    // Chords cut inside the arc: the area falls short by at most the
    // flattening error along the circumference.
    EXPECT_LT(circle->Area(), pi * 9);
    // The allowance is 2 x pi x 3 x 0.001, about 0.019, so the area must lie between about 28.255
    // and 28.274.
    EXPECT_GT(circle->Area(), pi * 9 - 2 * pi * 3 * 0.001);
    const gePoint2 c = circle->CentreOfGravity();
    EXPECT_NEAR(c.x, 4, 1e-9);
    EXPECT_NEAR(c.y, -1, 1e-9);
    EXPECT_NEAR(circle->BoundingBox2D().XLength(), 6, 0.002);
}

TEST(Contour, OpenThreeSidedSquareCountsItsClosingEdge)
{
    vdContour c(-1, 0.001);
    c.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    c.LineTo(gePoint3{1, 1, 0});
    c.LineTo(gePoint3{0, 1, 0});
    EXPECT_TRUE(c.IsOpen());
    // The missing side from (0, 1) back to (0, 0) is counted as if it were drawn, which gives the
    // full unit square.
    EXPECT_DOUBLE_EQ(c.GetSignedArea(), 1.0);
    c.Reverse();
    EXPECT_DOUBLE_EQ(c.GetSignedArea(), -1.0);
    c.InvalidateBoundingBox();
    // The sign must hold after the box is invalidated as well, so it cannot depend on anything
    // kept from before the reversal.
    EXPECT_DOUBLE_EQ(c.GetSignedArea(), -1.0);
}

TEST(Contour, ClosedTestIsStricterThanTheJoiningTolerance)
{
    // The ends must meet within the tolerance x 1e-4, here 1e-6, for the contour to count as
    // closed.
    vdContour c(-1, 0.01);
    c.AddLine({0, 0, 0}, {5, 0, 0}, 1);
    c.AddLine({5, 0, 0}, {0, 0.0005, 0}, 1);  // 0.0005 > 0.01 x 1e-4
    EXPECT_TRUE(c.IsOpen());
    c.AddLine({0, 0.0005, 0}, {0, 0.0000009, 0}, 1);  // within 1e-6
    EXPECT_TRUE(c.IsClosed());
    // The flag outranks the geometry: the ends still meet, yet the contour reports open.
    c.SetOpenFlag(true);
    EXPECT_TRUE(c.IsOpen());

    vdContour near(-1, 0.01);
    near.AddLine({0, 0, 0}, {5, 0, 0}, 1);
    // The gap of 0.005 is inside the joining tolerance of 0.01 but 5000 times the closed limit of
    // 1e-6, so it stays open until CloseByMidpoint brings the ends together.
    near.AddLine({5, 0, 0}, {0, 0.005, 0}, 1);
    EXPECT_TRUE(near.IsOpen());
    EXPECT_TRUE(near.CloseByMidpoint(0));
    EXPECT_TRUE(near.IsClosed());
}

TEST(Contour, SinglePointAndSingleLine)
{
    vdContour point(-1, 0.1);
    EXPECT_TRUE(point.AddLine({1, 1, 0}, {1, 1, 0}, 1));  // S = E on an empty contour
    EXPECT_TRUE(point.IsSinglePoint());
    EXPECT_TRUE(point.IsClosed());
    EXPECT_EQ(point.GetSignedArea(), 0);
    EXPECT_FALSE(point.IsPointInside({1, 1}));
    // A single point does not take the linked flag; the call is ignored without an error.
    point.SetLinked(true);
    EXPECT_FALSE(point.IsLinked());

    // A line far from the point is refused; a near one replaces the point.
    EXPECT_FALSE(point.AddLine({3, 3, 0}, {4, 4, 0}, 1));
    // The start is 0.05 from the point, within the tolerance of 0.1. The count stays at one
    // because the line takes the point's place.
    EXPECT_TRUE(point.AddLine({1.05, 1, 0}, {4, 1, 0}, 1));
    EXPECT_EQ(point.GetSpanCount(), 1);
    EXPECT_EQ(point.GetFirstSpan()->Type(), 1);
    EXPECT_TRUE(point.IsOpen());

    // S = E on a contour with spans only moves its end.
    EXPECT_TRUE(point.AddLine({4.05, 1, 0}, {4.05, 1, 0}, 1));
    EXPECT_EQ(point.GetSpanCount(), 1);
    // The end moves from 4 to 4.05, again within 0.1, and no span is added.
    EXPECT_EQ(point.EndPoint2D(), gePoint2(4.05, 1));
}

TEST(Contour, JoiningRuleMeetsAtTheMidpoint)
{
    vdContour c(-1, 0.1);
    c.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    // The gap is 0.02 in x, but z differs by 1, ten times the tolerance, and the line still joins.
    // Nearness is thus not judged on z, though the midpoint averages z too: (0 + 1) / 2 = 0.5.
    c.AddLine({1.02, 0, 1}, {2, 0, 0}, 1);
    EXPECT_EQ(c.GetSpanAt(0)->End(), gePoint3(1.01, 0, 0.5));
    EXPECT_EQ(c.GetSpanAt(1)->Start(), gePoint3(1.01, 0, 0.5));
    std::unique_ptr<vdSpan> far = std::make_unique<vdLineSpan>(gePoint3{5, 5, 0}, gePoint3{6, 6, 0});
    EXPECT_FALSE(c.AppendSpan(far));
    EXPECT_TRUE(far);  // still the caller's
}

TEST(Contour, ArcsAboveAHalfCircleSplit)
{
    vdContour c(-1, 0.001);
    // Bulge 1 is a half circle, so 3 is well above it, a sweep of about 286 degrees, and has to be
    // stored as two arcs.
    ASSERT_TRUE(c.AddArc({0, 0, 0}, {2, 0, 0}, 3, 0));
    ASSERT_EQ(c.GetSpanCount(), 2);
    gePoint3 centre;
    // The unsplit arc gives the reference: chord 2 and bulge 3 make a radius of 2 x (1 + 9) / (4 x
    // 3), about 1.667. Both parts must lie on that same circle.
    const double radius = dz::geometry::ArcRadiusAndCentre({0, 0, 0}, {2, 0, 0}, 3, centre);
    for (const auto& span : c.Spans()) {
        const auto& arc = static_cast<const vdArcSpan&>(*span);
        // A positive bulge shows that the part still turns the same way as the whole.
        EXPECT_GT(arc.Bulge(), 0);
        EXPECT_LT(arc.Bulge(), 3);
        gePoint3 c2;
        EXPECT_NEAR(arc.RadiusAndCentre(c2), radius, 1e-12);
        EXPECT_NEAR(c2.y, centre.y, 1e-12);
    }
    EXPECT_EQ(c.EndPoint2D(), gePoint2(2, 0));

    vdContour half(-1, 0.001);
    // Exactly a half circle is the limit and stays in one span.
    ASSERT_TRUE(half.AddArc({0, 0, 0}, {2, 0, 0}, 1, 0));
    EXPECT_EQ(half.GetSpanCount(), 1);
    vdContour negative(-1, 0.001);
    ASSERT_TRUE(negative.AddArc({0, 0, 0}, {2, 0, 0}, -3, 0));
    EXPECT_LT(static_cast<const vdArcSpan&>(*negative.GetFirstSpan()).Bulge(), 0);
}

TEST(Contour, CurrentEndForms)
{
    vdContour c(-1, 0.001);
    EXPECT_FALSE(c.LineTo(1, 1));  // nothing to start from
    // The point only supplies a current end. The next LineTo replaces it, so the count is one and
    // not two.
    c.AppendPoint(gePoint3{0, 0, 3});
    ASSERT_TRUE(c.LineTo(1, 0));
    EXPECT_EQ(c.GetSpanCount(), 1);
    EXPECT_EQ(c.EndPoint3D(), gePoint3(1, 0, 3));  // keeps the current z
    // Unlike the two-number form, the gePoint2 form does not keep the current z; the end drops
    // from 3 to 0.
    ASSERT_TRUE(c.LineTo(gePoint2{2, 0}));
    EXPECT_EQ(c.EndPoint3D().z, 0);
    // The centre (3, 0) is midway between (2, 0) and (4, 0), so this is a half circle and its
    // bulge is exactly 1.
    ASSERT_TRUE(c.ArcTo(gePoint2{4, 0}, gePoint2{3, 0}, true));
    EXPECT_EQ(static_cast<const vdArcSpan&>(*c.GetLastSpan()).Bulge(), 1);
    ASSERT_TRUE(c.BezierTo(gePoint2{5, 1}, {4.5, 0}, {5, 0.5}));
    EXPECT_TRUE(c.ContainsBeziers());
    EXPECT_TRUE(c.ContainsArcs());
    // This quarter runs from (6, 2) to (5, 3), while the contour ends at (5, 1): the lines are
    // accepted without a matching start. The temporary circle lives until the end of the full
    // expression, so the span pointer is valid during the call.
    EXPECT_TRUE(c.AppendSpanAsLines(vdContour::CreateCircle(5, 2, 1, 0.01, 0)->GetSpanAt(3), 0.01));
    EXPECT_EQ(c.EndPoint2D(), gePoint2(5, 3));
}

TEST(Contour, AppendContourKeepsTheLowerId)
{
    auto a = std::make_unique<vdContour>(7, 0.01);
    a->AddLine({0, 0, 0}, {1, 0, 0}, 1);
    auto b = std::make_unique<vdContour>(3, 0.01);
    b->AddLine({1.002, 0, 0}, {2, 0, 0}, 1);
    // This has to be asked before the move below, which leaves b null.
    ASSERT_TRUE(a->CanAppendContour(b.get()));
    ASSERT_TRUE(a->AppendContour(std::move(b)));
    EXPECT_EQ(a->Id(), 3);
    EXPECT_EQ(a->GetSpanAt(1)->Start(), gePoint3(1.001, 0, 0));

    vdContour empty(9, 0.01);
    auto c = std::make_unique<vdContour>(2, 0.01);
    c->AddLine({0, 0, 0}, {1, 0, 0}, 1);
    // An empty contour keeps its own id, 9, although 2 is lower; the lower id wins only when the
    // receiver already has spans.
    ASSERT_TRUE(empty.AppendContour(std::move(c)));
    EXPECT_EQ(empty.Id(), 9);
    EXPECT_FALSE(empty.AppendContour(std::make_unique<vdContour>(1, 0.01)));
}

// IndexOf answered 0 both for the first span and for a stranger.
TEST(Contour, IndexOfAStrangerIsMinusOne)
{
    auto square = Square(0, 0, 1);
    EXPECT_EQ(square->IndexOf(square->GetFirstSpan()), 0);
    EXPECT_EQ(square->IndexOf(square->GetSpanAt(3)), 3);
    // It has the same ends as the square's first side, so the lookup must go by the span's address
    // and not by its coordinates.
    const vdLineSpan stranger({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(square->IndexOf(&stranger), -1);
    EXPECT_EQ(square->Find(&stranger), square->End());
    EXPECT_EQ(square->GetSpanAt(4), nullptr);
}

// The copy of a cut-open outline used to come back closed.
TEST(Contour, CloneKeepsTheOpenFlag)
{
    auto square = Square(0, 0, 1);
    // The square's ends still meet, so only a copied flag can make the clone report open.
    square->SetOpenFlag(true);
    square->SetLinked(true);
    ASSERT_TRUE(square->IsOpen());
    auto copy = square->Clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsOpen());
    EXPECT_TRUE(copy->IsLinked());
    EXPECT_EQ(copy->GetSpanCount(), 4);
    // The clone owns spans of its own; changing one contour leaves the other alone.
    EXPECT_NE(copy->GetFirstSpan(), square->GetFirstSpan());
}

// The even-odd ray runs to the right of the point; where it passes exactly
// through a vertex, the half-open rule counts the vertex once when the
// outline crosses the ray there and not at all (or twice) where it only
// touches the ray. Both directions of each outline.
TEST(Contour, PointInsideWithTheRayThroughAVertex)
{
    struct Case {
        gePoint2 point;
        bool inside;
    };
    // A diamond whose side vertices lie on y = 1.
    const std::vector<gePoint2> diamond{{2, 0}, {4, 1}, {2, 2}, {0, 1}};
    // From (1, 1) the ray meets only the vertex (4, 1), counted once, so the point is inside. From
    // (0.2, 0.5) it crosses at x = 1 and x = 3, an even count, so the point is outside.
    const std::vector<Case> diamondCases{
        {{1, 1}, true}, {{3.5, 1}, true}, {{2, 1}, true}, {{2, 0.5}, true}, {{0.2, 0.5}, false}, {{3.9, 1.8}, false}};
    // A comb: the teeth's bottoms (1, 1) and (3, 1) touch y = 1 from above,
    // their tips (0, 2), (2, 2) and (4, 2) reach y = 2.
    const std::vector<gePoint2> comb{{0, 0}, {4, 0}, {4, 2}, {3, 1}, {2, 2}, {1, 1}, {0, 2}};
    // From (1.5, 1) the ray touches (3, 1), which adds nothing or two, and then crosses the side x
    // = 4 once: odd, so inside.
    const std::vector<Case> combCases{{{0.5, 1}, true},    {{1.5, 1}, true},    {{2.5, 1}, true},
                                      {{0.5, 1.2}, true},   {{1.5, 2}, false},   {{1, 1.5}, false},
                                      {{3.5, 1.2}, true},   {{3, 1.5}, false}};
    // The outline is taken by value because the second pass reverses it in place.
    const auto check = [](std::vector<gePoint2> outline, const std::vector<Case>& cases, const char* name) {
        for (bool reversed : {false, true}) {
            if (reversed)
                std::reverse(outline.begin(), outline.end());
            auto c = std::make_unique<vdContour>(-1, 0.001);
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const gePoint2& a = outline[i];
                const gePoint2& b = outline[(i + 1) % outline.size()];
                c->AddLine({a.x, a.y, 0}, {b.x, b.y, 0}, 1);
            }
            for (const Case& k : cases)
                EXPECT_EQ(c->IsPointInside(k.point), k.inside)
                    << name << (reversed ? " reversed" : "") << " at " << k.point.x << ", " << k.point.y;
        }
    };
    check(diamond, diamondCases, "diamond");
    check(comb, combCases, "comb");
}

TEST(Contour, PointInsideLowestPointAndNeighbours)
{
    auto square = Square(0, 0, 10);
    EXPECT_TRUE(square->IsPointInside({5, 5}));
    EXPECT_FALSE(square->IsPointInside({10, 5}));  // on the box edge
    EXPECT_FALSE(square->IsPointInside({15, 5}));
    auto ring = vdContour::CreateCircle(0, 0, 3, 0.001, 0);
    EXPECT_TRUE(ring->IsPointInside({2.5, 0.5}));
    // The point lies within the circle's box but about 4.1 from the centre, so the box alone
    // cannot settle the answer.
    EXPECT_FALSE(ring->IsPointInside({2.9, 2.9}));
    EXPECT_EQ(square->GetLowestPoint(), gePoint2(0, 0));

    vdSpan* prev = nullptr;
    vdSpan* next = nullptr;
    EXPECT_TRUE(square->GetNeighbours(square->Begin(), prev, next));
    // Neighbours wrap round: the span before the first one is the last.
    EXPECT_EQ(prev, square->GetLastSpan());
    auto position = std::prev(square->End());
    // The call returns the span at the position and then moves the position on, here from the last
    // span to the first.
    EXPECT_EQ(square->GetNextCyclic(position), square->GetLastSpan());
    EXPECT_EQ(position, square->Begin());
    double lo, hi;
    EXPECT_TRUE(square->GetZRange(lo, hi));
}

TEST(Contour, FinitePointsAreAskedOfEndsCentresAndControlPoints)
{
    using dz::geometry::HasOnlyFinitePoints;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto single = [](std::unique_ptr<vdSpan> span) {
        auto contour = std::make_unique<vdContour>(-1, 0.001);
        // The non-fatal check is needed here, since the fatal one returns without a value and this
        // lambda returns a contour.
        EXPECT_TRUE(contour->AppendSpan(std::move(span)));
        return contour;
    };

    auto mixed = std::make_unique<vdContour>(-1, 0.001);
    mixed->AddLine({0, 0, 0}, {10, 0, 0}, 1);
    mixed->AddArc({10, 0, 0}, {10, 10, 0}, 1.0, 0);
    mixed->AddBezier({10, 10, 0}, {0, 0, 0}, {5, 20}, {-5, 5});
    EXPECT_TRUE(HasOnlyFinitePoints(*mixed));
    // A contour without spans counts as finite.
    EXPECT_TRUE(HasOnlyFinitePoints(vdContour(-1, 0.001)));
    // A fault in the last span of a longer contour is found as well.
    auto mixedLastNan = mixed->Clone();
    mixedLastNan->GetLastSpan()->SetEndPoint2D({nan, 0});
    EXPECT_FALSE(HasOnlyFinitePoints(*mixedLastNan));

    // A Bezier span's control point pushed past the largest double by a
    // transform that leaves its ends finite.
    auto farBezier = std::make_unique<vdBezierSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0}, gePoint2{1e308, 1},
                                                    gePoint2{0.5, 1});
    // 1e308 x 10 is above the largest double, about 1.8e308, and becomes infinite, while the end
    // only moves from 1 to 10.
    ASSERT_TRUE(farBezier->Transform(dz::geometry::ScalingMatrix2D(geVector2{10, 10})));
    ASSERT_TRUE(std::isfinite(farBezier->End().x));

    struct Case {
        const char* what;
        std::unique_ptr<vdContour> contour;
    };
    // A plain array, because the unique_ptr makes Case move-only and a vector's initializer list
    // would have to copy it. The bulge 1e-320 is itself finite, but the radius divides by it and
    // overflows.
    Case cases[] = {
        {"line end NaN", single(std::make_unique<vdLineSpan>(gePoint3{0, 0, 0}, gePoint3{nan, 0, 0}))},
        {"line start infinite", single(std::make_unique<vdLineSpan>(gePoint3{-inf, 0, 0}, gePoint3{0, 0, 0}))},
        {"line z NaN", single(std::make_unique<vdLineSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, nan}))},
        {"arc bulge NaN", single(std::make_unique<vdArcSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0}, nan))},
        {"arc centre at infinity", single(std::make_unique<vdArcSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0}, 1e-320))},
        {"Bezier control infinite", single(std::move(farBezier))},
    };
    for (auto& c : cases) {
        // Without this, a span that was refused would look like a missed fault, since an empty
        // contour passes as finite.
        ASSERT_FALSE(c.contour->IsEmpty()) << c.what;
        EXPECT_FALSE(HasOnlyFinitePoints(*c.contour)) << c.what;
    }
}

} // namespace
