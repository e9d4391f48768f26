// The shapes of the drawing forms: the worked examples of the circle,
// rectangle and ellipse, polygon and star forms, each shape recognised again
// after a move, and the look-alikes and values that must not be.

#include "forms/edit/ShapeBuilders.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace dz::forms;

namespace {

// Handed to the builders and contours as their tolerance, while kNear is what ExpectPoint compares
// with, 10,000 times finer, so a point that is merely within the contour's tolerance still fails.
constexpr double kTol = 0.001;
constexpr double kNear = 1e-7;

// Takes the start of each span and no ends, so a closed contour gives as many points as spans and
// the first point is not repeated at the end.
std::vector<gePoint2> Starts(const vdContour& contour)
{
    std::vector<gePoint2> points;
    for (const auto& span : contour.Spans())
        points.push_back(span->Start().XY());
    return points;
}

void ExpectPoint(const gePoint2& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, kNear);
    EXPECT_NEAR(actual.y, y, kNear);
}

// atan2 answers between -180 and 180, so a vertex at 225 degrees comes back as -135 and one at 210
// as -150; the expected lists below are written that way.
double Degrees(const gePoint2& p)
{
    return std::atan2(p.y, p.x) * 180.0 / M_PI;
}

// The contour moved away from where it was made.
std::unique_ptr<vdContour> Moved(const vdContour& contour)
{
    // Works on a clone, so the caller's contour keeps its place. The shift takes the shape off the
    // origin, where a recogniser that took (0, 0) for the centre would fail.
    std::unique_ptr<vdContour> copy = contour.Clone();
    copy->Transform(dz::geometry::TranslationMatrix2D({123.25, -47.5}));
    return copy;
}

// A contour through the points, closed by a line back to the first.
std::unique_ptr<vdContour> Closed(std::initializer_list<gePoint2> points)
{
    auto contour = std::make_unique<vdContour>(-1, kTol);
    const gePoint2 first = *points.begin();
    contour->AppendPoint(first);
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        contour->LineTo(*it);
    // Ends exactly on the first point, so n points give n lines: four points make four spans and
    // the triangle three.
    contour->LineTo(first);
    return contour;
}

} // namespace

TEST(CircleShape, FourQuarterArcsFromTheTopAndRecognisedAfterAMove)
{
    // The first argument is the diameter: 10 gives the radius of 5 seen in the points. Top, left,
    // bottom, right runs anticlockwise, hence the positive area further down.
    const auto circle = CreateCircleObject(10.0, {0, 0}, kTol);
    ASSERT_NE(circle, nullptr);
    const vdContour& c = *circle->GetContour();
    ASSERT_EQ(c.GetSpanCount(), 4);
    const std::vector<gePoint2> p = Starts(c);
    ExpectPoint(p[0], 0, 5);
    ExpectPoint(p[1], -5, 0);
    ExpectPoint(p[2], 0, -5);
    ExpectPoint(p[3], 5, 0);
    EXPECT_GT(c.GetSignedArea(), 0.0);
    EXPECT_TRUE(IsCircleContour(&c));
    EXPECT_TRUE(IsCircleContour(Moved(c).get()));

    // Four arcs that are not quarter arcs: bulge 0.5 instead of tan 22.5.
    std::unique_ptr<vdContour> bulging = c.Clone();
    // A bulge is the tangent of a quarter of the arc's angle: tan 22.5 = 0.4142 for 90 degrees,
    // while 0.5 means about 106 degrees. The cast relies on each span of the circle being an arc.
    for (const auto& span : bulging->Spans())
        static_cast<vdArcSpan&>(*span).SetBulge(0.5);
    EXPECT_FALSE(IsCircleContour(bulging.get()));
    EXPECT_FALSE(IsCircleContour(nullptr));
}

