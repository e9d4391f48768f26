/*
 * Drives the engine's storage and phases through their free functions and checks the records they
 * leave in Engine(): input points and arcs, edge rings, the insertion order, the closing report
 * and the point grid. Indices are compared as plain numbers, so the tests depend on the order in
 * which records are appended. That is why every test begins, directly or through a helper, with
 * FreshEngine(), and why input is added before the phase that reads it.
 */
#include "voronoi/engine/tests/DiagramChecker.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/diagnostics/vdFreeEngine.h"
#include "voronoi/engine/points/vdPointGrid.h"
#include "voronoi/engine/sites/vdInsertionOrder.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vd::engine;

namespace {

// Installs a new context first, because ResetEngine() then works on whichever context is current.
void FreshEngine()
{
    ResetEngineContext();
    ResetEngine();
}

TEST(EngineInput, TheFirstPointFillsTheLeadingCornerSlotsAndArcsAreStoredCounterClockwise)
{
    FreshEngine();
    // Slots 0 and 1 are kept for corners and receive the first point's coordinates for now, so the
    // first input point gets index 2 and the count is already 3.
    int previous = AddPoint(1.0, 0.0);
    EXPECT_EQ(previous, 2);
    EXPECT_EQ(Engine().points.Count(), 3);
    EXPECT_EQ(Engine().points[0].x, 1.0);
    EXPECT_EQ(Engine().points[1].x, 1.0);

    // The arguments after the chain's last point are the arc's end, its centre and its direction.
    // The call moves previous on to the new end point, here from 2 to 3, so that the next call
    // continues from there.
    const int ccwArc = AddChainedArc(previous, 0.0, 1.0, 0.0, 0.0, 1);
    EXPECT_EQ(previous, 3);
    EXPECT_EQ(Engine().arcs[ccwArc].start, 2);
    EXPECT_EQ(Engine().arcs[ccwArc].end, 3);
    EXPECT_EQ(Engine().arcs[ccwArc].ccw, 1);
    EXPECT_DOUBLE_EQ(Engine().arcs[ccwArc].radius, 1.0);

    // This arc runs clockwise from point 3 to the new point 4. It is stored with its ends swapped,
    // as 4 to 3, and ccw = 0 remembers that the input ran the other way. The chain still goes on
    // from 4, as the segment below shows.
    const int cwArc = AddChainedArc(previous, 1.0, 0.0, 0.0, 0.0, -1);
    EXPECT_EQ(Engine().arcs[cwArc].start, 4);
    EXPECT_EQ(Engine().arcs[cwArc].end, 3);
    EXPECT_EQ(Engine().arcs[cwArc].ccw, 0);

    const int segment = AddChainedSegment(previous, 2.0, 2.0);
    EXPECT_EQ(Engine().segments[segment].start, 4);
    EXPECT_EQ(Engine().segments[segment].end, 5);
    EXPECT_EQ(Engine().segments[segment].sourceArc, -1);
}

TEST(EngineInput, NormalisationScalesByPowersOfTwo)
{
    struct Case {
        double width;
        double minX;
        double factor;
        bool scaled;
    };
    // The height is zero, so the width alone decides the factor: 3.0 * 0.25 = 0.75 and 0.1 * 8 =
    // 0.8. The last two cases both have factor 1 and differ only in minX, so the scale alone does
    // not tell whether the points were moved; the scaled flag does.
    for (const Case c : {Case{3.0, 10.0, 0.25, true}, Case{0.1, 0.2, 8.0, true}, Case{0.9, 0.05, 1.0, false},
                         Case{0.9, 0.5, 1.0, true}}) {
        SCOPED_TRACE(c.width);
        FreshEngine();
        AddPoint(c.minX, 0.0);
        AddPoint(c.minX + c.width, 0.0);
        ComputeBoundingBox();
        NormaliseInput();
        EXPECT_EQ(Engine().scale, c.factor);
        EXPECT_EQ(Engine().scaled != 0, c.scaled);
        if (c.scaled) {
            EXPECT_EQ(Engine().shiftX, c.minX);
            EXPECT_EQ(Engine().points[2].x, 0.0);
            EXPECT_DOUBLE_EQ(Engine().maxX, c.width * c.factor);
        } else {
            EXPECT_EQ(Engine().points[2].x, c.minX);
        }
    }
}

TEST(EngineInput, NonFiniteCoordinatesAreRefusedInsteadOfLoopingForever)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {inf, -inf, nan}) {
        FreshEngine();
        AddPoint(0.0, 0.0);
        AddPoint(bad, 1.0);
        EXPECT_THROW(ComputeVoronoi(vdComputeOptions{}), VoronoiAbortError);
    }
    // Finite coordinates whose extent overflows are refused too.
    FreshEngine();
    // Each coordinate is finite, but the width would be 3e308, above the largest double of about
    // 1.8e308, and becomes infinite.
    AddPoint(-1.5e308, 0.0);
    AddPoint(1.5e308, 0.0);
    EXPECT_THROW(ComputeVoronoi(vdComputeOptions{}), VoronoiAbortError);
}

