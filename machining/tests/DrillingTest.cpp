// The drilling toolpath: its records for a hole, the peck counts, holes at
// the safe height, the limits on pecks, the stored record and the "_dpd"
// parameter record.

#include "machining/mcDrillingParameterData.h"
#include "machining/mcDrillingToolpath.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "cad/veEntityGroup.h"
#include "platform/ArchiveException.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The z of a hole is its bottom, and startZ is the height the pecks are measured from. The
// constructor makes the moves, so the result can be inspected straight away.
std::unique_ptr<mcDrillingToolpath> Drill(const mcMaterialBlock& material, const std::vector<gePoint3>& holes,
                                          double startZ, double peck, double retractZ = 2.0)
{
    mcToolpathPosData pos;
    return std::make_unique<mcDrillingToolpath>("Taladro", EndMill6(), holes, &pos, material, startZ, peck, retractZ,
                                                nullptr);
}

// The plunge depths of the first hole's pecks.
std::vector<float> PeckDepths(const mcToolpath& toolpath)
{
    // Takes the plunges of the entire list without telling holes apart, so the callers pass a
    // toolpath with a single hole.
    std::vector<float> depths;
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next())
        if (walk.Type() == MovePlunge)
            depths.push_back(walk.End().z);
    return depths;
}

TEST(Drilling, OneHoleRecordsAreByteExact)
{
    TestMaterial material;
    // The peck step is far larger than the hole is deep, so the hole is drilled in one plunge from
    // the safe height 6 to -2.
    auto drill = Drill(material.Block(), {{5, 5, -2}}, 0.0, 99999.9);
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 5, 5, 6);
    Point(b, MoveSegmentStart, 5, 5, 6);
    Rec(b, MovePlunge, 5, 5, 6, 5, 5, -2);
    Rec(b, MoveRetract, 5, 5, -2, 5, 5, 6);
    Point(b, MoveSegmentEnd, 5, 5, 6);
    Point(b, MoveEnd, 0, 0, 20);
    EXPECT_EQ(HexDump(ToQBytes(drill->MoveBytes())), HexDump(b));

    ByteBuilder empty;
    Point(empty, MoveStartPoint, 0, 0, 20);
    Point(empty, MoveEnd, 0, 0, 20);
    // Without holes the list is not zero bytes long: the start point and the end record remain.
    EXPECT_EQ(ToQBytes(Drill(material.Block(), {}, 0.0, 3.0)->MoveBytes()), QByteArray(empty));
}

