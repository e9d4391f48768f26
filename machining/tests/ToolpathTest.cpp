// mcToolpath: the moves a sink receives, the statistics and queries over
// the list, the start point, simulation through the sink factory, and the
// stored record against hand-built bytes in every version.

#include "cad/veEntityGroup.h"
#include "machining/mcToolpathServices.h"
#include "scene/k3dDrawableList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace dz::machining;

namespace {

QByteArray StartAndEnd(float z = 20)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, z);
    Point(b, MoveEnd, 0, 0, z);
    return b;
}

// Home, rapid over, segment, plunge, an arc of three lines, a feed, a
// retract, a rapid home.
QByteArray CutWithArc()
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 10, 0, 6);
    Point(b, MoveSegmentStart, 10, 0, 6);
    Rec(b, MovePlunge, 10, 0, 6, 10, 0, -1);
    b.i32(MoveArc).f32(10).f32(0).f32(-1).f32(0).f32(10).f32(-1).i32(88);
    b.f64(10.0).f64(0.4142135).f32(0).f32(0).f32(-1).f32(7.07f).f32(7.07f).f32(-1).f64(90.0).i32(3).i32(0);
    Rec(b, MoveFeed, 10, 0, -1, 8, 6, -1);
    Rec(b, MoveFeed, 8, 6, -1, 6, 8, -1);
    Rec(b, MoveFeed, 6, 8, -1, 0, 10, -1);
    Rec(b, MoveFeed, 0, 10, -1, 0, 20, -2);
    Rec(b, MoveRetract, 0, 20, -2, 0, 20, 6);
    Point(b, MoveSegmentEnd, 0, 20, 6);
    Rec(b, MoveRapid, 0, 20, 6, 0, 0, 20);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

std::vector<int> Kinds(const RecordingSink& sink)
{
    std::vector<int> kinds;
    for (const auto& m : sink.moves)
        kinds.push_back(m.move.kind);
    return kinds;
}

class FactoryDouble : public mcSimulationSinkFactory {
public:
    FactoryDouble() : previous_(SetSimulationSinkFactory(this)) {}
    ~FactoryDouble() override { SetSimulationSinkFactory(previous_); }
    std::unique_ptr<mcToolpathOutput> Create(mcToolpath&, rlfRelief*, k3dGraphicsView*) override
    {
        ++made;
        auto sink = std::make_unique<RecordingSink>();
        last = sink.get();
        return sink;
    }
    int made = 0;
    RecordingSink* last = nullptr;

private:
    mcSimulationSinkFactory* previous_;
};

} // namespace

TEST(Toolpath, ArcGoesToAnArcSinkWholeAndToAnyOtherAsItsFeedLines)
{
    auto toolpath = ToolpathWith(CutWithArc());
    RecordingSink arcs(true);
    ASSERT_TRUE(toolpath->Output(&arcs, true));
    EXPECT_EQ(Kinds(arcs), (std::vector<int>{0, 4, 3, 1, 5, 0}));
    const mcToolpathMove& arc = arcs.moves[2].move;
    EXPECT_EQ(arc.arcStartX, 10.0);
    EXPECT_DOUBLE_EQ(arc.arcCentreX, 0.0);
    EXPECT_DOUBLE_EQ(arc.arcMidX, 7.07f);
    EXPECT_EQ(arc.arcRadius, 10.0);
    EXPECT_EQ(arc.arcAngle, 90.0);
    EXPECT_EQ(arc.endY, 10.0);
    EXPECT_EQ(arc.factor, 1.0);

    RecordingSink lines(false);
    ASSERT_TRUE(toolpath->Output(&lines, true));
    EXPECT_EQ(Kinds(lines), (std::vector<int>{0, 4, 1, 1, 1, 1, 5, 0}));
    // Only the first rapid carries the flag.
    EXPECT_TRUE(lines.moves.front().firstRapid);
    EXPECT_FALSE(lines.moves.back().firstRapid);
}

TEST(Toolpath, OutputStopsAtTheSinksRefusal)
{
    auto toolpath = ToolpathWith(CutWithArc());
    RecordingSink sink;
    sink.stopAfter = 3;
    EXPECT_FALSE(toolpath->Output(&sink, true));
    EXPECT_EQ(sink.moves.size(), 3u);
}