TEST(EngineInput, CornerMarginsOfAZeroWidthBox)
{
    FreshEngine();
    AddPoint(0.0, 0.0);
    AddPoint(0.0, 1.0);
    // These two points only provide the trailing slots 4 and 5, which AddCornerPoints overwrites.
    // They repeat the first point so that the bounding box stays 0 wide and 1 high.
    AddPoint(0.0, 0.0);
    AddPoint(0.0, 0.0);
    ComputeBoundingBox();
    AddCornerPoints(1);
    // dx = 1.01 from the zero width; dy = 1.01, not below dx / 2.
    EXPECT_DOUBLE_EQ(Engine().points[0].x, -1.01);
    EXPECT_DOUBLE_EQ(Engine().points[0].y, -1.01);
    // The top of the box plus the margin: 1 + 1.01. The lower corners are at 0 - 1.01.
    EXPECT_DOUBLE_EQ(Engine().points[5].y, 2.01);
    EXPECT_TRUE(Engine().cornersPlaced);
}

TEST(EngineInput, ASecondComputationAfterAResetKeepsItsOwnPoints)
{
    // Both corner flags must go with the reset; a stale far-corner flag
    // made the next pass take real input points for corners.
    FreshEngine();
    for (int i = 0; i < 20; ++i)
        AddPoint(i * 1.5, (i * 7) % 11);
    ComputeVoronoi(vdComputeOptions{});
    ASSERT_TRUE(CheckDiagram().Ok());

    // Only ResetEngine() is called here, not FreshEngine(): a new context would hide any flag that
    // the reset forgot to clear.
    ResetEngine();
    const std::vector<std::pair<double, double>> second{{0, 0}, {4, 1}, {2, 5}, {7, 3}, {5, 8}};
    for (const auto& [x, y] : second)
        AddPoint(x, y);
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
    // Five input points and four corners make nine points; the face count is one higher than that.
    EXPECT_EQ(Engine().points.Count(), 5 + 4);
    EXPECT_EQ(check.faces, 5 + 4 + 1);
}

TEST(EngineTopology, SplitsResolveBackToTheSameDiagram)
{
    FreshEngine();
    for (int i = 0; i < 30; ++i)
        AddPoint(std::cos(i * 0.7) * i, std::sin(i * 1.3) * 10);
    ComputeVoronoi(vdComputeOptions{});
    const int edgesBefore = CheckDiagram().edges;
    for (int e = 0; e < 12; ++e) {
        // The edge is copied because SplitEdge changes the record, and the coordinates of both
        // ends are read before AddNode appends to the same node array.
        const VDEdge edge = Engine().edges[e];
        const VDNode& a = Engine().nodes[edge.startNode];
        const VDNode& b = Engine().nodes[edge.endNode];
        const int node = AddNode(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.0);
        SplitEdge(e, node, true);
    }
    DiagramCheckResult check = CheckDiagram({1e-8, false});
    EXPECT_TRUE(check.Ok()) << check.Summary();
    // Each split replaces one edge by two, so twelve splits add twelve edges, and resolving them
    // must bring the count back to where it began.
    EXPECT_EQ(check.edges, edgesBefore + 12);
    ResolvePendingSplits();
    check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
    EXPECT_EQ(check.edges, edgesBefore);
}

