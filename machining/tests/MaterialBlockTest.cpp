// The material block: placing the sheet by its datum and Z origin, unit
// changes, the profile section and the stored record, byte for byte.

#include "machining/mcMaterialBlock.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace dz::util;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With the default tolerance of 0 the match must be exact. That works for sheets whose sizes and
// halves are whole numbers; converted units need a tolerance.
void ExpectBox(const mcMaterialBlock& block, double x0, double y0, double z0, double x1, double y1, double z1,
               double tol = 0.0)
{
    const geBox3& box = block.GetBox();
    EXPECT_NEAR(box.minX, x0, tol);
    EXPECT_NEAR(box.minY, y0, tol);
    EXPECT_NEAR(box.minZ, z0, tol);
    EXPECT_NEAR(box.maxX, x1, tol);
    EXPECT_NEAR(box.maxY, y1, tol);
    EXPECT_NEAR(box.maxZ, z1, tol);
}

// The common sheet of 300 by 200 by 18 with its datum at 0, 0. Tests choose where the datum sits
// on it. EXPECT is used because ASSERT cannot be used in a function that returns a value.
mcMaterialBlock Sheet(int xyOrigin, int zOrigin, bool inMM = true)
{
    mcMaterialBlock block;
    EXPECT_TRUE(block.SetBlock(inMM, 300, 200, 18, xyOrigin, {0, 0}, zOrigin));
    return block;
}

} // namespace

// Z origin 0 puts zero on the top face, 1 in the middle of the thickness and 2 on the underside.
// The X and Y extents must not depend on it.
TEST(MaterialBlock, ZOriginPlacesTheSheetAndItsHeights)
{
    struct Case {
        int zOrigin;
        // The last three follow from the top. For origin 1 the top is at 9, so 6 above it is 15,
        // ZToDepth(10) is 9 - 10 = -1 and DepthToZ(5) is 9 - 5 = 4.
        double minZ, maxZ, topZ, zAbove6, depthOf10, zOfDepth5;
    };
    const Case cases[] = {
        {0, -18, 0, 0, 6, -10, -5},
        {1, -9, 9, 9, 15, -1, 4},
        {2, 0, 18, 18, 24, 8, 13},
        // An origin outside the table: no Z range and heights of 0.
        {7, 0, 0, 0, 0, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zOrigin);
        const mcMaterialBlock block = Sheet(mcMaterialBlock::kCentre, c.zOrigin);
        ExpectBox(block, -150, -100, c.minZ, 150, 100, c.maxZ);
        EXPECT_EQ(block.GetTopZ(), c.topZ);
        EXPECT_EQ(block.ZAboveTop(6), c.zAbove6);
        // For the unknown origin 7 this still subtracts from a top of 0 and gives -10, while
        // DepthToZ gives 0 instead of -5.
        EXPECT_EQ(block.ZToDepth(10), c.depthOf10);
        EXPECT_EQ(block.DepthToZ(5), c.zOfDepth5);
        const gePoint2 datum = block.GetXYOriginPoint();
        EXPECT_EQ(datum.x, 0.0);
        EXPECT_EQ(datum.y, 0.0);
    }
}

// The kinds go round the sheet from the bottom left: 0 bottom left, 1 bottom right, 2 top right, 3
// top left, then 4 for the centre. With the datum at 10, 20, kind 2 gives 10 - 300 = -290 and 20 -
// 200 = -180, and kind 4 gives 10 - 150 = -140 and 20 - 100 = -80.
TEST(MaterialBlock, DatumKindsPlaceTheCornerAndBack)
{
    struct Case {
        int xyOrigin;
        double cornerX, cornerY;
    };
    const Case cases[] = {
        {0, 10, 20}, {1, -290, 20}, {2, -290, -180}, {3, 10, -180}, {4, -140, -80},
        // Unknown kinds keep the point.
        {5, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xyOrigin);
        mcMaterialBlock block;
        ASSERT_TRUE(block.SetBlock(true, 300, 200, 18, c.xyOrigin, {10, 20}, 0));
        // Takes the datum kind from the block, so SetBlock must have run first. The box has to
        // start at the same corner.
        const gePoint2 corner = block.CornerFromDatum(300, 200, {10, 20});
        EXPECT_EQ(corner.x, c.cornerX);
        EXPECT_EQ(corner.y, c.cornerY);
        EXPECT_EQ(block.GetBox().minX, c.cornerX);
        EXPECT_EQ(block.GetBox().minY, c.cornerY);
        // The way back: from the box and the kind, the point given to SetBlock must come out
        // again, for the unknown kind as well.
        const gePoint2 back = block.GetXYOriginPoint();
        EXPECT_EQ(back.x, 10.0);
        EXPECT_EQ(back.y, 20.0);
    }
}

