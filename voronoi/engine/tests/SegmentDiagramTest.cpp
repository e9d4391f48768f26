#include "voronoi/engine/tests/DiagramChecker.h"

#include "tests/support/LetterOutlines.h"
#include "util/CRunTimeRandom.h"
#include "voronoi/engine/segments/vdBoundaryNodes.h"
#include "voronoi/engine/segments/vdSegmentPrefetch.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdCellWalk.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace vd::engine;

namespace {

struct XY {
    double x;
    double y;
};
using Polygon = std::vector<XY>;

struct Drawing {
    std::vector<Polygon> polygons; // closed
    std::vector<Polygon> chains;   // open
    std::vector<XY> points;        // loose
};

void Load(const Drawing& drawing)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    for (const Polygon& polygon : drawing.polygons) {
        const int first = AddPoint(polygon[0].x, polygon[0].y);
        int previous = first;
        for (std::size_t i = 1; i < polygon.size(); ++i)
            AddChainedSegment(previous, polygon[i].x, polygon[i].y);
        AddClosingSegment(previous, first);
    }
    for (const Polygon& chain : drawing.chains) {
        int previous = AddPoint(chain[0].x, chain[0].y);
        for (std::size_t i = 1; i < chain.size(); ++i)
            AddChainedSegment(previous, chain[i].x, chain[i].y);
    }
    for (const XY& p : drawing.points)
        AddPoint(p.x, p.y);
}

void ExpectValidDiagram(const Drawing& drawing)
{
    Load(drawing);
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult result = CheckDiagram();
    EXPECT_TRUE(result.Ok()) << result.Summary();
    for (int s = 0; s < Engine().segments.Count(); ++s)
        EXPECT_GE(Engine().segments[s].vdEdge, 0) << "segment " << s << " has no cell";
}

Drawing Closed(std::vector<Polygon> polygons) { return {std::move(polygons), {}, {}}; }