TEST(RectangleShape, WorkedExamplesAndCornerKinds)
{
    // Bottom-left (0, 0), 30 x 20, square corners.
    const auto square = CreateRectangleObject(30, 20, {0, 0}, 0.0, kTol);
    ASSERT_NE(square, nullptr);
    const vdContour& s = *square->GetContour();
    EXPECT_EQ(s.Id(), -1);
    ASSERT_EQ(s.GetSpanCount(), 4);
    const std::vector<gePoint2> corners = Starts(s);
    ExpectPoint(corners[0], 0, 0);
    ExpectPoint(corners[1], 30, 0);
    ExpectPoint(corners[2], 30, 20);
    ExpectPoint(corners[3], 0, 20);
    EXPECT_TRUE(s.IsClosed());
    EXPECT_GT(s.GetSignedArea(), 0.0);
    // Starts at a value the square case does not give, so the 0 checked below must have been
    // written by the recogniser.
    double radius = -1.0;
    EXPECT_TRUE(IsRectangleContour(Moved(s).get(), &radius));
    EXPECT_EQ(radius, 0.0);

    // Rounded outwards with radius 5: eight spans from (0, 5).
    const auto rounded = CreateRectangleObject(30, 20, {0, 0}, 5.0, kTol);
    const vdContour& r = *rounded->GetContour();
    ASSERT_EQ(r.GetSpanCount(), 8);
    // Five up the left edge from the corner (0, 0), which is one radius, so the contour opens with
    // a corner arc. Four arcs and four edges make the eight spans.
    ExpectPoint(r.StartPoint2D(), 0, 5);
    EXPECT_TRUE(r.GetFirstSpan()->IsArcType());
    EXPECT_TRUE(IsRectangleContour(Moved(r).get(), &radius));
    EXPECT_NEAR(radius, 5.0, 1e-9);

    // Rounded inwards: the same corners with a negative radius.
    const auto inward = CreateRectangleObject(30, 20, {0, 0}, -5.0, kTol);
    // The sign of the reported radius is what tells inward corners from outward ones, so it has to
    // survive recognition.
    EXPECT_TRUE(IsRectangleContour(inward->GetContour(), &radius));
    EXPECT_NEAR(radius, -5.0, 1e-9);

    // A radius above half the height gives square corners.
    const auto tooRound = CreateRectangleObject(30, 20, {0, 0}, 15.0, kTol);
    // Half the height is 10, so two corners of 15 would overlap on a side of 20. The builder still
    // returns a rectangle here, with its four plain edges, and not null.
    EXPECT_EQ(tooRound->GetContour()->GetSpanCount(), 4);
}

TEST(EllipseShape, CentredExampleAndRecognitionAfterAMove)
{
    // Anchor "centre" at (0, 0), width 40, height 20.
    const auto ellipse = CreateEllipseObject(40, 20, {-20, -10}, kTol);
    ASSERT_NE(ellipse, nullptr);
    const vdContour& e = *ellipse->GetContour();
    ASSERT_EQ(e.GetSpanCount(), 4);
    const std::vector<gePoint2> p = Starts(e);
    ExpectPoint(p[0], 0, -10);
    ExpectPoint(p[1], 20, 0);
    ExpectPoint(p[2], 0, 10);
    ExpectPoint(p[3], -20, 0);
    // The handle share is taken of the full width, not of the half width. The handle keeps y = -10
    // because the curve leaves its lowest point horizontally.
    ExpectPoint(e.GetFirstSpan()->GetControlPointPosition(0), 40 * kEllipseHandleShare, -10);
    EXPECT_TRUE(IsEllipseContour(&e));
    EXPECT_TRUE(IsEllipseContour(Moved(e).get()));
    // The ellipse has four spans like a square-cornered rectangle, so the span count alone cannot
    // decide.
    EXPECT_FALSE(IsRectangleContour(&e, nullptr));

    // A bent handle is no ellipse any more.
    std::unique_ptr<vdContour> bent = e.Clone();
    // Lifts the handle from y = -10 to -9, so the curve no longer leaves the lowest point
    // horizontally; the end points are not touched.
    bent->GetFirstSpan()->MoveControlPoint(0, {5, -9});
    EXPECT_FALSE(IsEllipseContour(bent.get()));
}

