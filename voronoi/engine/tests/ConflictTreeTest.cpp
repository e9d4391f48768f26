// The conflict tree's choices on hand-built diagrams: which node a segment
// insertion starts from when candidates tie, and the conflict test at
// exactly its tolerance.

#include "voronoi/engine/segments/vdConflictTree.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vd::engine;

namespace {

// Far enough that a node beside the segment's ends never looks near.
constexpr double kFar = 1e9;

// Point p at the origin, the new segment from p to q = (10, 0), and a
// third point r standing in for the cell's other neighbours.
struct Sites {
    int p, q, r, segment;
};

Sites SitesAlongX(HandBuiltDiagram& d)
{
    Sites s{};
    s.p = d.Point(0, 0);
    s.q = d.Point(10, 0);
    s.r = d.Point(5, 20);
    s.segment = d.Segment(s.p, s.q);
    d.Finish();
    Engine().farDistance = kFar;
    return s;
}

// p's cell as a triangle of degree-two nodes: (2, 3) and (2, -3) lie beside
// the segment at the same gap (distance 3, clearance 1), (-3, 0) beyond its
// start. Edges run 0 -> 1 -> 2 -> 0 with p on their right.
struct TriangleCell {
    int node[3];
    int edge[3];
};

TriangleCell BuildTriangleCell(HandBuiltDiagram& d, const Sites& s)
{
    TriangleCell c{};
    c.node[0] = d.Node(2, 3, 1.0);
    c.node[1] = d.Node(2, -3, 1.0);
    c.node[2] = d.Node(-3, 0, 1.0);
    for (int i = 0; i < 3; ++i)
        c.edge[i] = d.Edge(c.node[i], c.node[(i + 1) % 3], s.r, SiteKind::Point, s.p, SiteKind::Point);
    for (int i = 0; i < 3; ++i)
        d.Ring(c.node[i], {c.edge[(i + 2) % 3], c.edge[i]});
    return c;
}

TEST(ConflictTreeStartNode, OnATieTheFirstNodeOfTheCellWalkWins)
{
    struct Case {
        int startEdge;  // the cell's walk starts at this edge's end node
        int expectedNode;
    };
    for (const Case c : {Case{0, 1}, Case{2, 0}}) {
        HandBuiltDiagram d;
        const Sites s = SitesAlongX(d);
        const TriangleCell cell = BuildTriangleCell(d, s);
        Engine().points[s.p].vdEdge = cell.edge[c.startEdge];
        bool onEndBisector = true;
        EXPECT_EQ(FindStartNode(s.p, s.q, s.segment, onEndBisector), cell.node[c.expectedNode])
            << "walk from edge " << c.startEdge;
        EXPECT_FALSE(onEndBisector);
    }
}

// p ends an earlier segment and carries its own node O; the cell is O, A
// = (2, 3) and B = (2, -3). No node conflicts, so the search goes on around
// O: along O's first edge (to A), then the next one counter-clockwise (to B).
TEST(ConflictTreeStartNode, AroundAnEndPointsOwnNodeTheSecondWinsATie)
{
    struct Case {
        double clearanceA;
        bool expectB;
    };
    for (const Case c : {Case{1.0, true}, Case{1.5, false}, Case{0.5, true}}) {
        HandBuiltDiagram d;
        const Sites s = SitesAlongX(d);
        const int own = d.Node(0, 0, 0.0, s.p);
        const int a = d.Node(2, 3, c.clearanceA);
        const int b = d.Node(2, -3, 1.0);
        const int toA = d.Edge(own, a, s.r, SiteKind::Point, s.p, SiteKind::Point);
        const int across = d.Edge(a, b, s.r, SiteKind::Point, s.p, SiteKind::Point);
        const int toB = d.Edge(b, own, s.r, SiteKind::Point, s.p, SiteKind::Point);
        d.Ring(own, {toA, toB});
        d.Ring(a, {toA, across});
        d.Ring(b, {across, toB});
        PointSite& p = Engine().points[s.p];
        p.vdEdge = toA;
        p.node = own;
        p.hasNode = 1;
        bool onEndBisector = true;
        EXPECT_EQ(FindStartNode(s.p, s.q, s.segment, onEndBisector), c.expectB ? b : a)
            << "clearance of A " << c.clearanceA;
        EXPECT_FALSE(onEndBisector);
    }
}

// A node whose circle misses the segment by exactly the tolerance conflicts
// with it; one representable step further it does not.
TEST(ConflictTreeGrowth, ANodeExactlyAtTheToleranceJoinsTheTree)
{
    constexpr double kTolerance = 0.25;
    struct Case {
        double clearance;
        NodeStatus expected;
    };
    // The node stands 2 from the segment: a gap of 0.25 is exact.
    const Case cases[] = {
        {1.75, NodeStatus::InConflict},
        {std::nextafter(1.75, 0.0), NodeStatus::Visited},
        {2.5, NodeStatus::InConflict},
    };
    for (const Case& c : cases) {
        HandBuiltDiagram d;
        const Sites s = SitesAlongX(d);
        const int n = d.Node(5, 2, c.clearance);
        int far[3];
        int edge[3];
        for (int i = 0; i < 3; ++i) {
            far[i] = PlaceNode(5 + 3 * std::cos(2.0 * i), 2 + 3 * std::sin(2.0 * i), 4.0, NodeStatus::Visited);
            edge[i] = d.Edge(far[i], n, s.r, SiteKind::Point, s.p, SiteKind::Point);
            d.Ring(far[i], {edge[i]});
        }
        d.Ring(n, {edge[0], edge[1], edge[2]});
        Engine().segmentInsertion.insertTolerance = kTolerance;
        GrowDeletionTree(edge[0], far[0], s.segment);
        EXPECT_EQ(Engine().nodes[n].status, c.expected) << "clearance " << c.clearance;
        for (int f : far)
            EXPECT_EQ(Engine().nodes[f].status, NodeStatus::Visited);
    }
}

// The cycle search is skipped for a tree whose growth never met itself, so
// every second way into the tree must be noted. Growth from node 0 of the
// triangle cell (0 already in the tree, as the insertion marks its start).
TEST(ConflictTreeGrowth, ASecondWayIntoTheTreeIsNoted)
{
    struct Case {
        const char* name;
        double clearance[3];
        bool firstNodeInTree;  // node 1 was marked by an earlier growth
        bool expected;
    };
    const Case cases[] = {
        {"the whole ring conflicts: it closes at node 0", {10, 10, 10}, false, true},
        {"node 2 is kept: a path", {10, 10, 1}, false, false},
        {"node 1 is kept: nothing grows", {10, 1, 10}, false, false},
        {"the first step meets the tree", {10, 10, 10}, true, true},
    };
    for (const Case& c : cases) {
        HandBuiltDiagram d;
        const Sites s = SitesAlongX(d);
        const TriangleCell cell = BuildTriangleCell(d, s);
        // Node 2 beside the segment, where a gap is its distance 2 less the
        // clearance.
        Engine().nodes[cell.node[2]].x = 5;
        Engine().nodes[cell.node[2]].y = 2;
        for (int i = 0; i < 3; ++i)
            Engine().nodes[cell.node[i]].clearance = c.clearance[i];
        Engine().nodes[cell.node[0]].status = NodeStatus::InConflict;
        if (c.firstNodeInTree)
            Engine().nodes[cell.node[1]].status = NodeStatus::InConflict;
        vdSegmentInsertionState& state = Engine().segmentInsertion;
        state.insertTolerance = 0.25;
        state.treeMayCycle = false;
        GrowDeletionTree(cell.edge[0], cell.node[0], s.segment);
        EXPECT_EQ(state.treeMayCycle, c.expected) << c.name;
        // What the skip relies on: without a second way the search finds
        // nothing.
        if (!state.treeMayCycle) {
            Engine().nodes[cell.node[0]].status = NodeStatus::SeenByCycleSearch;
            int closing = -1;
            EXPECT_FALSE(FindTreeCycle(cell.edge[0], cell.node[0], closing)) << c.name;
        }
    }
}

} // namespace
