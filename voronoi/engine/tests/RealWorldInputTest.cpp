// Diagrams of real-world input: the committed letter outlines as a line of
// text, perturbed as imported drawings are: a twin of every vertex a short
// way along its edge, every outline drawn twice (exactly, nearly, or with
// other vertices), overlapping pieces. Every diagram must pass the checker,
// or the computation must end at once with the data error.

#include "voronoi/engine/tests/DiagramChecker.h"

#include "tests/support/LetterOutlines.h"
#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagramAudit.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vd::engine;

namespace {

struct XY {
    double x;
    double y;
};
using Polygon = std::vector<XY>;

// Font units to millimetres: letters about 15 mm tall.
constexpr double kMmPerUnit = 0.01;
constexpr double kAdvance = 1800 * kMmPerUnit;

// The committed letters side by side.
std::vector<Polygon> Text()
{
    std::vector<Polygon> text;
    int position = 0;
    for (char letter : CommittedLetters()) {
        for (const LetterContour& contour : LoadLetterOutline(letter).contours) {
            Polygon p;
            for (const LetterPoint& q : contour)
                p.push_back({q.x * kMmPerUnit + position * kAdvance, q.y * kMmPerUnit});
            text.push_back(std::move(p));
        }
        ++position;
    }
    return text;
}

// Every vertex gets a twin `gap` along the edge that leaves it.
std::vector<Polygon> WithTwins(const std::vector<Polygon>& text, double gap)
{
    std::vector<Polygon> out;
    for (const Polygon& p : text) {
        Polygon q;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const XY& a = p[i];
            const XY& b = p[(i + 1) % p.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            q.push_back(a);
            q.push_back({a.x + gap * (b.x - a.x) / length, a.y + gap * (b.y - a.y) / length});
        }
        out.push_back(std::move(q));
    }
    return out;
}

// The text and a second copy of it, the copy made by `copy`.
template <typename Copy>
std::vector<Polygon> Doubled(const std::vector<Polygon>& text, Copy copy)
{
    std::vector<Polygon> out = text;
    for (const Polygon& p : copy(text))
        out.push_back(p);
    return out;
}

struct Outcome {
    bool aborted = false;
    int restarts = 0;
    DiagramCheckResult check;
    std::string output;
};

Outcome Compute(const std::vector<Polygon>& polygons, bool cleanInput = true)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    for (const Polygon& polygon : polygons) {
        const int first = AddPoint(polygon[0].x, polygon[0].y);
        int previous = first;
        for (std::size_t i = 1; i < polygon.size(); ++i)
            AddChainedSegment(previous, polygon[i].x, polygon[i].y);
        AddClosingSegment(previous, first);
    }
    Outcome outcome;
    SetVoronoiDiagnosticSink([&](vdStream, const std::string& text) { outcome.output += text; });
    vdComputeOptions options;
    options.cleanInput = cleanInput;
    try {
        ComputeVoronoi(options);
    } catch (const VoronoiAbortError&) {
        outcome.aborted = true;
    }
    SetVoronoiDiagnosticSink({});
    outcome.restarts = Engine().restartCount;
    if (!outcome.aborted)
        outcome.check = CheckDiagram();
    return outcome;
}

} // namespace

// Gaps below the input tolerance merge in the one cleaning pass; above it
// the twins are ordinary vertices. Before, 1e-8 to 1e-7 mm cost one restart
// per twin up to the restart limit, 1e-6 mm gave broken empty circles
// without an error, and 1e-5 mm nodes off their sites.
TEST(RealWorldInput, TwinVerticesAtAnyGapGiveAValidDiagramWithoutARestart)
{
    const std::vector<Polygon> text = Text();
    for (double gap : {1e-11, 1e-10, 1e-9, 1e-8, 3e-8, 1e-7, 1e-6, 1e-5, 3e-5, 1e-4, 1e-3}) {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        const Outcome outcome = Compute(WithTwins(text, gap));
        EXPECT_FALSE(outcome.aborted) << outcome.output;
        EXPECT_EQ(outcome.restarts, 0);
        EXPECT_TRUE(outcome.check.Ok()) << outcome.check.Summary();
    }
}

