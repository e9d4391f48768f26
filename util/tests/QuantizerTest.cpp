// The colour quantizer on small hand-built bitmaps, and colour scaling.

#include "util/ScaleColour.h"
#include "util/utCQuantizer.h"
#include "tests/support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <set>
#include <tuple>

// gtest finds this printer by argument-dependent lookup, so it stands outside the unnamed
// namespace. The casts to int print the channels as numbers; a byte would go out as a character.
inline void PrintTo(const utPaletteEntry& e, std::ostream* os)
{
    *os << "rgba(" << int(e.red) << "," << int(e.green) << "," << int(e.blue) << "," << int(e.reserved) << ")";
}

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// The tests fill this by position, so the order of the fields matters: width, height, bits,
// compression, colours used, header size. The defaults describe an empty, uncompressed 24-bit
// bitmap.
struct BitmapHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t headerSize = 40;
};

// Writes the 40 bytes of a bitmap info header, then zeros up to a larger declared size. A smaller
// size, such as 12, changes just the declared number: 40 bytes are still written.
ByteBuilder Header(const BitmapHeader& h)
{
    ByteBuilder bytes;
    bytes.u32(h.headerSize).i32(h.width).i32(h.height).u16(1).u16(h.bits).u32(h.compression)
        .u32(0).i32(0).i32(0).u32(h.coloursUsed).u32(0);
    for (std::uint32_t i = 40; i < h.headerSize; ++i)
        bytes.u8(0);
    return bytes;
}

// A 24-bit bitmap of the pixels, row after row, each row padded to 4 bytes.
QByteArray Bitmap24(int width, const std::vector<Rgb>& pixels)
{
    // The division drops a remainder, so the number of pixels must be a multiple of the width or
    // the last ones are lost.
    const int height = static_cast<int>(pixels.size()) / width;
    ByteBuilder bytes = Header({width, height, 24, 0, 0, 40});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<std::size_t>(y * width + x)];
            // Bitmaps store blue first, so the channels go out in reverse.
            bytes.u8(p.b).u8(p.g).u8(p.r);
        }
        // Counts from the remainder up to 4. Width 3 gives 9 bytes, remainder 1 and three padding
        // bytes; width 2 gives 6 bytes, remainder 2 and two. Remainder 0 means the row is already
        // aligned and must get none.
        for (int pad = (3 * width) % 4; pad != 0 && pad < 4; ++pad)
            bytes.u8(0);
    }
    return bytes;
}

// A set makes comparisons independent of the order in which the tree yields its leaves. It also
// hides duplicates and leaves out the reserved byte, so tests that care about those check them
// separately.
std::set<std::tuple<int, int, int>> Colours(const std::vector<utPaletteEntry>& table)
{
    std::set<std::tuple<int, int, int>> colours;
    for (const utPaletteEntry& e : table)
        colours.insert({e.red, e.green, e.blue});
    return colours;
}

TEST(Quantizer, FewColoursAreKeptExactly)
{
    // Nine pixels with five different colours. That is far below the limit of 256, so no leaves
    // are merged and no colour is averaged.
    const std::vector<Rgb> pixels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {255, 0, 0},
                                     {10, 20, 30}, {200, 200, 200}, {0, 0, 255}, {255, 0, 0}};
    utCQuantizer quantizer(256, 8);
    ASSERT_TRUE(quantizer.ProcessImage(Bitmap24(3, pixels)));
    EXPECT_EQ(quantizer.GetLeafCount(), 5);
    const std::vector<utPaletteEntry> table = quantizer.GetColorTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(Colours(table), (std::set<std::tuple<int, int, int>>{
                                  {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {200, 200, 200}}));
}

TEST(Quantizer, FewerThanSixteenColoursMergeNeighbouringLeavesByWeight)
{
    // Sixteen greys; the tree orders them from dark to light. The darkest
    // covers three pixels, so the first merged entry leans towards it.
    std::vector<Rgb> pixels;
    for (int i = 0; i < 16; ++i) {
        // The greys run from 0 to 240 in steps of 16.
        const auto v = static_cast<std::uint8_t>(16 * i);
        pixels.push_back({v, v, v});
    }
    pixels.push_back({0, 0, 0});
    pixels.push_back({0, 0, 0});
    // Eight colours are asked for, but the tree keeps up to sixteen leaves; the reduction to eight
    // happens when the table is built, by merging the leaves in pairs.
    utCQuantizer quantizer(8, 8);
    EXPECT_EQ(quantizer.GetMaxLeaves(), 16);
    ASSERT_TRUE(quantizer.ProcessImage(Bitmap24(18, pixels)));
    EXPECT_EQ(quantizer.GetLeafCount(), 16);
    const std::vector<utPaletteEntry> table = quantizer.GetColorTable();
    ASSERT_EQ(table.size(), 8u);
    // Black has three pixels and grey 16 has one, so the weighted mean is (3 * 0 + 16) / 4 = 4. An
    // unweighted mean would give 8.
    EXPECT_EQ(table[0], (utPaletteEntry{4, 4, 4, 0}));
    // Each other pair has one pixel per leaf and gives the plain mean: entry 1 merges 32 and 48
    // into 40, which is 32 * 1 + 8.
    for (std::size_t j = 1; j < table.size(); ++j)
        EXPECT_EQ(table[j], (utPaletteEntry{std::uint8_t(32 * j + 8), std::uint8_t(32 * j + 8),
                                            std::uint8_t(32 * j + 8), 0}))
            << "entry " << j;

    // Asking for more than there are leaves copies them.
    utCQuantizer few(12, 8);
    // Three pixels but two colours, so the table has two entries, not twelve.
    ASSERT_TRUE(few.ProcessImage(Bitmap24(3, {{1, 2, 3}, {1, 2, 3}, {9, 9, 9}})));
    EXPECT_EQ(few.GetColorTable().size(), 2u);
}

