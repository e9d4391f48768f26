// The packed move list: the record check that guards every list a toolpath
// takes, the walk with its options, the record writers against hand-built
// bytes, the link move and the arc writer, and the builder: one run into
// the scratch room, or a measuring and a writing run for a list that
// outgrows it.

#include "geometry/vdArcSpan.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcToolpathPosData.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dz::machining;

namespace {

QByteArray StartAndEnd()
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

// An arc record with n = 3 and its lines, hand-built.
ByteBuilder& ArcWithThreeLines(ByteBuilder& b)
{
    b.i32(MoveArc).f32(10).f32(0).f32(-1).f32(0).f32(10).f32(-1).i32(88);
    b.f64(10.0).f64(0.41421356237309503);
    b.f32(0).f32(0).f32(-1);
    b.f32(7.0710678f).f32(7.0710678f).f32(-1);
    b.f64(90.0).i32(3).i32(0);
    Rec(b, MoveFeed, 10, 0, -1, 8.660254f, 5, -1);
    Rec(b, MoveFeed, 8.660254f, 5, -1, 5, 8.660254f, -1);
    Rec(b, MoveFeed, 5, 8.660254f, -1, 0, 10, -1);
    return b;
}

QByteArray ListWithArc()
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 10, 0, 6);
    Point(b, MoveSegmentStart, 10, 0, 6);
    Rec(b, MovePlunge, 10, 0, 6, 10, 0, -1);
    ArcWithThreeLines(b);
    b.i32(MoveExtended);
    for (int i = 0; i < 15; ++i)
        b.i32(i == 6 ? 64 : 0);
    Rec(b, MoveRetract, 0, 10, -1, 0, 10, 6);
    Point(b, MoveSegmentEnd, 0, 10, 6);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

std::vector<std::int32_t> WalkTypes(const QByteArray& list, bool arcsWhole, bool keepExtended)
{
    const mcMoveBytes bytes = Bytes(list);
    std::vector<std::int32_t> types;
    for (mcMoveWalk walk(bytes.data(), bytes.size(), {.arcsWhole = arcsWhole, .keepExtended = keepExtended});
         !walk.AtEnd(); walk.Next())
        types.push_back(walk.Type());
    return types;
}

} // namespace

TEST(MoveList, WalkVisitsArcsAsLinesOrWholeAndStepsOverExtendedRecords)
{
    const QByteArray list = ListWithArc();
    ASSERT_FALSE(CheckMoveList(Bytes(list)));
    EXPECT_EQ(WalkTypes(list, false, false), (std::vector<std::int32_t>{9, 2, 0, 7, 3, 3, 3, 8, 1}));
    EXPECT_EQ(WalkTypes(list, true, false), (std::vector<std::int32_t>{9, 2, 0, 7, 4, 8, 1}));
    EXPECT_EQ(WalkTypes(list, true, true), (std::vector<std::int32_t>{9, 2, 0, 7, 4, 5, 8, 1}));
}

TEST(MoveList, ArcRecordWithThreeLinesIsByteExact)
{
    ByteBuilder expected;
    ArcWithThreeLines(expected);
    ASSERT_EQ(expected.bytes().size(), 88 + 96);

    mcMoveListWriter out(88 + 96);
    AddArcRecord(MoveArc, {10, 0, -1, 0}, {0, 10, -1, 0}, 10.0, 0.41421356237309503, gePoint3{0, 0, -1},
                 gePoint3{7.0710678, 7.0710678, -1}, 90.0, 3, out);
    AddLineRecord(MoveFeed, {10, 0, -1, 0}, {8.660254f, 5, -1, 0}, out);
    AddLineRecord(MoveFeed, {8.660254f, 5, -1, 0}, {5, 8.660254f, -1, 0}, out);
    AddLineRecord(MoveFeed, {5, 8.660254f, -1, 0}, {0, 10, -1, 0}, out);
    EXPECT_FALSE(out.Overflowed());
    // The reserved bytes after n are written, as zeros.
    EXPECT_EQ(HexDump(ToQBytes(out.Take())), HexDump(expected.bytes()));
}