Polygon Square(double x, double y, double size, bool clockwise = false)
{
    Polygon p{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

Polygon Star(int tips, double outer, double inner)
{
    Polygon p;
    for (int i = 0; i < 2 * tips; ++i) {
        const double angle = std::numbers::pi * i / tips;
        const double r = i % 2 == 0 ? outer : inner;
        p.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return p;
}

// A long, almost straight closed chain: each vertex of the lower side lifted
// by a hair, so neighbouring segments are collinear within 1e-9.
Polygon NearlyCollinearChain()
{
    Polygon p;
    for (int i = 0; i <= 40; ++i)
        p.push_back({i * 0.5, (i % 2) * 1e-9});
    p.push_back({20.0, 3.0});
    p.push_back({0.0, 3.0});
    return p;
}

// A cubic Bezier flattened into chords of about 0.01, closed by a line.
Polygon FlattenedBezier()
{
    const XY c[4] = {{0, 0}, {10, 30}, {40, -20}, {50, 10}};
    Polygon p;
    const int n = 7000; // the curve is about 70 long
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        p.push_back({u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
                     u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y});
    }
    p.push_back({25, -30});
    return p;
}

Drawing LetterDrawing(char letter)
{
    Drawing drawing;
    for (const LetterContour& contour : LoadLetterOutline(letter).contours) {
        Polygon p;
        for (const LetterPoint& q : contour)
            p.push_back({q.x, q.y});
        drawing.polygons.push_back(p);
    }
    return drawing;
}

} // namespace

TEST(SegmentDiagram, ShapesGiveValidDiagrams)
{
    struct Case {
        const char* name;
        Drawing drawing;
    };
    const Case cases[] = {
        {"square", Closed({Square(0, 0, 10)})},
        {"clockwise square", Closed({Square(0, 0, 10, true)})},
        {"L", Closed({{{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 8}, {0, 8}}})},
        {"star", Closed({Star(5, 10, 4)})},
        {"square with a square island", Closed({Square(0, 0, 10), Square(3, 3, 4, true)})},
        {"open chain and loose points", {{}, {{{0, 0}, {3, 1}, {5, -1}, {9, 0}}}, {{4, 4}, {1, -3}}}},
        {"nearly collinear chain", Closed({NearlyCollinearChain()})},
        {"Bezier in 0.01 chords", Closed({FlattenedBezier()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValidDiagram(c.drawing);
    }
}

TEST(SegmentDiagram, LetterOutlinesGiveValidDiagrams)
{
    for (char letter : CommittedLetters()) {
        SCOPED_TRACE(letter);
        ExpectValidDiagram(LetterDrawing(letter));
    }
}

// The memory hints run through what earlier insertions taught them, which a
// later insertion or a restart may have made stale: sites out of range, and
// records freed or reused since, must cost nothing but a wasted hint. The
// diagram is kept byte for byte.
TEST(SegmentDiagram, MemoryHintsOnStaleOrBadSitesChangeNoRecord)
{
    Load(Closed({Star(5, 10, 4), Square(20, 0, 5)}));
    ComputeVoronoi(vdComputeOptions{});
    ASSERT_TRUE(CheckDiagram().Ok());
    vdEngineContext& engine = Engine();
    const std::vector<VDNode> nodes(engine.nodes.Data(), engine.nodes.Data() + engine.nodes.Count());
    const std::vector<VDEdge> edges(engine.edges.Data(), engine.edges.Data() + engine.edges.Count());
    // The knowledge of an earlier diagram: edges far beyond this one's, and
    // an edge of this one reached from a node it does not have.
    for (SegmentQueryHint& hint : engine.segmentInsertion.queryHints)
        hint = SegmentQueryHint{0, 1 << 20, -7, 1 << 24, 0, -5, 1 << 22};
    const int segments = engine.segments.Count();
    const int sequences[][kSegmentQueryLookahead] = {
        {0, 1, 2, 3}, {1, 2, 3, segments}, {2, 3, segments, -1}, {-1, 1 << 30, 0, 1}, {1, 0, 1, 0}};
    for (const auto& upcoming : sequences)
        for (int count = 0; count <= kSegmentQueryLookahead; ++count)
            PrefetchSegmentQueries(upcoming, count);
    // A point whose cell edge is gone: its stale reference leads nowhere.
    engine.points[engine.segments[1].start].vdEdge = engine.edges.Count() + 5;
    for (int round = 0; round < kSegmentQueryLookahead + 1; ++round) {
        const int upcoming[kSegmentQueryLookahead] = {1, 1, 1, 1};
        PrefetchSegmentQueries(upcoming, kSegmentQueryLookahead);
    }
    ASSERT_EQ(engine.nodes.Count(), static_cast<int>(nodes.size()));
    ASSERT_EQ(engine.edges.Count(), static_cast<int>(edges.size()));
    EXPECT_EQ(std::memcmp(engine.nodes.Data(), nodes.data(), nodes.size() * sizeof(VDNode)), 0);
    EXPECT_EQ(std::memcmp(engine.edges.Data(), edges.data(), edges.size() * sizeof(VDEdge)), 0);
}

TEST(SegmentDiagram, CircleKeptAsAnArcBecomesAValidPolylineDiagram)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    int previous = AddPoint(10, 0);
    const int first = previous;
    AddChainedArc(previous, -10, 0, 0, 0, 1);
    AddClosingArc(previous, first, 0, 0, 1);
    // The edges between pieces of one arc stay, so that every piece keeps a
    // cell of its own for the checker.
    vdComputeOptions options;
    options.mergeArcPieces = false;
    ComputeVoronoi(options);
    const DiagramCheckResult result = CheckDiagram();
    EXPECT_TRUE(result.Ok()) << result.Summary();
    EXPECT_GT(Engine().segments.Count(), 100);
}

// Configurations that the plain insertion cannot handle: each goes through a
// repair of the conflict tree and must still end in a valid diagram.
TEST(SegmentDiagram, RepairsOfTheConflictTreeKeepTheDiagramValid)
{
    struct Case {
        const char* name;
        Drawing drawing;
    };
    const Case cases[] = {
        // A point beside the middle of a segment: its whole cell lies in the
        // tree and must be protected.
        {"point 1e-9 from a segment's middle", {{}, {{{0, 0}, {10, 0}}}, {{5, 1e-9}}}},
        {"point 1e-6 from a segment's middle", {{}, {{{0, 0}, {10, 0}}}, {{5, -1e-6}}}},
        // The tree of the long segment closes around the point between the
        // two short ones.
        {"tree closing around a point", {{}, {{{0, 0}, {10, 0}}, {{4, 1}, {5, 0.5}}, {{5, 0.5}, {6, 1}}}, {}}},
        // Two collinear segments and a third across their gap.
        {"two collinear segments plus a third",
         {{}, {{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}, {{5, -3}, {5, -0.5}}}, {}}},
        {"collinear chain", {{}, {{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}}, {{3, 1}, {5, -1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValidDiagram(c.drawing);
    }
}

// Crossing and duplicated segments are repaired by restarts; whatever the
// input, the computation ends in a valid diagram or a clean abort.
TEST(SegmentDiagram, RandomSegmentSetsEndValidOrAbortCleanly)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        CRunTimeRandom random(seed);
        Drawing drawing;
        const int count = 5 + static_cast<int>(seed % 20);
        auto coordinate = [&] { return static_cast<double>(random.Next() % 64); };
        for (int i = 0; i < count; ++i) {
            Polygon segment{{coordinate(), coordinate()}, {coordinate(), coordinate()}};
            drawing.chains.push_back(segment);
            if (i % 7 == 3)
                drawing.chains.push_back(segment); // a duplicate
        }
        Load(drawing);
        try {
            ComputeVoronoi(vdComputeOptions{});
        } catch (const VoronoiAbortError&) {
            // A clean abort leaves the engine ready for the next computation.
            continue;
        }
        const DiagramCheckResult result = CheckDiagram();
        EXPECT_TRUE(result.Ok()) << result.Summary();
    }
}

// A ring whose links no longer lead back to the start must end the
// computation, not keep a walk around the cell going for ever.
TEST(SegmentDiagram, ABrokenCellRingEndsInAnAbortInsteadOfAHang)
{
    Load(Closed({Square(0, 0, 10)}));
    ComputeVoronoi(vdComputeOptions{});
    vdEngineContext& engine = Engine();
    const int segment = 0;
    const VDEdge& first = engine.edges[engine.segments[segment].vdEdge];
    const int node = first.rightSite == segment && first.rightKind == SiteKind::Segment ? first.endNode : first.startNode;
    const int second = NextCcw(engine.segments[segment].vdEdge, node);
    // The second edge now turns back onto itself at its far node.
    SetNextCcw(second, OtherNode(second, node), second);
    EXPECT_THROW(WalkCell(segment, SiteKind::Segment, [](int, int) { return true; }), VoronoiAbortError);
    EXPECT_THROW(AddSegmentEndNodes(), VoronoiAbortError);
}

// The checker must see a segment inside a node's circle even when the
// diagram itself is sound: here a diagonal the diagram was never told of.
TEST(DiagramChecker, FindsASegmentInsideACircle)
{
    Load(Closed({Square(0, 0, 10)}));
    ComputeVoronoi(vdComputeOptions{});
    ASSERT_TRUE(CheckDiagram().Ok());
    const SegmentSite side = Engine().segments[0];
    const SegmentSite across = Engine().segments[2];
    AddSegment(side.start, across.start);
    const DiagramCheckResult result = CheckDiagram();
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Summary().find("reaches a segment"), std::string::npos) << result.Summary();
}

// Larger random sets with crossings, exact and near duplicates (end points
// 1e-12 apart) and collinear overlapping pieces, and a lattice with more
// crossings than the restart limit allows to repair one at a time. After an
// abort the next computation on a fresh input must work.
TEST(SegmentDiagram, StressedRandomSegmentSetsEndValidOrAbortCleanly)
{
    auto computeAndCheck = [](const Drawing& drawing, const std::string& name) {
        Load(drawing);
        try {
            ComputeVoronoi(vdComputeOptions{});
        } catch (const VoronoiAbortError&) {
            Load(Closed({Square(0, 0, 10)}));
            ComputeVoronoi(vdComputeOptions{});
            EXPECT_TRUE(CheckDiagram().Ok()) << "after the abort of " << name;
            return;
        }
        const DiagramCheckResult result = CheckDiagram();
        EXPECT_TRUE(result.Ok()) << name << ": " << result.Summary();
    };

    for (unsigned seed = 1; seed <= 200; ++seed) {
        CRunTimeRandom random(seed);
        Drawing drawing;
        const int count = 5 + static_cast<int>(random.Next() % 12);
        auto coordinate = [&] { return static_cast<double>(random.Next() % 1000) / 10.0; };
        for (int i = 0; i < count; ++i) {
            Polygon segment{{coordinate(), coordinate()}, {coordinate(), coordinate()}};
            drawing.chains.push_back(segment);
            switch (random.Next() % 10) {
            case 0:
                drawing.chains.push_back(segment);
                break;
            case 1:
                drawing.chains.push_back({{segment[0].x + 1e-12, segment[0].y}, {segment[1].x, segment[1].y - 1e-12}});
                break;
            case 2: { // a collinear piece overlapping the segment's second half
                const XY mid{(segment[0].x + segment[1].x) / 2, (segment[0].y + segment[1].y) / 2};
                drawing.chains.push_back({mid, {2 * segment[1].x - mid.x, 2 * segment[1].y - mid.y}});
                break;
            }
            default:
                break;
            }
        }
        computeAndCheck(drawing, "seed " + std::to_string(seed));
    }

    Drawing lattice;
    for (int i = 0; i < 16; ++i) {
        lattice.chains.push_back({{0.5 + i, 0}, {0.5 + i, 16}});
        lattice.chains.push_back({{0, 0.25 + i}, {16, 0.75 + i}});
    }
    computeAndCheck(lattice, "the lattice");
}

// Two crossing segments and a point a hair from the first: the run that
// finds the point splits the first segment there and restarts, and in the
// next run no insertion step meets the crossing; only the check at the end
// of the segment phase finds it.
TEST(SegmentDiagram, CrossingLeftAfterAPointSplit)
{
    ExpectValidDiagram({{}, {{{8, 5}, {4, 4}}, {{9, 9}, {3, 1}}}, {{4.4200000000242534, 4.1049999999029865}}});
}