TEST(Quantizer, ManyColoursReduceToTheLeafLimit)
{
    std::vector<Rgb> pixels;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        pixels.push_back({v, v, v});
    }
    utCQuantizer quantizer(16, 8);
    ASSERT_TRUE(quantizer.ProcessImage(Bitmap24(16, pixels)));
    // Reduction may merge several leaves at once and end below the limit, so the test sets an
    // upper bound and compares the table with the count actually reached.
    EXPECT_LE(quantizer.GetLeafCount(), 16);
    const std::vector<utPaletteEntry> table = quantizer.GetColorTable();
    EXPECT_EQ(table.size(), static_cast<std::size_t>(quantizer.GetLeafCount()));
    // Averaging greys must give greys, since the three channels have equal sums.
    for (const utPaletteEntry& e : table) {
        EXPECT_EQ(e.red, e.green);
        EXPECT_EQ(e.green, e.blue);
    }
    // A shallow tree holds no more leaves than its depth allows.
    utCQuantizer shallow(256, 1);
    ASSERT_TRUE(shallow.ProcessImage(Bitmap24(16, pixels)));
    EXPECT_EQ(shallow.GetLeafCount(), 2);
    // With depth 1 the top bit of each channel decides the leaf. Greys 0 to 127 average 63.5 and
    // greys 128 to 255 average 191.5; the fractions are dropped, giving 63 and 191.
    EXPECT_EQ(shallow.GetColorTable(), (std::vector<utPaletteEntry>{{63, 63, 63, 0}, {191, 191, 191, 0}}));
}

TEST(Quantizer, PaletteBitmapsReadTheirColourTable)
{
    // 4 bits without a number of colours: the table holds all sixteen
    // entries before the pixels.
    ByteBuilder four = Header({3, 1, 4, 0, 0, 40});
    // Entries are stored as blue, green, red, reserved, so entry i reads back as red 200, green 10
    // * i, blue i.
    for (int i = 0; i < 16; ++i)
        four.u8(static_cast<std::uint8_t>(i)).u8(static_cast<std::uint8_t>(10 * i)).u8(200).u8(7);
    // The high half of a byte is the left pixel: 0x1F gives indices 1 and 15, and 0x20 gives 2.
    // Its low half lies beyond the width of 3 and must not count, or entry 0 would appear as a
    // fourth colour.
    four.raw({0x1F, 0x20, 0x00, 0x00});
    utCQuantizer fourBits(256, 8);
    ASSERT_TRUE(fourBits.ProcessImage(four.bytes()));
    EXPECT_EQ(Colours(fourBits.GetColorTable()),
              (std::set<std::tuple<int, int, int>>{{200, 10, 1}, {200, 150, 15}, {200, 20, 2}}));
    EXPECT_EQ(fourBits.GetColorTable()[0].reserved, 7);

    // 1 bit, nine pixels: the highest bit first, rows padded to 4 bytes.
    ByteBuilder one = Header({9, 2, 1, 0, 2, 40});
    one.raw({0, 0, 0, 0}).raw({255, 255, 255, 0});
    // 0xA0 0x80 sets pixels 0, 2 and 8 of the first row; the second row is all ones. Nine pixels
    // need two bytes, and two more fill the row to four.
    one.raw({0xA0, 0x80, 0, 0}).raw({0xFF, 0x80, 0, 0});
    utCQuantizer oneBit(256, 8);
    ASSERT_TRUE(oneBit.ProcessImage(one.bytes()));
    EXPECT_EQ(oneBit.GetLeafCount(), 2);

    // An index beyond the table counts as black instead of reading past it.
    ByteBuilder eight = Header({2, 1, 8, 0, 1, 40});
    // Pixel 0 uses the single entry, blue 50, green 60, red 70. Pixel 200 has no entry and turns
    // black.
    eight.raw({50, 60, 70, 0}).raw({0, 200, 0, 0});
    utCQuantizer eightBits(256, 8);
    ASSERT_TRUE(eightBits.ProcessImage(eight.bytes()));
    EXPECT_EQ(Colours(eightBits.GetColorTable()), (std::set<std::tuple<int, int, int>>{{70, 60, 50}, {0, 0, 0}}));
}

