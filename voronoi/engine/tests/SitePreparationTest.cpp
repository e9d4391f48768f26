/*
 * Exercises the steps that prepare segments and arcs before they enter the diagram: line
 * equations, merging of nearly equal ends, arc repair, splitting of wide arcs and growth of the
 * bounding box. A test places points and sites through the fixture, runs one step and reads the
 * outcome back from the shared Engine() state. Steps that remove, replace or split sites are also
 * expected to raise restartRequested there. The bulge cases at the end work on bare coordinates
 * and need no engine state.
 */
#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/tests/vdSiteFixtures.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vd::engine;

namespace {

using SitePreparation = EngineSitesTest;

double Degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

// The counter-clockwise span of an arc in degrees, in (0, 360].
double SpanOf(const ArcSite& arc)
{
    const PointSite& s = Engine().points[arc.start];
    const PointSite& e = Engine().points[arc.end];
    // The difference of two atan2 values lies between -360 and 360 degrees, so one added turn is
    // enough. An arc from 10 to 365 degrees gives 5 - 10 = -5 and becomes 355; coinciding ends
    // give 0 and count as a full 360.
    double span = Degrees(std::atan2(e.y - arc.centreY, e.x - arc.centreX) -
                          std::atan2(s.y - arc.centreY, s.x - arc.centreX));
    while (span <= 0.0)
        span += 360.0;
    return span;
}

TEST_F(SitePreparation, SegmentLineIsTheSignedDistancePositiveOnTheLeft)
{
    PlaceSegment(0.1, 0.2, 0.7, 0.5);
    PrepareSegments();
    const SegmentSite& s = Segment(0);
    EXPECT_NEAR(s.length, std::hypot(0.6, 0.3), 1e-15);
    EXPECT_NEAR(std::hypot(s.a, s.b), 1.0, 1e-15);
    // (b, -a) runs from start to end; the left normal is (a, b).
    EXPECT_NEAR(s.b * s.length, 0.6, 1e-15);
    // The direction (0.6, 0.3) has length 0.6708, so a is about -0.447 and b about 0.894.
    // Exchanging the ends would flip both signs and with them the positive side.
    EXPECT_NEAR(-s.a * s.length, 0.3, 1e-15);
    EXPECT_NEAR(SignedDistance(0, 0.1, 0.2), 0.0, 1e-15);
    EXPECT_NEAR(SignedDistance(0, 0.7, 0.5), 0.0, 1e-15);
    // The midpoint (0.4, 0.35) is moved by 0.25 along the normal; the result equals that step only
    // because (a, b) has unit length.
    EXPECT_NEAR(SignedDistance(0, 0.4 + s.a * 0.25, 0.35 + s.b * 0.25), 0.25, 1e-15);
    EXPECT_GT(SignedDistance(0, 0.1, 0.9), 0.0);
    EXPECT_FALSE(Engine().restartRequested);
}

TEST_F(SitePreparation, ZeroLengthSegmentsAreRemovedAndNearlyCoincidentEndsMerged)
{
    const int keep = PlaceSegment(0.0, 0.0, 1.0, 0.0);
    const int nearStart = PlacePoint(0.5, 0.5);
    const int nearEnd = PlacePoint(0.5 + 1e-12, 0.5);
    PlaceSegment(nearStart, nearEnd);
    const int same = PlacePoint(0.25, 0.75);
    PlaceSegment(same, PlacePoint(0.25, 0.75));
    PlaceSegment(0.0, 1.0, 1.0, 1.0);

    PrepareSegments();

    ASSERT_EQ(Engine().segments.Count(), 2);
    EXPECT_EQ(Segment(keep).end, 1);
    // The last segment moved into the first freed slot and was prepared there.
    EXPECT_EQ(Point(Segment(1).start).y, 1.0);
    // Four segments were placed and those in slots 1 and 2 collapse. After a removal the refilled
    // slot has to be looked at again, or the moved segment would keep an unset length.
    EXPECT_NEAR(Segment(1).length, 1.0, 1e-15);
    EXPECT_EQ(Point(nearStart).x, Point(nearEnd).x);
    // Both ends move to their mean, 0.5 + 0.5e-12, and both point records stay in place, so
    // indices held elsewhere remain valid.
    EXPECT_DOUBLE_EQ(Point(nearStart).x, 0.5 + 0.5e-12);
    EXPECT_EQ(Point(same).x, 0.25);
    EXPECT_EQ(Engine().segmentsRemoved, 2);
    EXPECT_TRUE(Engine().restartRequested);
}

TEST_F(SitePreparation, ArcCentreOffTheBisectorMovesOntoIt)
{
    const int s = PlacePoint(1.0, 0.0);
    const int e = PlacePoint(0.0, 1.0);
    PlaceArc(s, e, 1e-9, 0.0);
    RepairArcs();
    const ArcSite& arc = Engine().arcs[0];
    // The ends (1, 0) and (0, 1) mirror each other across x = y, so a centre at equal distance
    // from both must have equal coordinates. The radius has to be recomputed with it, which the
    // next two checks compare at either end.
    EXPECT_NEAR(arc.centreX, arc.centreY, 1e-15);
    EXPECT_NEAR(std::hypot(1.0 - arc.centreX, -arc.centreY), arc.radius, 1e-15);
    EXPECT_NEAR(std::hypot(-arc.centreX, 1.0 - arc.centreY), arc.radius, 1e-15);
    EXPECT_NEAR(arc.radius, 1.0, 1e-9);
}

TEST_F(SitePreparation, DegenerateArcsBecomeTheirChordOrGo)
{
    // A chord of 1.5e-11 around its own midpoint: no room for a bulge. The
    // clockwise input arc was stored with its ends exchanged.
    const int s = PlacePoint(0.5, 0.5);
    const int e = PlacePoint(0.5 + 1.5e-11, 0.5);
    const int tiny = PlaceArc(s, e, 0.5 + 0.75e-11, 0.5);
    Engine().arcs[tiny].ccw = 0;
    const int p = PlacePoint(0.2, 0.2);
    // Ends 1e-12 apart are too close even for a chord, so this arc goes without leaving a segment,
    // unlike the one above.
    PlaceArc(p, PlacePoint(0.2, 0.2 + 1e-12), 0.3, 0.2);

    RepairArcs();

    EXPECT_EQ(Engine().arcs.Count(), 0);
    ASSERT_EQ(Engine().segments.Count(), 1);
    // The chord runs from e to s, which restores the direction of travel of the clockwise input.
    // Both arcs count as removed, the replaced one included.
    EXPECT_EQ(Segment(0).start, e);
    EXPECT_EQ(Segment(0).end, s);
    EXPECT_EQ(Engine().arcsRemoved, 2);
    EXPECT_TRUE(Engine().restartRequested);
}

TEST_F(SitePreparation, LargeArcsAreSplitIntoPiecesOfAtMostAQuarterOrSo)
{
    struct Case {
        double span;
        std::vector<double> pieces; // in the order of the arc array
    };
    // The 120-degree arc stays whole while the one of 179.5 is split, so the limit lies between
    // them. The pieces add up to the span, as in 90 + 85 + 90 + 90 = 355, but their array order
    // need not follow the circle.
    const Case cases[] = {
        {355.0, {90.0, 85.0, 90.0, 90.0}},
        {350.0, {90.0, 90.0, 85.0, 85.0}},
        {179.5, {90.0, 89.5}},
        {120.0, {120.0}},
        {90.0, {90.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        ResetEngineContext();
        const int s = PlacePointOnCircle(0.5, 0.5, 0.25, 10.0);
        const int e = PlacePointOnCircle(0.5, 0.5, 0.25, 10.0 + c.span);
        PlaceArc(s, e, 0.5, 0.5);
        PrepareArcs();

        ASSERT_EQ(Engine().arcs.Count(), static_cast<int>(c.pieces.size()));
        double total = 0.0;
        for (int i = 0; i < Engine().arcs.Count(); ++i) {
            const ArcSite& arc = Engine().arcs[i];
            EXPECT_NEAR(SpanOf(arc), c.pieces[static_cast<size_t>(i)], 1e-9);
            total += SpanOf(arc);
            for (const int end : {arc.start, arc.end})
                EXPECT_NEAR(std::hypot(Point(end).x - 0.5, Point(end).y - 0.5), 0.25, 1e-15);
            // The stored directions are unit vectors from the centre, hence the division by the
            // radius 0.25. They and the chord line must belong to the piece, not to the arc it was
            // cut from.
            EXPECT_NEAR(arc.startDirX, (Point(arc.start).x - 0.5) / 0.25, 1e-14);
            EXPECT_NEAR(arc.endDirY, (Point(arc.end).y - 0.5) / 0.25, 1e-14);
            EXPECT_NEAR(arc.chordA * Point(arc.end).x + arc.chordB * Point(arc.end).y + arc.chordC, 0.0, 1e-15);
        }
        EXPECT_NEAR(total, c.span, 1e-9);
        EXPECT_EQ(static_cast<bool>(Engine().restartRequested), c.pieces.size() > 1);
    }
}

TEST_F(SitePreparation, BoxGrowsByTheExtremePointsTheArcsPass)
{
    // From -45 to 135 degrees: passes the rightmost and the top point.
    const int s = PlacePointOnCircle(0.0, 0.0, 1.0, -45.0);
    const int e = PlacePointOnCircle(0.0, 0.0, 1.0, 135.0);
    PlaceArc(s, e, 0.0, 0.0);
    // A quarter within one quadrant extends nothing.
    PlaceArc(PlacePointOnCircle(0.0, 0.0, 1.0, 190.0), PlacePointOnCircle(0.0, 0.0, 1.0, 260.0), 0.0, 0.0);
    vdEngineContext& engine = Engine();
    // The box is set by hand to the ends of the first arc only. The second arc starts at x = cos
    // 190 = -0.985, outside this box, and minX still does not follow: the step adds extreme points
    // and relies on the ends being covered beforehand.
    engine.minX = engine.minY = -std::sqrt(0.5);
    engine.maxX = engine.maxY = std::sqrt(0.5);

    ExtendBoxByArcs();

    EXPECT_DOUBLE_EQ(engine.maxX, 1.0 + 1e-11);
    EXPECT_DOUBLE_EQ(engine.maxY, 1.0 + 1e-11);
    // The margin of 1e-11 is added on the sides that no arc pushed out as well.
    EXPECT_DOUBLE_EQ(engine.minX, -std::sqrt(0.5) - 1e-11);
    EXPECT_DOUBLE_EQ(engine.minY, -std::sqrt(0.5) - 1e-11);
}

// The bulge is the tangent of a quarter of the span, negative for clockwise travel. A quarter
// circle gives tan 22.5 = 0.414, three quarters give tan 67.5 = 2.414, which is 1 / t, and a half
// circle gives 1.
TEST(ArcBulge, SignAndSizeFollowTheDirectionAndTheSideOfTheCentre)
{
    const double t = std::tan(M_PI / 8.0);
    struct Case {
        double sx, sy, ex, ey, cx, cy;
        int orientation;
        double bulge;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0, 0, 1, t},         // counter-clockwise quarter
        {1, 0, 0, -1, 0, 0, 1, 1.0 / t},  // counter-clockwise three quarters
        {0, 1, 1, 0, 0, 0, -1, -t},       // clockwise quarter
        {0, -1, 1, 0, 0, 0, -1, -1.0 / t}, // clockwise three quarters
        {1, 0, -1, 0, 0, 0, 1, 1.0},      // half circle
        {1, 0, 0, 1, 0, 0, 0, 0.0},       // no direction
        {1, 0, 1 + 1e-12, 0, 0, 0, 1, 0.0}, // no chord
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ArcBulge(c.sx, c.sy, c.ex, c.ey, c.cx, c.cy, 1.0, c.orientation), c.bulge, 1e-12)
            << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey << " dir " << c.orientation;

    // Nearly a full circle: a huge bulge in the direction of travel.
    const double a = 1e-11;
    // The ends lie 1e-11 above and below the x axis, so the arc's height of about 2 over a half
    // chord of 1e-11 gives about 2e11. Such a chord must not yet be treated as missing, as the one
    // of 1e-12 is.
    EXPECT_GT(ArcBulge(std::cos(a), std::sin(a), std::cos(a), -std::sin(a), 0, 0, 1.0, 1), 1e9);
    EXPECT_LT(ArcBulge(std::cos(a), -std::sin(a), std::cos(a), std::sin(a), 0, 0, 1.0, -1), -1e9);
}

} // namespace
