// The snap-point cache of a contour.

#include "geometry/vdContour.h"
#include "geometry/vdTabLineSpan.h"

#include <gtest/gtest.h>

namespace {

// An open contour of a line, an arc and a Bezier span.
std::unique_ptr<vdContour> Mixed()
{
    // Each span starts where the last one ended, so the contour runs along the x axis through 0,
    // 2, 4 and 6 and stays open.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {2, 0, 0}, 1);
    // Bulge 1 makes a half circle on the chord from (2,0) to (4,0): centre (3,0), radius 1,
    // passing below the axis through (3,-1).
    c->ArcTo(gePoint3{4, 0, 0}, 1.0);
    c->BezierTo(gePoint3{6, 0, 0}, {4.5, 1}, {5.5, 1});
    return c;
}

TEST(SnapPoints, EverySpanKindContributes)
{
    auto c = Mixed();
    vdSnapPointCache& cache = c->GetSnapPointCache();
    ASSERT_TRUE(cache.Build());
    const auto& points = cache.Points();
    // Centre, then per span its node and its own points, then the open end.
    ASSERT_EQ(points.size(), 1u + (1 + 1) + (1 + 2) + (1 + 1) + 1);
    EXPECT_EQ(points[0].kind, vdSnapKind::contourCentre);
    EXPECT_EQ(points[1].kind, vdSnapKind::spanNode);
    EXPECT_EQ(points[2].kind, vdSnapKind::spanMidpoint);
    EXPECT_EQ(points[2].position, gePoint2(1, 0));
    EXPECT_EQ(points[3].position, gePoint2(2, 0));
    EXPECT_EQ(points[4].position, gePoint2(3, -1));  // the arc's mid point
    EXPECT_EQ(points[5].kind, vdSnapKind::arcCentre);
    EXPECT_EQ(points[5].position, gePoint2(3, 0));
    // The curve's middle is (P0 + 3*C1 + 3*C2 + P3) / 8, so x = (4 + 13.5 + 16.5 + 6) / 8 = 5 and
    // y = (3 + 3) / 8 = 0.75.
    EXPECT_EQ(points[7].position, gePoint2(5, 0.75));
    EXPECT_EQ(points[8].kind, vdSnapKind::spanNode);
    EXPECT_EQ(points[8].position, gePoint2(6, 0));

    // A holding tab snaps like the line it is made of.
    const std::size_t withoutTab = points.size();
    ASSERT_TRUE(c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{6, 0, 0}, gePoint3{8, 0, 0}, 0.5)));
    // Appending emptied the cache, so it has to be built again. The tab adds its node and its
    // midpoint, and the open end moves from (6,0) to (8,0): 9 points become 11.
    ASSERT_TRUE(cache.Build());
    ASSERT_EQ(cache.Points().size(), withoutTab + 2);
    const auto& withTab = cache.Points();
    EXPECT_EQ(withTab[8].kind, vdSnapKind::spanNode);
    EXPECT_EQ(withTab[8].position, gePoint2(6, 0));
    EXPECT_EQ(withTab[9].kind, vdSnapKind::spanMidpoint);
    EXPECT_EQ(withTab[9].position, gePoint2(7, 0));
    EXPECT_EQ(withTab.back().position, gePoint2(8, 0));
}

TEST(SnapPoints, FindNearestHonoursTheSwitches)
{
    auto c = Mixed();
    vdSnapPointCache& cache = c->GetSnapPointCache();
    // The arc's centre (3,0) is about 0.14 away; the next nearest points, (2,0) and (3,-1), are
    // about 1.1 away and outside the radius.
    const vdSnapPoint* hit = cache.FindNearest({3.1, 0.1}, 0.5, {.nodes = true, .midPoints = true, .arcCentres = true});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, vdSnapKind::arcCentre);
    // This test has not called Build, so the search itself must have filled the cache.
    EXPECT_TRUE(cache.IsValid());
    hit = cache.FindNearest({3.1, 0.1}, 0.5, {.nodes = true, .midPoints = true});
    EXPECT_EQ(hit, nullptr);
    // The node (2,0) is only 0.1 away, but a switch that is not set counts as off, so nothing may
    // be found.
    EXPECT_EQ(cache.FindNearest({2.1, 0}, 0.5, {}), nullptr);
    const gePoint2 centre = c->CentreOfGravity();
    hit = cache.FindNearest(centre, 0.1, {.objectCentre = true});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, vdSnapKind::contourCentre);
    // Edits empty the cache.
    c->LineTo(gePoint3{7, 0, 0});
    EXPECT_FALSE(cache.IsValid());

    vdContour square(-1, 0.001);
    square.AddLine({0, 0, 0}, {1, 0, 0}, 1);
    square.LineTo(gePoint3{1, 1, 0});
    square.LineTo(gePoint3{0, 1, 0});
    square.LineTo(gePoint3{0, 0, 0});
    square.GetSnapPointCache().Build();
    // The last side ends on the first node, so a closed contour gets no extra end point: one
    // centre, four nodes and four midpoints.
    EXPECT_EQ(square.GetSnapPointCache().Points().size(), 1u + 4 + 4);
}

} // namespace
