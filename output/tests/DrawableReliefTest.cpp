// The shaded relief as a stored class and a block of material: hand-built
// records of every version, refused records that leave the relief as it
// was, the block's range and box, and textures.

#include "output/rlfDrawableRelief.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The packed block of a 16 x 16 relief at (10, 20, 0) whose cells fall by
// 0.01 per cell index: one full tile and three uniform ones.
QByteArray SixteenBlock()
{
    // The header is 6 integers, 9 floats and 3 integers, 72 bytes in all, so the first tile's tag
    // is byte 72. Tag 2 is followed by 256 heights (1025 bytes with the tag), tag 1 by the single
    // height of a uniform tile (5 bytes).
    ByteBuilder b;
    b.i32(1).i32(1).i32(16).i32(16).i32(2).i32(2);
    b.f32(16).f32(16).f32(1).f32(1).f32(10).f32(20).f32(0).f32(-5).f32(0);
    b.i32(16).i32(4).i32(15);
    b.u8(2);
    // The index runs along a row first: column 3 of row 2 is 2 * 16 + 3 = 35, stored as -0.35.
    for (int i = 0; i < 256; ++i)
        b.f32(-0.01f * static_cast<float>(i));
    for (int i = 0; i < 3; ++i)
        b.u8(1).f32(kNoHeight);
    return b.bytes();
}

// Length is passed apart from the block so that a test can write a length that disagrees with the
// bytes that follow it. The 13 trailing bytes for shading, blend and blend colour are written from
// version 2 on; a version 1 record ends with the block.
QByteArray Record(std::int32_t version, const QByteArray& block, std::int32_t length)
{
    ByteBuilder b;
    b.newClass("rlfDrawableRelief").i32(version).i32(0x102030).shortString("tex.jpg");
    b.f32(5.0f).f32(0.0f).i32(length).raw(block);
    if (version >= 2)
        b.u8(1).f64(0.25).i32(0x00FF00);
    return b.bytes();
}

std::unique_ptr<rlfDrawableRelief> Read(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    return ar.ReadOwned<rlfDrawableRelief>();
}

} // namespace

// Pins the stored layout from both sides: the fields must come out of bytes that the class did not
// write, and storing the relief must give the same bytes again, including the choice between full
// and uniform tiles.
TEST(DrawableReliefRecord, VersionTwoBuiltByHandReadsAndWritesBack)
{
    const QByteArray block = SixteenBlock();
    ASSERT_EQ(block.size(), 72 + 1025 + 15);
    const QByteArray bytes = Record(2, block, static_cast<std::int32_t>(block.size()));
    const std::unique_ptr<rlfDrawableRelief> relief = LoadObject<rlfDrawableRelief>(bytes);
    ASSERT_TRUE(relief);
    EXPECT_EQ(relief->GetCols(), 16);
    EXPECT_EQ(relief->GetOriginX(), 10.0f);
    // The expected value repeats the float expression that filled the block, so an exact
    // comparison holds.
    EXPECT_EQ(relief->GetHeight(3, 2), -0.01f * 35.0f);
    EXPECT_EQ(relief->GetColour(), 0x102030u);
    EXPECT_EQ(relief->GetTexturePath(), QStringLiteral("tex.jpg"));
    EXPECT_EQ(relief->GetThickness(), 5.0f);
    EXPECT_TRUE(relief->IsShading());
    EXPECT_EQ(relief->GetBlend(), 0.25);
    EXPECT_EQ(relief->GetBlendColour(), 0x00FF00u);
    EXPECT_EQ(StoreObject(*relief), bytes);
}

TEST(DrawableReliefRecord, VersionOneReadsWithFlatColoursAndABlendOfOneFifth)
{
    // With nothing stored after the block, shading, blend and blend colour have to come from the
    // reader's defaults.
    const QByteArray block = SixteenBlock();
    const std::unique_ptr<rlfDrawableRelief> relief =
        LoadObject<rlfDrawableRelief>(Record(1, block, static_cast<std::int32_t>(block.size())));
    ASSERT_TRUE(relief);
    EXPECT_FALSE(relief->IsShading());
    EXPECT_EQ(relief->GetBlend(), 0.2);
    EXPECT_EQ(relief->GetBlendColour(), rlfDrawableRelief::kDefaultBlendColour);
}