TEST(MaterialBlock, AnEmptyBlockHasNoSizeAndNoDatum)
{
    mcMaterialBlock block;
    EXPECT_FALSE(block.IsDefined());
    EXPECT_FALSE(block.InMM());
    EXPECT_EQ(block.GetWidth(), 0.0);
    EXPECT_EQ(block.GetThickness(), 0.0);
    EXPECT_EQ(block.GetTopZ(), 0.0);
    EXPECT_EQ(block.ZAboveTop(3), 3.0);
    // DBL_MAX in both coordinates is how a caller sees that there is no datum. The sizes and the
    // top read 0 instead.
    EXPECT_EQ(block.GetXYOriginPoint().x, DBL_MAX);
    EXPECT_EQ(block.GetXYOriginPoint().y, DBL_MAX);
    // Neither setter may turn an empty block into a defined one, as there is no sheet to resize or
    // move.
    EXPECT_FALSE(block.SetThickness(5));
    EXPECT_FALSE(block.SetXYOrigin(4, {0, 0}));
    EXPECT_FALSE(block.IsDefined());

    mcMaterialBlock defined = Sheet(0, 0);
    defined.Clear();
    EXPECT_FALSE(defined.IsDefined());
    // Clear drops the sheet but keeps its units. A new block, by contrast, starts with InMM false.
    EXPECT_TRUE(defined.InMM());
}

// "0 or less" is false for NaN: sizes and datum points that are no numbers
// were taken and made a block of NaN.
TEST(MaterialBlock, SetBlockAndSetThicknessRefuseValuesThatAreNotFiniteNumbers)
{
    struct Case {
        double w, h, t, x, y;
    };
    const Case refused[] = {
        {0, 200, 18, 0, 0},    {300, -1, 18, 0, 0},    {300, 200, 0, 0, 0},   {kNaN, 200, 18, 0, 0},
        {300, kNaN, 18, 0, 0}, {300, 200, kNaN, 0, 0}, {kInf, 200, 18, 0, 0}, {300, 200, 18, kNaN, 0},
        {300, 200, 18, 0, kInf},
    };
    for (const Case& c : refused) {
        mcMaterialBlock block = Sheet(4, 0);
        // Units, datum kind and Z origin all differ from what the block holds, so a refusal that
        // came after some members had been set would be caught by the checks below.
        EXPECT_FALSE(block.SetBlock(false, c.w, c.h, c.t, 0, {c.x, c.y}, 2));
        ExpectBox(block, -150, -100, -18, 150, 100, 0);
        EXPECT_TRUE(block.InMM());
        EXPECT_EQ(block.GetXYOrigin(), 4);
        EXPECT_EQ(block.GetZOrigin(), 0);
    }
    mcMaterialBlock block = Sheet(4, 0);
    for (double t : {0.0, -2.0, kNaN, kInf})
        EXPECT_FALSE(block.SetThickness(t));
    ExpectBox(block, -150, -100, -18, 150, 100, 0);
    // Z origin 0 keeps the top at 0, so the new thickness moves the underside from -18 to -5.
    EXPECT_TRUE(block.SetThickness(5));
    ExpectBox(block, -150, -100, -5, 150, 100, 0);
}