// Every fault the check must refuse, each in a small list of its own.
TEST(MoveList, CheckRefusesEveryBadRecord)
{
    struct Case {
        const char* name;
        QByteArray list;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        b.i32(MoveFeed).f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).i32(0);  // length 0 would loop forever
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"zero-length record", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        b.i32(MoveArc).f32(0).f32(0).f32(0).f32(1).f32(1).f32(0).i32(88);
        b.f64(1).f64(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f64(180).i32(1000).i32(0);
        Rec(b, MoveFeed, 0, 0, 0, 1, 1, 0);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"arc count past the block", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        Rec(b, MoveFeed, 0, 0, 0, 1, 1, 1);
        cases.push_back({"no end record", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        Point(b, MoveEnd, 0, 0, 0);
        Rec(b, MoveFeed, 0, 0, 0, 1, 1, 1);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"end record before the end", b});
    }
    {
        ByteBuilder b;
        Rec(b, MoveRapid, 0, 0, 0, 1, 1, 1);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"no start point first", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        Rec(b, MoveFeed, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 1);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"coordinate not a number", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        Rec(b, MoveRotaryFeed, 0, 0, 0, 1, 1, 1);  // 32 bytes: no room for its angles
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"rotary record without angles", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        b.i32(MoveArc).f32(0).f32(0).f32(0).f32(1).f32(1).f32(0).i32(88);
        b.f64(1).f64(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f64(180).i32(1).i32(0);
        Rec(b, MoveRapid, 0, 0, 0, 1, 1, 0);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"arc followed by no feed line", b});
    }
    {
        ByteBuilder b;
        b.raw(StartAndEnd());
        b.u8(0);
        cases.push_back({"bytes after the end record", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        b.i32(MoveFeed).f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).i32(4000);
        Point(b, MoveEnd, 0, 0, 0);
        cases.push_back({"length past the block", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CheckMoveList(Bytes(c.list)));
        // The toolpath refuses it and keeps what it had.
        auto toolpath = ToolpathWith(StartAndEnd());
        EXPECT_FALSE(toolpath->SetMoveList(Bytes(c.list)));
        EXPECT_EQ(toolpath->MoveBytes(), Bytes(StartAndEnd()));
    }
}

// The check reads coordinates by their bits: every one of the six places,
// in a record of its own and in an arc's feed line, refuses each value that
// is not finite, and passes the finite values nearest to them.
TEST(MoveList, CheckTestsEveryCoordinateByValue)
{
    const auto list = [](int place, float value, bool inArc) {
        float c[6] = {0, 0, 0, 1, 1, 0};
        c[place] = value;
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 0);
        if (inArc) {
            b.i32(MoveArc).f32(0).f32(0).f32(0).f32(1).f32(1).f32(0).i32(88);
            b.f64(1).f64(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f64(180).i32(1).i32(0);
        }
        Rec(b, MoveFeed, c[0], c[1], c[2], c[3], c[4], c[5]);
        Point(b, MoveEnd, 0, 0, 0);
        return Bytes(b);
    };
    using limits = std::numeric_limits<float>;
    const float refused[] = {limits::quiet_NaN(), -limits::quiet_NaN(), limits::infinity(), -limits::infinity()};
    const float passed[] = {limits::max(), -limits::max(), limits::denorm_min(), -0.0f, -1.0f};
    for (const bool inArc : {false, true}) {
        for (int place = 0; place < 6; ++place) {
            SCOPED_TRACE(::testing::Message() << "coordinate " << place << (inArc ? " of a feed line" : ""));
            for (const float value : refused) {
                const std::optional<QString> why = CheckMoveList(list(place, value, inArc));
                ASSERT_TRUE(why) << value;
                EXPECT_TRUE(why->endsWith(QStringLiteral("coordinate is not a number"))) << why->toStdString();
            }
            for (const float value : passed)
                EXPECT_FALSE(CheckMoveList(list(place, value, inArc))) << value;
        }
    }
}

TEST(MoveList, RotaryAndUnknownCodesOfTheirOwnLengthPass)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 0);
    Rotary(b, MoveRotaryRapid, 0, 0, 0, 0, 0, 0, 5, 90);
    b.i32(262).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).i32(44).f32(0).f32(0).i32(0);
    b.i32(6).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).i32(36).i32(0);
    Rotary(b, MoveRotaryEnd, 0, 0, 5, 90, 0, 0, 5, 90);
    EXPECT_FALSE(CheckMoveList(Bytes(b)));
}