TEST(Drilling, PeckCountsRoundToTheNearestWholeNumber)
{
    TestMaterial material;
    // The number of pecks is depth / step rounded to the nearest whole number, and at least 1; the
    // depth is then divided evenly. For depth 10, step 4 gives 2.5 and so 3 pecks, step 6 gives
    // 1.67 and so 2, and step 30 gives 0.33 but still 1. Step 3 gives 3 pecks of 3.33, so a peck
    // can be longer than the step asked for.
    const struct {
        double step;
        std::vector<float> depths;
    } cases[] = {
        {3.0, {float(-10.0 / 3), float(-20.0 / 3), -10.0f}},
        {4.0, {float(-10.0 / 3), float(-20.0 / 3), -10.0f}},
        {6.0, {-5.0f, -10.0f}},
        {30.0, {-10.0f}},
        {99999.9, {-10.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        auto drill = Drill(material.Block(), {{5, 5, -10}}, 0.0, c.step);
        const std::vector<float> depths = PeckDepths(*drill);
        ASSERT_EQ(depths.size(), c.depths.size());
        for (std::size_t i = 0; i < depths.size(); ++i)
            EXPECT_NEAR(depths[i], c.depths[i], 1e-5);
    }
    // Between pecks the cutter goes back to the retract height, and at the
    // end to the safe Z.
    auto drill = Drill(material.Block(), {{5, 5, -10}}, 0.0, 3.0, 2.0);
    // Three pecks need two returns to the retract height 2 and one last retract to 6.
    std::vector<float> retracts;
    for (mcMoveWalk walk(drill->MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next())
        if (walk.Type() == MoveRetract)
            retracts.push_back(walk.End().z);
    EXPECT_EQ(retracts, (std::vector<float>{2.0f, 2.0f, 6.0f}));
    // Without pecking the hole is reached by a link move.
    EXPECT_EQ(PeckDepths(*Drill(material.Block(), {{5, 5, -10}}, 0.0, 0.0)), std::vector<float>{-10.0f});
}

TEST(Drilling, RetractHeightIsNeverAboveTheSafeZ)
{
    TestMaterial material;
    // A retract height of 50 is brought down to the safe Z of 6, while 1 lies below it and is
    // kept.
    EXPECT_EQ(Drill(material.Block(), {{5, 5, -10}}, 0.0, 3.0, 50.0)->GetRetractZ(), 6.0);
    EXPECT_EQ(Drill(material.Block(), {{5, 5, -10}}, 0.0, 3.0, 1.0)->GetRetractZ(), 1.0);
}

// A hole at the safe Z used to open a segment it never closed, so the
// sorter refused the whole toolpath: it now gets no segment records.
TEST(Drilling, HoleAtTheSafeZOpensNoSegmentAndTheSorterAcceptsTheList)
{
    TestMaterial material;
    // The first hole's bottom is the safe height itself, so there is nothing to drill. The other
    // four are listed out of order in x, which gives the sorter something to rearrange.
    auto drill = Drill(material.Block(), {{5, 5, 6}, {40, 5, -3}, {10, 5, -3}, {30, 5, -3}, {20, 5, -3}}, 0.0, 0.0);
    int starts = 0, ends = 0;
    for (mcMoveWalk walk(drill->MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next()) {
        starts += walk.Type() == MoveSegmentStart;
        ends += walk.Type() == MoveSegmentEnd;
    }
    // Four segments for five holes, with starts and ends in equal number.
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(ends, 4);
    mcTPO_ToolpathSorter sorter(*drill, 3);
    ASSERT_TRUE(sorter.IsReady());
    EXPECT_TRUE(sorter.Apply(*drill));
}

TEST(Drilling, TooManyPecksOrNonFiniteDepthsGiveNoMoves)
{
    TestMaterial material;
    // Depth 10 at a step of 1e-6 would take 10,000,000 pecks and gives no moves; at 1e-5 it takes
    // 1,000,000, which is still accepted. The limit lies between the two.
    EXPECT_TRUE(Drill(material.Block(), {{5, 5, -10}}, 0.0, 1e-6)->IsEmpty()) << "ten million pecks";
    EXPECT_TRUE(Drill(material.Block(), {{5, 5, -10}}, NAN, 3.0)->IsEmpty());
    EXPECT_FALSE(Drill(material.Block(), {{5, 5, -10}}, 0.0, 1e-5)->IsEmpty()) << "a million pecks are drilled";
}

// Loading refuses heights that are no numbers or lie beyond the drawing's
// reach: saving refuses the same, so that no project is written that does
// not open.
TEST(Drilling, HeightsLoadingWouldRefuseAreNotSaved)
{
    TestMaterial material;
    // Each case spoils one value and leaves the other two valid, so each of the three heights is
    // checked by itself. The retract height is spoiled downwards, because a large positive one
    // would be lowered to the safe Z before it could be refused.
    const struct {
        double startZ, peck, retractZ;
    } cases[] = {{NAN, 3.0, 2.0}, {0.0, 2e6, 2.0}, {0.0, 3.0, -2e6}};
    for (const auto& c : cases) {
        // Building the toolpath with such a value does not throw; the refusal comes when it is
        // stored.
        auto drill = Drill(material.Block(), {{5, 5, -10}}, c.startZ, c.peck, c.retractZ);
        EXPECT_THROW(StoreObject(*drill), OutOfReachException) << c.startZ << " " << c.peck << " " << c.retractZ;
    }
}

TEST(Drilling, StoredRecordIsTheToolpathThenVersionTwoAndThreeHeights)
{
    TestMaterial material;
    CountingGuids guids;
    auto drill = Drill(material.Block(), {{5, 5, -10}}, -1.0, 3.0, 2.0);
    // A plain toolpath with the same id, name, tool and moves writes the common part of the
    // record, so the test only has to spell out what the drilling class adds. The id must be
    // copied, as a new toolpath would otherwise differ in it.
    mcToolpath plain;
    plain.SetId(drill->GetId());
    plain.SetName(drill->GetName());
    plain.SetToolCopy(drill->GetTool());
    plain.SetMoveList(drill->MoveBytes());
    CMemFile a, b;
    {
        // The archive lives only in this block, so it is finished before the file's bytes are read
        // below.
        CArchive ar(a, CArchive::store);
        drill->Serialize(ar);
    }
    {
        CArchive ar(b, CArchive::store);
        plain.Serialize(ar);
    }
    ByteBuilder expected;
    expected.raw(b.Data()).i32(2).f64(-1.0).f64(3.0).f64(2.0);
    EXPECT_EQ(HexDump(a.Data()), HexDump(expected));

    // Version 1 has no retract height (0 stays); version 3 is refused.
    ByteBuilder v1;
    // Ends after the start height and the peck step; the reader must not ask for a third number.
    v1.raw(b.Data()).i32(1).f64(-1.0).f64(3.0);
    CMemFile file1(v1);
    CArchive in1(file1, CArchive::load);
    mcDrillingToolpath loaded;
    loaded.Serialize(in1);
    EXPECT_EQ(loaded.GetStartZ(), -1.0);
    EXPECT_EQ(loaded.GetPeckStep(), 3.0);
    EXPECT_EQ(loaded.GetRetractZ(), 0.0);
    ByteBuilder v3;
    v3.raw(b.Data()).i32(3).f64(-1.0).f64(3.0).f64(2.0);
    CMemFile file3(v3);
    CArchive in3(file3, CArchive::load);
    mcDrillingToolpath refused;
    try {
        refused.Serialize(in3);
        FAIL() << "version 3 was read";
    } catch (const StringException& e) {
        EXPECT_STREQ(e.what(), "mcDrillingToolpath::Serialize - wrong version");
    }
}

TEST(Drilling, ParameterRecordKeysAndUnits)
{
    // A plain toolpath serves as the store of named values. Reading from one that has no record,
    // or writing to null, returns false.
    mcToolpath holder;
    mcDrillingParameterData record;
    EXPECT_FALSE(mcDrillingParameterData::IsStoredIn(&holder));
    EXPECT_FALSE(record.ReadParameters(&holder));
    EXPECT_FALSE(record.WriteParameters(nullptr));
    record.ToolpathName = "Taladro 1";
    record.StartDepth = 5;
    record.CutDepth = 10;
    record.RetractGap = 2.54;
    record.PeckDrill = true;
    {
        // The values are stored in the units in force together with a flag for them. Reading in
        // inches then divides by 25.4: 5 becomes 0.19685, 10 becomes 0.3937 and 2.54 becomes 0.1.
        UnitsScope metric(true);
        ASSERT_TRUE(record.WriteParameters(&holder));
    }
    EXPECT_EQ(holder.GetInt("_dpdVersion", 0), 1);
    EXPECT_TRUE(holder.GetBool("_dpdInMM", false));
    EXPECT_EQ(holder.GetString("_dpdToolpathName", ""), "Taladro 1");
    UnitsScope inches(false);
    mcDrillingParameterData read;
    read.ToolpathName = "kept";
    ASSERT_TRUE(read.ReadParameters(&holder));
    // The name is written to the store but not read back, so the reader's own name survives.
    EXPECT_EQ(read.ToolpathName, "kept");
    EXPECT_NEAR(read.StartDepth, 0.19685039370, 1e-11);
    EXPECT_NEAR(read.CutDepth, 0.3937007874, 1e-10);
    EXPECT_NEAR(read.RetractGap, 0.1, 1e-10);
    EXPECT_TRUE(read.PeckDrill);
}

} // namespace
