// The direct walk over a contour's flattened points against the callback
// walk it stands in for, and the measures built on it.

#include "geometry/FlatPolygon.h"
#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContourFlatWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Visited {
    gePoint3 point;
    int position;
};

bool SameBits(const gePoint3& a, const gePoint3& b)
{
    return std::memcmp(&a, &b, sizeof(gePoint3)) == 0;
}

// Lines, an arc of many more chords than one batch, an arc too flat for an
// inner point, a Bezier (walked by the span itself) and the closing line.
std::unique_ptr<vdContour> MixedContour(double tolerance)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    EXPECT_TRUE(c->AddLine({0, 0, 1}, {20, 0, 1}, 1));
    EXPECT_TRUE(c->AddArc({20, 0, 1}, {20, 20, 1}, 1.0, 0));
    EXPECT_TRUE(c->AddArc({20, 20, 1}, {10, 20, 1}, 1e-7, 0));
    EXPECT_TRUE(c->AddBezier({10, 20, 1}, {0, 20, 1}, {7, 25}, {3, 15}));
    EXPECT_TRUE(c->AddLine({0, 20, 1}, {0, 0, 1}, 1));
    return c;
}

std::vector<Visited> ByCallback(const vdContour& c, double tolerance, std::size_t stopAt, bool& answer)
{
    std::vector<Visited> seen;
    answer = c.ForEachPoint(
        [&](const gePoint3& p, int position, const vdSpan&, int) {
            seen.push_back({p, position});
            return seen.size() != stopAt;
        },
        false, tolerance);
    return seen;
}

std::vector<Visited> Direct(const vdContour& c, double tolerance, std::size_t stopAt, bool& answer)
{
    std::vector<Visited> seen;
    answer = dz::geometry::ForEachFlatPoint(c, tolerance, [&](const gePoint3& p, int position) {
        seen.push_back({p, position});
        return seen.size() != stopAt;
    });
    return seen;
}

TEST(ContourFlatWalk, GivesTheCallbackWalksPointsBitForBitAndStopsWhereItStops)
{
    const auto c = MixedContour(0.001);
    bool whole = false;
    const std::size_t count = ByCallback(*c, 0.001, 0, whole).size();
    ASSERT_TRUE(whole);
    ASSERT_GT(count, 80u);  // the half circle alone needs several batches
    // The whole walk, a stop inside the second batch of the big arc, a stop
    // inside the Bezier and one at the very last point.
    for (const std::size_t stopAt : {std::size_t{0}, std::size_t{40}, count - 4, count}) {
        bool expectedAnswer = false, answer = true;
        const std::vector<Visited> expected = ByCallback(*c, 0.001, stopAt, expectedAnswer);
        const std::vector<Visited> got = Direct(*c, 0.001, stopAt, answer);
        EXPECT_EQ(answer, expectedAnswer) << "stop at " << stopAt;
        ASSERT_EQ(got.size(), expected.size()) << "stop at " << stopAt;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(SameBits(got[i].point, expected[i].point)) << "point " << i;
            EXPECT_EQ(got[i].position, expected[i].position) << "point " << i;
        }
    }
}

TEST(ContourFlatWalk, RefusesWhatTheCallbackWalkRefuses)
{
    const auto c = MixedContour(0.001);
    vdContour point(-1, 0.001);
    ASSERT_TRUE(point.AppendPoint(gePoint3{1, 2, 0}));
    const vdContour empty(-1, 0.001);
    int visits = 0;
    auto count = [&visits](const gePoint3&, int) { return ++visits > 0; };
    EXPECT_FALSE(dz::geometry::ForEachFlatPoint(*c, 0.0, count));
    EXPECT_FALSE(dz::geometry::ForEachFlatPoint(point, 0.001, count));
    EXPECT_FALSE(dz::geometry::ForEachFlatPoint(empty, 0.001, count));
    EXPECT_EQ(visits, 0);
}

TEST(ContourFlatWalk, AreaWalkGathersThePolygonAndItsBoxAsTheOtherWalksMakeThem)
{
    const auto c = MixedContour(0.01);
    const auto twin = c->Clone();
    std::vector<gePoint2> points;
    geBox2 box;
    const double area = c->GetSignedArea(points, box, false);
    EXPECT_EQ(area, twin->GetSignedArea());

    const FlatPolygon walked(twin.get(), 0.01);
    const FlatPolygon given(points, box, 0.01);
    ASSERT_EQ(given.Count(), walked.Count());
    EXPECT_EQ(std::memcmp(given.Points().data(), walked.Points().data(), points.size() * sizeof(gePoint2)), 0);
    EXPECT_EQ(std::memcmp(&given.Box(), &walked.Box(), sizeof(geBox2)), 0);
    const geBox2 twinBox = twin->BoundingBox2D();
    EXPECT_EQ(std::memcmp(&box, &twinBox, sizeof(geBox2)), 0);

    // With the area cached the walk is not made again: nothing is gathered.
    std::vector<gePoint2> again;
    geBox2 untouched;
    EXPECT_EQ(c->GetSignedArea(again, untouched, false), area);
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(untouched.IsEmpty());
}

} // namespace
