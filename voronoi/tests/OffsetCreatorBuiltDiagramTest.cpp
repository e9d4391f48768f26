// The offset creator over diagrams built through the driver from contours:
// rounded corners outside convex vertices, the point left by a circle
// offset by its radius, and repeated offsets with a band below each ring.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdOffsetCreator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::unique_ptr<vdContour> Rectangle(double x0, double y0, double x1, double y1)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({x0, y0}, {x1, y0}, 1);
    c->LineTo(gePoint2{x1, y1});
    c->LineTo(gePoint2{x0, y1});
    c->LineTo(gePoint2{x0, y0});
    return c;
}

// The smallest x or y of any span end: how near a path comes to the
// square's lower left corner at the origin.
double NearestApproach(const vdContour& c)
{
    double nearest = 1e300;
    for (const auto& span : c.Spans())
        nearest = std::min({nearest, span->Start().x, span->Start().y, span->End().x, span->End().y});
    return nearest;
}

// Outside a convex vertex the offset turns around the vertex itself (a
// point site): a quarter arc of the offset's radius centred on the corner,
// between lines parallel to the sides. The frame around the square makes
// the outside a closed region, as the group offset does.
TEST(OffsetCreatorBuilt, OffsetOutsideConvexCornersIsQuarterArcsAroundThem)
{
    vdContourGroup group;
    group.AddTail(Rectangle(-10, -10, 20, 20));
    group.AddTail(Rectangle(0, 0, 10, 10));
    VoronoiDiagram diagram;
    diagram.Build(&group, vdBuildOptions{}, nullptr);
    ASSERT_FALSE(diagram.failed);
    vdOffsetCreator creator(true, 0.001);
    const double d = 1.5;
    auto offsets = creator.CreateOffset(d, false, diagram, nullptr);
    ASSERT_TRUE(offsets);
    ASSERT_EQ(offsets->Count(), 2);  // the frame's and the square's
    const vdContour* around = nullptr;
    for (const vdContour* c : *offsets)
        if (c->Area() < 400)
            around = c;
    ASSERT_TRUE(around);
    ASSERT_EQ(around->GetSpanCount(), 8);
    EXPECT_TRUE(around->IsClosed());

    const std::vector<gePoint2> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<gePoint2> centres;
    double exactArea = 0.0;
    for (const auto& span : around->Spans()) {
        const gePoint2 s = span->Start().XY(), e = span->End().XY();
        exactArea += (s.x * e.y - e.x * s.y) / 2.0;
        if (!span->IsArcType()) {
            // A side moved out by d: one coordinate at -d or 10 + d.
            const bool vertical = s.x == e.x;
            const double at = vertical ? s.x : s.y;
            EXPECT_TRUE(std::fabs(at + d) < 1e-9 || std::fabs(at - 10 - d) < 1e-9) << at;
            continue;
        }
        const auto& arc = static_cast<const vdArcSpan&>(*span);
        gePoint3 centre;
        EXPECT_NEAR(arc.RadiusAndCentre(centre), d, 1e-9);
        // A quarter turn, clockwise as the walk runs around the island.
        EXPECT_NEAR(arc.Bulge(), -std::tan(std::numbers::pi / 8), 1e-9);
        centres.push_back(centre.XY());
        // The segment part of the area plus the arc's circular segment.
        exactArea -= d * d / 2.0 * (std::numbers::pi / 2 - 1.0);
    }
    ASSERT_EQ(centres.size(), 4u);
    for (const gePoint2& corner : corners)
        EXPECT_TRUE(std::any_of(centres.begin(), centres.end(),
                                [&](const gePoint2& c) { return c.IsCoincident(corner, 1e-9); }))
            << corner.x << ", " << corner.y;
    // The ring bounds what lies deeper than d, a rounding margin beyond it
    // (1e-11 of the drawing's extent): the area carries that margin times
    // the perimeter.
    EXPECT_NEAR(exactArea, -(100 + 4 * 10 * d + std::numbers::pi * d * d), 1e-7);
}

