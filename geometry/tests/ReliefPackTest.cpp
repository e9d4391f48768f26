// The packed block and the compressed height block: hand-built bytes, and
// malformed blocks refused without touching the relief.

#include "geometry/rlfRelief.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks the two binary forms a relief can be read from. A packed block is a 72-byte header
// followed by one record per tile: tag 1 and a single float for a uniform tile, or tag 2 and 256
// floats for a full one. A compressed block is a zlib stream of a base, a span and one 16-bit
// sample per cell, and it needs a relief that already has its size. The tests build blocks byte by
// byte, so they pin the layout itself, and they compare the relief before and after a refusal,
// since a failed read must change nothing.
const std::uint8_t* Data(const QByteArray& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

ByteBuilder Header(int cols, int rows, int tilesX, int tilesY, float width, float height)
{
    ByteBuilder b;
    b.i32(1).i32(1).i32(cols).i32(rows).i32(tilesX).i32(tilesY);
    // The cell sizes are worked out from the other arguments, so they agree with the width and
    // height unless a case passes a bad value.
    b.f32(width).f32(height).f32(width / cols).f32(height / rows);
    b.f32(0).f32(0).f32(0).f32(kNoHeight).f32(kNoHeight);
    // The words on the tile size have to match exactly: the badTileSizeWords case changes only the
    // last one, from 15 to 16, and is refused.
    b.i32(16).i32(4).i32(15);
    return b;
}

TEST(ReliefPack, FreshTwentyByTwentyIsNinetyTwoBytes)
{
    rlfRelief relief(20, 20, 0, 0);
    const QByteArray packed = relief.Pack();
    // Tiles are 16 cells wide with one to spare, so 20 cells need 20 / 16 + 1 = 2 tiles each way.
    // Four uniform records of 5 bytes after the header make 72 + 20 = 92.
    ByteBuilder expected = Header(20, 20, 2, 2, 20, 20);
    for (int i = 0; i < 4; ++i)
        expected.u8(1).f32(kNoHeight);
    EXPECT_EQ(packed.size(), 92);
    EXPECT_EQ(packed, expected.bytes());
    EXPECT_EQ(relief.PackedSize(), 92);
}

TEST(ReliefPack, MixedTilesRoundTrip)
{
    rlfRelief relief(20, 20, 10, 10);
    relief.SetOrigin(1, 2, 3);
    relief.Fill(0.5f, true);
    // Cell (3, 17) lies in the first tile across and the second down. Only that tile loses its
    // uniform value and is packed in full, as 1 + 256 * 4 = 1025 bytes.
    relief.SetCell(3, 17, -1.25f);
    float lo, hi;
    // Called for its side effect: it fills the cached range, which is packed too and read back
    // below through GetCachedMaxZ.
    relief.GetZRange(lo, hi);
    const QByteArray packed = relief.Pack();
    EXPECT_EQ(packed.size(), 72 + 3 * 5 + 1025);

    // A relief without tiles takes its size from the block.
    rlfRelief read;
    ASSERT_TRUE(read.Unpack(Data(packed), packed.size()));
    EXPECT_EQ(read.GetCols(), 20);
    EXPECT_EQ(read.GetOriginZ(), 3.0f);
    EXPECT_EQ(read.GetHeight(3, 17), -1.25f);
    EXPECT_EQ(read.GetHeight(4, 17), 0.5f);
    EXPECT_EQ(read.GetCachedMaxZ(), 0.5f);
    EXPECT_EQ(read.Pack(), packed);

    // A relief that already has tiles only accepts a block of its own size, so one column more is
    // enough for a refusal.
    rlfRelief otherSize(21, 20, 0, 0);
    EXPECT_FALSE(otherSize.Unpack(Data(packed), packed.size()));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct MalformedCase {
    const char* name;
    QByteArray block;
};

class ReliefUnpackMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(ReliefUnpackMalformed, IsRefusedAndLeavesTheReliefAsItWas)
{
    rlfRelief relief(20, 20, 0, 0);
    // A height that a new relief would not have, so a reset would show up as well as a partly read
    // block.
    relief.Fill(4.0f, true);
    const QByteArray before = relief.Pack();
    const QByteArray& block = GetParam().block;
    EXPECT_FALSE(relief.Unpack(Data(block), block.size()));
    EXPECT_EQ(relief.Pack(), before);

    // Without a size of its own to compare with, this relief has to be protected by the checks on
    // the block itself.
    rlfRelief fresh;
    EXPECT_FALSE(fresh.Unpack(Data(block), block.size()));
    EXPECT_FALSE(fresh.HasTiles());
}

// Takes the builder by value and returns it extended. Each record is a uniform tile at height 0, 5
// bytes long.
ByteBuilder Tiles(ByteBuilder b, int count)
{
    for (int i = 0; i < count; ++i)
        b.u8(1).f32(0.0f);
    return b;
}

// Each case spoils one thing and keeps the rest plausible, so that a single check has to catch it.
// A header for 20 by 20 cells calls for 2 by 2 tiles; giving 3 by 3 with nine whole records leaves
// only the counts wrong. The huge grid has the right tile counts for its 2^20 cells each way,
// 65537, but far too many cells. The truncated full tile has 4 of its 1024 bytes of heights.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReliefUnpackMalformed,
    ::testing::Values(
        MalformedCase{"headerOnly", Header(20, 20, 2, 2, 20, 20)},
        MalformedCase{"wrongMagic", Tiles(ByteBuilder().i32(2).raw(Header(20, 20, 2, 2, 20, 20).bytes().mid(4)), 4)},
        MalformedCase{"tileCountsDisagree", Tiles(Header(20, 20, 3, 3, 20, 20), 9)},
        // Six whole tiles follow, so only the count check can refuse it.
        MalformedCase{"onlyTilesAcrossWrong", Tiles(Header(20, 20, 3, 2, 20, 20), 6)},
        MalformedCase{"onlyTilesDownWrong", Tiles(Header(20, 20, 2, 3, 20, 20), 6)},
        MalformedCase{"negativeCols", Tiles(Header(-20, 20, 2, 2, 20, 20), 4)},
        MalformedCase{"zeroWidth", Tiles(Header(20, 20, 2, 2, 0, 20), 4)},
        MalformedCase{"nanHeight", Tiles(Header(20, 20, 2, 2, 20, std::nanf("")), 4)},
        MalformedCase{"hugeGrid", Tiles(Header(1 << 20, 1 << 20, (1 << 16) + 1, (1 << 16) + 1, 1, 1), 1)},
        MalformedCase{"badTileSizeWords",
                      Tiles(ByteBuilder().raw(Header(20, 20, 2, 2, 20, 20).bytes().left(60)).i32(16).i32(4).i32(16), 4)},
        MalformedCase{"missingTile", Tiles(Header(20, 20, 2, 2, 20, 20), 3)},
        MalformedCase{"truncatedFullTile", Tiles(Header(20, 20, 2, 2, 20, 20), 3).u8(2).f32(1)},
        // A full first tile makes the block long enough for four tile
        // records, so only the uniform record's own check can refuse it.
        MalformedCase{"cutInsideAUniformValue",
                      Tiles(Header(20, 20, 2, 2, 20, 20).u8(2).raw(QByteArray(4 * 256, '\0')), 2).u8(1).u8(0).u8(0).u8(0)},
        MalformedCase{"unknownTag", Tiles(Header(20, 20, 2, 2, 20, 20), 3).u8(3).f32(1)},
        MalformedCase{"infiniteValue",
                      Tiles(Header(20, 20, 2, 2, 20, 20), 3).u8(1).f32(std::numeric_limits<float>::infinity())}),
    [](const auto& info) { return std::string(info.param.name); });

// A header of 2^28 cells in one row and a single byte of tiles: the tile
// table was sized from the header (2^24 + 1 tiles across, 268 MB of tile
// records) before the block was found too short for it.
TEST(ReliefPack, SeventyThreeByteBlockIsRefusedWithoutALargeAllocationFaultRegression)
{
    const int cols = 1 << 28;
    const QByteArray block = Header(cols, 1, cols / 16 + 1, 1, 1, 1).u8(1);
    // The 72-byte header and a lone tag, without the value that should follow it.
    ASSERT_EQ(block.size(), 73);
    rlfRelief relief;
    // Created after the block, so that building the test data is outside what it watches.
    AllocationProbe probe;
    EXPECT_FALSE(relief.Unpack(Data(block), block.size()));
    EXPECT_LT(probe.Largest(), std::size_t{1} << 16);
    EXPECT_FALSE(relief.HasTiles());

    // A block that holds a uniform record for each of its tiles is read.
    const QByteArray enough = Tiles(Header(40, 1, 3, 1, 40, 1), 3);
    // 40 cells need 40 / 16 + 1 = 3 tiles, so 72 + 15 = 87 bytes are enough. The relief that
    // refused the block before must still be able to read this one.
    EXPECT_TRUE(relief.Unpack(Data(enough), enough.size()));
    EXPECT_EQ(relief.GetCols(), 40);
}

QByteArray Compress(const QByteArray& raw)
{
    // Room for the worst case. compress then replaces size with the length really written, and the
    // array is cut to it so that no padding follows the stream.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size())),
              Z_OK);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

TEST(ReliefDecompress, SamplesSpreadOverBaseAndSpan)
{
    rlfRelief relief(2, 2, 0, 0);
    // Sample 0 means no data, and a sample s stands for base + (s - 1) / 65000 * span. With base
    // -3 and span 2, 1 gives -3, 65001 gives -1 and 32501 gives -2. The samples run along x first,
    // then y.
    const QByteArray raw = ByteBuilder().f32(-3.0f).f32(2.0f).u16(0).u16(1).u16(65001).u16(32501);
    const QByteArray packed = Compress(raw);
    ASSERT_TRUE(rlfRelief::DecompressHeights(relief, Data(packed), packed.size()));
    EXPECT_TRUE(rlfRelief::IsNoData(relief.GetHeight(0, 0)));
    EXPECT_EQ(relief.GetHeight(1, 0), -3.0f);
    EXPECT_EQ(relief.GetHeight(0, 1), -1.0f);
    EXPECT_EQ(relief.GetHeight(1, 1), -2.0f);
}

TEST(ReliefDecompress, WrongSizesAndGarbageAreRefused)
{
    rlfRelief relief(2, 2, 0, 0);
    relief.Fill(7.0f, true);
    // A 2 by 2 relief needs 8 bytes of floats and 4 samples, 16 bytes in all. This stream unpacks
    // to 14 and the next to 18, though both are valid zlib data.
    const QByteArray tooShort = Compress(ByteBuilder().f32(0).f32(1).u16(1).u16(1).u16(1));
    const QByteArray tooLong = Compress(ByteBuilder().f32(0).f32(1).u16(1).u16(1).u16(1).u16(1).u16(1));
    const QByteArray garbage("not zlib data at all");
    const QByteArray nanBase = Compress(ByteBuilder().f32(std::nanf("")).f32(1).u16(1).u16(1).u16(1).u16(1));
    const QByteArray infiniteSpan =
        Compress(ByteBuilder().f32(0).f32(std::numeric_limits<float>::infinity()).u16(1).u16(1).u16(1).u16(1));
    for (const QByteArray* block : {&tooShort, &tooLong, &garbage, &nanBase, &infiniteSpan}) {
        EXPECT_FALSE(rlfRelief::DecompressHeights(relief, Data(*block), block->size())) << HexDump(*block);
        // Every cell is checked, as a read that fails late could already have written the first
        // ones.
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(relief.GetHeight(x, y), 7.0f) << HexDump(*block);
        }
    }
    EXPECT_FALSE(rlfRelief::DecompressHeights(relief, nullptr, 10));
    EXPECT_FALSE(rlfRelief::DecompressHeights(relief, Data(garbage), 0));

    // The stream does not carry the grid's size, so even a well-formed one cannot be read into a
    // relief without tiles.
    rlfRelief noTiles;
    const QByteArray good = Compress(ByteBuilder().f32(0).f32(1).u16(1).u16(1).u16(1).u16(1));
    EXPECT_FALSE(rlfRelief::DecompressHeights(noTiles, Data(good), good.size()));
}

} // namespace
