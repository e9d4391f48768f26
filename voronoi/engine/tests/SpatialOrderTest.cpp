// The spatial insertion order: the curve it follows, and an order that
// keeps neighbours together while every round stays a random sample.

#include "voronoi/engine/sites/vdInsertionOrder.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/sites/vdSpatialOrder.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vd::engine;

namespace {

// Every cell of the grid has its own place on the curve, and the cells of
// neighbouring places share a side: the curve never jumps.
TEST(SpatialOrder, TheCurveVisitsEveryCellOnceStepByStep)
{
    constexpr std::uint32_t side = 1u << kHilbertBits;
    std::vector<std::uint32_t> cellAt(side * side, ~0u);
    for (std::uint32_t x = 0; x < side; ++x)
        for (std::uint32_t y = 0; y < side; ++y) {
            const std::uint32_t key = HilbertKey(x, y);
            ASSERT_LT(key, side * side);
            ASSERT_EQ(cellAt[key], ~0u) << "two cells at " << key;
            cellAt[key] = x * side + y;
        }
    for (std::uint32_t k = 1; k < side * side; ++k) {
        const int dx = std::abs(static_cast<int>(cellAt[k] / side) - static_cast<int>(cellAt[k - 1] / side));
        const int dy = std::abs(static_cast<int>(cellAt[k] % side) - static_cast<int>(cellAt[k - 1] % side));
        ASSERT_EQ(dx + dy, 1) << "jump after " << k - 1;
    }
}

struct GridOrder {
    std::vector<int> sites;
    std::vector<double> x, y; // by site
};

// The points of a square grid in the order a point phase draws them.
GridOrder DrawGrid(int side)
{
    ResetEngineContext();
    ResetEngine();
    GridOrder grid;
    for (int i = 0; i < side * side; ++i)
        AddPoint(i % side, i / side);
    PointSite corner;
    Engine().points.Append(corner);
    Engine().points.Append(corner);
    SeedInsertionOrder(0);
    const int count = StartInsertionOrder(SiteKind::Point);
    for (int i = 0; i < count; ++i)
        grid.sites.push_back(NextInsertionSite());
    for (int p = 0; p < Engine().points.Count(); ++p) {
        grid.x.push_back(Engine().points[p].x);
        grid.y.push_back(Engine().points[p].y);
    }
    return grid;
}

TEST(SpatialOrder, ALargePhaseGoesFromNeighbourToNeighbourInRandomRounds)
{
    constexpr int side = 100;
    static_assert(side * side >= kSpatialOrderFrom);
    const GridOrder grid = DrawGrid(side);
    std::vector<int> sorted = grid.sites;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), static_cast<std::size_t>(side * side - 1));
    for (std::size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], static_cast<int>(i) + 3);
    EXPECT_EQ(grid.sites, DrawGrid(side).sites) << "the order is the same for every new computation";

    // The last round, half of the sites, steps about one cell at a time
    // (a random order would step half the grid).
    const std::size_t half = grid.sites.size() / 2;
    double steps = 0.0;
    for (std::size_t i = half + 1; i < grid.sites.size(); ++i) {
        const int a = grid.sites[i - 1], b = grid.sites[i];
        steps += std::hypot(grid.x[b] - grid.x[a], grid.y[b] - grid.y[a]);
    }
    EXPECT_LT(steps / static_cast<double>(grid.sites.size() - half - 1), 3.0);

    // The first round is a sample of the whole grid, not its corner.
    double minX = side, maxX = 0, minY = side, maxY = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        const int s = grid.sites[i];
        minX = std::min(minX, grid.x[s]);
        maxX = std::max(maxX, grid.x[s]);
        minY = std::min(minY, grid.y[s]);
        maxY = std::max(maxY, grid.y[s]);
    }
    EXPECT_GT(maxX - minX, 0.8 * side);
    EXPECT_GT(maxY - minY, 0.8 * side);
}

} // namespace
