// The height grid: tiles, cells, the cached range, the stamping primitive
// and the ray walk.

#include "geometry/rlfRelief.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

TEST(Relief, TilesCoverTheGridWithOneSpare)
{
    const rlfRelief r32(32, 32, 0, 0);
    EXPECT_EQ(r32.GetTilesX(), 3);
    EXPECT_EQ(r32.GetTilesY(), 3);
    EXPECT_EQ(r32.GetWidth(), 32.0f);  // a size of 0 becomes the cell count
    const rlfRelief r20(20, 10, 40, 5);
    EXPECT_EQ(r20.GetTilesX(), 2);
    EXPECT_EQ(r20.GetTilesY(), 1);
    EXPECT_EQ(r20.GetCellX(), 2.0f);
    EXPECT_EQ(r20.GetCellY(), 0.5f);
    EXPECT_TRUE(rlfRelief::IsNoData(r20.GetHeight(19, 9)));
}

TEST(Relief, ImpossibleSizesGiveNoTiles)
{
    EXPECT_FALSE(rlfRelief(0, 10, 1, 1).HasTiles());
    EXPECT_FALSE(rlfRelief(-5, 10, 1, 1).HasTiles());
    EXPECT_FALSE(rlfRelief(1 << 20, 1 << 20, 1, 1).HasTiles());
}

TEST(Relief, WritingTheUniformValueAllocatesNothing)
{
    rlfRelief relief(20, 20, 0, 0);
    relief.Fill(3.0f, true);
    relief.SetCell(5, 5, 3.0f);
    EXPECT_TRUE(relief.IsTileUniform(5, 5));
    relief.SetCell(5, 5, 2.0f);
    EXPECT_FALSE(relief.IsTileUniform(5, 5));
    EXPECT_EQ(relief.GetHeight(5, 5), 2.0f);
    EXPECT_EQ(relief.GetHeight(6, 5), 3.0f);
    EXPECT_TRUE(relief.IsTileUniform(17, 5));
}

TEST(Relief, RangeIsCachedAndItsMinimumIsAtMostZero)
{
    rlfRelief relief(20, 20, 0, 0);
    float lo = 1, hi = 1;
    EXPECT_FALSE(relief.GetZRange(lo, hi));
    EXPECT_TRUE(rlfRelief::IsNoData(relief.GetCachedMinZ()));

    relief.SetCell(0, 0, 2.0f);
    relief.SetCell(19, 19, 5.0f);
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 5.0f);
    // SetCell leaves the cache alone; LowerCell invalidates it.
    relief.SetCell(3, 3, 9.0f);
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    EXPECT_EQ(hi, 5.0f);
    EXPECT_TRUE(relief.LowerCell(3, 3, 7.0f));
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    EXPECT_EQ(hi, 7.0f);
}

TEST(Relief, LowerCellOnlyLowersCellsWithData)
{
    rlfRelief relief(16, 16, 0, 0);
    EXPECT_FALSE(relief.LowerCell(1, 1, -1.0f));
    relief.Fill(0.0f, true);
    EXPECT_TRUE(relief.LowerCell(1, 1, -1.0f));
    EXPECT_FALSE(relief.LowerCell(1, 1, -0.5f));
    EXPECT_EQ(relief.GetHeight(1, 1), -1.0f);
    EXPECT_TRUE(relief.LowerCell(1, 1, -1.0f));
}

TEST(Relief, ScaleAndUnitsKeepNoData)
{
    rlfRelief relief(16, 16, 16, 16);
    relief.Fill(1.0f, true);
    relief.SetCell(0, 0, kNoHeight);
    relief.SetOrigin(1.0, 2.0, -1.0);
    relief.ConvertUnits(true);
    EXPECT_FLOAT_EQ(relief.GetHeight(1, 1), 25.4f);
    EXPECT_TRUE(rlfRelief::IsNoData(relief.GetHeight(0, 0)));
    EXPECT_FLOAT_EQ(relief.GetWidth(), 16 * 25.4f);
    EXPECT_FLOAT_EQ(relief.GetOriginY(), 50.8f);
    EXPECT_FLOAT_EQ(relief.GetCellX(), 25.4f);
}

TEST(Relief, CloneCopiesFrameAndOptionallyHeights)
{
    rlfRelief relief(20, 20, 10, 10);
    relief.SetOrigin(5, 6, 7);
    relief.Fill(0, true);
    relief.SetCell(4, 4, -2);
    auto empty = relief.Clone(false);
    auto full = relief.Clone(true);
    ASSERT_TRUE(empty && full);
    EXPECT_EQ(empty->GetOriginX(), 5.0f);
    EXPECT_TRUE(rlfRelief::IsNoData(empty->GetHeight(4, 4)));
    EXPECT_EQ(full->GetHeight(4, 4), -2.0f);
    EXPECT_EQ(full->GetHeight(5, 4), 0.0f);
}