TEST(Toolpath, RotaryRecordsNeedARotarySinkAndTheRotaryFlag)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rotary(b, MoveRotaryRapid, 0, 0, 20, 0, 5, 0, 20, 90);
    Rotary(b, MoveRotaryPlunge, 5, 0, 20, 90, 5, 0, 10, 90);
    Rotary(b, MoveRotaryEnd, 5, 0, 10, 90, 5, 0, 10, 90);
    auto toolpath = ToolpathWith(b);

    RecordingSink plain;
    ASSERT_TRUE(toolpath->Output(&plain, true));
    EXPECT_EQ(Kinds(plain), (std::vector<int>{0, 4}));  // 260 is a plunge
    EXPECT_EQ(plain.moves[0].move.a, 0.0);              // not a rotary toolpath

    toolpath->SetBool(QStringLiteral("IsRotaryToolpath"), true);
    RecordingSink refusing;
    EXPECT_FALSE(toolpath->Output(&refusing, true));
    EXPECT_TRUE(refusing.moves.empty());
    RecordingSink rotary(false, true);
    ASSERT_TRUE(toolpath->Output(&rotary, true));
    EXPECT_EQ(rotary.moves[0].move.a, 90.0);
    EXPECT_TRUE(rotary.moves[0].firstRapid);
}

TEST(Toolpath, StatisticsAndQueries)
{
    {
        // A start and an end record only.
        auto toolpath = ToolpathWith(StartAndEnd(-3));
        RecordingSink sink;
        EXPECT_TRUE(toolpath->Output(&sink, true));
        EXPECT_TRUE(sink.moves.empty());
        const mcToolpathStatistics& s = toolpath->GetStatistics();
        EXPECT_TRUE(s.valid);
        EXPECT_EQ(s.feedLength + s.rapidLength + s.plungeLength + s.retractLength, 0.0);
        EXPECT_EQ(s.minZ, -3.0);
    }
    {
        mcToolpath empty;
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetStatistics().minZ, 0.0);
        EXPECT_EQ(empty.GetStatistics().feedLength, 0.0);
        EXPECT_TRUE(empty.GetLastPoint().IsUnset());
    }
    auto toolpath = ToolpathWith(CutWithArc());
    const mcToolpathStatistics& s = toolpath->GetStatistics();
    EXPECT_NEAR(s.plungeLength, 7.0, 1e-6);
    EXPECT_NEAR(s.retractLength, 8.0, 1e-6);
    // The three lines of the arc count, the arc record does not.
    const double arcLines = std::hypot(2.0, 6.0) + std::hypot(2.0, 2.0) + std::hypot(6.0, 2.0);
    EXPECT_NEAR(s.feedLength, arcLines + std::hypot(10.0, 1.0), 1e-5);
    EXPECT_EQ(s.minZ, -2.0);
    EXPECT_EQ(toolpath->GetLastPoint(), (mcMovePoint{0, 0, 20, 0}));
    EXPECT_EQ(toolpath->GetFirstCutPoint(), (mcMovePoint{10, 0, 6, 0}));
    const geBox2 cut = toolpath->GetCutBox2D();
    EXPECT_EQ(cut, (geBox2{0, 0, 10, 20}));
    const geBox3& box = toolpath->GetBoundingBox();
    EXPECT_EQ(box.minZ, -2.0);
    EXPECT_EQ(box.maxZ, 20.0);
}

TEST(Toolpath, RotaryMoveLengthWalksTheHelix)
{
    EXPECT_FLOAT_EQ(RotaryMoveLength({0, 3, 4, 0}, {0, 3, 4, 0}), 0.0);
    EXPECT_FLOAT_EQ(RotaryMoveLength({0, 0, 0, 0}, {3, 4, 0, 0}), 5.0);
    // A half turn at radius 10: close to half the circumference.
    EXPECT_NEAR(RotaryMoveLength({0, 0, 10, 0}, {0, 0, 10, 180}), 10.0 * 3.14159265, 0.01);
}

// A stored rotary move may turn any angle: the step count overflowed int
// and a move of a billion degrees asked for billions of helix points.
TEST(Toolpath, RotaryMoveOfAnyAngleIsWalkedInBoundedStepsFaultRegression)
{
    for (float turn : {1e9f, -3e38f, 3e38f}) {
        std::vector<gePoint3> points;
        AppendHelixPoints({0, 0, 10, 0}, {0, 0, 10, turn}, true, points);
        EXPECT_EQ(points.size(), 4097u) << turn;
        EXPECT_TRUE(std::isfinite(RotaryMoveLength({0, 0, 10, 0}, {0, 0, 10, turn}))) << turn;
    }
    // A hundred turns at radius 10 in 4096 chords: within a thousandth of
    // the helix.
    EXPECT_NEAR(RotaryMoveLength({0, 0, 10, 0}, {0, 0, 10, 36000}), 100 * 2 * 10.0 * 3.14159265, 7.0);
    // Below the bound the steps stay half a degree.
    std::vector<gePoint3> points;
    AppendHelixPoints({0, 0, 10, 0}, {0, 0, 10, 90}, false, points);
    EXPECT_EQ(points.size(), 181u);
}

