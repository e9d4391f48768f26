// The engine's record arrays take their memory from the thread's storage
// cache and no longer initialise it: a diagram built in blocks an earlier,
// larger diagram left behind must come out exactly as one built in fresh
// memory, and a small input must not cost large arrays.

#include "voronoi/engine/tests/DiagramChecker.h"

#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"
#include "voronoi/engine/vdStorageCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

using namespace vd::engine;

namespace {

// A star-shaped polygon with a hole and a few loose points: segment and
// point sites both, so that the segment phases and the edge data run too.
void LoadStarWithHole(int tips)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    auto ring = [](int corners, double outer, double inner, bool clockwise) {
        int first = -1;
        int previous = -1;
        for (int i = 0; i < 2 * corners; ++i) {
            const int k = clockwise ? 2 * corners - 1 - i : i;
            const double angle = 3.14159265358979 * k / corners;
            const double r = k % 2 == 0 ? outer : inner;
            if (first < 0) {
                first = AddPoint(r * std::cos(angle), r * std::sin(angle));
                previous = first;
            } else {
                AddChainedSegment(previous, r * std::cos(angle), r * std::sin(angle));
            }
        }
        AddClosingSegment(previous, first);
    };
    ring(tips, 10.0, 6.0, false);
    ring(tips, 3.0, 2.0, true);
    AddPoint(0.1, 4.5);
    AddPoint(-4.4, 0.2);
}

using NodeFields = std::tuple<double, double, double, int>;
using EdgeFields = std::tuple<int, int, int, int, int, int, int, int, int>;

struct Snapshot {
    std::vector<NodeFields> nodes;
    std::vector<EdgeFields> edges;
};

Snapshot ComputeStar(int tips)
{
    LoadStarWithHole(tips);
    ComputeVoronoi(vdComputeOptions{});
    const DiagramCheckResult check = CheckDiagram();
    EXPECT_TRUE(check.Ok()) << check.Summary();
    Snapshot s;
    const vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.nodes.Count(); ++i) {
        const VDNode& n = engine.nodes[i];
        s.nodes.emplace_back(n.x, n.y, n.clearance, static_cast<int>(n.status));
    }
    for (int i = 0; i < engine.edges.Count(); ++i) {
        const VDEdge& e = engine.edges[i];
        s.edges.emplace_back(e.startNode, e.endNode, e.leftSite, e.rightSite, e.startCcw, e.startCw, e.endCcw,
                             e.endCw, e.deleted);
    }
    return s;
}

TEST(EngineStorage, ADiagramInReusedMemoryEqualsOneInFreshMemory)
{
    ReleaseCachedStorage();
    const Snapshot fresh = ComputeStar(12);
    ASSERT_FALSE(fresh.nodes.empty());

    // A larger diagram fills the arrays' blocks with its own records; they
    // go back to the cache when its context is replaced.
    ComputeStar(400);
    ResetEngineContext();
    EXPECT_GT(CachedStorageBytes(), 0u);

    const Snapshot reused = ComputeStar(12);
    EXPECT_EQ(reused.nodes, fresh.nodes);
    EXPECT_EQ(reused.edges, fresh.edges);
    ResetEngineContext();
    ReleaseCachedStorage();
    EXPECT_EQ(CachedStorageBytes(), 0u);
}

TEST(EngineStorage, ASmallInputTakesArraysSizedToIt)
{
    ReleaseCachedStorage();
    ComputeStar(4);
    const vdEngineContext& engine = Engine();
    // Fixed growth steps gave every diagram tens of thousands of records.
    EXPECT_LT(engine.nodes.Capacity(), 1024);
    EXPECT_LT(engine.edges.Capacity(), 1024);
    EXPECT_LT(engine.points.Capacity(), 1024);
    EXPECT_LT(engine.segments.Capacity(), 1024);
    EXPECT_LT(engine.insertionOrder.Capacity(), 1024);
    EXPECT_LT(engine.sorting.references.Capacity(), 1024);
    ResetEngineContext();
    ReleaseCachedStorage();
}

TEST(EngineStorage, BlocksArePowersOfTwoAndTheCacheKeepsNoHugeBlock)
{
    ReleaseCachedStorage();
    const vdStorageBlock small = TakeStorage(1);
    EXPECT_EQ(small.bytes, kSmallestBlock);
    const vdStorageBlock odd = TakeStorage(kSmallestBlock + 1);
    EXPECT_EQ(odd.bytes, 2 * kSmallestBlock);
    ReturnStorage(small);
    ReturnStorage(odd);
    EXPECT_EQ(CachedStorageBytes(), 3 * kSmallestBlock);
    // The same size comes back from the cache.
    const vdStorageBlock again = TakeStorage(kSmallestBlock);
    EXPECT_EQ(again.memory, small.memory);
    ReturnStorage(again);

    const vdStorageBlock huge = TakeStorage(2 * kLargestCachedBlock);
    ReturnStorage(huge);
    EXPECT_EQ(CachedStorageBytes(), 3 * kSmallestBlock);
    ReleaseCachedStorage();
    EXPECT_EQ(CachedStorageBytes(), 0u);
}

} // namespace