// A star of three edges around node 0, and a chain of `chain` edges hanging
// from its first arm.
void BuildStarWithChain(int chain)
{
    // With a fresh engine the numbers are fixed: the centre is node 0 and the arms are nodes 1 to
    // 3 on edges 0 to 2. Chain nodes start at 4 and chain edges at 3. The tests below rely on
    // these numbers.
    FreshEngine();
    ResetNodes(8);
    ResetEdges(8);
    const int centre = AddNode(0, 0, 1);
    const int arm[3] = {AddNode(1, 0, 1), AddNode(-1, 1, 1), AddNode(-1, -1, 1)};
    int edge[3];
    for (int i = 0; i < 3; ++i) {
        edge[i] = AddEdge(centre, arm[i], -1, -1, SiteKind::None, SiteKind::None);
        Engine().nodes[arm[i]].edge = edge[i];
    }
    Engine().nodes[centre].edge = edge[0];
    // The arms lie at 0, 135 and 225 degrees, so their order of creation is already
    // counter-clockwise. For edge 0 the next edge is 1 and the one before is 2.
    for (int i = 0; i < 3; ++i) {
        Engine().edges[edge[i]].startCcw = edge[(i + 1) % 3];
        Engine().edges[edge[i]].startCw = edge[(i + 2) % 3];
    }
    int tip = arm[0];
    int previous = edge[0];
    for (int i = 0; i < chain; ++i) {
        const int next = AddNode(2.0 + i, 0, 1);
        const int e = AddEdge(tip, next, -1, -1, SiteKind::None, SiteKind::None);
        Engine().nodes[next].edge = e;
        // Every edge is added pointing outward, so the previous edge meets the tip with its end
        // and the new one with its start. Only these two meet there, so each is the other's
        // neighbour in both directions, and the tip is marked degreeTwo.
        Engine().edges[previous].endCcw = Engine().edges[previous].endCw = e;
        Engine().edges[e].startCcw = Engine().edges[e].startCw = previous;
        Engine().nodes[tip].degreeTwo = 1;
        tip = next;
        previous = e;
    }
}

TEST(EngineTopology, DeletingAnEdgeTreeRemovesHangingChainsWithoutRecursion)
{
    BuildStarWithChain(0);
    // Edge 1 leads to node 2, which is freed with it. The centre keeps edges 0 and 2, so it
    // becomes a node of degree two where either direction leads from one edge to the other.
    DeleteEdgeTree(1);
    EXPECT_EQ(Engine().nodes[2].status, NodeStatus::Freed);
    EXPECT_EQ(Engine().nodes[0].degreeTwo, 1);
    EXPECT_EQ(NextCcw(0, 0), 2);
    EXPECT_EQ(NextCw(0, 0), 2);
    EXPECT_EQ(NextCcw(2, 0), 0);

    // Deleting the first arm takes the whole chain behind it with it.
    const int chain = 200000;
    // A call nested once per edge would go 200000 levels deep here, enough to exhaust a usual
    // stack.
    BuildStarWithChain(chain);
    DeleteEdgeTree(0);
    // The chain's edges are 3 to 200002. ASSERT stops at the first edge that survived instead of
    // reporting each one.
    for (int e = 3; e < 3 + chain; ++e)
        ASSERT_TRUE(Engine().edges[e].deleted) << e;
    EXPECT_FALSE(Engine().edges[1].deleted);
    EXPECT_EQ(Engine().nodes[0].degreeTwo, 1);
    EXPECT_EQ(Engine().nodes[Engine().nodes.Count() - 1].status, NodeStatus::Freed);
    // Freed indices are reused first.
    const int reused = AddEdge(0, 0, -1, -1, SiteKind::None, SiteKind::None);
    // Every index below 3 + chain was handed out before the deletion, so a result in that range is
    // a reused record, and its deleted mark must have been cleared.
    EXPECT_TRUE(reused < 3 + chain);
    EXPECT_FALSE(Engine().edges[reused].deleted);
}

TEST(EngineInsertionOrder, IsTheSameForEveryNewComputation)
{
    // Each call rebuilds the same input in a new context, so two equal results mean that nothing
    // carried over from the earlier computation affects the order.
    auto draw = [] {
        FreshEngine();
        for (int i = 0; i < 40; ++i)
            AddPoint(i, i * i % 17);
        PointSite corner;
        Engine().points.Append(corner);
        Engine().points.Append(corner);
        SeedInsertionOrder(0);
        std::vector<int> order;
        const int count = StartInsertionOrder(SiteKind::Point);
        for (int i = 0; i < count; ++i)
            order.push_back(NextInsertionSite());
        return order;
    };
    const std::vector<int> first = draw();
    // The 40 input points have indices 2 to 41, but point 2 is not drawn. The sorted order must
    // therefore be 3 to 41, each once, without the corners at 0, 1, 42 and 43.
    ASSERT_EQ(first.size(), 40u - 1u);
    EXPECT_EQ(first, draw());
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 3);
}

