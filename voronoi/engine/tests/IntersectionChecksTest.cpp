/*
 * Drives the engine's checks for input sites that touch or cross. Each test places points,
 * segments or arcs in the shared engine context, lets PrepareSegments or PrepareArcs ready them,
 * calls a check and reads back the changed lists. A conflict is repaired in place, by splitting at
 * a point, merging two points or dropping a duplicate, and the check returns true. The engine's
 * restartRequested flag and the text captured in output are the other effects tested. State
 * outlives a call, so a test with several scenarios resets the context or clears the flag between
 * them.
 */
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/tests/vdSiteFixtures.h"

#include <cmath>

using namespace vd::engine;

namespace {

using IntersectionChecks = EngineSitesTest;

TEST_F(IntersectionChecks, AnXCrossingSplitsBothSegmentsAtTheCrossingAndRequestsARestart)
{
    // Not symmetric, so the crossing is not a round number.
    PlaceSegment(0.1, 0.1, 0.9, 0.7);
    PlaceSegment(0.2, 0.9, 0.7, 0.05);
    PrepareSegments();

    EXPECT_TRUE(CheckSiteIntersections(1, SiteKind::Segment));

    EXPECT_TRUE(Engine().restartRequested);
    ASSERT_EQ(Engine().segments.Count(), 4);
    ASSERT_EQ(Engine().points.Count(), 5);
    // The four end points took indices 0 to 3, so the appended crossing is 4. Segments 0 and 1 are
    // shortened to end there, and the appended 2 and 3 carry on to the old ends.
    const int crossing = 4;
    EXPECT_EQ(Segment(0).end, crossing);
    EXPECT_EQ(Segment(1).end, crossing);
    EXPECT_EQ(Segment(2).start, crossing);
    EXPECT_EQ(Segment(3).start, crossing);
    // Compared exactly, because a split must hand the old end point on unmoved.
    EXPECT_EQ(Point(Segment(2).end).x, 0.9);
    EXPECT_EQ(Point(Segment(3).end).x, 0.7);
    // On both original lines.
    const PointSite& x = Point(crossing);
    // Cross product of the offset from the segment's start with its direction (0.8, 0.6), which is
    // zero on the line. The next line does the same with (0.5, -0.85).
    EXPECT_NEAR((x.x - 0.1) * 0.6 - (x.y - 0.1) * 0.8, 0.0, 1e-14);
    EXPECT_NEAR((x.x - 0.2) * -0.85 - (x.y - 0.9) * 0.5, 0.0, 1e-14);
    EXPECT_NE(output.find("the seg 0 and the seg 1 intersect!"), std::string::npos) << output;
}

TEST_F(IntersectionChecks, SegmentsThatOnlyTouchOrRunParallelDoNotConflict)
{
    const int shared = PlacePoint(0.5, 0.5);
    PlaceSegment(shared, PlacePoint(0.9, 0.5));
    PlaceSegment(shared, PlacePoint(0.1, 0.9)); // a corner
    PlaceSegment(0.1, 0.4, 0.9, 0.4);           // parallel below
    // Runs from y = 0.45 down to 0.42, leaving gaps of 0.05 to the corner and 0.02 to the parallel
    // segment.
    PlaceSegment(0.5, 0.45, 0.5, 0.42);         // between the two, touching neither
    PrepareSegments();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(CheckSiteIntersections(i, SiteKind::Segment)) << i;
    EXPECT_FALSE(Engine().restartRequested);
}

TEST_F(IntersectionChecks, DuplicateSegmentsLoseOneKeepingThePolylinePiece)
{
    struct Case {
        int firstArc, secondArc;
        int keptArc; // sourceArc of the surviving segment
    };
    // An arc index beats -1 in either position, but two different arcs (3 and 4) leave the
    // survivor with -1, belonging to neither.
    const Case cases[] = {{-1, -1, -1}, {-1, 3, 3}, {3, -1, 3}, {3, 4, -1}};
    for (const Case& c : cases) {
        ResetEngineContext();
        const int p = PlacePoint(0.2, 0.2), q = PlacePoint(0.8, 0.6);
        PlaceSegment(p, q);
        // The same two points in reverse order still count as a duplicate.
        PlaceSegment(q, p);
        Engine().segments[0].sourceArc = c.firstArc;
        Engine().segments[1].sourceArc = c.secondArc;
        PrepareSegments();
        EXPECT_TRUE(CheckSegmentSegment(1, 0));
        // Whichever of the two goes, the survivor must end up at index 0.
        ASSERT_EQ(Engine().segments.Count(), 1);
        EXPECT_EQ(Segment(0).sourceArc, c.keptArc) << c.firstArc << " " << c.secondArc;
        EXPECT_EQ(Engine().segmentsRemoved, 1);
    }
}

// The sweep over all segments finds crossing pairs through a grid of their
// boxes: pairs in any cell, each split once per pass; a segment split in a
// pass waits for the next one for its other crossings.
TEST_F(IntersectionChecks, TheCrossingSweepSplitsEveryCrossingPairAcrossTheGrid)
{
    // Twelve small X's along a diagonal, apart from one another, with a
    // corner and a parallel pair that only come close.
    for (int k = 0; k < 12; ++k) {
        // Neighbouring X's are 0.07 and 0.06 apart while each spans only 0.04 by 0.04, so their
        // boxes never overlap.
        const double x = 0.1 + 0.07 * k, y = 0.15 + 0.06 * k;
        PlaceSegment(x - 0.02, y - 0.01, x + 0.02, y + 0.015);
        PlaceSegment(x - 0.01, y + 0.02, x + 0.015, y - 0.02);
    }
    const int corner = PlacePoint(0.5, 0.1);
    PlaceSegment(corner, PlacePoint(0.6, 0.1));
    PlaceSegment(corner, PlacePoint(0.5, 0.2));
    PlaceSegment(0.7, 0.1, 0.9, 0.12);
    // These ends lie 1e-9 from the previous ones, closer than points that the point check merges,
    // yet the sweep must leave them since nothing crosses.
    PlaceSegment(0.7, 0.1 + 1e-9, 0.9, 0.12 + 1e-9);
    PrepareSegments();
    EXPECT_TRUE(CheckSegmentCrossings());
    EXPECT_TRUE(Engine().restartRequested);
    // 24 segments in X's plus 4 others make 28, and each of the 12 splits adds two.
    EXPECT_EQ(Engine().segments.Count(), 28 + 24);
    // Cleared by hand so that the second sweep's result is not masked by the first request. Pieces
    // that now share a crossing point must not be reported again.
    Engine().restartRequested = 0;
    EXPECT_FALSE(CheckSegmentCrossings());
    EXPECT_FALSE(Engine().restartRequested);

    // One long segment across five short ones: a split a pass.
    ResetEngineContext();
    PlaceSegment(0.05, 0.5, 0.95, 0.52);
    for (int k = 0; k < 5; ++k)
        PlaceSegment(0.1 + 0.2 * k, 0.4, 0.12 + 0.2 * k, 0.6);
    PrepareSegments();
    int passes = 0;
    // The sixth call finds nothing and ends the loop; the limit of 10 only stops a sweep that
    // never settles.
    while (CheckSegmentCrossings() && passes < 10)
        ++passes;
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(Engine().segments.Count(), 6 + 2 * 5);
}

TEST_F(IntersectionChecks, APointOnASegmentSplitsItOrMergesWithTheNearEnd)
{
    PlaceSegment(0.1, 0.5, 0.9, 0.5);
    PrepareSegments();
    // 5e-7 off the line still counts as touching, while the 2e-6 tried below does not. The split
    // reuses this point instead of adding one.
    const int inside = PlacePoint(0.4, 0.5 + 5e-7);
    EXPECT_TRUE(CheckSiteIntersections(0, SiteKind::Segment));
    ASSERT_EQ(Engine().segments.Count(), 2);
    EXPECT_EQ(Segment(0).end, inside);
    EXPECT_EQ(Segment(1).start, inside);
    EXPECT_EQ(Segment(1).end, 1);
    EXPECT_NE(output.find("the seg 0 and the pnt 2 intersect!\n(0.100000,0.500000) to (0.900000,0.500000)"),
              std::string::npos)
        << output;

    ResetEngineContext();
    PlaceSegment(0.1, 0.5, 0.9, 0.5);
    PrepareSegments();
    const int nearStart = PlacePoint(0.1 + 5e-7, 0.5);
    // So close to the start, a split would leave a tiny piece. Instead both points move to their
    // midpoint, 0.1 + 2.5e-7, and the segment stays whole.
    EXPECT_TRUE(CheckSegmentPoint(0, nearStart));
    EXPECT_EQ(Engine().segments.Count(), 1);
    EXPECT_EQ(Point(0).x, Point(nearStart).x);
    EXPECT_DOUBLE_EQ(Point(0).x, 0.1 + 2.5e-7);

    // Off the line, or beyond an end: nothing.
    Engine().restartRequested = 0;
    EXPECT_FALSE(CheckSegmentPoint(0, PlacePoint(0.5, 0.5 + 2e-6)));
    EXPECT_FALSE(CheckSegmentPoint(0, PlacePoint(0.95, 0.5)));
    EXPECT_FALSE(Engine().restartRequested);
}

TEST_F(IntersectionChecks, NearPointsAreMergedFarOnesNot)
{
    const int a = PlacePoint(0.3, 0.3);
    const int b = PlacePoint(0.3 + 9e-7, 0.3);
    const int c = PlacePoint(0.3, 0.3 + 2e-6);
    // A point is no conflict with itself, although the distance is zero.
    EXPECT_FALSE(CheckPointPoint(a, a));
    EXPECT_FALSE(CheckPointPoint(c, a));
    EXPECT_TRUE(CheckPointPoint(b, a));
    EXPECT_EQ(Point(a).x, Point(b).x);
    // The lower index is named first even though the call passed b before a.
    EXPECT_NE(output.find("the pnt 0 and the pnt 1 intersect!"), std::string::npos);
    EXPECT_TRUE(CheckSiteIntersections(c, SiteKind::Point) == false);
}

TEST_F(IntersectionChecks, APointOnAnArcSplitsItButNotOneOnTheRestOfTheCircle)
{
    const int s = PlacePointOnCircle(0.5, 0.5, 0.25, 0.0);
    const int e = PlacePointOnCircle(0.5, 0.5, 0.25, 90.0);
    PlaceArc(s, e, 0.5, 0.5);
    PrepareArcs();
    // On the same circle, but the arc covers only the quarter from 0 to 90 degrees.
    const int outside = PlacePointOnCircle(0.5, 0.5, 0.25, 180.0);
    EXPECT_FALSE(CheckSiteIntersections(0, SiteKind::Arc));
    const int on = PlacePointOnCircle(0.5, 0.5, 0.25, 30.0);
    EXPECT_TRUE(CheckSiteIntersections(0, SiteKind::Arc));
    ASSERT_EQ(Engine().arcs.Count(), 2);
    EXPECT_EQ(Engine().arcs[0].end, on);
    EXPECT_EQ(Engine().arcs[1].start, on);
    EXPECT_EQ(Engine().arcs[1].end, e);
    EXPECT_NE(outside, on);
}

} // namespace