TEST(MaterialBlock, OriginChangesKeepTheSheetOrMoveItToTheNewDatum)
{
    mcMaterialBlock block = Sheet(4, 0);
    // Moves the sheet in Z alone: the underside goes from -18 to 0, and the X and Y extents stay.
    block.SetZOrigin(2);
    ExpectBox(block, -150, -100, 0, 150, 100, 18);
    // Kind 0 puts the bottom left corner on the new point, so the sheet runs to 5 + 300 = 305 and
    // 6 + 200 = 206. The Z range set before is kept.
    ASSERT_TRUE(block.SetXYOrigin(0, {5, 6}));
    ExpectBox(block, 5, 6, 0, 305, 206, 18);
    EXPECT_EQ(block.GetXYOrigin(), 0);
}

TEST(MaterialBlock, UnitChangesConvertAroundTheDatum)
{
    mcMaterialBlock block = Sheet(4, 0);
    // The second argument asks for conversion: 300 / 25.4 is 11.811 and 18 / 25.4 is 0.7087. The
    // datum at 0, 0 stays in place.
    block.SetUnits(false, true);
    EXPECT_FALSE(block.InMM());
    EXPECT_NEAR(block.GetWidth(), 11.811023622, 1e-9);
    EXPECT_NEAR(block.GetHeight(), 7.874015748, 1e-9);
    EXPECT_NEAR(block.GetThickness(), 0.70866141732, 1e-9);
    EXPECT_NEAR(block.GetXYOriginPoint().x, 0.0, 1e-12);
    EXPECT_NEAR(block.GetXYOriginPoint().y, 0.0, 1e-12);

    // Without conversion the flag alone changes, and the width keeps its number although it now
    // counts as millimetres.
    block.SetUnits(true, false);
    EXPECT_TRUE(block.InMM());
    EXPECT_NEAR(block.GetWidth(), 11.811023622, 1e-9);

    mcMaterialBlock empty;
    // Conversion is asked for here too, but an empty block takes the flag and stays empty.
    empty.SetUnits(true, true);
    EXPECT_TRUE(empty.InMM());
    EXPECT_FALSE(empty.IsDefined());
}

TEST(MaterialBlockProfile, WritesTheBoxAndReadsItBack)
{
    ScopedTestProfile profile;
    mcMaterialBlock block = Sheet(3, 1);
    block.SaveToRegistry("NewFileMaterialBlock");
    // The fallback of -1 is no value the block would write, so a missing key cannot pass for a
    // stored one.
    EXPECT_EQ(GetProfileIntValue("NewFileMaterialBlock", "InMM", -1), 1);
    EXPECT_EQ(GetProfileIntValue("NewFileMaterialBlock", "ZOrigin", -1), 1);
    EXPECT_EQ(GetProfileIntValue("NewFileMaterialBlock", "XYOrigin", -1), 3);
    // Coordinates are stored as text with ten decimals. With the datum at the top left, the sheet
    // lies between -200 and 0 in Y.
    EXPECT_EQ(GetProfileStringValue("NewFileMaterialBlock", "MinY", ""), "-200.0000000000");

    mcMaterialBlock read;
    ASSERT_TRUE(read.LoadFromRegistry("NewFileMaterialBlock"));
    EXPECT_TRUE(read.InMM());
    EXPECT_EQ(read.GetZOrigin(), 1);
    EXPECT_EQ(read.GetXYOrigin(), 3);
    ExpectBox(read, 0, -200, -9, 300, 0, 9);

    // An empty block writes nothing.
    mcMaterialBlock().SaveToRegistry("Other");
    EXPECT_FALSE(ProfileIntExists("Other", "InMM"));
}