// A circle offset inwards by its own radius leaves nothing of the offset,
// but with points kept the chain's deepest node, the centre, stays as a
// single point at minus its clearance.
TEST(OffsetCreatorBuilt, CircleOffsetByItsRadiusKeepsItsCentre)
{
    vdContourGroup group;
    group.AddTail(vdContour::CreateCircle(3, -2, 5, 0.001, 0));
    VoronoiDiagram diagram;
    diagram.Build(&group, vdBuildOptions{.keepArcs = true}, nullptr);
    ASSERT_FALSE(diagram.failed);
    vdOffsetCreator creator(true, 0.001);
    auto kept = creator.CreateOffset(5.0, true, diagram, nullptr);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->Count(), 1);
    const vdContour& point = *kept->GetHead();
    EXPECT_TRUE(point.IsSinglePoint());
    EXPECT_NEAR(point.StartPoint3D().x, 3.0, 1e-6);
    EXPECT_NEAR(point.StartPoint3D().y, -2.0, 1e-6);
    EXPECT_NEAR(point.StartPoint3D().z, -5.0, 1e-6);
    EXPECT_EQ(creator.CreateOffset(5.0, false, diagram, nullptr), nullptr);
    // Short of the radius a ring is left, and no point beside it.
    auto ring = creator.CreateOffset(4.9, true, diagram, nullptr);
    ASSERT_TRUE(ring);
    for (const vdContour* c : *ring)
        EXPECT_FALSE(c->IsSinglePoint());
}

// With a last pass above 0 (and below the stepover), each ring after the
// first links down the corner edges into a band as wide as the stepover
// less the last pass; with bandOnFirst the first ring does so too.
TEST(OffsetCreatorBuilt, RepeatedOffsetsWithALastPassLinkEachRingIntoItsBand)
{
    vdContourGroup group;
    group.AddTail(Rectangle(0, 0, 10, 10));
    VoronoiDiagram diagram;
    diagram.Build(&group, vdBuildOptions{}, nullptr);
    ASSERT_FALSE(diagram.failed);
    const double stepover = 1.0, lastPass = 0.3, band = stepover - lastPass;

    vdOffsetCreator creator(true, 0.001);
    auto rings = creator.CreateOffsets(vdOffsetCreator::Passes{.first = 1.0, .stepover = stepover, .z = 0.5, .passes = 0, .lastPass = lastPass, .bandOnFirst = false}, diagram);
    ASSERT_TRUE(rings);
    // Rings at 1, 2, 3 and 4, then the centre lines at 5.
    ASSERT_EQ(rings->Count(), 5);
    int ring = 0;
    for (const vdContour* c : *rings) {
        const double distance = 1.0 + ring;
        SCOPED_TRACE(distance);
        EXPECT_EQ(c->StartPoint3D().z, -0.5);
        if (ring == 0) {
            EXPECT_EQ(c->GetSpanCount(), 4);
            EXPECT_NEAR(NearestApproach(*c), distance, 1e-9);
        } else if (ring < 4) {
            // Four sides and a link down and back at each corner.
            EXPECT_EQ(c->GetSpanCount(), 12);
            EXPECT_NEAR(std::sqrt(c->Area()), 10 - 2 * distance, 1e-9);
            EXPECT_NEAR(NearestApproach(*c), distance - band, 1e-9);
        }
        ++ring;
    }

    auto bandOnFirst = creator.CreateOffsets(vdOffsetCreator::Passes{.first = 1.0, .stepover = stepover, .z = 0.5, .passes = 2, .lastPass = lastPass, .bandOnFirst = true}, diagram);
    ASSERT_TRUE(bandOnFirst);
    ASSERT_EQ(bandOnFirst->Count(), 2);
    EXPECT_EQ(bandOnFirst->GetHead()->GetSpanCount(), 12);
    EXPECT_NEAR(NearestApproach(*bandOnFirst->GetHead()), 1.0 - band, 1e-9);

    // A last pass of 99 % of the stepover or more gives no band.
    auto noBand = creator.CreateOffsets(vdOffsetCreator::Passes{.first = 1.0, .stepover = stepover, .z = 0.5, .passes = 2, .lastPass = 0.99 * stepover, .bandOnFirst = true}, diagram);
    ASSERT_TRUE(noBand);
    for (const vdContour* c : *noBand)
        EXPECT_EQ(c->GetSpanCount(), 4);
}

} // namespace