TEST(Relief, CellWalkFindsTheFirstCellReachingTheRay)
{
    rlfRelief relief(20, 20, 20, 20);
    relief.Fill(0.0f, true);
    relief.SetCell(10, 5, 3.0f);
    relief.SetCell(15, 5, 8.0f);
    int hx = -1, hy = -1;
    float rayHeight = 0;
    // A level ray at height 2 along row 5 from x 0 to 19 meets the cell of
    // height 3 first.
    EXPECT_EQ(relief.CellWalk(0, 5, 2.0f, 19, 5, 2.0f, hx, hy, &rayHeight), 3.0f);
    EXPECT_EQ(hx, 10);
    EXPECT_EQ(hy, 5);
    EXPECT_EQ(rayHeight, 2.0f);
    // Above every cell: no hit.
    EXPECT_TRUE(rlfRelief::IsNoData(relief.CellWalk(0, 5, 9.0f, 19, 5, 9.0f, hx, hy, nullptr)));
    // A diagonal ray that starts outside the grid still walks into it.
    EXPECT_EQ(relief.CellWalk(-5, 0, -1.0f, 19, 12, -1.0f, hx, hy, nullptr), 0.0f);
    EXPECT_EQ(hx, 0);
}

// Every step of a Bresenham line from one cell to the other, inside the
// grid or not: the cells the walk must look at, in its order.
using Cell = std::pair<long long, long long>;

std::vector<Cell> LineCells(long long x0, long long y0, long long x1, long long y1)
{
    const long long l = std::llabs(x1 - x0);
    const long long m = std::llabs(y1 - y0);
    const bool steep = l < m;
    const long long sx = x1 >= x0 ? 1 : -1;
    const long long sy = y1 >= y0 ? 1 : -1;
    long long error = steep ? 2 * l - m : 2 * m - l;
    std::vector<Cell> cells;
    for (long long x = x0, y = y0, i = 0; i <= std::max(l, m); ++i) {
        cells.emplace_back(x, y);
        if (error > 0) {
            (steep ? x : y) += steep ? sx : sy;
            error -= 2 * (steep ? m : l);
        }
        (steep ? y : x) += steep ? sy : sx;
        error += 2 * (steep ? l : m);
    }
    return cells;
}

// A walk from far outside the grid starts where its line enters the grid
// rather than stepping through every cell before it: it must meet the cell
// the whole line meets first.
TEST(Relief, CellWalkFromFarOutsideMeetsTheFirstCellOfItsLine)
{
    rlfRelief relief(7, 5, 7, 5);
    relief.Fill(0.0f, true);
    relief.SetCell(2, 1, 1.0f);
    relief.SetCell(4, 3, 1.0f);
    relief.SetCell(6, 0, 1.0f);
    relief.SetCell(0, 4, 1.0f);
    relief.SetCell(3, 2, 1.0f);
    // A level ray at 0.5 meets only the raised cells.
    const auto firstRaised = [&](long long x0, long long y0, long long x1, long long y1) {
        for (const auto& [x, y] : LineCells(x0, y0, x1, y1))
            if (x >= 0 && y >= 0 && x < 7 && y < 5 && relief.GetHeight(int(x), int(y)) >= 0.5f)
                return Cell{x, y};
        return Cell{-1, -1};
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed](int span) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 8) % (2 * span + 1) - span;
    };
    int hits = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        // Lines about a point of the grid, their ends up to 400 cells away.
        const int px = 3 + next(3), py = 2 + next(2);
        const int x0 = px + next(400), y0 = py + next(400);
        const int x1 = 2 * px - x0 + next(2), y1 = 2 * py - y0 + next(2);
        int hx = -1, hy = -1;
        const float h = relief.CellWalk(x0, y0, 0.5f, x1, y1, 0.5f, hx, hy, nullptr);
        const auto expected = firstRaised(x0, y0, x1, y1);
        if (expected.first < 0) {
            EXPECT_TRUE(rlfRelief::IsNoData(h)) << x0 << " " << y0 << " " << x1 << " " << y1;
            continue;
        }
        ++hits;
        EXPECT_EQ(h, 1.0f);
        EXPECT_EQ(Cell(hx, hy), expected) << x0 << " " << y0 << " " << x1 << " " << y1;
    }
    EXPECT_GT(hits, 500);
    // Ends a billion cells away on either side: the walk crosses the grid
    // along row 2 and meets the cell (3, 2) without a billion steps.
    int hx = -1, hy = -1;
    EXPECT_EQ(relief.CellWalk(-(1 << 30), 2, 0.5f, 1 << 30, 2, 0.5f, hx, hy, nullptr), 1.0f);
    EXPECT_EQ(hx, 3);
    EXPECT_EQ(hy, 2);
    // Lines millions of cells long, through the grid at a slant.
    for (const auto& [x0, y0, x1, y1] : {std::array{-5000000, -2999998, 5000006, 3000002},
                                         std::array{4000005, 5000004, -3999995, -4999996}}) {
        const auto expected = firstRaised(x0, y0, x1, y1);
        ASSERT_GE(expected.first, 0);
        EXPECT_EQ(relief.CellWalk(x0, y0, 0.5f, x1, y1, 0.5f, hx, hy, nullptr), 1.0f);
        EXPECT_EQ(Cell(hx, hy), expected);
    }
}