TEST(Toolpath, SetStartPointRewritesTheStartAndTheRapidAfterIt)
{
    auto toolpath = ToolpathWith(CutWithArc());
    ASSERT_TRUE(toolpath->SetStartPoint({5, 5, 30, 0}));
    EXPECT_EQ(toolpath->GetPosData().HomeZ, 30.0f);
    mcMoveWalk walk(toolpath->MoveBytes());
    EXPECT_EQ(walk.Start(), (mcMovePoint{5, 5, 30, 0}));
    walk.Next();
    EXPECT_EQ(walk.Start(), (mcMovePoint{5, 5, 30, 0}));
    EXPECT_EQ(walk.End(), (mcMovePoint{10, 0, 6, 0}));
    // The end record keeps its point.
    EXPECT_EQ(RecordEndPoint(toolpath->MoveBytes().data(), toolpath->MoveBytes().size() - 32),
              (mcMovePoint{0, 0, 20, 0}));

    auto other = ToolpathWith(StartAndEnd());
    EXPECT_FALSE(other->SetStartPoint({1, 2, 3, 0}));
    EXPECT_EQ(other->GetPosData().HomeX, 1.0f);  // the home point is kept
}

TEST(Toolpath, SimulateMakesBeginsAndEndsItsOwnSink)
{
    FactoryDouble factory;
    mcToolpath withoutTool;
    withoutTool.SetMoveList(Bytes(CutWithArc()));
    EXPECT_FALSE(withoutTool.Simulate(nullptr, nullptr, nullptr, mcMaterialBlock()));
    EXPECT_EQ(factory.made, 0);

    mcToolpath toolpath(QStringLiteral("Bolsillo"), EndMill6(), nullptr, nullptr);
    toolpath.SetMoveList(Bytes(CutWithArc()));
    ASSERT_TRUE(toolpath.Simulate(nullptr, nullptr, nullptr, mcMaterialBlock()));
    EXPECT_EQ(factory.made, 1);

    // Into a given sink: begun with the toolpath's data, not ended.
    RecordingSink sink;
    ASSERT_TRUE(toolpath.Simulate(nullptr, nullptr, &sink, mcMaterialBlock()));
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.ends, 0);
    EXPECT_EQ(sink.names, (std::vector<QString>{QStringLiteral("Bolsillo")}));
    sink.End();
    EXPECT_EQ(sink.endName, QStringLiteral("Bolsillo"));  // the record outlives the call
}

TEST(Toolpath, SetToolCopyAndNames)
{
    mcToolpath toolpath;
    EXPECT_FALSE(toolpath.SetToolCopy(nullptr));
    auto tool = EndMill6();
    ASSERT_TRUE(toolpath.SetToolCopy(tool.get()));
    EXPECT_NE(toolpath.GetTool(), tool.get());
    EXPECT_TRUE(toolpath.GetTool()->IsSameTool(tool.get()));
    toolpath.SetName(QStringLiteral("Perfil"));
    toolpath.SetName(QString());
    EXPECT_EQ(toolpath.GetName(), QStringLiteral("Perfil"));
    EXPECT_FALSE(toolpath.HasGroupId());
    EXPECT_FALSE(toolpath.IsInGroup(GUID{}));
}

// ---- Stored record ------------------------------------------------------------

namespace {

ByteBuilder& PosDataBytes(ByteBuilder& b)
{
    return b.i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
}

// The record of "Perfil 1": no tool, a group of one GUID, start and end
// moves, the source flag, one parameter, a group id.
QByteArray ToolpathRecord(std::int32_t version, bool visible)
{
    ByteBuilder b;
    b.newClass("mcToolpath").i32(version);
    GuidBytes(b, CountingGuids::Guid(0x100));
    b.shortString("Perfil 1").u16(0);
    PosDataBytes(b);
    b.u8(1).newClass("veEntityGroup").i32(2).u8(0).i32(1);
    GuidBytes(b, CountingGuids::Guid(0x200));
    b.i32(64).raw(StartAndEnd());
    if (version >= 2)
        b.u8(1);
    if (version >= 3) {
        b.i32(1).i32(1).newClass("utParameter").i32(2).shortString("EditingDialog").i32(3);
        b.shortString("uiProfileMachineForm");
        GuidBytes(b, CountingGuids::Guid(0x300));
    }
    if (version >= 4)
        b.u8(visible ? 1 : 0);
    return b;
}

std::unique_ptr<mcToolpath> MakeStoredToolpath()
{
    CountingGuids guids(0x100);
    auto group = std::make_unique<veEntityGroup>();
    group->AddGuid(CountingGuids::Guid(0x200));
    auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Perfil 1"), nullptr, nullptr, std::move(group));
    toolpath->SetMoveList(Bytes(StartAndEnd()));
    toolpath->SetSourceFlag(true);
    toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiProfileMachineForm"));
    toolpath->SetGroupId(CountingGuids::Guid(0x300));
    return toolpath;
}

std::unique_ptr<mcToolpath> Load(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<mcToolpath> toolpath;
    ar >> toolpath;
    return toolpath;
}

} // namespace