// Each refused record leaves a relief read into as it was.
TEST(DrawableReliefRecord, AnOverlongBlockAndOtherBadRecordsLeaveTheReliefAsItWas)
{
    const QByteArray block = SixteenBlock();
    const auto length = static_cast<std::int32_t>(block.size());
    QByteArray badTag = block;
    // Overwrites the tag of the first tile, right behind the 72-byte header, with a value the
    // block does not otherwise use. The length stays right, so the record is read in full and
    // fails on unpacking.
    badTag[72] = 7;
    struct Case {
        const char* name;
        QByteArray record;
        const char* text;  // the exception's text, or null for the archive's own
    };
    // The cut record loses 5 of its 13 trailing bytes. The shading flag and 7 of the 8 bytes of
    // the blend remain, so reading fails after the block itself has been read whole, which shows
    // that no field may be assigned before the last one has arrived.
    const Case cases[] = {
        {"version 3", Record(3, block, length), "rlfDrawableRelief::Serialize - wrong version"},
        {"block longer than the record", Record(2, block, length + 1000), nullptr},
        {"negative block length", Record(2, block, -1), nullptr},
        {"block that does not unpack", Record(2, badTag, length), "rlfDrawableRelief::Serialize - insufficient memory"},
        {"record cut in its trailing fields", Record(2, block, length).left(Record(2, block, length).size() - 5),
         nullptr},
    };
    for (const Case& c : cases) {
        rlfDrawableRelief relief(16, 16, 16, 16);
        // Each value set here differs from the one in the record, so a partly applied record shows
        // up in the checks after the catch blocks.
        relief.Fill(1.5f, true);
        relief.SetThicknessAndTop(1.5f, 3.0f);
        relief.SetColour(0xABCDEF);
        // Serialize is called on an existing object and expects the fields alone, so the class
        // header is skipped: three 2-byte values and the 17 letters of the class name, 23 bytes.
        CMemFile file(c.record.mid(2 + 2 + 2 + 17));
        CArchive ar(file, CArchive::load);
        try {
            relief.Serialize(ar);
            ADD_FAILURE() << c.name << " was read";
        } catch (const StringException& e) {
            // A case without a text must fail inside the archive; ending up here means that the
            // relief's own check refused it instead.
            ASSERT_NE(c.text, nullptr) << c.name;
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text)) << c.name;
        } catch (const ArchiveException&) {
            EXPECT_EQ(c.text, nullptr) << c.name;
        }
        EXPECT_EQ(relief.GetHeight(3, 2), 1.5f) << c.name;
        EXPECT_EQ(relief.GetColour(), 0xABCDEFu) << c.name;
        EXPECT_EQ(relief.GetThickness(), 3.0f) << c.name;
        EXPECT_TRUE(relief.IsShading()) << c.name;
    }
}

// With a thickness set, the range comes from the block and not from its cells: top 2 and thickness
// 6 give 2 - 6 = -4 up to 2. The box adds the origin, so its far Y is 2 + 10 = 12, and it is
// padded by 0.00001 at both ends in Z.
TEST(DrawableRelief, ABlockKeepsItsRangeAndBoxWhileItIsCut)
{
    rlfDrawableRelief relief(10, 20, 5.0f, 10.0f);
    relief.SetOrigin(1.0, 2.0, 3.0);
    relief.SetThicknessAndTop(2.0f, 6.0f);
    relief.Fill(2.0f, true);
    float lo = 0, hi = 0;
    ASSERT_TRUE(relief.GetZRange(lo, hi));
    EXPECT_EQ(lo, -4.0f);
    EXPECT_EQ(hi, 2.0f);
    const geBox3 box = relief.GetBoundingBox();
    EXPECT_EQ(box.minX, 1.0);
    EXPECT_EQ(box.maxY, 12.0);
    EXPECT_NEAR(box.minZ, 3.0 - 4.0 - 0.00001, 1e-12);
    EXPECT_NEAR(box.maxZ, 3.0 + 2.0 + 0.00001, 1e-12);
    // The new height of -1 lies inside -4 to 2, so the cut must leave the cached range alone.
    ASSERT_TRUE(relief.LowerCell(4, 4, -1.0f));
    EXPECT_EQ(relief.GetCachedMinZ(), -4.0f);
    EXPECT_EQ(relief.GetCachedMaxZ(), 2.0f);

    // Clone hands back the base type; the cast proves that the copy is still the shaded class and
    // did not lose its thickness and top.
    const std::unique_ptr<rlfRelief> copy = relief.Clone(true);
    auto* shaded = dynamic_cast<rlfDrawableRelief*>(copy.get());
    ASSERT_NE(shaded, nullptr);
    EXPECT_EQ(shaded->GetThickness(), 6.0f);
    EXPECT_EQ(shaded->GetTop(), 2.0f);
    EXPECT_EQ(shaded->GetHeight(4, 4), -1.0f);

    // Without a thickness the heights decide, the minimum capped at 0.
    rlfDrawableRelief loose(4, 4, 4.0f, 4.0f);
    // All cells stand at 3, so the lowest height is 3 and the cap brings the reported minimum down
    // to 0.
    loose.Fill(3.0f, true);
    ASSERT_TRUE(loose.GetZRange(lo, hi));
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 3.0f);
}

