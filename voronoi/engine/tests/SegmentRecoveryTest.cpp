// Inputs that drive the segment insertion into its repairs and fallbacks.
// Each case reads the engine's diagnostic text to prove that the branch it
// is named after was taken, and checks that the diagram ends valid.

#include "voronoi/engine/tests/DiagramChecker.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace vd::engine;

namespace {

struct Segment {
    double x1, y1, x2, y2;
};
struct Loose {
    double x, y;
};

class SegmentRecovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetVoronoiDiagnosticSink([this](vdStream, const std::string& text) { output += text; });
    }
    void TearDown() override
    {
        SetVoronoiDiagnosticSink({});
        ResetEngineContext();
    }

    void Load(const std::vector<Segment>& segments, const std::vector<Loose>& points = {})
    {
        ResetEngineContext();
        ResetEngine();
        SetFarDistance();
        output.clear();
        for (const Segment& s : segments) {
            int previous = AddPoint(s.x1, s.y1);
            AddChainedSegment(previous, s.x2, s.y2);
        }
        for (const Loose& p : points)
            AddPoint(p.x, p.y);
    }

    void ComputeAndCheck(const vdComputeOptions& options = {})
    {
        ComputeVoronoi(options);
        const DiagramCheckResult result = CheckDiagram();
        EXPECT_TRUE(result.Ok()) << result.Summary() << "\n" << output;
    }

    bool Said(const std::string& text) const { return output.find(text) != std::string::npos; }

    // The hairs below are finer than the input tolerance: the cleaning would
    // repair them before any insertion met them, so the repairs of the
    // insertion steps are reached with it off.
    static vdComputeOptions WithoutCleaning()
    {
        vdComputeOptions options;
        options.cleanInput = false;
        return options;
    }

    // The engine index of the point site at a drawing position (not one
    // merged into another).
    int PointAt(double x, double y) const
    {
        const vdEngineContext& engine = Engine();
        for (int i = 0; i < engine.points.Count(); ++i) {
            const PointSite& p = engine.points[i];
            if (p.duplicate)
                continue;
            if (std::fabs(p.x / engine.scale + engine.shiftX - x) < 1e-6
                && std::fabs(p.y / engine.scale + engine.shiftY - y) < 1e-6)
                return i;
        }
        return -1;
    }

    std::string output;
};

// The sites (kind, index) around a node.
std::set<std::pair<SiteKind, int>> SitesAround(int node)
{
    const vdEngineContext& engine = Engine();
    std::set<std::pair<SiteKind, int>> sites;
    const int first = engine.nodes[node].edge;
    int edge = first, steps = 0;
    do {
        const VDEdge& e = engine.edges[edge];
        sites.insert({e.leftKind, e.leftSite});
        sites.insert({e.rightKind, e.rightSite});
        edge = NextCcw(edge, node);
    } while (edge >= 0 && edge != first && ++steps < 8);
    return sites;
}

} // namespace

// A point a hair beside the middle of a segment, between neighbours that
// leave no node of its cell straight above it: the conflict tree takes the
// whole cell, and a protected node on the perpendicular through the point
// keeps it.
TEST_F(SegmentRecovery, APoint1e9FromASegmentsMiddleKeepsItsCellThroughAProtectedNode)
{
    Load({{0, 0, 10, 0}}, {{5, 1e-9}, {4, 0.5}, {7, 0.5}});
    ComputeAndCheck(WithoutCleaning());
    const int point = PointAt(5, 1e-9);
    ASSERT_GE(point, 0);
    EXPECT_TRUE(Said("segment 0: the cell of the pnt " + std::to_string(point) + " is protected")) << output;
    EXPECT_EQ(Engine().restartCount, 0);
    EXPECT_GE(Engine().points[point].vdEdge, 0);
}

// In a drawing a hundred times larger the same hair is below the engine's
// resolution: the point counts as lying on the segment, which is split
// there, by the cleaning before the computation or, without it, by the
// insertion check through a restart.
TEST_F(SegmentRecovery, APointOnASegmentsLineSplitsIt)
{
    Load({{0, 0, 1000, 0}}, {{500, 1e-9}, {400, 50}, {700, 50}});
    ComputeAndCheck();
    EXPECT_TRUE(Said("1 segments split at vertices on them")) << output;
    EXPECT_EQ(Engine().restartCount, 0);
    EXPECT_EQ(Engine().segments.Count(), 2);

    Load({{0, 0, 1000, 0}}, {{500, 1e-9}, {400, 50}, {700, 50}});
    ComputeAndCheck(WithoutCleaning());
    EXPECT_TRUE(Said("warning in ComputeVD() - the seg 0 and the pnt ")) << output;
    EXPECT_TRUE(Said("warning in ComputeVD() - restart # 1 of VD computation!")) << output;
    EXPECT_EQ(Engine().restartCount, 1);
    EXPECT_EQ(Engine().segments.Count(), 2);
}

