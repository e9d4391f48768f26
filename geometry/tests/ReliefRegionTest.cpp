// Waste removal and background replacement by flood fill.

#include "geometry/rlfByteGrid.h"
#include "geometry/rlfRelief.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 20 x 20 sheet at height 0 with a square groove cut down to -1 around
// the cells [from, to] x [from, to].
std::unique_ptr<rlfRelief> SheetWithCutPiece(int from, int to)
{
    auto relief = std::make_unique<rlfRelief>(20, 20, 0, 0);
    rlfRelief& sheet = *relief;
    sheet.Fill(0.0f, true);
    for (int i = from - 1; i <= to + 1; ++i) {
        sheet.SetCell(i, from - 1, -1.0f);
        sheet.SetCell(i, to + 1, -1.0f);
        sheet.SetCell(from - 1, i, -1.0f);
        sheet.SetCell(to + 1, i, -1.0f);
    }
    return relief;
}

TEST(ReliefRegions, WasteAroundACutPieceIsRemoved)
{
    auto cut = SheetWithCutPiece(5, 9);  // 25 cells cut free
    rlfRelief& sheet = *cut;
    ASSERT_TRUE(sheet.KeepEnclosedRegions(-0.5f, kNoHeight));
    EXPECT_EQ(sheet.GetHeight(7, 7), 0.0f);
    EXPECT_TRUE(rlfRelief::IsNoData(sheet.GetHeight(0, 0)));
    EXPECT_TRUE(rlfRelief::IsNoData(sheet.GetHeight(4, 4)));  // the groove itself
    EXPECT_TRUE(rlfRelief::IsNoData(sheet.GetHeight(19, 12)));
}

TEST(ReliefRegions, TooSmallAPieceChangesNothing)
{
    auto cut = SheetWithCutPiece(5, 7);  // 9 cells
    rlfRelief& sheet = *cut;
    EXPECT_FALSE(sheet.KeepEnclosedRegions(-0.5f, kNoHeight));
    EXPECT_EQ(sheet.GetHeight(0, 0), 0.0f);

    rlfRelief uncut(20, 20, 0, 0);
    uncut.Fill(0.0f, true);
    EXPECT_FALSE(uncut.KeepEnclosedRegions(-0.5f, kNoHeight));
}

TEST(ReliefRegions, BorderBackgroundBecomesTheValue)
{
    rlfRelief relief(10, 10, 0, 0);
    relief.Fill(1.0f, true);
    // A raised ring whose inside sits at the background level.
    for (int i = 2; i <= 7; ++i) {
        relief.SetCell(i, 2, 5.0f);
        relief.SetCell(i, 7, 5.0f);
        relief.SetCell(2, i, 5.0f);
        relief.SetCell(7, i, 5.0f);
    }
    ASSERT_TRUE(relief.ReplaceBorderRegion(1.0f, kNoHeight));
    EXPECT_TRUE(rlfRelief::IsNoData(relief.GetHeight(0, 0)));
    EXPECT_EQ(relief.GetHeight(2, 2), 5.0f);
    EXPECT_EQ(relief.GetHeight(4, 4), 1.0f);  // enclosed background stays
}

// Simulation grids reach millions of cells: a fill of one large winding
// region must not need call depth in proportion to it.
TEST(ReliefRegions, FloodFillOfAMillionCellSerpentine)
{
    const int size = 1000;
    rlfByteGrid grid(size, size);
    // Walls on every other row, open at alternating ends.
    for (int y = 1; y < size; y += 2) {
        for (int x = 0; x < size; ++x)
            grid.Set(x, y, 1);
        grid.Set((y / 2) % 2 == 0 ? size - 1 : 0, y, 0);
    }
    grid.FloodFill(0, 0, 2);
    EXPECT_EQ(grid.Get(size - 1, size - 2), 2);
    EXPECT_EQ(grid.Get(size / 2, 1), 1);
    EXPECT_EQ(grid.Get(size / 2, size - 1), 1);
    EXPECT_EQ(grid.Get(0, size - 1), 2);  // the last wall's gap
}

} // namespace
