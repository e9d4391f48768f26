/*
 * Hand-built diagrams of known geometry have one edge cut into chords between two clearances, and
 * a recording builder keeps the chords for comparison with the exact curve. Points, nodes and
 * edges go into a HandBuiltDiagram first, then the edge data is initialised, and the context is
 * handed to a VoronoiDiagram before the edge is queried. The edges are a straight one, a parabola,
 * the normal at a segment's end and the bisector of two points. When heights are asked for, a
 * chord's z is minus its clearance, so the chords can be checked in height as well as in plan.
 */
#include "voronoi/vdEdgePieces.h"

#include "geometry/vdVoronoiPathBuilder.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dz::voronoi;
using namespace vd::engine;

namespace {

struct Line {
    gePoint3 from;
    gePoint3 to;
};

// Keeps the lines in the order they are emitted, so tests can check direction and chaining as well
// as position.
class RecordingBuilder : public vdVoronoiPathBuilder {
public:
    bool AddLine(const gePoint3& p1, const gePoint3& p2) override
    {
        lines.push_back({p1, p2});
        return true;
    }
    // Arcs are refused, so a curve has to arrive as lines to be recorded.
    bool AddArc(const gePoint3&, const gePoint3&, double, double) override { return false; }
    bool IsConnectedTo(const gePoint3&) const override { return true; }
    std::vector<Line> lines;
};

void ExpectChained(const std::vector<Line>& lines)
{
    // Starts at the second line, so a list of none or one passes; tests that depend on a count
    // assert it themselves. Only x and y are compared, not the heights.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].from.x, lines[i - 1].to.x, 1e-12) << "line " << i;
        EXPECT_NEAR(lines[i].from.y, lines[i - 1].to.y, 1e-12) << "line " << i;
    }
}

// How far the clearance a chord carries (minus its z, linear along it) lies
// above the exact clearance (the distance from the point site) anywhere
// along the chords.
double MostClearanceAboveExact(const std::vector<Line>& lines, const gePoint2& site)
{
    // Starting from zero, chords that stay below the exact clearance report 0 rather than a
    // negative value.
    double most = 0.0;
    for (const Line& line : lines)
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            const gePoint3 p = line.from + (line.to - line.from) * t;
            most = std::max(most, -p.z - std::hypot(p.x - site.x, p.y - site.y));
        }
    return most;
}

TEST(EdgePieces, StraightPiecesFollowTheWalkAndCarryHeightsWhenAsked)
{
    HandBuiltDiagram d;
    const SquareInside s = BuildSquareInside(d, 10);
    d.SetScale(0.5); // engine coordinates are half the document's
    InitializeEdgeData(1);
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingBuilder builder;
    // Walking edge 0 backwards, from the centre (clearance 5) to 1.
    ASSERT_TRUE(
        EmitEdgePieceLines(diagram, s.edge[0], 5.0, 1.0, {.reversed = true, .withHeights = true}, 1e-3, builder));
    ASSERT_EQ(builder.lines.size(), 1u);
    // The clearances passed in are engine values, while the lines come out in document units: the
    // centre's clearance 5 becomes x = 10 and z = -10, and clearance 1 becomes x = 2 and z = -2.
    EXPECT_DOUBLE_EQ(builder.lines[0].from.x, 10.0);
    EXPECT_DOUBLE_EQ(builder.lines[0].from.z, -10.0);
    EXPECT_DOUBLE_EQ(builder.lines[0].to.x, 2.0);
    EXPECT_DOUBLE_EQ(builder.lines[0].to.z, -2.0);
    builder.lines.clear();
    // With default options the piece runs forwards and stays flat: z is 0 at both ends although
    // the clearance goes from 1 to 5.
    ASSERT_TRUE(EmitEdgePieceLines(diagram, s.edge[0], 1.0, 5.0, {}, 1e-3, builder));
    ASSERT_EQ(builder.lines.size(), 1u);
    EXPECT_EQ(builder.lines[0].from.z, 0.0);
    EXPECT_EQ(builder.lines[0].to.z, 0.0);
    // Equal clearances on a straight edge: no line.
    builder.lines.clear();
    ASSERT_TRUE(EmitEdgePieceLines(diagram, s.edge[0], 3.0, 3.0, {.withHeights = true}, 1e-3, builder));
    EXPECT_TRUE(builder.lines.empty());
}

