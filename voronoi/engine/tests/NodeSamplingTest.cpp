#include "voronoi/engine/nodes/vdNodeSampling.h"
#include "voronoi/engine/nodes/vdNodeThreeSegments.h"
#include "voronoi/engine/tests/vdSiteFixtures.h"

#include <cmath>

using namespace vd::engine;

namespace {

using NodeSampling = EngineSitesTest;

TEST_F(NodeSampling, AnInscribedCircleThroughTheMiddleSamplesIsFoundExactly)
{
    // An equilateral triangle: its incircle touches the sides at their
    // middles, which are samples.
    const int a = PlacePoint(0.0, 0.0), b = PlacePoint(1.0, 0.0), c = PlacePoint(0.5, std::sqrt(0.75));
    const int s1 = PlaceSegment(a, b), s2 = PlaceSegment(b, c), s3 = PlaceSegment(c, a);
    PrepareSegments();
    const SampledCircle circle = SampleNodeThreeSegments(s1, s2, s3);
    ASSERT_TRUE(circle.found);
    EXPECT_NEAR(circle.x, 0.5, 1e-12);
    EXPECT_NEAR(circle.y, std::sqrt(0.75) / 3.0, 1e-12);
    EXPECT_NEAR(circle.radius, std::sqrt(0.75) / 3.0, 1e-12);
}

// An end point lying on the line of the other segment (beyond its span)
// defeats the exact computation without a restart; the sampling fallback
// still gives a node close to all three sites.
TEST_F(NodeSampling, AnExactFailureFallsBackToSampling)
{
    const int t = PlaceSegment(0.0, 0.0, 1.0, 0.0);
    const int u = PlaceSegment(1.0, 1.0, 1.0, 2.0);
    PrepareSegments();
    const int p = Segment(t).end;
    const int e = PlaceEdge(PlaceNode(1, 0, 0), PlaceNode(1, 3, 3, NodeStatus::SeenByCycleSearch), t, SiteKind::Segment, p, SiteKind::Point);
    ASSERT_FALSE(NodeFromTwoSegmentsAndPoint(t, u, p, e).found);
    ASSERT_FALSE(Engine().restartRequested);

    const NodeSolution node = NodeBySampling(e, u);
    ASSERT_TRUE(node.found);
    EXPECT_FALSE(Engine().restartRequested);
    // The circle passes through samples of both segments and the point; at
    // the sampling step of a tenth of a segment it is close to all three.
    EXPECT_NEAR(DistanceToPoint(p, node.x, node.y), node.clearance, 1e-12);
    EXPECT_NEAR(DistanceToSegment(t, node.x, node.y), node.clearance, 0.1);
    EXPECT_NEAR(DistanceToSegment(u, node.x, node.y), node.clearance, 0.1);
}

TEST_F(NodeSampling, NoCircleGivesDefinedValuesAndARestartInsteadOfAGarbageNode)
{
    // Two point sites and a segment on one line: every circle degenerates.
    const int p = PlacePoint(0.0, 0.0), q = PlacePoint(0.2, 0.0);
    const int s = PlaceSegment(0.5, 0.0, 1.0, 0.0);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0.1, 1, 1), PlaceNode(0.1, -1, 1, NodeStatus::SeenByCycleSearch), p, SiteKind::Point, q, SiteKind::Point);

    const NodeSolution node = NodeBySampling(e, s);
    EXPECT_FALSE(node.found);
    EXPECT_TRUE(std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.clearance));
    EXPECT_TRUE(Engine().restartRequested);

    const SampledCircle last = SampleNodeSegmentAndTwoPoints(s, 0.0, 0.0, 0.2, 0.0);
    EXPECT_FALSE(last.found);
    EXPECT_EQ(last.x, node.x); // the last attempt's stand-in, deterministic
    EXPECT_EQ(last.y, 0.0);
}

TEST_F(NodeSampling, AnArcAmongTheSitesAbortsTheComputation)
{
    const int s = PlaceSegment(0.0, 0.0, 1.0, 0.0);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0, 1, 1), PlaceNode(1, 1, 1), 0, SiteKind::Arc, 0, SiteKind::Point);
    EXPECT_THROW(NodeBySampling(e, s), VoronoiAbortError);
}

} // namespace
