// Position data, pass depths, associations and the program-wide position
// data with its project stream.

#include "cad/vcCadContour.h"
#include "cad/vcCadObjectList.h"
#include "geometry/vdContour.h"
#include "cad/veEntityGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcToolpathAssociationData.h"
#include "machining/mcToolpathDepths.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "tests/support/TempFolder.h"
#include "ToolpathTestSupport.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

using namespace dz::machining;

namespace {

// Returns the bytes that a writer produces. The inner block destroys the archive before the bytes
// are taken, so nothing still held in its buffer is missing from them.
template <class Write>
QByteArray Stored(Write write)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        write(ar);
    }
    return file.Data();
}

// Runs a reader over the bytes and checks that it used them all. When the reader throws, the
// exception passes through to the caller before that check, so the helper also works inside
// EXPECT_THROW.
template <class Read>
void FromBytes(const QByteArray& bytes, Read read)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    read(ar);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

} // namespace

TEST(PositionData, SetUnitsConvertsByTheFloatFactor)
{
    mcToolpathPosData data;
    data.SetUnits(false);
    EXPECT_FALSE(data.InMM);
    // Six times the float nearest to 1/25.4. A division in doubles would give 0.23622047244...,
    // which differs from the ninth decimal on, so the factor's precision is part of what is
    // checked.
    EXPECT_DOUBLE_EQ(data.SafeZGap, 0.23622047156095505);
    EXPECT_DOUBLE_EQ(data.StartZGap, 0.23622047156095505);
    EXPECT_EQ(data.HomeZ, 0.787401557f);
    // HomeA is not a length: the checks here and below expect it to be left alone by the units.
    EXPECT_EQ(data.HomeA, 0.0f);
    data.SetUnits(false);  // no change
    EXPECT_DOUBLE_EQ(data.SafeZGap, 0.23622047156095505);
}

