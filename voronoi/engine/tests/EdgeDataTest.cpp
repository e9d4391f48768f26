/*
 * Tests the per-edge data used to place points at a given clearance, on small diagrams put
 * together by hand instead of computed. InitializeEdgeData picks the edges of the requested side
 * and prepares their records, then a Create call fills the record of one edge, and the PointOn
 * functions read it. The order matters: an edge added later needs another set-up before its record
 * is filled. The expected points follow from plain geometry, so they can be worked out without the
 * engine.
 */
#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using namespace vd::engine;

namespace {

// Returns a sorted copy, so that comparisons do not depend on the order in which the search
// reached the edges.
std::vector<int> ListedEdges()
{
    const auto& list = Engine().edgeData.edgeList;
    std::vector<int> edges;
    for (int i = 0; i < list.Count(); ++i)
        edges.push_back(list[i]);
    std::sort(edges.begin(), edges.end());
    return edges;
}

double Distance(const gePoint2& a, double x, double y)
{
    return std::hypot(a.x - x, a.y - y);
}

TEST(EdgeDataSelection, ListsTheRegionOnTheRequestedSideOnly)
{
    HandBuiltDiagram d;
    const SquareInside square = BuildSquareInside(d, 10);
    InitializeEdgeData(1);
    // The list is sorted, so this also relies on the builder giving the four edges ascending
    // indices.
    EXPECT_EQ(ListedEdges(), std::vector<int>(square.edge, square.edge + 4));
    InitializeEdgeData(0);
    EXPECT_TRUE(ListedEdges().empty());
    // The visit marks are left set for the next search.
    for (int e : square.edge)
        EXPECT_EQ(Engine().edgeData.visitFlags[e].toVisit, 1);
    FreeEdgeData();
    // Capacity rather than count, to see that the memory is released and not just the list
    // emptied.
    EXPECT_EQ(Engine().edgeData.edgeList.Capacity(), 0);
    EXPECT_EQ(Engine().edgeData.records.Count(), 0);
}

TEST(EdgeDataSelection, SkipsRegionsOnTheInputArcSitesAndCornerPoints)
{
    HandBuiltDiagram d;
    const int p0 = d.Point(0, 0);
    const int p1 = d.Point(10, 0);
    const int s = d.Segment(p0, p1);
    d.Finish();
    const int cornerPoint = 0;
    // Both nodes on the input.
    const int a = d.Node(2, 0, 0.0);
    const int b = d.Node(3, 0, 0.0);
    const int onInput = d.Edge(a, b, s, SiteKind::Segment, p0, SiteKind::Point);
    // The three cases share no node and their rings hold a single edge, so the search cannot pass
    // from one case to another, and each edge must be turned down for its own reason.
    d.Ring(a, {onInput});
    d.Ring(b, {onInput});
    // A point site that is a corner point of the frame.
    const int c = d.Node(5, 5, 5.0);
    const int e = d.Node(6, 6, 6.0);
    const int withCorner = d.Edge(c, e, s, SiteKind::Segment, cornerPoint, SiteKind::Point);
    d.Ring(c, {withCorner});
    d.Ring(e, {withCorner});
    // An arc site.
    Engine().arcs.Append();
    const int f = d.Node(1, 7, 7.0);
    const int g = d.Node(1, 8, 8.0);
    // Site 0 here is an index into arcs, not points; the entry appended above makes it a valid
    // one.
    const int withArc = d.Edge(f, g, 0, SiteKind::Arc, p1, SiteKind::Point);
    d.Ring(f, {withArc});
    d.Ring(g, {withArc});

    std::string errors;
    SetVoronoiDiagnosticSink([&](vdStream stream, const std::string& text) {
        // Other streams are ignored, so the exact comparison below also shows that the error is
        // printed just once.
        if (stream == vdStream::Error)
            errors += text;
    });
    InitializeEdgeData(1);
    // The sink holds a reference to the local string and must be gone before the test returns.
    SetVoronoiDiagnosticSink({});
    EXPECT_TRUE(ListedEdges().empty());
    EXPECT_EQ(errors, "InitializeEdgeData: circular arcs not supported\n");
}

TEST(EdgeDataSelection, RecordsSurviveASecondSetUpUntilTheDiagramChanges)
{
    HandBuiltDiagram d;
    const SquareInside square = BuildSquareInside(d, 10);
    InitializeEdgeData(1);
    EXPECT_EQ(Engine().edgeData.records[square.edge[0]].notComputed, 1);
    CreateLineLineData(square.edge[0]);
    InitializeEdgeData(1);
    // The second set-up kept the computed record, because generation had not moved.
    EXPECT_EQ(Engine().edgeData.records[square.edge[0]].notComputed, 0);
    // Stands for a change of the diagram. Code that alters edges must raise the generation, or
    // records computed for the old edges stay in use.
    ++Engine().generation;
    InitializeEdgeData(1);
    EXPECT_EQ(Engine().edgeData.records[square.edge[0]].notComputed, 1);
}

TEST(EdgeDataSelection, ALongChainIsSearchedWithoutRecursion)
{
    // 200,000 edges in a row between two segments, every node above the
    // input: one region reached from its first edge.
    HandBuiltDiagram d;
    const int p0 = d.Point(0, 0);
    const int p1 = d.Point(1, 0);
    const int p2 = d.Point(1, 1);
    const int p3 = d.Point(0, 1);
    const int below = d.Segment(p0, p1);
    const int above = d.Segment(p2, p3);
    d.Finish();
    // Long enough that a search with one stack frame per edge would be likely to exhaust the
    // stack.
    constexpr int kEdges = 200000;
    std::vector<int> nodes;
    // Only the first node has clearance 0; the others are at 0.5, halfway between the two
    // segments.
    nodes.push_back(d.Node(0, 0.5, 0.0));
    for (int i = 1; i <= kEdges; ++i)
        nodes.push_back(d.Node(i * 1e-6, 0.5, 0.5));
    std::vector<int> edges;
    for (int i = 0; i < kEdges; ++i)
        edges.push_back(d.Edge(nodes[i], nodes[i + 1], above, SiteKind::Segment, below, SiteKind::Segment));
    d.Ring(nodes.front(), {edges.front()});
    // Inner nodes link the edge before and the edge after, and these links are the sole way along
    // the chain.
    for (int i = 1; i < kEdges; ++i)
        d.Ring(nodes[i], {edges[i - 1], edges[i]});
    d.Ring(nodes.back(), {edges.back()});
    InitializeEdgeData(1);
    EXPECT_EQ(Engine().edgeData.edgeList.Count(), kEdges);
}

namespace {

// The point from the nodes as a walk passes them must be the very point
// the edge's record gives, or a replayed offset would differ from the first.
void ExpectSamePointFromTheNodes(int edge, std::initializer_list<double> clearances)
{
    const VDEdge& e = Engine().edges[edge];
    const VDNode& s = Engine().nodes[e.startNode];
    const VDNode& t = Engine().nodes[e.endNode];
    for (double x : clearances) {
        SCOPED_TRACE(x);
        // Compares exactly, without a tolerance, so a change to the arithmetic in one of the two
        // functions has to be made in the other as well.
        EXPECT_EQ(PointOnStraightEdge({s.x, s.y}, {t.x, t.y}, s.clearance, t.clearance, x),
                  PointOnLineLineEdge(edge, x));
    }
}

} // namespace

TEST(EdgeBisectors, StraightEdgesInterpolateAndFlatOnesPlaceByTenths)
{
    HandBuiltDiagram d;
    const SquareInside square = BuildSquareInside(d, 10);
    InitializeEdgeData(1);
    const int e = square.edge[0];
    CreateLineLineData(e);
    EXPECT_EQ(Engine().edgeData.visitFlags[e].flat, 0);
    const gePoint2 p = PointOnLineLineEdge(e, 2.0);
    // On the diagonal from the corner (0, 0) to the centre (5, 5) the clearance grows from 0 to 5,
    // so 2 lies two fifths of the way, at (2, 2).
    EXPECT_NEAR(p.x, 2.0, 1e-12);
    EXPECT_NEAR(p.y, 2.0, 1e-12);
    ExpectSamePointFromTheNodes(e, {0.0, 1.0 / 3, 2.0, 4.9});

    // A flat edge from (0, 0) to (10, 0), its second node lower.
    for (bool lowerFirst : {false, true}) {
        SCOPED_TRACE(lowerFirst);
        // The clearances differ by 5e-12, which the engine must treat as flat. Both rounds keep
        // the lower node at x = 0 and swap just which end of the edge it is, so the result must
        // not depend on direction.
        const double startClearance = lowerFirst ? 3.0 : 3.0 + 5e-12;
        const double endClearance = lowerFirst ? 3.0 + 5e-12 : 3.0;
        const int a = d.Node(lowerFirst ? 0 : 10, 0, startClearance);
        const int b = d.Node(lowerFirst ? 10 : 0, 0, endClearance);
        const int flat = d.Edge(a, b, square.segment[0], SiteKind::Segment, square.segment[2], SiteKind::Segment);
        // The edge was added after the last set-up, so its record and flags must be prepared
        // first.
        InitializeEdgeData(1);
        CreateLineLineData(flat);
        EXPECT_EQ(Engine().edgeData.visitFlags[flat].flat, 1);
        // At a node's own clearance the point must be that node to the last bit, so that adjoining
        // edges meet there.
        EXPECT_EQ(PointOnLineLineEdge(flat, startClearance).x, Engine().nodes[a].x);
        EXPECT_EQ(PointOnLineLineEdge(flat, endClearance).x, Engine().nodes[b].x);
        // Just above the lower clearance: 5 % of the way from the lower node.
        const gePoint2 q = PointOnLineLineEdge(flat, 3.0 + 1e-13);
        // Plain interpolation would give 1e-13 / 5e-12 = 0.02 of the length, or x = 0.2. The
        // expected 0.5 is the middle of the first tenth.
        EXPECT_NEAR(q.x, 0.5, 1e-9);
        // The last value, 4.0, lies above both clearances: the two functions must agree outside
        // the edge's range too.
        ExpectSamePointFromTheNodes(flat, {startClearance, endClearance, 3.0 + 1e-13, 3.0 + 3e-12, 4.0});
    }
}

TEST(EdgeBisectors, ParabolaPointsAreEquallyFarFromThePointAndTheLine)
{
    HandBuiltDiagram d;
    const int p0 = d.Point(0, 0);
    const int p1 = d.Point(10, 0);
    const int focus = d.Point(4, 2);
    const int s = d.Segment(p0, p1);
    d.Finish();
    // The branch to the right of the apex (4, 1): nodes at x = 4 and x = 8.
    const auto clearanceAt = [](double x) { return ((x - 4) * (x - 4) + 4) / 4; };
    const int a = d.Node(4, 1, 1.0);
    // Equal distance y from the line and from (4, 2) gives 4y = (x - 4)^2 + 4. At x = 8 that is y
    // = 5, and the distance to the point is hypot(4, 3) = 5.
    const int b = d.Node(8, clearanceAt(8), clearanceAt(8));
    const int e = d.Edge(a, b, s, SiteKind::Segment, focus, SiteKind::Point);
    d.Ring(a, {e});
    d.Ring(b, {e});
    InitializeEdgeData(1);
    CreateParabolaData(e);
    for (double x : {1.0, 1.5, 3.0, clearanceAt(8)}) {
        SCOPED_TRACE(x);
        const gePoint2 p = PointOnParabola(e, s, x);
        EXPECT_NEAR(p.y, x, 1e-12);
        EXPECT_NEAR(Distance(p, 4, 2), x, 1e-12);
        // Two points of the parabola share each clearance above 1: for 3 they are at x = 4 -
        // sqrt(8) and 4 + sqrt(8). The edge covers just the right-hand one.
        EXPECT_GE(p.x, 4.0);
    }
    // Below half the focus's distance from the line: the apex.
    const gePoint2 apex = PointOnParabola(e, s, 0.7);
    // No point of the parabola is this close to the line: for 0.7, (x - 4)^2 would be 2.8 - 4,
    // below zero, so the result has to stay at the apex.
    EXPECT_NEAR(apex.x, 4.0, 1e-12);
    EXPECT_NEAR(apex.y, 1.0, 1e-12);

    // The same edge entered the other way round takes the branch of the
    // higher node as well, with a note on the error stream.
    const int reversed = d.Edge(b, a, focus, SiteKind::Point, s, SiteKind::Segment);
    std::string errors;
    SetVoronoiDiagnosticSink([&](vdStream, const std::string& text) { errors += text; });
    InitializeEdgeData(1);
    CreateParabolaData(reversed);
    SetVoronoiDiagnosticSink({});
    EXPECT_EQ(errors, "CreateParabolaData(): in else branch!\n");
    // Start and end are swapped and so are the sites, yet the point must still fall on the
    // right-hand branch.
    EXPECT_GE(PointOnParabola(reversed, s, 3.0).x, 4.0);
}

TEST(EdgeBisectors, PointPointEdgesFollowTheBisector)
{
    HandBuiltDiagram d;
    const int e = BuildPointPointEdge(d);
    InitializeEdgeData(1);
    CreatePointPointData(e);
    // The bisector of (0, 0) and (6, 0) is x = 3, where the clearance is at least 3. At that
    // minimum the height is sqrt(9 - 9), which must come out as exactly zero.
    const gePoint2 low = PointOnPointPointEdge(e, 3.0);
    EXPECT_EQ(low.x, 3.0);
    EXPECT_EQ(low.y, 0.0);
    const gePoint2 mid = PointOnPointPointEdge(e, 4.0);
    // At clearance 4 the point lies sqrt(16 - 9) off the axis; checking the distances to both
    // sites leaves open on which side.
    EXPECT_NEAR(Distance(mid, 0, 0), 4.0, 1e-12);
    EXPECT_NEAR(Distance(mid, 6, 0), 4.0, 1e-12);
}

} // namespace
