/*
 * Checks the nodes equidistant from a segment and two points, and those found along a ray from a
 * point. Each test places the sites, prepares the segment, builds an edge between two nodes and
 * compares the returned position and clearance with values worked out by hand. Where two circles
 * fit, the edge and its node marked SeenByCycleSearch steer the choice, so those inputs matter as
 * much as the sites. Inputs without a usable circle must report found as false, and a point on the
 * segment's line must also request a restart.
 */
#include "voronoi/engine/nodes/vdNodeTwoPointsSegment.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/tests/vdSiteFixtures.h"

using namespace vd::engine;

namespace {

using NodeTwoPointsSegment = EngineSitesTest;

// Sites: the line y = 0 and the points (0, 1) and (1, 2). Their common
// circles have centres (1, 1) (radius 1) and (-3, 5) (radius 5), at σ = -1
// and σ = 7 on the bisector (0.5 - 0.5σ, 1.5 + 0.5σ) of the two points.
TEST_F(NodeTwoPointsSegment, ThePairCandidateIsChosenBySpanThenEdgeThenRemovedNode)
{
    struct Case {
        const char* name;
        double segmentFrom, segmentTo; // x range of the segment on y = 0
        double edgeFrom, edgeTo;       // σ of the edge's start (removed) and end nodes
        double x, y, clearance;
        bool doubtful;
    };
    // The feet of the two centres are x = 1 and x = -3. In the first case only x = 1 is in the
    // span, and it wins although σ = 7 is nearer the removed node. In the fifth, both feet are in
    // the span and neither σ is on the edge, so distance from σ = 20 decides: 13 for the second
    // against 21 for the first. In the last, the span holds neither foot and the edge neither σ,
    // hence the doubtful flag.
    const Case cases[] = {
        {"span picks the first", 0.0, 10.0, 20.0, 30.0, 1.0, 1.0, 1.0, false},
        {"span picks the second", -10.0, 0.0, 20.0, 30.0, -3.0, 5.0, 5.0, false},
        {"edge picks the first", -10.0, 10.0, -2.0, 0.0, 1.0, 1.0, 1.0, false},
        {"edge picks the second", -10.0, 10.0, 8.0, 6.0, -3.0, 5.0, 5.0, false},
        {"nearer the removed node", -10.0, 10.0, 20.0, 30.0, -3.0, 5.0, 5.0, false},
        {"no test decides", 3.0, 10.0, -20.0, -30.0, 1.0, 1.0, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineContext();
        const int s = PlaceSegment(c.segmentFrom, 0.0, c.segmentTo, 0.0);
        PrepareSegments();
        const int p = PlacePoint(0.0, 1.0), q = PlacePoint(1.0, 2.0);
        auto on = [](double sigma, NodeStatus status) {
            // The clearance is a fixed 1.0 and not the true distance to the points, so only
            // position along the bisector tells the cases apart.
            return PlaceNode(0.5 - 0.5 * sigma, 1.5 + 0.5 * sigma, 1.0, status);
        };
        // The status marks the removed node. C++ leaves the order of the two on() calls open, so
        // nothing here may depend on the node indices.
        const int e = PlaceEdge(on(c.edgeFrom, NodeStatus::SeenByCycleSearch), on(c.edgeTo, NodeStatus::Untouched), q, SiteKind::Point, p, SiteKind::Point);

        // Swapping the two points must not change which candidate is chosen.
        for (const bool swapped : {false, true}) {
            const NodeSolution node = swapped ? NodeFromTwoPointsAndSegment(s, q, p, e)
                                              : NodeFromTwoPointsAndSegment(s, p, q, e);
            ASSERT_TRUE(node.found);
            EXPECT_NEAR(node.x, c.x, 1e-12);
            EXPECT_NEAR(node.y, c.y, 1e-12);
            EXPECT_NEAR(node.clearance, c.clearance, 1e-12);
            EXPECT_EQ(node.doubtful, c.doubtful);
        }
    }
}

TEST_F(NodeTwoPointsSegment, EndPointCasesLieOnTheNormalThroughTheEnd)
{
    const int s = PlaceSegment(0.0, 0.0, 2.0, 0.0);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(1, 1, 1), 0, SiteKind::Point, 1, SiteKind::Point);
    const int p = PlacePoint(1.0, 1.0);
    const int end = Segment(s).end;

    // The circle touches the line at the end (2, 0), so its centre is (2, y). Equal distance to
    // (1, 1) gives y² = 1 + (1 - y)², hence y = 1.
    for (const NodeSolution node : {NodeFromTwoPointsAndSegment(s, p, end, e), NodeFromTwoPointsAndSegment(s, end, p, e)}) {
        ASSERT_TRUE(node.found);
        EXPECT_NEAR(node.x, 2.0, 1e-15);
        EXPECT_NEAR(node.y, 1.0, 1e-15);
        EXPECT_NEAR(node.clearance, 1.0, 1e-15);
        EXPECT_NEAR(DistanceToPoint(p, node.x, node.y), node.clearance, 1e-15);
    }

    // The segment's own two ends: their midpoint, on the segment.
    const NodeSolution ends = NodeFromTwoPointsAndSegment(s, Segment(s).start, end, e);
    ASSERT_TRUE(ends.found);
    EXPECT_EQ(ends.x, 1.0);
    EXPECT_EQ(ends.clearance, 0.0);
    // No circle touches the line at both ends, so this zero-clearance node is returned as found
    // but flagged doubtful.
    EXPECT_TRUE(ends.doubtful);

    // A point inside the segment: no node, never a division by zero.
    EXPECT_FALSE(NodeFromTwoPointsAndSegment(s, PlacePoint(0.5, 0.0), end, e).found);
    // A circle touching the line at (0.5, 0) and passing through (1.5, 1) does exist, with centre
    // (0.5, 1), but a point inside the segment is still refused.
    EXPECT_FALSE(NodeFromTwoPointsAndSegment(s, PlacePoint(0.5, 0.0), PlacePoint(1.5, 1.0), e).found);
    // Two points closer than the tolerance: a finite node or none.
    const NodeSolution close = NodeFromPointPairAndSegment(s, 1.0, 1.0, 1.0 + 1e-12, 1.0, e);
    EXPECT_TRUE(!close.found || (std::isfinite(close.x) && std::isfinite(close.y) && std::isfinite(close.clearance)));
}

TEST_F(NodeTwoPointsSegment, OnePointTouchingTheLineAtItsFoot)
{
    const int s = PlaceSegment(0.0, 0.0, 2.0, 0.0);
    PrepareSegments();
    // The foot of (1, 1) is (1, 0), and the node lies halfway between them.
    const NodeSolution node = NodeFromPointAndSegmentFoot(s, 1.0, 1.0);
    ASSERT_TRUE(node.found);
    EXPECT_EQ(node.x, 1.0);
    EXPECT_EQ(node.y, 0.5);
    EXPECT_EQ(node.clearance, 0.5);
    // The foot x = 3 is past the segment's end at x = 2.
    EXPECT_FALSE(NodeFromPointAndSegmentFoot(s, 3.0, 1.0).found);
}

TEST_F(NodeTwoPointsSegment, RayNodesAreAsFarFromThePointAsFromTheOtherSite)
{
    const int s = PlaceSegment(0.0, 0.0, 2.0, 0.0);
    PrepareSegments();
    const int p = PlacePoint(1.0, 1.0);
    const int q = PlacePoint(3.0, 1.0);
    const int toSegment = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(1, 1, 1), p, SiteKind::Point, s, SiteKind::Segment);
    // Here p is the edge's second site and above it is the first; the other site must be found
    // from either side.
    const int toPoint = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(1, 1, 1), q, SiteKind::Point, p, SiteKind::Point);

    struct Case {
        int edge;
        double dx, dy;
        bool found;
        double x, y, clearance;
    };
    // At distance r along the ray from (1, 1), the line is 1 + r·dy away. Straight down gives r =
    // 1 - r, so r = 0.5; sideways gives r = 1; upwards r = 1 + r has no solution. Towards q = (3,
    // 1), r = 2 - r gives r = 1.
    const Case cases[] = {
        {toSegment, 0.0, -1.0, true, 1.0, 0.5, 0.5},
        {toSegment, 1.0, 0.0, true, 2.0, 1.0, 1.0},
        {toSegment, 0.0, 1.0, false, 0, 0, 0}, // away from the segment: behind the ray
        {toPoint, 1.0, 0.0, true, 2.0, 1.0, 1.0},
        {toPoint, 0.0, 1.0, false, 0, 0, 0}, // square to the chord
    };
    for (const Case& c : cases) {
        const NodeSolution node = NodeOnPointRay(p, c.dx, c.dy, c.edge);
        EXPECT_EQ(node.found, c.found) << c.dx << "," << c.dy;
        if (!c.found)
            continue;
        EXPECT_NEAR(node.x, c.x, 1e-15);
        EXPECT_NEAR(node.y, c.y, 1e-15);
        EXPECT_NEAR(node.clearance, c.clearance, 1e-15);
    }
    // A ray that merely misses is an ordinary result and must not trigger a restart.
    EXPECT_FALSE(Engine().restartRequested);

    // A point on the segment's line: the input touches itself.
    const int onLine = PlacePoint(3.0, 0.0);
    const int touching = PlaceEdge(0, 1, onLine, SiteKind::Point, s, SiteKind::Segment);
    EXPECT_FALSE(NodeOnPointRay(onLine, 0.0, 1.0, touching).found);
    // The restart request sets this apart from the plain misses above, which also return no node.
    EXPECT_TRUE(Engine().restartRequested);
}

} // namespace