TEST(Quantizer, RefusesWhatItCannotRead)
{
    // The untouched bitmap must pass first, because two cases below are made from it and would
    // otherwise prove nothing.
    const QByteArray good = Bitmap24(2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}});
    EXPECT_TRUE(utCQuantizer(256, 8).ProcessImage(good));

    struct Refused {
        const char* name;
        QByteArray bitmap;
    };
    // Each case spoils one thing. The 16-bit and 32-bit rows are complete, so the depth alone is
    // at fault. 39 bytes is one short of a header, 300 colours would need 1200 bytes where four
    // follow, and a 24-bit row of 0x7FFFFFFF pixels exceeds 6 billion bytes, which no 32-bit size
    // can hold.
    const Refused cases[] = {
        {"16 bits", Header({1, 1, 16, 0, 0, 40}).u32(0)},
        {"32 bits", Header({1, 1, 32, 0, 0, 40}).u32(0)},
        {"run-length coded", Header({1, 1, 8, 1, 1, 40}).u32(0).u32(0)},
        {"short header", QByteArray(39, '\0')},
        {"small header size", Header({1, 1, 24, 0, 0, 12}).u32(0)},
        {"negative width", Header({-1, 1, 24, 0, 0, 40}).u32(0)},
        {"table past the end", Header({1, 1, 8, 0, 300, 40}).u32(0)},
        {"rows past the end", good.left(good.size() - 1)},
        {"huge rows", Header({0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 0, 40}).u32(0)},
    };
    for (const Refused& c : cases)
        EXPECT_FALSE(utCQuantizer(256, 8).ProcessImage(c.bitmap)) << c.name;

    // A top-down bitmap gives a negative height and is read all the same.
    QByteArray topDown = good;
    // Bytes 8 to 11 hold the height in little-endian order; FE FF FF FF is -2 in place of 2.
    // Writing here detaches the copy, so good keeps its bytes.
    topDown[8] = static_cast<char>(0xFE);
    topDown[9] = topDown[10] = topDown[11] = static_cast<char>(0xFF);
    utCQuantizer quantizer(256, 8);
    EXPECT_TRUE(quantizer.ProcessImage(topDown));
    EXPECT_EQ(quantizer.GetLeafCount(), 4);
}

struct ScaleCase {
    const char* name;
    Rgb colour;
    double factor;
    bool normalise;
    Rgb expected;
};

class ScaleColourCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleColourCases, GivesTheShade)
{
    const ScaleCase& c = GetParam();
    // With normalise set, an overflow scales all channels down together; without it each channel
    // is cut at 255 by itself.
    const utColourRef result = dz::util::ScaleColour(MakeColourRef(c.colour.r, c.colour.g, c.colour.b), c.factor, c.normalise);
    EXPECT_EQ(RedOf(result), c.expected.r);
    EXPECT_EQ(GreenOf(result), c.expected.g);
    EXPECT_EQ(BlueOf(result), c.expected.b);
}

// Doubling 200, 100, 50 gives 400, 200, 100. Limited, that is 255, 200, 100, which shifts the hue;
// normalised, it is scaled by 255 / 400 to 255, 127.5, 63.75, and the fractions are dropped. When
// nothing exceeds 255 both modes agree, as the two half cases show. An infinite factor must end
// like a huge one, and a negative factor or one that is no number gives black.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleColourCases,
    ::testing::Values(ScaleCase{"limited", {200, 100, 50}, 2.0, false, {255, 200, 100}},
                      ScaleCase{"normalised", {200, 100, 50}, 2.0, true, {255, 127, 63}},
                      ScaleCase{"half", {201, 99, 50}, 0.5, false, {100, 49, 25}},
                      ScaleCase{"halfNormalised", {201, 99, 50}, 0.5, true, {100, 49, 25}},
                      // Products beyond the 32-bit range keep their hue.
                      ScaleCase{"hugeNormalised", {200, 100, 50}, 1e10, true, {255, 127, 63}},
                      ScaleCase{"hugeLimited", {200, 100, 0}, 1e10, false, {255, 255, 0}},
                      ScaleCase{"infinite", {200, 100, 50}, std::numeric_limits<double>::infinity(), true, {255, 127, 63}},
                      ScaleCase{"negative", {200, 100, 50}, -1.0, true, {0, 0, 0}},
                      ScaleCase{"notANumber", {200, 100, 50}, std::numeric_limits<double>::quiet_NaN(), true, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