TEST(Relief, CellWalkOfASingleCell)
{
    rlfRelief relief(4, 4, 4, 4);
    relief.Fill(0.0f, true);
    int hx = -1, hy = -1;
    // The range is unset, so no ray height is above it: the cell is the hit.
    EXPECT_EQ(relief.CellWalk(1, 1, 5.0f, 1, 1, 5.5f, hx, hy, nullptr), 0.0f);
    float lo, hi;
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    // A short vertical ray above the surface misses.
    EXPECT_TRUE(rlfRelief::IsNoData(relief.CellWalk(1, 1, 5.0f, 1, 1, 5.5f, hx, hy, nullptr)));
    EXPECT_TRUE(rlfRelief::IsNoData(relief.CellWalk(9, 9, 0.0f, 9, 9, 0.0f, hx, hy, nullptr)));
}

TEST(Relief, NormalFollowsTheSlopeOfTheNeighbours)
{
    // Rising by 0.5 per cell in x, level in y.
    rlfRelief relief(8, 8, 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            relief.SetCell(x, y, 0.5f * static_cast<float>(x));
    }
    geVector3 n;
    ASSERT_TRUE(relief.ComputeNormal(3, 3, n, false));
    // (2, 0, 1) x (0, 1, 0)
    EXPECT_EQ(n, geVector3(-1, 0, 2));
    ASSERT_TRUE(relief.ComputeNormal(3, 3, n, true));
    EXPECT_DOUBLE_EQ(n.x, -1 / std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(n.y, 0.0);
    EXPECT_DOUBLE_EQ(n.z, 2 / std::sqrt(5.0));
    // Border cells have no neighbour on one side: every border refuses,
    // the cells next to it do not.
    for (auto [x, y] : {std::pair{0, 3}, {7, 3}, {3, 0}, {3, 7}, {0, 0}, {7, 7}, {7, 0}})
        EXPECT_FALSE(relief.ComputeNormal(x, y, n, true)) << x << ", " << y;
    for (auto [x, y] : {std::pair{1, 3}, {6, 3}, {3, 1}, {3, 6}, {6, 6}})
        EXPECT_TRUE(relief.ComputeNormal(x, y, n, true)) << x << ", " << y;
    relief.SetCell(4, 4, kNoHeight);
    EXPECT_FALSE(relief.ComputeNormal(4, 4, n, true));
    // Cells of no size under a slope both ways give no direction rather
    // than a normal of NaNs.
    relief.SetCell(3, 4, 9.0f);
    relief.SetRealSize(0, 0);
    EXPECT_TRUE(relief.ComputeNormal(3, 3, n, false));
    EXPECT_EQ(n, geVector3(0, 0, 0));
    EXPECT_FALSE(relief.ComputeNormal(3, 3, n, true));
}

TEST(Relief, NormalBesideAHole)
{
    rlfRelief relief(8, 8, 8, 8);
    relief.Fill(2.0f, true);
    relief.SetCell(4, 3, kNoHeight);
    relief.SetCell(2, 3, 1.0f);
    geVector3 n;
    // Range unset: the hole takes the centre height over one cell.
    ASSERT_TRUE(relief.ComputeNormal(3, 3, n, false));
    EXPECT_EQ(n, geVector3(-1, 0, 1));  // (1, 0, 1) x (0, 1, 0)
    // Range set: the hole takes the lowest height, 0.
    float lo = 0, hi = 0;
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    ASSERT_TRUE(relief.ComputeNormal(3, 3, n, false));
    EXPECT_EQ(n, geVector3(1, 0, 2));  // (2, 0, -1) x (0, 1, 0)
}

} // namespace
