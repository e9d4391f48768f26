#include "voronoi/engine/nodes/vdNodeThreeSegments.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/tests/vdSiteFixtures.h"

#include <cmath>

using namespace vd::engine;

namespace {

using NodeThreeSegments = EngineSitesTest;

double LineDistance(int segment, double x, double y)
{
    const SegmentSite& s = Engine().segments[segment];
    return std::fabs(s.a * x + s.b * y + s.c);
}

TEST_F(NodeThreeSegments, ATriangleAroundAnEdgeGivesTheIncentre)
{
    // Triangle (0,0) (4,0) (0,3): inradius 1, incentre (1, 1). The edge of
    // the bottom and the left side runs from the corner up the diagonal.
    const int a = PlacePoint(0, 0), b = PlacePoint(4, 0), c = PlacePoint(0, 3);
    const int bottom = PlaceSegment(a, b);
    const int left = PlaceSegment(c, a);
    const int slope = PlaceSegment(b, c);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(2, 2, 2, NodeStatus::SeenByCycleSearch), bottom, SiteKind::Segment, left, SiteKind::Segment);

    const NodeSolution node = NodeFromThreeSegments(bottom, left, slope, e);
    ASSERT_TRUE(node.found);
    EXPECT_NEAR(node.x, 1.0, 1e-14);
    EXPECT_NEAR(node.y, 1.0, 1e-14);
    EXPECT_NEAR(node.clearance, 1.0, 1e-14);
    for (const int s : {bottom, left, slope})
        EXPECT_NEAR(DistanceToSegment(s, node.x, node.y), node.clearance, 1e-14);
    EXPECT_EQ(node.pointSite, -1);
}

TEST_F(NodeThreeSegments, ThreePiecesOfOneArcMeetAtItsCentre)
{
    ArcSite arc;
    arc.centreX = 0.5, arc.centreY = 0.5, arc.radius = 0.25;
    Engine().arcs.Append(arc);
    int previous = PlacePointOnCircle(0.5, 0.5, 0.25, 0.0);
    int pieces[3];
    for (int i = 0; i < 3; ++i) {
        const int next = PlacePointOnCircle(0.5, 0.5, 0.25, 10.0 * (i + 1));
        pieces[i] = PlaceSegment(previous, next);
        Engine().segments[pieces[i]].sourceArc = 0;
        previous = next;
    }
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(1, 1, 1), pieces[0], SiteKind::Segment, pieces[1], SiteKind::Segment);
    const NodeSolution node = NodeFromThreeSegments(pieces[0], pieces[1], pieces[2], e);
    ASSERT_TRUE(node.found);
    EXPECT_EQ(node.x, 0.5);
    EXPECT_EQ(node.y, 0.5);
    EXPECT_EQ(node.clearance, 0.25);
}

TEST_F(NodeThreeSegments, SharedCornersAndCoincidingSegments)
{
    const int corner = PlacePoint(0.5, 0.5);
    const int s1 = PlaceSegment(PlacePoint(0.1, 0.5), corner);
    const int s2 = PlaceSegment(corner, PlacePoint(0.5, 0.9));
    const int s3 = PlaceSegment(corner, PlacePoint(0.9, 0.1));
    const int twin = PlaceSegment(corner, Segment(s2).end);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0, 0, 0), PlaceNode(1, 1, 1), s1, SiteKind::Segment, s2, SiteKind::Segment);

    const NodeSolution atCorner = NodeFromThreeSegments(s1, s2, s3, e);
    EXPECT_TRUE(atCorner.found);
    EXPECT_EQ(atCorner.pointSite, corner);
    EXPECT_EQ(atCorner.clearance, 0.0);
    EXPECT_FALSE(NodeFromThreeSegments(s1, s2, twin, e).found);
    EXPECT_FALSE(NodeFromThreeSegments(s1, s1, s3, e).found);
    EXPECT_FALSE(NodeFromTwoSegmentsAndPoint(s2, twin, corner, e).found);
    const NodeSolution onBoth = NodeFromTwoSegmentsAndPoint(s1, s2, corner, e);
    EXPECT_TRUE(onBoth.found);
    EXPECT_EQ(onBoth.pointSite, corner);
}

// Two collinear segments on y = 0 and a third on y = 2: the three-line
// system is singular, the bisector construction misses the edge, and the
// node comes from the second pass with the inserted line flipped.
TEST_F(NodeThreeSegments, TwoCollinearSegmentsAndAThirdFallToTheSecondPass)
{
    const int low = PlaceSegment(0.0, 0.0, 1.0, 0.0);
    const int inserted = PlaceSegment(2.0, 0.0, 3.0, 0.0);
    const int high = PlaceSegment(0.0, 2.0, 3.0, 2.0);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0.5, 1, 1), PlaceNode(2.5, 1, 1, NodeStatus::SeenByCycleSearch), low, SiteKind::Segment, high, SiteKind::Segment);

    const NodeSolution node = NodeFromThreeSegments(low, high, inserted, e);
    ASSERT_TRUE(node.found);
    EXPECT_FALSE(Engine().restartRequested);
    EXPECT_NEAR(node.clearance, 1.0, 1e-14);
    EXPECT_NEAR(node.y, 1.0, 1e-14);
    // The first pass met the bisectors at x = 0, the second at x = 3 (the
    // line through the nearest ends of the inserted and the upper segment);
    // both fit the edge's clearance equally, so the second stays.
    EXPECT_NEAR(node.x, 3.0, 1e-14);
    for (const int s : {low, inserted, high})
        EXPECT_NEAR(LineDistance(s, node.x, node.y), node.clearance, 1e-14);
}