TEST(RectangleShape, LookAlikesAreNotRectangles)
{
    struct Case {
        const char* what;
        std::unique_ptr<vdContour> contour;
    };
    // Filled by push_back since a braced list would have to copy the unique_ptrs. Each case breaks
    // one condition: the trapezoid's diagonals are both sqrt(25² + 20²), about 32.0, but its sides
    // slant; the third shape has parallel sides, but diagonals of about 44.7 and 28.3. The second
    // is a true 30 x 20 rectangle and fails only because of the edge it starts with.
    std::vector<Case> cases;
    // Equal diagonals and a horizontal first edge: an isosceles trapezoid.
    cases.push_back({"trapezoid", Closed({{0, 0}, {30, 0}, {25, 20}, {5, 20}})});
    // A rectangle turned so that its first edge is not horizontal.
    cases.push_back({"first edge vertical", Closed({{30, 0}, {30, 20}, {0, 20}, {0, 0}})});
    // A rhombus-like quadrilateral with unequal diagonals.
    cases.push_back({"unequal diagonals", Closed({{0, 0}, {30, 0}, {40, 20}, {10, 20}})});
    // Three lines only.
    cases.push_back({"triangle", Closed({{0, 0}, {30, 0}, {15, 20}})});
    {
        auto open = Closed({{0, 0}, {30, 0}, {30, 20}, {0, 20}});
        // The points are those of a proper 30 x 20 rectangle, closing line included, so only the
        // flag can cause the refusal.
        open->SetOpenFlag(true);
        cases.push_back({"open", std::move(open)});
    }
    for (const Case& c : cases)
        EXPECT_FALSE(IsRectangleContour(c.contour.get(), nullptr)) << c.what;
    EXPECT_FALSE(IsRectangleContour(nullptr, nullptr));

    // Rounded corners of unequal sizes are no rounded rectangle.
    auto uneven = std::make_unique<vcCadPolyline>(std::make_unique<vdContour>(-1, kTol));
    // Corner radii in drawing order are 5, 3, 5 and 5. Each arc is a true quarter arc and the
    // edges are straight along the axes, which leaves the one smaller corner as the reason to
    // refuse.
    uneven->LineTo({0, 5});
    uneven->ArcTo({5, 0}, kQuarterArcBulge);
    uneven->LineTo({27, 0});
    uneven->ArcTo({30, 3}, kQuarterArcBulge);
    uneven->LineTo({30, 15});
    uneven->ArcTo({25, 20}, kQuarterArcBulge);
    uneven->LineTo({5, 20});
    uneven->ArcTo({0, 15}, kQuarterArcBulge);
    uneven->LineTo({0, 5});
    EXPECT_FALSE(IsRoundedRectangleContour(uneven->GetContour(), nullptr));
}