TEST(MoveList, LinkMoveCases)
{
    TestMaterial material;  // top at Z 0
    struct Case {
        const char* name;
        double startGap;
        mcMovePoint current;
        mcMovePoint target;
        std::vector<std::int32_t> types;
    };
    const Case cases[] = {
        // From 2 below the safe Z straight above the target: only a plunge.
        {"straight above", 6, {10, 10, 4, 0}, {10, 10, -1, 0}, {MovePlunge}},
        {"already there", 6, {10, 10, -1, 0}, {10, 10, -1, 0}, {}},
        // Start Z equal to the safe Z: no second rapid.
        {"elsewhere, start gap 6", 6, {0, 0, -1, 0}, {10, 10, -1, 0}, {MoveRetract, MoveRapid, MovePlunge}},
        {"elsewhere, start gap 2", 2, {0, 0, -1, 0}, {10, 10, -1, 0},
         {MoveRetract, MoveRapid, MoveRapid, MovePlunge}},
        // Above the safe Z: across at the safe Z, then down.
        {"from home", 6, {0, 0, 20, 0}, {10, 10, -1, 0}, {MoveRapid, MovePlunge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mcToolpathPosData pos;
        pos.StartZGap = c.startGap;
        const auto run = [&](mcMoveListWriter& out) {
            mcMovePoint current = c.current;
            AddPointRecord(MoveStartPoint, current, out);
            AddLinkMove(pos, material.Block(), current, c.target, out);
            EXPECT_EQ(current, c.target);
            AddPointRecord(MoveEnd, current, out);
            return true;
        };
        std::optional<mcMoveBytes> list = BuildMoveList(run);
        ASSERT_TRUE(list);
        std::vector<std::int32_t> types;
        for (mcMoveWalk walk(*list); !walk.AtEnd(); walk.Next())
            if (walk.Type() != MoveStartPoint)
                types.push_back(walk.Type());
        EXPECT_EQ(types, c.types);
    }
}

TEST(MoveList, LinkMoveRapidsAtTheSafeZAndTheStartZ)
{
    TestMaterial material;
    mcToolpathPosData pos;
    pos.StartZGap = 2;
    std::optional<mcMoveBytes> list = BuildMoveList([&](mcMoveListWriter& out) {
        mcMovePoint current{0, 0, -1, 0};
        AddPointRecord(MoveStartPoint, current, out);
        AddLinkMove(pos, material.Block(), current, {10, 10, -3, 0}, out);
        AddPointRecord(MoveEnd, current, out);
        return true;
    });
    ASSERT_TRUE(list);
    ByteBuilder expected;
    Point(expected, MoveStartPoint, 0, 0, -1);
    Rec(expected, MoveRetract, 0, 0, -1, 0, 0, 6);
    Rec(expected, MoveRapid, 0, 0, 6, 10, 10, 6);
    Rec(expected, MoveRapid, 10, 10, 6, 10, 10, 2);
    Rec(expected, MovePlunge, 10, 10, 2, 10, 10, -3);
    Point(expected, MoveEnd, 10, 10, -3);
    EXPECT_EQ(HexDump(ToQBytes(*list)), HexDump(expected.bytes()));
}

TEST(MoveList, ArcOrLineRecords)
{
    struct Case {
        const char* name;
        double bulge;
        double tolerance;
        bool arcRecord;
    };
    const Case cases[] = {
        {"bulge 0", 0.0, 0.01, false},
        {"bulge below 1e-6", 5e-7, 0.01, false},
        // Sagitta 0.025 of a 10 long chord: within a tolerance of 0.05.
        {"flatter than the tolerance", 0.005, 0.05, false},
        {"half circle", 1.0, 0.01, true},
        // A quarter circle at a coarse tolerance flattens to too few points.
        {"two chords only", 0.41421356237309503, 4.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vdArcSpan arc(gePoint3{10, 0, 0}, gePoint3{0, 10, 0}, c.bulge);
        const mcMovePoint from{10, 0, -1, 0};
        const mcMovePoint to{0, 10, -1, 0};
        mcMoveListWriter measure;
        const int written = AddArcOrLineRecords(arc, from, to, c.tolerance, measure);
        ASSERT_GT(written, 0);
        EXPECT_EQ(written == 32, !c.arcRecord);
        if (!c.arcRecord)
            continue;
        mcMoveListWriter out(static_cast<std::size_t>(written));
        AddArcOrLineRecords(arc, from, to, c.tolerance, out);
        const mcMoveBytes bytes = out.Take();
        const mcArcMoveRecord record = ReadArcRecord(bytes.data(), 0);
        EXPECT_EQ(written, 88 + 32 * record.count);
        EXPECT_EQ(record.reserved, 0);
        EXPECT_NEAR(record.radius, 7.0710678, 1e-6);
        EXPECT_NEAR(record.angle, 180.0, 1e-9);
        // The centre and mid point lie at the start's height.
        EXPECT_EQ(record.centre[2], -1.0f);
        EXPECT_EQ(record.mid[2], -1.0f);
    }
}

// Feed lines on the spot, enough to fill the scratch room: what a builder
// writes after them is written by a measuring run and a writing run.
void FillScratchRoom(const mcMovePoint& at, mcMoveListWriter& out)
{
    for (std::size_t i = 0; i < kMoveListScratchBytes / kLineRecordSize; ++i)
        AddLineRecord(MoveFeed, at, at, out);
}

// Arcs kept between the passes write what arcs flattened afresh write,
// also when the writing pass meets them in another order than the
// measuring pass kept them. The arcs follow a filled scratch room, so
// that the list is measured and then written.
TEST(MoveList, KeptArcFlatteningsWriteWhatFreshOnesWrite)
{
    const double tolerance = 0.01;
    const vdArcSpan arcs[] = {
        vdArcSpan(gePoint3{10, 0, 0}, gePoint3{0, 10, 0}, 0.41421356237309503),  // a quarter circle
        vdArcSpan(gePoint3{0, 10, 0}, gePoint3{-10, 0, 0}, 0.41421356237309503),  // the next quarter
        vdArcSpan(gePoint3{-10, 0, 0}, gePoint3{10, 0, 0}, 1.0),                  // a half circle
        vdArcSpan(gePoint3{10, 0, 0}, gePoint3{10, 1, 0}, 0.005),                 // flatter than the tolerance
    };
    const auto write = [&](const std::vector<int>& order, mcArcFlattenings* kept, mcMoveListWriter& out) {
        mcMovePoint current{0, 0, 5, 0};
        AddPointRecord(MoveStartPoint, current, out);
        FillScratchRoom(current, out);
        for (const int i : order) {
            const mcMovePoint to{float(arcs[i].End().x), float(arcs[i].End().y), -1, 0};
            const int written = kept ? AddArcOrLineRecords(arcs[i], current, to, tolerance, *kept, out)
                                     : AddArcOrLineRecords(arcs[i], current, to, tolerance, out);
            EXPECT_GT(written, 0);
            current = to;
        }
        AddPointRecord(MoveEnd, current, out);
        return true;
    };
    const std::vector<int> inOrder{0, 1, 2, 3};
    const std::vector<int> quartersSwapped{1, 0, 2, 3};
    const std::optional<mcMoveBytes> fresh =
        BuildMoveList([&](mcMoveListWriter& out) { return write(inOrder, nullptr, out); });
    const std::optional<mcMoveBytes> freshSwapped =
        BuildMoveList([&](mcMoveListWriter& out) { return write(quartersSwapped, nullptr, out); });
    ASSERT_TRUE(fresh && freshSwapped);
    // The start point, the filling, three arc records and a feed line for
    // the flat arc.
    EXPECT_EQ(VisitedRecords(*fresh, true).size(), 1u + kMoveListScratchBytes / kLineRecordSize + 3u + 1u);

    mcArcFlattenings kept;
    const std::optional<mcMoveBytes> reused =
        BuildMoveList([&](mcMoveListWriter& out) { return write(inOrder, &kept, out); });
    ASSERT_TRUE(reused);
    EXPECT_EQ(HexDump(ToQBytes(*reused)), HexDump(ToQBytes(*fresh)));

    mcArcFlattenings keptOutOfOrder;
    int pass = 0;
    const std::optional<mcMoveBytes> reordered = BuildMoveList([&](mcMoveListWriter& out) {
        return write(pass++ == 0 ? inOrder : quartersSwapped, &keptOutOfOrder, out);
    });
    ASSERT_TRUE(reordered);
    EXPECT_EQ(HexDump(ToQBytes(*reordered)), HexDump(ToQBytes(*freshSwapped)));
}

// A list that fits the scratch room is built in one run, a longer one in
// two, a list built inside a builder (the room is taken) in two as well;
// each comes out as written.
TEST(MoveList, BuildRunsOnceForAListThatFitsItsRoom)
{
    const mcMovePoint at{1, 2, 3, 0};
    const auto expected = [&](std::size_t feeds) {
        ByteBuilder b;
        Point(b, MoveStartPoint, 1, 2, 3);
        for (std::size_t i = 0; i < feeds; ++i)
            Rec(b, MoveFeed, 1, 2, 3, 1, 2, 3);
        Point(b, MoveEnd, 1, 2, 3);
        return HexDump(b);
    };
    const std::size_t fits = kMoveListScratchBytes / kLineRecordSize - 2;
    const std::size_t spills = fits + 1;
    std::optional<mcMoveBytes> inner;
    struct Case {
        const char* name;
        std::size_t feeds;
        bool nested;
        int runs;
    };
    for (const Case& c : {Case{"fits", fits, false, 1}, Case{"one record more", spills, false, 2},
                          Case{"small, inside another builder", 3, true, 2}}) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        const auto list = [&](mcMoveListWriter& out) {
            ++runs;
            AddPointRecord(MoveStartPoint, at, out);
            for (std::size_t i = 0; i < c.feeds; ++i)
                AddLineRecord(MoveFeed, at, at, out);
            AddPointRecord(MoveEnd, at, out);
            return true;
        };
        std::optional<mcMoveBytes> built;
        if (c.nested) {
            const std::optional<mcMoveBytes> outer = BuildMoveList([&](mcMoveListWriter& out) {
                if (!built)
                    built = BuildMoveList(list);
                AddPointRecord(MoveStartPoint, at, out);
                AddPointRecord(MoveEnd, at, out);
                return true;
            });
            EXPECT_TRUE(outer);
        } else {
            built = BuildMoveList(list);
        }
        ASSERT_TRUE(built);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(HexDump(ToQBytes(*built)), expected(c.feeds));
    }
}

// A writer into borrowed room measures from the first record that does not
// fit: what it stored stays, the size sums the whole list.
TEST(MoveList, SpillingWriterMeasuresWhatItCannotHold)
{
    std::uint8_t room[48] = {};
    mcMoveListWriter out(room, sizeof room, mcMoveListWriter::SpillToMeasuring{});
    AddPointRecord(MoveStartPoint, {1, 2, 3, 0}, out);
    EXPECT_FALSE(out.IsMeasuring());
    AddPointRecord(MoveEnd, {1, 2, 3, 0}, out);
    AddPointRecord(MoveEnd, {1, 2, 3, 0}, out);
    EXPECT_TRUE(out.Spilled());
    EXPECT_TRUE(out.IsMeasuring());
    EXPECT_FALSE(out.Overflowed());
    EXPECT_EQ(out.Stored(), 32u);
    EXPECT_EQ(out.Offset(), 96u);
    // Nothing was written past the first record.
    EXPECT_EQ(std::count(room + 32, room + 48, 0), 16);
}

TEST(MoveList, BuildRefusesPassesThatDisagreeOrAnInvalidList)
{
    // Both lists outgrow the scratch room, so that a measuring run and a
    // writing run are made.
    int pass = 0;
    EXPECT_FALSE(BuildMoveList([&](mcMoveListWriter& out) {
        AddPointRecord(MoveStartPoint, {0, 0, 0, 0}, out);
        FillScratchRoom({0, 0, 0, 0}, out);
        if (pass++ == 1)
            AddPointRecord(MoveSegmentStart, {0, 0, 0, 0}, out);  // the writing pass writes more
        AddPointRecord(MoveEnd, {0, 0, 0, 0}, out);
        return true;
    }));
    pass = 0;
    EXPECT_FALSE(BuildMoveList([&](mcMoveListWriter& out) {
        AddPointRecord(MoveStartPoint, {0, 0, 0, 0}, out);
        FillScratchRoom({0, 0, 0, 0}, out);
        if (pass++ == 0)
            AddPointRecord(MoveSegmentStart, {0, 0, 0, 0}, out);  // the writing pass writes less
        AddPointRecord(MoveEnd, {0, 0, 0, 0}, out);
        return true;
    }));
    EXPECT_FALSE(BuildMoveList([&](mcMoveListWriter& out) {
        AddPointRecord(MoveStartPoint, {0, 0, 0, 0}, out);  // no end record
        return true;
    }));
    // A writing pass never writes past its block.
    mcMoveListWriter small(32);
    AddPointRecord(MoveStartPoint, {0, 0, 0, 0}, small);
    AddPointRecord(MoveEnd, {0, 0, 0, 0}, small);
    EXPECT_TRUE(small.Overflowed());
    EXPECT_EQ(small.Take().size(), 32u);
}

TEST(MoveList, MoveToleranceAndMovePointSameness)
{
    {
        UnitsScope inches(false);
        EXPECT_DOUBLE_EQ(GetMoveTolerance(), 0.000039370078740000005);
    }
    EXPECT_DOUBLE_EQ(GetMoveTolerance(), 0.001);
    const mcMovePoint p{1, 2, 3, 10};
    EXPECT_TRUE(p.IsSame({1, 2, 3.0005f, 10.0005f}, 0.001));
    EXPECT_FALSE(p.IsSame({1, 2, 3, 10.01f}, 0.001));
    EXPECT_FALSE(p.IsSame({1, 2, 3.002f, 10}, 0.001));
}