TEST(MaterialBlockProfile, MissingKeysGiveTheDefaultSheetAndOlderKeysTheirOrigins)
{
    ScopedTestProfile profile;
    mcMaterialBlock metric;
    // The size is a throwaway; what counts is that the units and both origins are in the block
    // before loading. The units pick the default sheet, 250 by 250 by 10 in millimetres or 10 by
    // 10 by 0.5 in inches.
    metric.SetBlock(true, 1, 1, 1, 2, {0, 0}, 1);
    ASSERT_TRUE(metric.LoadFromRegistry("Empty"));
    ExpectBox(metric, 0, 0, 0, 250, 250, 10);
    EXPECT_EQ(metric.GetXYOrigin(), 2);
    // The default corners are taken as they are. Z origin 1 is kept, yet the sheet runs from 0 to
    // 10 and is not centred on zero.
    EXPECT_EQ(metric.GetZOrigin(), 1);

    mcMaterialBlock inch;
    ASSERT_TRUE(inch.LoadFromRegistry("Empty"));
    ExpectBox(inch, 0, 0, 0, 10, 10, 0.5);

    // Two yes-or-no keys stand in when ZOrigin and XYOrigin are absent. False means the underside,
    // 2, for the first and the centre, 4, for the second.
    WriteProfileBool("Old", "ZOriginOnSurface", false);
    WriteProfileBool("Old", "XYOriginInBlc", false);
    mcMaterialBlock old;
    ASSERT_TRUE(old.LoadFromRegistry("Old"));
    EXPECT_EQ(old.GetZOrigin(), 2);
    EXPECT_EQ(old.GetXYOrigin(), 4);
}

// A profile holding a coordinate that is no number made a block of NaN.
TEST(MaterialBlockProfile, RefusesCoordinatesThatAreNotFiniteWithAMessage)
{
    // Beside values that are no numbers, a sheet a project file could not
    // store (beyond the drawing's reach, or without width) is refused: a
    // project made with it would not open again.
    const char* badMaxX[] = {"1e999", "2e6", "0"};
    for (const char* maxX : badMaxX) {
        SCOPED_TRACE(maxX);
        // Made anew for each value, as is the sink, so that the single message expected below
        // belongs to this value alone.
        ScopedTestProfile profile;
        utRecordingMessageSink sink;
        WriteProfileStringValue("Bad", "MaxX", maxX);
        // A valid key beside the bad one: the block must keep kind 0, so nothing is taken over
        // before all of the section has been accepted.
        WriteProfileIntValue("Bad", "XYOrigin", 4);
        mcMaterialBlock block = Sheet(0, 0);
        EXPECT_FALSE(block.LoadFromRegistry("Bad"));
        ExpectBox(block, 0, 0, -18, 300, 200, 0);
        EXPECT_EQ(block.GetXYOrigin(), 0);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains("Bad"));
    }
}

namespace {

// A stored material record: the six corner values after the two flags,
// then the version's own items.
ByteBuilder Record(std::int32_t version, bool inMM, bool zOnSurface)
{
    // The second flag says that Z zero is on the top face. The corners are written as the minimum
    // X, Y and Z, then the maximum, and are the same whatever the flags say.
    ByteBuilder b;
    b.newClass("mcMaterialBlock").i32(version).u8(inMM).u8(zOnSurface);
    b.f64(-150).f64(-100).f64(0).f64(150).f64(100).f64(18);
    return b;
}


} // namespace

TEST(MaterialBlockArchive, WritesVersionFiveByteForByte)
{
    const mcMaterialBlock block = Sheet(4, 2);
    ByteBuilder expected = Record(5, true, false);
    // Version 5 adds the datum kind and then the Z origin as whole numbers. The older flag is
    // still written and is false here because the origin is the underside.
    expected.i32(4).i32(2);
    EXPECT_EQ(HexDump(StoreObject(block)), HexDump(expected));

    auto read = LoadObject<mcMaterialBlock>(expected);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->InMM());
    EXPECT_EQ(read->GetXYOrigin(), 4);
    EXPECT_EQ(read->GetZOrigin(), 2);
    ExpectBox(*read, -150, -100, 0, 150, 100, 18);

    // An empty block is stored with its DBL_MAX corners and stays empty.
    auto empty = LoadObject<mcMaterialBlock>(StoreObject(mcMaterialBlock()));
    // DBL_MAX lies far beyond the 2e6 that is refused from the profile, so reading has to accept
    // the empty state as a case of its own.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->IsDefined());
}