// The parabola of the focus (4, 2) and the line y = 0: y = ((x - 4)² + 4) / 4,
// apex (4, 1).
class ParabolaPieces : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int p0 = d.Point(0, 0);
        const int p1 = d.Point(10, 0);
        const int focus = d.Point(4, 2);
        d.Segment(p0, p1);
        d.Finish();
        // Both nodes must fit the curve: at x = 0 it gives (16 + 4) / 4 = 5, and the focus is
        // hypot(4, 3) = 5 away, equal to the height above the line. The node at x = 8 mirrors it.
        const int a = d.Node(0, 5, 5.0);
        const int b = d.Node(8, 5, 5.0);
        edge = d.Edge(a, b, 0, SiteKind::Segment, focus, SiteKind::Point);
        d.Ring(a, {edge});
        d.Ring(b, {edge});
        InitializeEdgeData(1);
    }
    HandBuiltDiagram d;
    int edge = -1;
};

// Both ends have clearance 5, yet the piece is not empty as it would be on a straight edge: the
// clearance falls to 1 at the apex and rises again on the other branch.
TEST_F(ParabolaPieces, APieceOverTheApexIsTwoChainsOfAtMostSixteenChordsMeetingThere)
{
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    for (double tolerance : {100.0, 1e-9}) {
        SCOPED_TRACE(tolerance);
        RecordingBuilder builder;
        ASSERT_TRUE(EmitEdgePieceLines(diagram, edge, 5.0, 5.0, {.withHeights = true}, tolerance, builder));
        // A tolerance of 100 is met by one chord on each side of the apex; 1e-9 asks for more than
        // the limit, so each side stops at 16.
        const std::size_t perHalf = tolerance > 1 ? 1u : 16u;
        ASSERT_EQ(builder.lines.size(), 2 * perHalf);
        ExpectChained(builder.lines);
        // The last chord of the first half, index 0 or 15, has to end exactly at the apex, where
        // the clearance is lowest.
        const Line& intoApex = builder.lines[perHalf - 1];
        EXPECT_NEAR(intoApex.to.x, 4.0, 1e-12);
        EXPECT_NEAR(intoApex.to.y, 1.0, 1e-12);
        EXPECT_NEAR(intoApex.to.z, -1.0, 1e-12);
        EXPECT_NEAR(builder.lines.front().from.x, 0.0, 1e-12);
        EXPECT_NEAR(builder.lines.back().to.x, 8.0, 1e-12);
        for (const Line& line : builder.lines) {
            // Every chord end lies on the parabola at its clearance.
            EXPECT_NEAR(line.to.y, -line.to.z, 1e-12);
            EXPECT_NEAR(std::hypot(line.to.x - 4, line.to.y - 2), line.to.y, 1e-12);
        }
    }
}

// A carving path along the chords would run deeper than the surface where
// their clearance exceeds the exact one: with a clearance tolerance the
// chords keep within it, however loose the plan tolerance.
TEST_F(ParabolaPieces, ChordsKeepTheirClearanceWithinTheClearanceTolerance)
{
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingBuilder loose;
    ASSERT_TRUE(EmitEdgePieceLines(diagram, edge, 5.0, 5.0, {.withHeights = true}, 100.0, loose));
    // The single chord from (0, 5) to (4, 1) claims clearance 3 at its middle (2, 3), but the
    // focus is only hypot(2, 1), about 2.24, away: 0.76 too much.
    EXPECT_GT(MostClearanceAboveExact(loose.lines, {4, 2}), 0.5);
    RecordingBuilder builder;
    ASSERT_TRUE(EmitEdgePieceLines(diagram, edge, 5.0, 5.0, {.withHeights = true}, 100.0, builder, 1e-3));
    ExpectChained(builder.lines);
    EXPECT_GT(builder.lines.size(), 32u) << "more than the plan alone asks for";
    EXPECT_LE(MostClearanceAboveExact(builder.lines, {4, 2}), 1e-3);
    // Without heights the clearance asks for nothing.
    RecordingBuilder flat;
    ASSERT_TRUE(EmitEdgePieceLines(diagram, edge, 5.0, 5.0, {}, 100.0, flat, 1e-3));
    EXPECT_EQ(flat.lines.size(), 2u);
}