// The point insertion asks the memory for the sites it will draw next:
// a peek that foretold them wrongly would only cost time, so compare it
// with the draws themselves, down to the last sites of the order, drawn at
// random and in the spatial order of a large phase.
class PeekedOrder : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(EngineInsertionOrder, PeekedOrder, ::testing::Values(60, kSpatialOrderFrom + 40));

TEST_P(PeekedOrder, PeekingForetellsTheNextDrawsWithoutDrawing)
{
    FreshEngine();
    for (int i = 0; i < GetParam(); ++i)
        AddPoint(i, i * i % 23);
    PointSite corner;
    Engine().points.Append(corner);
    Engine().points.Append(corner);
    SeedInsertionOrder(0);
    const int count = StartInsertionOrder(SiteKind::Point);
    for (int drawn = 0; drawn < count; ++drawn) {
        int peeked[kMostPeekedSites + 1];
        // One more site is asked for than a peek may return, which checks the cap. Near the end
        // the sites left are fewer than the cap and set the number instead.
        const int seen = PeekInsertionSites(peeked, kMostPeekedSites + 1);
        ASSERT_EQ(seen, std::min(kMostPeekedSites, count - drawn));
        // Drawing changes the random generator, the order array and the remaining count. All three
        // are put back after the trial draws, or the next round would start from a different state
        // than the one peeked at.
        const CRunTimeRandom before = Engine().random;
        std::vector<int> order(Engine().insertionOrder.Data(), Engine().insertionOrder.Data() + count - drawn);
        std::vector<int> drawnAhead;
        for (int k = 0; k < seen; ++k)
            drawnAhead.push_back(NextInsertionSite());
        EXPECT_EQ(drawnAhead, std::vector<int>(peeked, peeked + seen)) << "after " << drawn << " draws";
        // Undo the draws: only the first one is taken.
        Engine().random = before;
        std::copy(order.begin(), order.end(), Engine().insertionOrder.Data());
        Engine().insertionRemaining = count - drawn;
        NextInsertionSite();
    }
    int none[1];
    EXPECT_EQ(PeekInsertionSites(none, 1), 0);
}

TEST(EngineReport, FreeEngineReportsCountsAndTimesAndReleasesEverything)
{
    FreshEngine();
    AddPoint(0, 0);
    AddPoint(1, 1);
    AddPoint(2, 0);
    vdComputeOptions options;
    // Without measuring, the times are reported as 0.0, which keeps the expected text the same on
    // every machine.
    options.measureTime = false;
    ComputeVoronoi(options);
    std::string report;
    // The sink is set after the computation, so the text holds only what FreeEngine() prints, from
    // both streams.
    SetVoronoiDiagnosticSink([&](vdStream, const std::string& text) { report += text; });
    FreeEngine();
    SetVoronoiDiagnosticSink({});
    EXPECT_NE(report.find("#(Input Points):                         3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("CPU-time Point VD (MS):                  0.0  (< 10 MS)"), std::string::npos) << report;
    EXPECT_NE(report.find("Total CPU-time Consumption (MS):         0.0  (< 10 MS)"), std::string::npos);
    // The report must end with a line of 60 stars; with its line break that makes 61 characters.
    EXPECT_EQ(report.substr(report.size() - 61), std::string(60, '*') + "\n");
    // Capacity rather than count is checked, since an emptied array could still hold its memory.
    EXPECT_EQ(Engine().points.Capacity(), 0);
    EXPECT_EQ(Engine().nodes.Capacity(), 0);
}

TEST(PointGrid, APointOnTheGridsFarBorderReadsARealCell)
{
    FreshEngine();
    for (int i = 0; i < 50; ++i)
        AddPoint(i % 7, i / 7);
    ComputeBoundingBox();
    BuildPointGrid();
    const vdPointGridState& grid = Engine().pointGrid;
    // Place a point exactly on the top right corner of the grid.
    Engine().points[10].x = grid.right;
    Engine().points[10].y = grid.top;
    double d2 = 0.0;
    // The corner cell is empty, so there is no neighbour to return. The call also enters point 10
    // into that cell, which is why the lookup for point 11 can find it; the two calls must stay in
    // this order.
    EXPECT_EQ(FindNearestInCell(10, d2), -1);
    Engine().points[11].x = grid.right;
    Engine().points[11].y = grid.top - 1e-3;
    const int nearest = FindNearestInCell(11, d2);
    EXPECT_EQ(nearest, 10);
    // d2 is the squared distance: the points are 1e-3 apart in y only, which gives 1e-6.
    EXPECT_NEAR(d2, 1e-6, 1e-12);
}

} // namespace