TEST(MaterialBlockArchive, ReadsOlderVersions)
{
    // Version 1: no datum item; the XY origin stays what the block had, which
    // for a newly created block is the bottom-left corner.
    auto v1 = LoadObject<mcMaterialBlock>(Record(1, false, true));
    ASSERT_TRUE(v1);
    EXPECT_FALSE(v1->InMM());
    EXPECT_EQ(v1->GetXYOrigin(), 0);
    // The flag alone gives the Z origin in this version: true becomes 0. The corners are still
    // taken as stored, so the sheet stays at 0 to 18 and is not moved below zero.
    EXPECT_EQ(v1->GetZOrigin(), 0);
    ExpectBox(*v1, -150, -100, 0, 150, 100, 18);

    ByteBuilder v3 = Record(3, true, false);
    // Version 3 has one flag for the datum, and 0 means the centre, kind 4. The Z flag is false,
    // which gives origin 2.
    v3.u8(0);
    auto read3 = LoadObject<mcMaterialBlock>(v3);
    ASSERT_TRUE(read3);
    EXPECT_EQ(read3->GetXYOrigin(), 4);
    EXPECT_EQ(read3->GetZOrigin(), 2);

    ByteBuilder v4 = Record(4, true, true);
    // Version 4 stores the datum kind as a number, but its Z origin still comes from the flag.
    v4.i32(2);
    auto read4 = LoadObject<mcMaterialBlock>(v4);
    ASSERT_TRUE(read4);
    EXPECT_EQ(read4->GetXYOrigin(), 2);
    EXPECT_EQ(read4->GetZOrigin(), 0);
}

TEST(MaterialBlockArchive, AVersionOneRecordKeepsTheOriginTheBlockHad)
{
    // Kind 3 differs from the 0 of a new block, so a reader that reset the datum would be noticed.
    mcMaterialBlock block = Sheet(3, 0);
    // Skips what the archive puts before an object of a new class: the tag, the schema and the
    // name's length, two bytes each, then the 15 letters of the class name. Serialize is called
    // directly on an existing block and expects to start at the version.
    CMemFile file(Record(1, true, true).bytes().mid(2 + 2 + 2 + 15));
    CArchive ar(file, CArchive::load);
    block.Serialize(ar);
    EXPECT_EQ(block.GetXYOrigin(), 3);
    // Nothing may be left over, which shows that no datum item was looked for or skipped in a
    // version 1 record.
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(MaterialBlockArchive, RefusesNewerVersionsTruncatedRecordsAndCornersThatAreNoNumbers)
{
    ByteBuilder v6 = Record(6, true, true);
    // The items match version 5, so the version number is the one thing that can cause the
    // refusal.
    v6.i32(0).i32(0);
    try {
        LoadObject<mcMaterialBlock>(v6);
        FAIL() << "a newer version was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcMaterialBlock::Serialize - wrong version"));
    }

    ByteBuilder full = Record(5, true, true);
    full.i32(0).i32(0);
    // Leaves one byte of the last number, the Z origin, so everything before it can still be read.
    const QByteArray truncated = full.bytes().left(full.bytes().size() - 3);
    EXPECT_THROW(LoadObject<mcMaterialBlock>(truncated), ArchiveException);

    ByteBuilder nan;
    // The NaN is the minimum Y; the other corners, the flags and both origins are valid. The cause
    // must be badValue, which tells this apart from a record that ends too early.
    nan.newClass("mcMaterialBlock").i32(5).u8(1).u8(1).f64(0).f64(kNaN).f64(0).f64(1).f64(1).f64(1).i32(0).i32(0);
    try {
        LoadObject<mcMaterialBlock>(nan);
        FAIL() << "a NaN corner was read";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::badValue);
    }
}