// A record of huge inch values read in a millimetre document overflowed to
// infinity when converted: the list was saved with values its reader
// refuses, and the project no longer opened.
TEST(PositionData, HugeValuesStayFiniteInTheOtherUnitFaultRegression)
{
    UnitsScope millimetres(true);
    ByteBuilder inches;
    // The layout of a position record: version 2, a flag that is 0 for inches and 1 for
    // millimetres, the safe and start gaps as doubles, then home X, Y, Z and A as floats. The
    // records in the tests below follow it too.
    inches.i32(2).u8(0).f64(DBL_MAX).f64(-1e308).f32(FLT_MAX).f32(-3e38f).f32(1).f32(0);
    mcToolpathPosData read;
    // Values beyond the drawing's reach are refused on reading.
    EXPECT_THROW(FromBytes(inches, [&](CArchive& ar) { read.Serialize(ar); }), OutOfReachException);
    // Large ones, in inches, stay finite in millimetres and read back.
    ByteBuilder far;
    // 10,000 in becomes 254,000 mm, well inside the reach of 1,000,000.
    far.i32(2).u8(0).f64(1e4).f64(-1e4).f32(1e4f).f32(-1e4f).f32(1).f32(0);
    FromBytes(far, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(read.InMM);
    EXPECT_NEAR(read.SafeZGap, 2.54e5, 0.01);
    EXPECT_NEAR(read.StartZGap, -2.54e5, 0.01);
    EXPECT_FLOAT_EQ(read.HomeX, 2.54e5f);
    EXPECT_FLOAT_EQ(read.HomeY, -2.54e5f);
    EXPECT_EQ(read.HomeZ, 25.4f);

    // Storing, reading and storing again must give the same bytes: once the record is in the
    // document's units, a further round trip neither converts nor rounds it.
    const QByteArray stored = Stored([&](CArchive& ar) { read.Serialize(ar); });
    mcToolpathPosData again;
    FromBytes(stored, [&](CArchive& ar) { again.Serialize(ar); });
    EXPECT_EQ(HexDump(Stored([&](CArchive& ar) { again.Serialize(ar); })), HexDump(stored));
}

// A record read in inches into a millimetre document is stored again in
// millimetres: the reader checked the inch values, the writer refused the
// converted ones, and a project that opened could not be saved. Each value
// is now checked as it will be stored.
TEST(PositionData, RecordReadInInchesIsCheckedInTheUnitsItWillBeStoredInFaultRegression)
{
    UnitsScope millimetres(true);
    // 39,370 in is 999,998 mm, just inside the reach; 40,000 in is beyond.
    const auto record = [](int field, float value) {
        // Fields 0 and 1 are the gaps, 2 to 4 are home X, Y and Z. Only the chosen field gets the
        // value and the others keep ordinary ones, so a refusal can come from that field alone.
        // Home A stays 0 and is not tried.
        double gaps[2] = {6, 6};
        float home[3] = {0, 0, 20};
        if (field < 2)
            gaps[field] = value;
        else
            home[field - 2] = value;
        ByteBuilder b;
        b.i32(2).u8(0).f64(gaps[0]).f64(gaps[1]).f32(home[0]).f32(home[1]).f32(home[2]).f32(0);
        return b;
    };
    for (int field = 0; field < 5; ++field) {
        SCOPED_TRACE(field);
        // Both signs are tried because the reach limits the size of a value, below zero as well as
        // above.
        for (float sign : {1.0f, -1.0f}) {
            mcToolpathPosData read;
            FromBytes(record(field, sign * 39370.0f), [&](CArchive& ar) { read.Serialize(ar); });
            EXPECT_TRUE(read.InMM);
            EXPECT_TRUE(read.IsStorable());
            const QByteArray stored = Stored([&](CArchive& ar) { read.Serialize(ar); });
            mcToolpathPosData again;
            FromBytes(stored, [&](CArchive& ar) { again.Serialize(ar); });
            EXPECT_EQ(HexDump(Stored([&](CArchive& ar) { again.Serialize(ar); })), HexDump(stored));

            mcToolpathPosData kept;
            // 40,000 in would be 1,016,000 mm, past the reach once converted, although the number
            // in the stream is itself far below 1,000,000.
            EXPECT_THROW(FromBytes(record(field, sign * 40000.0f), [&](CArchive& ar) { kept.Serialize(ar); }),
                         OutOfReachException);
            // A tolerance of 0 asks for equality with a fresh object, so a record refused on a
            // late field must not have left earlier fields behind.
            EXPECT_TRUE(kept.IsEqual(mcToolpathPosData{}, 0.0)) << "a refused record changed nothing";
        }
    }
    // The other way the values shrink: a millimetre record at the reach
    // reads into an inch document.
    UnitsScope inches(false);
    ByteBuilder metric;
    // 1,000,000 mm becomes about 39,370 in, so a value right at the reach is accepted on reading
    // and again on storing.
    metric.i32(2).u8(1).f64(1e6).f64(-1e6).f32(1e6f).f32(-1e6f).f32(1e6f).f32(0);
    mcToolpathPosData read;
    FromBytes(metric, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_FALSE(read.InMM);
    EXPECT_NO_THROW(Stored([&](CArchive& ar) { read.Serialize(ar); }));
}

// The profile's record is the one new toolpaths take: one beyond the reach
// once converted would give toolpaths no project can store.
TEST(PositionData, ProfileRecordBeyondTheReachOnceConvertedIsNotTaken)
{
    ScopedTestProfile profile;
    UnitsScope millimetres(true);
    const QString section = QStringLiteral("Posicion");
    mcToolpathPosData inches;
    // The flag is set by hand, without SetUnits, so nothing is converted: the profile then holds
    // an inch record while the document is in millimetres.
    inches.InMM = false;
    inches.SafeZGap = 0.25;
    inches.HomeX = 39000;
    inches.SaveToRegistry(section);
    mcToolpathPosData taken;
    taken.LoadFromRegistry(section);
    EXPECT_TRUE(taken.InMM);
    // 0.25 x 25.4 = 6.35 and 39,000 x 25.4 = 990,600, just within the reach.
    EXPECT_NEAR(taken.SafeZGap, 6.35, 1e-6);
    EXPECT_FLOAT_EQ(taken.HomeX, 990600.0f);

    inches.HomeX = 40000;
    inches.SaveToRegistry(section);
    mcToolpathPosData kept;
    // A value that is neither the default 20 nor the saved one. It must survive, which shows that
    // a refused record leaves the object as it was and does not reset it. One bad field refuses
    // the whole record, so the gap stays 6 as well.
    kept.HomeZ = 33;
    kept.LoadFromRegistry(section);
    EXPECT_EQ(kept.SafeZGap, 6.0);
    EXPECT_EQ(kept.HomeX, 0.0f);
    EXPECT_EQ(kept.HomeZ, 33.0f);
    EXPECT_TRUE(kept.InMM);
}

// A gap and a material top within the reach may add up beyond it: the home
// is raised no further than the reach, so the record still saves.
TEST(PositionData, HomeRaisedAboveTheMaterialStopsAtTheReach)
{
    ScopedTestProfile profile;
    TestMaterial material(999000, mcMaterialBlock::kBottom);  // top at 999,000
    mcToolpathPosData data;
    // The top at 999,000 plus a gap of 5,000 would put the home at 1,004,000, so it is held at
    // 1,000,000.
    data.SafeZGap = data.StartZGap = 5000;
    data.CheckHeights(material.Block());
    EXPECT_EQ(data.HomeZ, 1e6f);
    EXPECT_TRUE(data.IsStorable());
    EXPECT_NO_THROW(Stored([&](CArchive& ar) { data.Serialize(ar); }));

    utRecordingMessageSink messages;
    // The job's position data is shared by the whole program. It is set to defaults before use and
    // again at the end, so that the tests do not depend on each other's order.
    JobPositionData() = mcToolpathPosData{};
    JobPositionData().SafeZGap = 5000;
    ValidateJobPositionData(material.Block());
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(JobPositionData().HomeZ, 1e6f);
    EXPECT_TRUE(JobPositionData().IsStorable());
    messages.Clear();
    // The home still lies below the sum of 1,004,000, but it cannot be raised further. Without
    // that exception, each call would report a repair again.
    ValidateJobPositionData(material.Block());  // at the reach: nothing to repair again
    EXPECT_TRUE(messages.Messages().empty());
    JobPositionData() = mcToolpathPosData{};
}

TEST(PositionData, CheckHeights)
{
    {
        UnitsScope inches(false);
        mcToolpathPosData data;
        data.SafeZGap = -1;
        data.HomeZ = 0.5f;
        data.CheckHeights(mcMaterialBlock());
        // A negative gap is replaced by 0.2 in an inch document; the home at 0.5 needs no raising
        // and stays.
        EXPECT_EQ(data.SafeZGap, 0.2);
        EXPECT_EQ(data.StartZGap, 0.2);
        EXPECT_EQ(data.HomeZ, 0.5f);
    }
    TestMaterial material(10, mcMaterialBlock::kBottom);  // top at 10
    mcToolpathPosData high;
    high.CheckHeights(material.Block());
    // The lowest home allowed is the top at 10 plus the gap of 6. A home of 20 is above that and
    // stays, while 12 is raised to 16, the same height that GetSafeZ returns.
    EXPECT_EQ(high.HomeZ, 20.0f);
    mcToolpathPosData low;
    low.HomeZ = 12;
    low.CheckHeights(material.Block());
    EXPECT_EQ(low.HomeZ, 16.0f);
    EXPECT_DOUBLE_EQ(low.GetSafeZ(material.Block()), 16.0);
}

TEST(PositionData, IsEqual)
{
    mcToolpathPosData a;
    mcToolpathPosData b;
    EXPECT_TRUE(a.IsEqual(b, 0.001));
    // Each field that made the records differ is put back before the next is tried, so every
    // failure has one cause. HomeX keeps its 0.0009, which is within the tolerance.
    b.HomeA = 0.002f;
    EXPECT_FALSE(a.IsEqual(b, 0.001));
    b.HomeA = 0;
    b.HomeX = 0.0009f;
    EXPECT_TRUE(a.IsEqual(b, 0.001));
    b.SafeZGap = 6.01;
    EXPECT_FALSE(a.IsEqual(b, 0.001));
    b.SafeZGap = 6;
    // Different units make the records unequal even though the numbers agree.
    b.InMM = false;
    EXPECT_FALSE(a.IsEqual(b, 0.001));
}

TEST(PositionData, StoredRecordIsByteExactAndOlderRecordsConvert)
{
    mcToolpathPosData data;
    data.HomeA = 45;
    ByteBuilder expected;
    expected.i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(45);
    EXPECT_EQ(HexDump(Stored([&](CArchive& ar) { data.Serialize(ar); })), HexDump(expected.bytes()));

    // Version 1 in an inch document: read in millimetres, then converted.
    UnitsScope inches(false);
    ByteBuilder v1;
    // Version 1 ends after home Z and has no home A. The 7 set before reading must therefore
    // become 0 and not linger.
    v1.i32(1).u8(1).f64(25.4).f64(12.7).f32(0).f32(0).f32(25.4f);
    mcToolpathPosData read;
    read.HomeA = 7;
    FromBytes(v1, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_FALSE(read.InMM);
    EXPECT_NEAR(read.SafeZGap, 1.0, 1e-6);
    EXPECT_NEAR(read.HomeZ, 1.0, 1e-6);
    EXPECT_EQ(read.HomeA, 0.0f);

    ByteBuilder v3;
    // Apart from its version this is a valid version 2 record, so the number alone causes the
    // refusal.
    v3.i32(3).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
    try {
        FromBytes(v3, [&](CArchive& ar) { read.Serialize(ar); });
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolData::Serialize - wrong version"));
    }
}

TEST(ToolpathDepths, DepthsAndTheirRecord)
{
    mcToolpathDepths depths;
    depths.SetStartOffset(2);
    depths.AddDepth(1.5);
    depths.AddDepth(3);
    // The start offset is added when a depth is asked for: 1.5 + 2 = 3.5. The record below holds
    // the plain 1.5 and 3, with the offset of 2 after them.
    EXPECT_EQ(depths.GetDepth(0), 3.5);
    EXPECT_THROW(depths.GetDepth(2), std::invalid_argument);
    EXPECT_THROW(depths.GetDepth(-1), std::invalid_argument);

    ByteBuilder expected;
    expected.i32(2).i32(2).f64(1.5).f64(3).f64(2);
    EXPECT_EQ(HexDump(Stored([&](CArchive& ar) { depths.Serialize(ar); })), HexDump(expected.bytes()));

    // Loading appends; version 1 has no offset.
    ByteBuilder v1;
    v1.i32(1).i32(1).f64(4);
    FromBytes(v1, [&](CArchive& ar) { depths.Serialize(ar); });
    // The two depths already there plus the one loaded make three. The version 1 record leaves the
    // offset of 2 in force, so the loaded 4 reads as 6.
    EXPECT_EQ(depths.GetCount(), 3);
    EXPECT_EQ(depths.GetDepth(2), 6.0);

    ByteBuilder lying;
    // The count claims 1000 depths while only eight bytes follow. The read must fail and leave no
    // depths in the object.
    lying.i32(2).i32(1000).f64(1);
    mcToolpathDepths other;
    EXPECT_THROW(FromBytes(lying, [&](CArchive& ar) { other.Serialize(ar); }), ArchiveException);
    EXPECT_EQ(other.GetCount(), 0);
}

TEST(ToolpathAssociation, HoldsTheListsObjectsInTheToolpathsGroup)
{
    vcCadObjectList objects(vcCadObjectList::Ownership::owning);
    std::vector<GUID> ids;
    for (int i = 0; i < 3; ++i) {
        auto contour = std::make_unique<vcCadContour>();
        // The id is taken before the list takes over the contour, since the local pointer is null
        // after the move.
        ids.push_back(contour->GetId());
        objects.AdoptTail(std::move(contour));
    }
    mcToolpath withoutGroup;
    EXPECT_FALSE(mcToolpathAssociationData(&withoutGroup, objects).HasVectors());
    mcToolpath emptyGroup(QString(), nullptr, nullptr, std::make_unique<veEntityGroup>());
    EXPECT_FALSE(mcToolpathAssociationData(&emptyGroup, objects).HasVectors());

    auto group = std::make_unique<veEntityGroup>();
    // Added in reverse and without the middle contour: the association must follow the order of
    // the object list, not that of the group, and leave out what the group does not name.
    group->AddGuid(ids[2]);
    group->AddGuid(ids[0]);
    mcToolpath toolpath(QString(), nullptr, nullptr, std::move(group));
    toolpath.SetGroupId(CountingGuids::Guid(9));
    auto association = std::make_unique<mcToolpathAssociationData>(&toolpath, objects);
    EXPECT_EQ(association->vectorIds, (std::list<GUID>{ids[0], ids[2]}));  // in list order

    mcToolpathAssociationList list;
    EXPECT_FALSE(ContainsToolpathGroup(list, CountingGuids::Guid(9)));
    list.push_back(std::move(association));
    EXPECT_TRUE(ContainsToolpathGroup(list, CountingGuids::Guid(9)));
    EXPECT_FALSE(ContainsToolpathGroup(list, GUID{}));
    DeleteToolpathAssociations(list);
    EXPECT_TRUE(list.empty());
}

TEST(JobPositionData, StreamIsByteExactAndLoadingRewritesTheProfile)
{
    ScopedTestProfile profile;
    JobPositionData() = mcToolpathPosData{};
    ByteBuilder expected;
    // The job's stream is a version 1 header with an integer and a double, followed by an ordinary
    // position record with its own version 2.
    expected.i32(1).i32(0).f64(0.0).i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
    EXPECT_EQ(HexDump(Stored([](CArchive& ar) { SerializeToolpathPosData(ar); })), HexDump(expected.bytes()));

    ByteBuilder stream;
    // The 77 and 3.5 of the header are not looked at afterwards; FromBytes only makes sure they
    // are read past. The gap of 8 must reach both the shared data and the profile.
    stream.i32(1).i32(77).f64(3.5).i32(2).u8(1).f64(8).f64(4).f32(1).f32(2).f32(30).f32(0);
    FromBytes(stream, [](CArchive& ar) { SerializeToolpathPosData(ar); });
    EXPECT_EQ(JobPositionData().SafeZGap, 8.0);
    EXPECT_EQ(dz::util::GetProfileDouble(QStringLiteral("Material"), QStringLiteral("SafeZGap"), 0), 8.0);
    mcToolpathPosData copy;
    GetJobPositionData(copy);
    EXPECT_EQ(copy.HomeZ, 30.0f);

    ByteBuilder wrong;
    wrong.i32(2);
    try {
        FromBytes(wrong, [](CArchive& ar) { SerializeToolpathPosData(ar); });
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("ToolpathPosForm::Serialize - wrong version"));
    }
    JobPositionData() = mcToolpathPosData{};
}

TEST(JobPositionData, ValidateRepairsTheGapAndTheHomeHeight)
{
    ScopedTestProfile profile;
    TestMaterial material(18, mcMaterialBlock::kBottom);
    utRecordingMessageSink messages;
    JobPositionData() = mcToolpathPosData{};
    JobPositionData().SafeZGap = 0;
    ValidateJobPositionData(material.Block());
    ASSERT_EQ(messages.Messages().size(), 1u);  // the gap read on entry was 0: home Z 20 >= 18
    // The height check still used the gap of 0. With the repaired 5 the sum would be 5 + 18 = 23,
    // above the home at 20, and a second message would follow.
    EXPECT_EQ(JobPositionData().SafeZGap, 5.0);

    messages.Clear();
    JobPositionData().SafeZGap = 6;
    ValidateJobPositionData(material.Block());  // 6 + 18 = 24 above home Z 20
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(JobPositionData().HomeZ, 24.0f);
    // A repair is also written to the profile, not only to the shared data.
    EXPECT_EQ(dz::util::GetProfileDouble(QStringLiteral("Material"), QStringLiteral("HomeZ"), 0), 24.0);
    JobPositionData() = mcToolpathPosData{};
}