// The file on disk holds a single letter because the registered loader never opens it. Pixels come
// from the lambda, and the counter shows when the relief really asks for a load.
TEST(DrawableRelief, TexturesFollowThePathAndTheirScale)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("wood.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    int loads = 0;
    // This loader accepts every path, so the refusal of the missing file further down has to come
    // from the relief before the loader is reached.
    const rlfTextureLoader previous = dz::output::SetTextureLoader([&](const QString&, rlfTexture& texture) {
        ++loads;
        // 8 x 4 pixels: blue grows with the column, green with the row.
        texture.width = 8;
        texture.height = 4;
        texture.bgr.clear();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                texture.bgr.insert(texture.bgr.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9});
        return true;
    });
    rlfDrawableRelief relief(4, 4, 4.0f, 4.0f);
    relief.SetColour(0x123456);
    // Without a texture the relief's own colour is returned for a cell.
    EXPECT_EQ(relief.GetTextureColour(1, 1), 0x123456u);
    ASSERT_TRUE(relief.LoadTexture(path));
    // min(4 / 4, 8 / 4) = 1 pixel per cell.
    EXPECT_EQ(relief.GetTextureScale(), 1.0f);
    // At one pixel per cell this is pixel (3, 2): blue 3, green 2 and the constant red 9, which
    // read 0x090203.
    EXPECT_EQ(relief.GetTextureColour(3, 2), 0x090203u);
    // The same path in other letter case counts as the texture already held, so the loader is not
    // called again.
    EXPECT_TRUE(relief.LoadTexture(path.toUpper()));
    EXPECT_EQ(loads, 1);
    // A failed load also drops the texture held before, and the colour lookup falls back to the
    // plain colour.
    EXPECT_FALSE(relief.LoadTexture(folder.file(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(relief.HasTexture());
    EXPECT_EQ(relief.GetTextureColour(3, 2), 0x123456u);
    // Loads the picture again so that the next call has a texture to drop.
    ASSERT_TRUE(relief.LoadTexture(path));
    EXPECT_TRUE(relief.LoadTexture(QString()));
    EXPECT_FALSE(relief.HasTexture());
    dz::output::SetTextureLoader(previous);
}

// A row lowered tile by tile: a uniform tile keeps its one value unless a
// cell of it is lowered; cells without data and heights that are not a
// number leave cells as they are.
TEST(ReliefRow, OnlyTilesWithALoweredCellGetTheirCells)
{
    // Tiles are 16 cells wide, so the row crosses three of them: columns 0 to 15, 16 to 31 and 32
    // to 47.
    rlfRelief relief(48, 16, 48.0f, 16.0f);
    relief.Fill(2.0f, true);
    // This cell lies in the third tile, the one that is lowered. The check inside the callback
    // fails if the cell is ever offered to it.
    relief.SetCell(40, 3, kNoHeight);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(relief.LowerRow(3, 0, 47, [&](int col, float current) {
        EXPECT_FALSE(rlfRelief::IsNoData(current));
        if (col < 16)
            return inf;             // first tile: nothing lowered
        if (col < 32)
            return 2.0f;            // second tile: equal, nothing to store
        // Every comparison with a value that is not a number is false, so the cell must keep its
        // 2.0 although its neighbours are lowered.
        if (col == 33)
            return std::nanf("");   // not a number: left
        return 1.0f;
    }));
    EXPECT_TRUE(relief.IsTileUniform(0, 3));
    EXPECT_TRUE(relief.IsTileUniform(20, 3));
    EXPECT_FALSE(relief.IsTileUniform(34, 3));
    EXPECT_EQ(relief.GetHeight(33, 3), 2.0f);
    EXPECT_EQ(relief.GetHeight(34, 3), 1.0f);
    EXPECT_EQ(relief.GetHeight(34, 4), 2.0f) << "other rows of the tile";
    EXPECT_EQ(relief.GetHeight(40, 3), kNoHeight);
    // A height of 9 lies above the 2.0 in the tile; with no cell lowered the call reports false.
    EXPECT_FALSE(relief.LowerRow(5, 0, 15, [](int, float) { return 9.0f; }));
}