TEST(PolygonShape, WorkedExamples)
{
    // Four sides, radius 10: vertices at -45, 45, 135, 225 degrees.
    const auto square = CreatePolygonObject({0, 0}, 10, 4, kTol);
    // The first vertex lies at -90 + 180 / n degrees and the others follow anticlockwise in steps
    // of 360 / n: -45 then 45 for four sides, -30 then 90 for three. This keeps the bottom edge
    // level.
    ASSERT_NE(square, nullptr);
    const std::vector<gePoint2> v = Starts(*square->GetContour());
    ASSERT_EQ(v.size(), 4u);
    ExpectPoint(v[0], 7.0710678118654755, -7.0710678118654755);
    const double expected[] = {-45, 45, 135, -135};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Degrees(v[i]), expected[i], 1e-9) << i;
    // The bottom edge, from the last vertex back to the first, is horizontal.
    EXPECT_NEAR(v[3].y, v[0].y, 1e-12);

    // Three sides: -30 degrees first, the apex straight up.
    const auto triangle = CreatePolygonObject({0, 0}, 10, 3, kTol);
    const std::vector<gePoint2> t = Starts(*triangle->GetContour());
    EXPECT_NEAR(Degrees(t[0]), -30, 1e-9);
    EXPECT_NEAR(Degrees(t[1]), 90, 1e-9);

    // The moved contour is a temporary that is gone after this statement; the result holds plain
    // values, so it can still be read. The polygon was built about (0, 0), so the centre found
    // must equal the shift.
    const auto recognised = IsPolygonContour(Moved(*square->GetContour()).get());
    ASSERT_TRUE(recognised.has_value());
    EXPECT_EQ(recognised->sides, 4);
    EXPECT_NEAR(recognised->radius, 10, 1e-9);
    EXPECT_NEAR(recognised->centre.x, 123.25, 1e-9);
    EXPECT_NEAR(recognised->centre.y, -47.5, 1e-9);
}

TEST(StarShape, WorkedExamples)
{
    // Five points, outer 10, inner 5 (50 percent).
    const auto star = CreateStarObject({0, 0}, 10, 5, 5, kTol);
    ASSERT_NE(star, nullptr);
    const vdContour& s = *star->GetContour();
    ASSERT_EQ(s.GetSpanCount(), 10);
    const std::vector<gePoint2> p = Starts(s);
    EXPECT_NEAR(Degrees(p[0]), 54, 1e-9);
    EXPECT_NEAR((p[0] - gePoint2(0, 0)).Length(), 5, 1e-12);
    ExpectPoint(p[1], 0, 10);
    EXPECT_TRUE(s.IsClosed());

    // Three points: inner at 30, 150, 270; outer at 90, 210, 330.
    const auto three = CreateStarObject({0, 0}, 10, 4, 3, kTol);
    const std::vector<gePoint2> q = Starts(*three->GetContour());
    const double expected[] = {30, 90, 150, -150, -90, -30};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(Degrees(q[i]), expected[i], 1e-9) << i;

    const auto recognised = IsStarContour(Moved(s).get());
    ASSERT_TRUE(recognised.has_value());
    EXPECT_EQ(recognised->points, 5);
    EXPECT_NEAR(recognised->outerRadius, 10, 1e-9);
    EXPECT_NEAR(recognised->innerRadius, 5, 1e-9);
    // A star is no polygon, and a polygon no star.
    EXPECT_FALSE(IsPolygonContour(&s).has_value());
    // A decagon has ten edges like the five-pointed star, but one radius instead of two. The
    // temporary polygon lives until the end of the full expression, so the raw contour pointer
    // stays valid for the call.
    EXPECT_FALSE(IsStarContour(CreatePolygonObject({0, 0}, 10, 10, kTol)->GetContour()).has_value());
}

TEST(PolygonShape, UnequalEdgesAreNotRegular)
{
    // A hexagon with one vertex pulled 0.001 off its place.
    const auto hexagon = CreatePolygonObject({0, 0}, 10, 6, kTol);
    std::unique_ptr<vdContour> pulled = hexagon->GetContour()->Clone();
    const gePoint2 at = pulled->GetSpanAt(2)->Start().XY();
    // The vertex is stored twice, as the end of span 1 and the start of span 2. Both must move
    // together, or the contour would have a gap and could be refused for that instead.
    pulled->GetSpanAt(1)->SetEndPoint2D({at.x + 0.001, at.y});
    pulled->GetSpanAt(2)->SetStartPoint2D({at.x + 0.001, at.y});
    pulled->InvalidateBoundingBox();
    // The shift equals the contour's own tolerance, so regularity has to be judged more finely
    // than that.
    EXPECT_FALSE(IsPolygonContour(pulled.get()).has_value());
    EXPECT_TRUE(IsPolygonContour(hexagon->GetContour()).has_value());
}