TEST_F(ParabolaPieces, EdgePointsAreTakenOnEachEndsBranch)
{
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    gePoint3 a, b;
    // At clearance 2 the parabola gives (x - 4)² = 4, so x is 2 or 6. The same clearance asked for
    // twice must therefore yield two different points, one on each side of the apex.
    ASSERT_TRUE(EdgePointsAt(diagram, edge, 2.0, 2.0, a, b));
    EXPECT_LT(a.x, 4.0);
    EXPECT_GT(b.x, 4.0);
    EXPECT_NEAR(std::hypot(a.x - 4, a.y - 2), 2.0, 1e-12);
    EXPECT_NEAR(std::hypot(b.x - 4, b.y - 2), 2.0, 1e-12);
}

// The point site lies on the segment's own line, so the points equally far from both form the
// normal x = 10 instead of a parabola, with clearance equal to y. One line is exact even at a
// tolerance of 1e-9.
TEST(EdgePieces, TheNormalAtASegmentEndIsOneLine)
{
    HandBuiltDiagram d;
    const int p0 = d.Point(0, 0);
    const int p1 = d.Point(10, 0);
    const int s = d.Segment(p0, p1);
    d.Finish();
    const int a = d.Node(10, 0, 0.0, p1);
    const int b = d.Node(10, 4, 4.0);
    const int e = d.Edge(a, b, s, SiteKind::Segment, p1, SiteKind::Point);
    d.Ring(a, {e});
    d.Ring(b, {e});
    InitializeEdgeData(1);
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    for (double from : {0.0, 1.5}) {
        RecordingBuilder builder;
        ASSERT_TRUE(EmitEdgePieceLines(diagram, e, from, 3.0, {.withHeights = true}, 1e-9, builder));
        ASSERT_EQ(builder.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(builder.lines[0].from.y, from);
        EXPECT_DOUBLE_EQ(builder.lines[0].to.y, 3.0);
    }
}

// Along the bisector x = 3 the clearance is hypot(3, y): 5 at y = 4 and 3 at y = 0. The plan is
// straight, so it is the curved height that calls for several chords.
TEST(EdgePieces, PointPointPiecesStayOnTheBisector)
{
    HandBuiltDiagram d;
    const int e = BuildPointPointEdge(d);
    InitializeEdgeData(1);
    VoronoiDiagram diagram(d.TakeContext(), true, 1);
    RecordingBuilder builder;
    ASSERT_TRUE(EmitEdgePieceLines(diagram, e, 5.0, 3.0, {.reversed = true, .withHeights = true}, 1e-6, builder));
    ASSERT_GT(builder.lines.size(), 1u);
    ASSERT_LE(builder.lines.size(), 16u);
    ExpectChained(builder.lines);
    EXPECT_NEAR(builder.lines.front().from.y, 4.0, 1e-12);
    EXPECT_NEAR(builder.lines.back().to.y, 0.0, 1e-12);
    for (const Line& line : builder.lines) {
        EXPECT_DOUBLE_EQ(line.to.x, 3.0);
        EXPECT_NEAR(std::hypot(line.to.x, line.to.y), -line.to.z, 1e-12);
    }
    // The clearance grows along the bisector as the distance from either
    // point: a clearance tolerance keeps the chords' clearance within it.
    EXPECT_GT(MostClearanceAboveExact(builder.lines, {0, 0}), 1e-4);
    RecordingBuilder fine;
    ASSERT_TRUE(EmitEdgePieceLines(diagram, e, 5.0, 3.0, {.reversed = true, .withHeights = true}, 1e-6, fine, 1e-4));
    EXPECT_GT(fine.lines.size(), builder.lines.size());
    EXPECT_LE(MostClearanceAboveExact(fine.lines, {0, 0}), 1e-4);
}

} // namespace