// Points strung along both sides of a segment: the conflict tree closes
// around one of them and the cycle is broken by a protected node.
TEST_F(SegmentRecovery, AConflictTreeThatClosesAroundAPointIsBroken)
{
    const std::vector<std::vector<Loose>> pointSets = {
        {{0.93360000044721358, 3.4667999991055729},
         {1.8028004472135954, 3.9013991055728092},
         {2.4510000000000001, 5.7669999999999995},
         {0.94644472135954993, 3.4731105572808998}},
    };
    Load({{2, 4, 0, 3}}, pointSets[0]);
    ComputeAndCheck(WithoutCleaning());
    EXPECT_TRUE(Said("segment 0: a cycle of its conflict tree is broken")) << output;
    EXPECT_EQ(Engine().restartCount, 0);

    Load({{4.3659999999999997, 3.1580000000000004, 8.4350000000000005, 6.0909999999999993}},
         {{0.21000000000000002, 9.6379999999999999},
          {5.5132801594422149, 3.9862105203646863},
          {5.4581195994152596, 3.9452172008112205}});
    ComputeAndCheck(WithoutCleaning());
    EXPECT_TRUE(Said("segment 0: a cycle of its conflict tree is broken")) << output;
}

// Two collinear segments that meet, and a third across from them: the
// shared end point keeps a cell of zero width between the two, so the node
// where the three meet comes twice, once on each side of that cell, each
// from two segments and the shared point, at equal distance from all three
// segments.
TEST_F(SegmentRecovery, TwoCollinearSegmentsAndAThirdMeetBesideTheSharedPoint)
{
    Load({{0, 0, 2, 0}, {2, 0, 4, 0}, {0, 2, 4, 2}});
    ComputeAndCheck();
    EXPECT_FALSE(Said("sampling")) << output;
    const vdEngineContext& engine = Engine();
    const int shared = PointAt(2, 0);
    ASSERT_GE(shared, 0);
    for (const int segment : {0, 1}) {
        SCOPED_TRACE(segment);
        const std::set<std::pair<SiteKind, int>> sites = {{SiteKind::Segment, segment}, {SiteKind::Segment, 2}, {SiteKind::Point, shared}};
        int found = -1;
        for (int n = 0; n < engine.nodes.Count(); ++n)
            if (engine.nodes[n].status != NodeStatus::Freed && engine.nodes[n].edge >= 0 && SitesAround(n) == sites)
                found = n;
        ASSERT_GE(found, 0);
        const VDNode& node = engine.nodes[found];
        EXPECT_NEAR(node.x / engine.scale + engine.shiftX, 2.0, 1e-9);
        EXPECT_NEAR(node.y / engine.scale + engine.shiftY, 1.0, 1e-9);
        EXPECT_NEAR(node.clearance / engine.scale, 1.0, 1e-9);
    }
}

// A chain whose second piece is doubled with its far end 1e-9 off: the
// exact node of the nearly coincident pieces fails, the site checks find no
// crossing yet, and the sampling search supplies the node. The near
// duplicate is cleaned up by the restarts that follow.
TEST_F(SegmentRecovery, AFailedNodeComputationFallsBackToSamplingEndToEnd)
{
    Load({{0, 2, 1, 9}, {1, 9, 2, 16}, {1, 9, 2, 16.000000001}});
    ComputeAndCheck(WithoutCleaning());
    EXPECT_TRUE(Said("comes from sampling!")) << output;
    EXPECT_EQ(Engine().segments.Count(), 2);
}

// End to end: two segments crossing in an X are split at the crossing and
// the computation restarts once.
TEST_F(SegmentRecovery, AnXCrossingIsSplitAndRestartedOnce)
{
    Load({{0, 0, 10, 10}, {0, 10, 10, 0}});
    ComputeAndCheck();
    EXPECT_EQ(Engine().restartCount, 1);
    EXPECT_TRUE(Said("warning in ComputeVD() - the seg 0 and the seg 1 intersect!")) << output;
    EXPECT_TRUE(Said("warning in ComputeVD() - restart # 1 of VD computation!")) << output;
    EXPECT_TRUE(Said("caused 1 restart(s)!")) << output;
    ASSERT_EQ(Engine().segments.Count(), 4);
    const int centre = PointAt(5, 5);
    ASSERT_GE(centre, 0);
    for (int s = 0; s < 4; ++s) {
        const SegmentSite& segment = Engine().segments[s];
        EXPECT_TRUE(segment.start == centre || segment.end == centre) << "segment " << s;
    }
}

// End to end with arcs kept as arcs: the preparation splits a 355-degree
// arc into four, and since arcs are not inserted into the diagram the
// computation then ends in an abort that leaves the engine usable.
TEST_F(SegmentRecovery, A355DegreeArcKeptAsAnArcIsSplitIntoFour)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    const double to = 355.0 * std::numbers::pi / 180.0;
    int previous = AddPoint(10, 0);
    AddChainedArc(previous, 10 * std::cos(to), 10 * std::sin(to), 0, 0, 1);
    vdComputeOptions options;
    options.approximateArcs = false;
    EXPECT_THROW(ComputeVoronoi(options), VoronoiAbortError);
    EXPECT_EQ(Engine().arcs.Count(), 4);
    EXPECT_TRUE(Said("arcs left for the arc phase")) << output;

    Load({{0, 0, 10, 0}});
    ComputeAndCheck();
}