TEST(ShapeBuilders, ValuesThatCannotMakeAShapeGiveNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Default-constructed, without coordinates; the builders must treat it as no position and not
    // as (0, 0).
    const gePoint2 unset;
    struct Case {
        const char* what;
        std::function<bool()> makesNothing;
    };
    // Each entry is true when the builder returns null. The lambdas capture nan, inf and unset by
    // reference, so they must run within this test.
    const std::vector<Case> cases = {
        {"circle of diameter 0", [] { return !CreateCircleObject(0, {0, 0}, kTol); }},
        {"circle of NaN diameter", [&] { return !CreateCircleObject(nan, {0, 0}, kTol); }},
        {"circle at an unset centre", [&] { return !CreateCircleObject(10, unset, kTol); }},
        {"circle at an infinite centre", [&] { return !CreateCircleObject(10, {inf, 0}, kTol); }},
        {"rectangle of height 0", [] { return !CreateRectangleObject(10, 0, {0, 0}, 0, kTol); }},
        {"rectangle at a NaN corner", [&] { return !CreateRectangleObject(10, 10, {0, nan}, 0, kTol); }},
        {"ellipse of negative width", [] { return !CreateEllipseObject(-1, 10, {0, 0}, kTol); }},
        {"ellipse of infinite height", [&] { return !CreateEllipseObject(1, inf, {0, 0}, kTol); }},
        {"polygon of two sides", [] { return !CreatePolygonObject({0, 0}, 10, 2, kTol); }},
        {"polygon of 1001 sides", [] { return !CreatePolygonObject({0, 0}, 10, 1001, kTol); }},
        {"polygon of 2,000,000,000 sides", [] { return !CreatePolygonObject({0, 0}, 10, 2000000000, kTol); }},
        {"polygon at a NaN centre", [&] { return !CreatePolygonObject({nan, 0}, 10, 5, kTol); }},
        {"star of 1001 points", [] { return !CreateStarObject({0, 0}, 10, 5, 1001, kTol); }},
        {"star whose inner radius is the outer", [] { return !CreateStarObject({0, 0}, 10, 10, 5, kTol); }},
        {"star of inner radius 0", [] { return !CreateStarObject({0, 0}, 10, 0, 5, kTol); }},
        {"star at an unset centre", [&] { return !CreateStarObject(unset, 10, 5, 5, kTol); }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.makesNothing()) << c.what;
    // The capped counts themselves still make shapes.
    EXPECT_NE(CreatePolygonObject({0, 0}, 10, kMaxShapeCount, kTol), nullptr);
    // The inner radius must be above 0 and below the outer one; 9 of 10 is inside that range, so
    // only the count is put to the test.
    EXPECT_NE(CreateStarObject({0, 0}, 10, 9, kMaxShapeCount, kTol), nullptr);
}

TEST(ShapeBuilders, CountsBeyondTheCapAreNotRecognised)
{
    // A regular polygon of 1001 sides, built by hand.
    auto many = std::make_unique<vdContour>(-1, kTol);
    const int n = kMaxShapeCount + 1;
    const auto vertex = [n](int i) {
        const double a = 2.0 * M_PI * i / n;
        return gePoint2(100 * std::cos(a), 100 * std::sin(a));
    };
    many->AppendPoint(vertex(0));
    for (int i = 1; i < n; ++i)
        many->LineTo(vertex(i));
    // Uses vertex(0) again and not vertex(n), whose sine of 2 pi is not exactly 0 in floating
    // point, so the contour closes exactly.
    many->LineTo(vertex(0));
    EXPECT_FALSE(IsPolygonContour(many.get()).has_value());
    // Same radius with one side fewer is recognised, so the refusal above comes from the count and
    // not from the short edges.
    EXPECT_TRUE(IsPolygonContour(CreatePolygonObject({0, 0}, 100, kMaxShapeCount, kTol)->GetContour()).has_value());
}