TEST(ToolpathRecord, VersionFourIsByteExactAndReadsBack)
{
    auto toolpath = MakeStoredToolpath();
    // Not in a drawable list: stored as not visible.
    EXPECT_EQ(HexDump(StoreObject(*toolpath)), HexDump(ToolpathRecord(4, false)));
    k3dDrawableList list;
    list.AddDrawable(toolpath.get(), k3dRedraw::none);
    EXPECT_EQ(HexDump(StoreObject(*toolpath)), HexDump(ToolpathRecord(4, true)));

    auto loaded = Load(ToolpathRecord(4, false));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetVisibleFlag());
    k3dDrawableList other;
    other.AddDrawable(loaded.get(), k3dRedraw::none);
    loaded->SetVisible(true, k3dRedraw::none);
    EXPECT_EQ(HexDump(StoreObject(*loaded)), HexDump(ToolpathRecord(4, true)));
}

TEST(ToolpathRecord, OlderVersionsKeepTheConstructionValues)
{
    auto v1 = Load(ToolpathRecord(1, false));
    ASSERT_TRUE(v1);
    EXPECT_FALSE(v1->GetSourceFlag());
    EXPECT_EQ(v1->Parameters().GetCount(), 0);
    EXPECT_FALSE(v1->HasGroupId());
    EXPECT_TRUE(v1->GetVisibleFlag());
    EXPECT_EQ(v1->GetName(), QStringLiteral("Perfil 1"));
    EXPECT_EQ(v1->GetMoveListSize(), 64);

    auto v3 = Load(ToolpathRecord(3, false));
    ASSERT_TRUE(v3);
    EXPECT_TRUE(v3->GetSourceFlag());
    EXPECT_EQ(v3->GetGroupId(), CountingGuids::Guid(0x300));
    EXPECT_TRUE(v3->GetVisibleFlag());
}

// An edit may carry the moves beyond the drawing's reach, where loading
// refuses them: saving refuses them too rather than writing a project that
// no longer opens.
TEST(ToolpathRecord, MovesAnEditCarriedBeyondTheReachAreNotSaved)
{
    mcToolpath toolpath;
    ASSERT_TRUE(toolpath.SetMoveList(Bytes(StartAndEnd(8e5f))));
    const QByteArray within = StoreObject(toolpath);
    toolpath.Scale(2);
    EXPECT_THROW(StoreObject(toolpath), OutOfReachException);
    toolpath.Scale(0.5);
    EXPECT_EQ(HexDump(StoreObject(toolpath)), HexDump(within));
}

TEST(ToolpathRecord, BadRecordsAreRefused)
{
    QByteArray newer = ToolpathRecord(4, false);
    newer[16] = 5;  // the version after the class record
    try {
        Load(newer);
        FAIL() << "version 5 was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolpath::Serialize - wrong version"));
    }

    // The move list size runs past the stream.
    const QByteArray good = ToolpathRecord(4, false);
    const qsizetype sizeAt = good.indexOf(StartAndEnd()) - 4;
    ASSERT_GT(sizeAt, 0);
    QByteArray past = good.left(sizeAt) + QByteArray("\x00\x10\x00\x00", 4) + good.mid(sizeAt + 4, 64);
    EXPECT_THROW(Load(past), ArchiveException);

    // A list whose end record is missing.
    QByteArray invalid = good;
    invalid[sizeAt + 4 + 32] = 2;
    try {
        Load(invalid);
        FAIL() << "an invalid move list was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolpath::Serialize - invalid move list"));
    }

    // Not a toolpath at all.
    ByteBuilder other;
    other.newClass("veEntityGroup").i32(2).u8(0).i32(0);
    EXPECT_THROW(Load(other), ArchiveException);
}