TEST_F(NodeThreeSegments, AnEdgeLyingOnTheNewSegmentsLineRequestsARestart)
{
    const int s1 = PlaceSegment(0.0, 0.0, 0.0, 1.0);
    const int s2 = PlaceSegment(1.0, 0.0, 1.0, 1.0);
    const int crossing = PlaceSegment(-1.0, 0.5, 2.0, 0.5);
    PrepareSegments();
    const int e = PlaceEdge(PlaceNode(0.5, 0.5, 0.5), PlaceNode(0.7, 0.5, 0.3, NodeStatus::SeenByCycleSearch), s1, SiteKind::Segment, s2,
                            SiteKind::Segment);
    EXPECT_FALSE(NodeFromThreeSegments(s1, s2, crossing, e).found);
    EXPECT_TRUE(Engine().restartRequested);
}

TEST_F(NodeThreeSegments, TwoSegmentsAndAPointAtTheEndOfOne)
{
    // P = (2, 0) ends the segment on y = 0; the other segment lies on x = 3.
    // The candidates on the normal through P are (2, -1) and (2, 1); the
    // edge of the segment and its end point runs up from P.
    const int t = PlaceSegment(0.0, 0.0, 2.0, 0.0);
    const int u = PlaceSegment(3.0, -1.0, 3.0, 3.0);
    PrepareSegments();
    const int p = Segment(t).end;
    const int e = PlaceEdge(PlaceNode(2, 0, 0), PlaceNode(2, 2, 2, NodeStatus::SeenByCycleSearch), t, SiteKind::Segment, p, SiteKind::Point);
    const NodeSolution node = NodeFromTwoSegmentsAndPoint(t, u, p, e);
    ASSERT_TRUE(node.found);
    EXPECT_NEAR(node.x, 2.0, 1e-15);
    EXPECT_NEAR(node.y, 1.0, 1e-15);
    EXPECT_NEAR(node.clearance, 1.0, 1e-15);
    EXPECT_FALSE(node.doubtful);
}

TEST_F(NodeThreeSegments, TwoSegmentsAndAPointOffBoth)
{
    // Lines y = 0 and x = 0, point (3, 3): on the diagonal at 6 - sqrt(18)
    // (the other root lies beyond both segments).
    const int bottom = PlaceSegment(0.0, 0.0, 4.0, 0.0);
    const int left = PlaceSegment(0.0, 4.0, 0.0, 1.0);
    PrepareSegments();
    const int p = PlacePoint(3.0, 3.0);
    const int e = PlaceEdge(PlaceNode(4, 1.5, 1.5), PlaceNode(1, 1, 1, NodeStatus::SeenByCycleSearch), bottom, SiteKind::Segment, p, SiteKind::Point);
    const NodeSolution node = NodeFromTwoSegmentsAndPoint(bottom, left, p, e);
    ASSERT_TRUE(node.found);
    const double t = 6.0 - std::sqrt(18.0);
    EXPECT_NEAR(node.x, t, 1e-14);
    EXPECT_NEAR(node.y, t, 1e-14);
    EXPECT_NEAR(node.clearance, t, 1e-14);
    EXPECT_NEAR(DistanceToPoint(p, node.x, node.y), t, 1e-14);
    EXPECT_NEAR(DistanceToSegment(left, node.x, node.y), t, 1e-14);

    // The point on the line of one segment (beyond its span): the input
    // touches itself; no node, a restart.
    const int onLine = PlacePoint(5.0, 0.0);
    EXPECT_FALSE(NodeFromTwoSegmentsAndPoint(bottom, left, onLine, e).found);
    EXPECT_TRUE(Engine().restartRequested);
}

TEST_F(NodeThreeSegments, BisectorPointsAreEquidistantFromBothOrientedLines)
{
    struct Case {
        const char* name;
        double s1[4], s2[4];
        bool flip1, flip2;
    };
    const Case cases[] = {
        {"shared start", {0, 0, 1, 0}, {0, 1, 0, 0}, false, false},
        {"crossing lines", {0, 0, 1, 0}, {2, 1, 3, 3}, false, true},
        {"facing each other", {0, 0, 1, 0}, {1, 1, 0, 1.001}, false, false},
        {"nearly parallel, same way", {0, 0, 1, 0}, {0, 1, 1, 1.002}, false, true},
        {"parallel, same way", {0, 0, 1, 0}, {2, 1, 3, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineContext();
        const int i1 = PlaceSegment(c.s1[0], c.s1[1], c.s1[2], c.s1[3]);
        const int i2 = c.name == std::string("shared start")
                           ? PlaceSegment(PlacePoint(c.s2[0], c.s2[1]), Segment(i1).start)
                           : PlaceSegment(c.s2[0], c.s2[1], c.s2[2], c.s2[3]);
        PrepareSegments();
        OrientedLine l1{Segment(i1).a, Segment(i1).b, Segment(i1).c};
        OrientedLine l2{Segment(i2).a, Segment(i2).b, Segment(i2).c};
        if (c.flip1)
            l1 = {-l1.nx, -l1.ny, -l1.c};
        if (c.flip2)
            l2 = {-l2.nx, -l2.ny, -l2.c};
        const BisectorLine bisector = SegmentLineBisector(i1, i2, l1, l2);
        ASSERT_TRUE(bisector.found);
        auto value = [](const OrientedLine& l, double x, double y) { return l.nx * x + l.ny * y + l.c; };
        for (const double t : {0.0, 1.0, -2.5}) {
            const double x = bisector.x + t * bisector.dx, y = bisector.y + t * bisector.dy;
            EXPECT_NEAR(value(l1, x, y), value(l2, x, y), 1e-12) << t;
        }
        EXPECT_GT(std::hypot(bisector.dx, bisector.dy), 1e-3);
    }
}

} // namespace