// An outline drawn twice has no inside to offset. Whether the copy is
// exact, a hair off or carries other vertices along the same edges, the
// cleaning makes the two coincide and the computation ends at once.
TEST(RealWorldInput, DoubledOutlinesEndAtOnceWithTheDataError)
{
    const std::vector<Polygon> text = Text();
    const auto exact = [](const std::vector<Polygon>& t) { return t; };
    const auto nearly = [](const std::vector<Polygon>& t) {
        std::vector<Polygon> copy = t;
        for (Polygon& p : copy)
            for (XY& q : p)
                q.x += 1e-7;
        return copy;
    };
    const auto withTwins = [](const std::vector<Polygon>& t) { return WithTwins(t, 1e-3); };
    const auto reversed = [](const std::vector<Polygon>& t) {
        std::vector<Polygon> copy = t;
        for (Polygon& p : copy)
            std::reverse(p.begin(), p.end());
        return copy;
    };
    struct Case {
        const char* name;
        std::vector<Polygon> input;
    };
    const Case cases[] = {
        {"exact copy", Doubled(text, exact)},
        {"copy 1e-7 mm off", Doubled(text, nearly)},
        {"copy with more vertices", Doubled(text, withTwins)},
        {"copy reversed", Doubled(text, reversed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Compute(c.input);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_EQ(outcome.restarts, 0);
        EXPECT_NE(outcome.output.find("duplicate or overlapping segments"), std::string::npos) << outcome.output;
    }
}

// Overlapping collinear pieces of two outlines are duplicates too once the
// cleaning has split them at each other's ends; touching without overlap
// is not.
TEST(RealWorldInput, OutlinesThatShareAPieceOfAnEdgeEndAtOnce)
{
    const Polygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon overlapping{{10, 2}, {20, 2}, {20, 8}, {10, 8}};
    const Outcome shared = Compute({square, overlapping});
    EXPECT_TRUE(shared.aborted);
    EXPECT_EQ(shared.restarts, 0);

    const Polygon apart{{10.001, 2}, {20, 2}, {20, 8}, {10.001, 8}};
    const Outcome separate = Compute({square, apart});
    EXPECT_FALSE(separate.aborted) << separate.output;
    EXPECT_TRUE(separate.check.Ok()) << separate.check.Summary();
}

// Without the cleaning, twins a little above the old coincidence tolerance
// reach the insertion and can leave a broken diagram; the audit must refuse
// every one the checker would refuse, so that no broken diagram is
// reported as a success.
TEST(RealWorldInput, WithoutTheCleaningNoBrokenDiagramIsReportedAsASuccess)
{
    const std::vector<Polygon> text = Text();
    int refused = 0;
    for (double gap : {1e-6, 3e-6, 1e-5, 3e-5}) {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        const Outcome outcome = Compute(WithTwins(text, gap), false);
        refused += outcome.output.find("fails its audit") != std::string::npos ? 1 : 0;
        if (!outcome.aborted) {
            EXPECT_TRUE(outcome.check.Ok()) << outcome.check.Summary();
        }
    }
    // The sweep does meet broken diagrams: the audit is what stops them.
    EXPECT_GT(refused, 0);
}

// The audit runs on diagrams whose input comes near the engine's
// resolution: twins merged by the cleaning, or kept apart but within ten
// input tolerances (1e-3 mm is 7.8e-6 of this text's engine frame); the
// clean text's diagram is not audited.
TEST(DiagramAudit, RunsWhereTheInputComesNearTheResolution)
{
    const std::vector<Polygon> text = Text();
    struct Case {
        const char* name;
        std::vector<Polygon> input;
        bool audited;
    };
    const Case cases[] = {
        {"clean", text, false},
        {"twins 1e-8 mm apart", WithTwins(text, 1e-8), true},
        {"twins 1e-3 mm apart", WithTwins(text, 1e-3), true},
        {"twins 0.1 mm apart", WithTwins(text, 0.1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Compute(c.input);
        ASSERT_FALSE(outcome.aborted);
        EXPECT_EQ(Engine().phases.fineInput, c.audited);
    }
}

// Around the points the cleaning marked, the audit reads the nodes of their
// cells: a node there moved off its place is found.
TEST(DiagramAudit, AroundFinePointsFindsAMovedNodeOnTheirCells)
{
    ASSERT_FALSE(Compute(WithTwins(Text(), 1e-3)).aborted);
    ASSERT_TRUE(AuditAroundFinePoints().Sound());
    vdEngineContext& engine = Engine();
    int fine = 2;
    while (!engine.points[fine].fine || engine.points[fine].vdEdge < 0)
        ++fine;
    const VDEdge& edge = engine.edges[engine.points[fine].vdEdge];
    const int node = engine.nodes[edge.startNode].clearance > 0 ? edge.startNode : edge.endNode;
    engine.nodes[node].y += 1e-4;
    EXPECT_FALSE(AuditAroundFinePoints().Sound());
}

// The audit finds what the checker finds in a sound diagram made unsound.
TEST(DiagramAudit, FindsAMovedNodeABrokenRingAndASiteInsideACircle)
{
    ASSERT_FALSE(Compute(Text()).aborted);
    ASSERT_TRUE(AuditDiagram().Sound());
    vdEngineContext& engine = Engine();

    // A node off its place is no longer at its clearance from its sites.
    const int edge = engine.segments[0].vdEdge;
    const int node = engine.nodes[engine.edges[edge].startNode].clearance > 0 ? engine.edges[edge].startNode
                                                                               : engine.edges[edge].endNode;
    engine.nodes[node].x += 1e-4;
    EXPECT_FALSE(AuditDiagram().Sound());
    engine.nodes[node].x -= 1e-4;
    ASSERT_TRUE(AuditDiagram().Sound());

    // A clearance that grew: the node's circle swallows its neighbours'
    // sites.
    const double clearance = engine.nodes[node].clearance;
    engine.nodes[node].clearance = 10 * clearance;
    EXPECT_FALSE(AuditDiagram().Sound());
    engine.nodes[node].clearance = clearance;

    // A ring link pointing elsewhere, at a node of three edges or more.
    int branching = 0;
    while (engine.edges[branching].deleted || engine.edges[branching].startCcw == engine.edges[branching].startCw ||
           engine.edges[branching].startCcw < 0)
        ++branching;
    VDEdge& e = engine.edges[branching];
    std::swap(e.startCcw, e.startCw);
    const vdAuditResult broken = AuditDiagram();
    EXPECT_FALSE(broken.Sound());
    EXPECT_NE(broken.first.find("ring"), std::string::npos) << broken.first;
}

// A polyline whose vertices are strung closer together than the input
// tolerance merges them in clusters no wider than the tolerance, not all
// into one: a densely sampled curve keeps its shape.
TEST(InputCleaning, VerticesStrungCloserThanTheToleranceMergeInPairsNotIntoOne)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    AddPoint(0, 0);
    AddPoint(1, 1);
    int previous = AddPoint(0.5, 0.5);
    for (int i = 1; i < 100; ++i)
        AddChainedSegment(previous, 0.5 + i * 0.6e-6, 0.5 + i * 0.6e-7);
    ComputeVoronoi(vdComputeOptions{});
    EXPECT_EQ(Engine().restartCount, 0);
    EXPECT_EQ(Engine().points.Count() - 4, 2 + 50);
    EXPECT_EQ(Engine().segments.Count(), 49);
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
}
