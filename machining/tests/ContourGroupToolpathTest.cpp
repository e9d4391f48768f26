// The contour-group toolpath: the square of four lines cut at two depths
// byte for byte, linked contours, the three pass orders, ramps, curves and
// its stored record.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "cad/veEntityGroup.h"
#include "machining/mcRampingData.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// The contour starts at (x, y), runs counter-clockwise and comes back to its first point by an
// explicit fourth line. A lap is therefore four feeds and ends where it began, which lets the next
// depth start in place.
std::unique_ptr<vdContour> Square(double x, double y, double side = 10)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{x, y});
    c->LineTo(gePoint2{x + side, y});
    c->LineTo(gePoint2{x + side, y + side});
    c->LineTo(gePoint2{x, y + side});
    c->LineTo(gePoint2{x, y});
    return c;
}

// Takes the contours over and keeps their order. Flags such as SetLinked have to be set through
// the vector before this call, because the pointers are moved out of it here.
std::unique_ptr<vdContourGroup> Group(std::vector<std::unique_ptr<vdContour>> contours)
{
    auto group = std::make_unique<vdContourGroup>();
    for (auto& c : contours)
        group->AddTail(std::move(c));
    return group;
}

// Depths are positive distances below the top: Depths({1, 2}) gives cuts at z -1 and -2.
mcToolpathDepths Depths(std::initializer_list<double> values)
{
    mcToolpathDepths depths;
    for (double d : values)
        depths.AddDepth(d);
    return depths;
}

// The archive picks the class from the record, so the caller gets the base type and has to cast to
// reach the contour-group members. A refused record leaves by an exception and nothing is
// returned.
std::unique_ptr<mcToolpath> LoadToolpath(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<mcToolpath> toolpath;
    ar >> toolpath;
    return toolpath;
}

// The walk stops before the closing MoveEnd record, so a finished list ends here with
// MoveSegmentEnd. The codes in the literal lists below are 9 start point, 2 rapid, 0 segment
// start, 7 plunge, 3 feed, 8 retract and 1 segment end.
std::vector<std::int32_t> Types(const mcToolpath& toolpath)
{
    std::vector<std::int32_t> types;
    for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
        types.push_back(walk.Type());
    return types;
}

// Walks the list just as Types does, so entry i here is the same move as entry i there. The tests
// below rely on this when they pick records by position.
std::vector<mcMoveRecord> Records(const mcToolpath& toolpath)
{
    std::vector<mcMoveRecord> records;
    for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
        records.push_back(dz::machining::ReadMoveRecord(walk.Record(), 0));
    return records;
}

// The moves of the square at (10, 10), two depths, contour by contour.
QByteArray SquareList()
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    // The rapid ends at z 6 over the contour's first point, and the final retract comes back to
    // that same height.
    Rec(b, MoveRapid, 0, 0, 20, 10, 10, 6);
    Point(b, MoveSegmentStart, 10, 10, 6);
    Rec(b, MovePlunge, 10, 10, 6, 10, 10, -1);
    Rec(b, MoveFeed, 10, 10, -1, 20, 10, -1);
    Rec(b, MoveFeed, 20, 10, -1, 20, 20, -1);
    Rec(b, MoveFeed, 20, 20, -1, 10, 20, -1);
    Rec(b, MoveFeed, 10, 20, -1, 10, 10, -1);
    // The first lap ended on its own starting point, so the second depth is reached by a plunge
    // from -1 to -2 on the spot, with no retract in between.
    Rec(b, MovePlunge, 10, 10, -1, 10, 10, -2);
    Rec(b, MoveFeed, 10, 10, -2, 20, 10, -2);
    Rec(b, MoveFeed, 20, 10, -2, 20, 20, -2);
    Rec(b, MoveFeed, 20, 20, -2, 10, 20, -2);
    Rec(b, MoveFeed, 10, 20, -2, 10, 10, -2);
    Rec(b, MoveRetract, 10, 10, -2, 10, 10, 6);
    Point(b, MoveSegmentEnd, 10, 10, 6);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

} // namespace

TEST(ContourGroupToolpath, SquareAtTwoDepthsIsByteExact)
{
    TestMaterial material;
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(10, 10));
    auto group = Group(std::move(contours));
    // The constructor builds the whole move list, so MoveBytes can be read at once. A null ramping
    // pointer gives straight plunges.
    mcContourGroupToolpath toolpath(QStringLiteral("Vaciado"), EndMill6(), Depths({1, 2}), {}, nullptr, material.Block(), nullptr,
                                    group.get(), nullptr);
    EXPECT_EQ(HexDump(ToQBytes(toolpath.MoveBytes())), HexDump(SquareList()));
}

TEST(ContourGroupToolpath, StoredRecordIsByteExactAndOlderVersionsRead)
{
    // Has to exist before the toolpath is built: the toolpath takes its id from the counter, and
    // the expected record holds the first value, 0x40.
    CountingGuids guids(0x40);
    TestMaterial material;
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(10, 10));
    auto group = Group(std::move(contours));
    mcToolpathDepths depths = Depths({1, 2});
    mcContourGroupToolpath toolpath(QStringLiteral("V"), nullptr, depths, {.groupPasses = true}, nullptr, material.Block(), nullptr,
                                    group.get(), nullptr);
    ByteBuilder expected;
    expected.newClass("mcContourGroupToolpath").i32(4);
    GuidBytes(expected, CountingGuids::Guid(0x40));
    expected.shortString("V").u16(0);
    expected.i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
    // The move list is preceded by its length in bytes, taken from the toolpath itself, since the
    // moves have their own byte-exact test.
    expected.u8(0).i32(static_cast<std::int32_t>(toolpath.MoveBytes().size())).raw(ToQBytes(toolpath.MoveBytes()));
    expected.u8(0).i32(1).i32(0);
    GuidBytes(expected, GUID{});
    expected.u8(0);
    // The part this class adds after the common toolpath record. It opens with version 2 and holds
    // the depth count 2, the depths 1 and 2, an amount that is added to a depth when it is read (0
    // here) and the group-passes flag in one byte.
    expected.i32(2).i32(2).i32(2).f64(1).f64(2).f64(0).u8(1);
    EXPECT_EQ(HexDump(StoreObject(toolpath)), HexDump(expected.bytes()));

    // Cuts off the class's own part: four 4-byte integers less one, three 8-byte doubles and one
    // byte make 12 + 24 + 1 = 37. If that part changes size, this number has to change with it, or
    // the older records below start at the wrong byte.
    const QByteArray base = expected.bytes().left(expected.bytes().size() - 37);
    ByteBuilder v1;
    // A version 1 record ends without the flag byte. Its single depth 3 with the added 0.5 must
    // read back as 3.5, and group passes must be off although the toolpath that supplied the base
    // had them on.
    v1.raw(base).i32(1).i32(2).i32(1).f64(3).f64(0.5);
    std::unique_ptr<mcToolpath> loaded = LoadToolpath(v1);
    auto* read = dynamic_cast<mcContourGroupToolpath*>(loaded.get());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->GetGroupPasses());
    EXPECT_EQ(read->GetDepths().GetDepth(0), 3.5);
    EXPECT_EQ(read->MoveBytes(), toolpath.MoveBytes());

    ByteBuilder v3;
    // Version 3 is one above the newest known and must be refused with exactly this text. FAIL is
    // reached only if the load accepts the record.
    v3.raw(base).i32(3).i32(2).i32(0).f64(0).u8(0);
    try {
        LoadToolpath(v3);
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolData::Serialize - wrong version"));
    }
}

TEST(ContourGroupToolpath, LinkedContoursShareOneSegment)
{
    TestMaterial material;
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(10, 10));
    contours.push_back(Square(30, 10));
    // The flag sits on the contour that is left, not on the one that is reached: after the first
    // square the cutter stays down and feeds to the second.
    contours[0]->SetLinked(true);
    auto group = Group(std::move(contours));
    mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), nullptr, group.get(), nullptr);
    // The nine feeds are four sides, one link and four sides again. They start at index 4, after
    // start point, rapid, segment start and plunge, so the link is entry 8.
    EXPECT_EQ(Types(toolpath), (std::vector<std::int32_t>{9, 2, 0, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3, 8, 1}));
    // The feed to the second contour runs at the cut depth.
    const mcMoveRecord link = Records(toolpath)[8];
    EXPECT_EQ(link.start[0], 10.0f);
    EXPECT_EQ(link.end[0], 30.0f);
    EXPECT_EQ(link.end[2], -1.0f);
}

// A linked last contour has no next to feed to: its segment is closed.
TEST(ContourGroupToolpath, LinkedLastContourRetractsAndClosesItsSegment)
{
    TestMaterial material;
    // Runs the same check in the contour-by-contour order and in the level-by-level order; the one
    // flag switches both options.
    for (bool levelByLevel : {false, true}) {
        SCOPED_TRACE(levelByLevel);
        std::vector<std::unique_ptr<vdContour>> contours;
        contours.push_back(Square(10, 10));
        contours[0]->SetLinked(true);
        auto group = Group(std::move(contours));
        mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}),
                                        {.groupPasses = levelByLevel, .levelByLevel = levelByLevel}, nullptr, material.Block(), nullptr,
                                        group.get(), nullptr);
        const std::vector<std::int32_t> types = Types(toolpath);
        ASSERT_GE(types.size(), 2u);
        EXPECT_EQ(types[types.size() - 2], MoveRetract);
        EXPECT_EQ(types.back(), MoveSegmentEnd);
        // One start against the one end checked above: the link flag neither leaves the segment
        // open nor opens a second one.
        EXPECT_EQ(std::count(types.begin(), types.end(), MoveSegmentStart), 1);
    }
}

TEST(ContourGroupToolpath, PassOrders)
{
    TestMaterial material;
    // Reduces a list to the order in which contours and depths are visited. A plunge ends on the
    // first point of its contour, so x 10 or 30 tells which square it is and z tells the depth.
    const auto levels = [](const mcToolpath& toolpath) {
        // The x and level of every feed's start, in order, one entry per
        // contour visit.
        std::vector<std::pair<float, float>> visits;
        for (const mcMoveRecord& r : Records(toolpath))
            if (r.type == MovePlunge && r.end[2] < 0)
                visits.emplace_back(r.end[0], r.end[2]);
        return visits;
    };
    {
        std::vector<std::unique_ptr<vdContour>> contours;
        contours.push_back(Square(10, 10));
        contours.push_back(Square(30, 10));
        auto group = Group(std::move(contours));
        // Both squares are cut at -1 before either is cut at -2. The cutter leaves a square after
        // each lap, so two contours at two levels make four segments.
        mcContourGroupToolpath byLevel(QString(), EndMill6(), Depths({1, 2}),
                                       {.groupPasses = true, .levelByLevel = true}, nullptr, material.Block(), nullptr, group.get(),
                                       nullptr);
        using V = std::vector<std::pair<float, float>>;
        EXPECT_EQ(levels(byLevel), (V{{10, -1}, {30, -1}, {10, -2}, {30, -2}}));
        const std::vector<std::int32_t> types = Types(byLevel);
        EXPECT_EQ(std::count(types.begin(), types.end(), MoveSegmentStart), 4);

        // The same group serves a second toolpath, since building one does not use the contours
        // up. With default options a square is finished at both depths before the next is begun.
        mcContourGroupToolpath byContour(QString(), EndMill6(), Depths({1, 2}), {}, nullptr, material.Block(), nullptr, group.get(),
                                         nullptr);
        EXPECT_EQ(levels(byContour), (V{{10, -1}, {10, -2}, {30, -1}, {30, -2}}));
    }
    {
        // Runs: the linked pair at every depth, then the third contour.
        std::vector<std::unique_ptr<vdContour>> contours;
        contours.push_back(Square(10, 10));
        contours.push_back(Square(30, 10));
        contours.push_back(Square(50, 10));
        // Joins the squares at x 10 and 30 into one run; the square at x 50 is a run of its own.
        contours[0]->SetLinked(true);
        auto group = Group(std::move(contours));
        // Passes are grouped but not level by level, so the depths are repeated within a run and
        // the next run starts only when the previous one is at full depth.
        mcContourGroupToolpath byRun(QString(), EndMill6(), Depths({1, 2}), {.groupPasses = true}, nullptr, material.Block(), nullptr,
                                     group.get(), nullptr);
        const std::vector<std::int32_t> types = Types(byRun);
        // One segment per run: the linked pair keeps its segment open over both depths.
        EXPECT_EQ(std::count(types.begin(), types.end(), MoveSegmentStart), 2);
        std::vector<std::pair<float, float>> feeds;
        // Keeps only the bottom side of a square, which runs left to right along y 10 and is 10
        // long. The link from (10, 10) to (30, 10) also lies on that line, but it is 20 long and
        // drops out by its length.
        for (const mcMoveRecord& r : Records(byRun))
            if (r.type == MoveFeed && r.start[1] == 10 && r.end[1] == 10 && r.start[0] < r.end[0]
                && r.end[0] - r.start[0] == 10)
                feeds.emplace_back(r.start[0], r.start[2]);
        using V = std::vector<std::pair<float, float>>;
        EXPECT_EQ(feeds, (V{{10, -1}, {30, -1}, {10, -2}, {30, -2}, {50, -1}, {50, -2}}));
    }
}

TEST(ContourGroupToolpath, RampsIntoEachDepth)
{
    TestMaterial material;
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(10, 10));
    auto group = Group(std::move(contours));
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingDistance = 0;
    {
        // A ramp distance of 0: a straight plunge.
        mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), &ramping, group.get(),
                                        nullptr);
        EXPECT_EQ(Types(toolpath), (std::vector<std::int32_t>{9, 2, 0, 7, 3, 3, 3, 3, 8, 1}));
    }
    ramping.RampingType = mcRampingData::kZigZag;
    ramping.RampingDistance = 5;
    // The ramp moves are stored as plunges, so collecting the plunge ends gives the ramp path.
    // Each step of 1 is split over two legs of 5: 0 to -0.5 on the way out, -0.5 to -1 on the way
    // back, then the same from -1 to -2.
    mcContourGroupToolpath zigZag(QString(), EndMill6(), Depths({1, 2}), {}, nullptr, material.Block(), &ramping, group.get(), nullptr);
    std::vector<std::array<float, 3>> ramp;
    for (const mcMoveRecord& r : Records(zigZag))
        if (r.type == MovePlunge)
            ramp.push_back({r.end[0], r.end[1], r.end[2]});
    using R = std::vector<std::array<float, 3>>;
    // Down to the previous level, then forth and back over 5 to each depth.
    EXPECT_EQ(ramp, (R{{10, 10, 0}, {15, 10, -0.5f}, {10, 10, -1}, {15, 10, -1.5f}, {10, 10, -2}}));
}

// A ramp planned along a closed contour (count 0) descends over its length
// instead of leaving the first span to drop the whole step.
TEST(ContourGroupToolpath, CountZeroRampDescendsAlongThePlannedLength)
{
    TestMaterial material;
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(10, 10));
    auto group = Group(std::move(contours));
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kSmooth;
    ramping.RampingDistance = 40;  // the whole square: a closed ramp path
    mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), &ramping, group.get(), nullptr);
    const std::vector<mcMoveRecord> records = Records(toolpath);
    // 9, 2, 0, a plunge to the top, the descent along the four sides, the
    // level lap.
    ASSERT_EQ(Types(toolpath), (std::vector<std::int32_t>{9, 2, 0, 7, 7, 7, 7, 7, 3, 3, 3, 3, 8, 1}));
    // The step of 1 is spread over the length of 40, so a side of 10 takes a quarter of it: -0.25
    // after the first side, -0.75 after the third and -1 after the fourth, back at x 10.
    EXPECT_EQ(records[4].end[2], -0.25f);
    EXPECT_EQ(records[6].end[2], -0.75f);
    EXPECT_EQ(records[7].end[0], 10.0f);
    EXPECT_EQ(records[7].end[2], -1.0f);
    for (std::size_t i = 8; i < 12; ++i)
        EXPECT_EQ(records[i].start[2], -1.0f);  // no span drops the step
}

// A Bezier span is cut along its curve, not along its chord.
TEST(ContourGroupToolpath, BezierSpanIsFlattened)
{
    TestMaterial material;
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{0, 0});
    // The end point comes first, then the two control points. The height along the curve is 30t(1
    // - t), which peaks at 7.5 for t = 0.5.
    c->BezierTo(gePoint2{10, 0}, gePoint2{0, 10}, gePoint2{10, 10});
    c->SetOpenFlag(true);
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(std::move(c));
    auto group = Group(std::move(contours));
    mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), nullptr, group.get(), nullptr);
    float highest = 0;
    int feeds = 0;
    for (const mcMoveRecord& r : Records(toolpath)) {
        if (r.type != MoveFeed)
            continue;
        ++feeds;
        highest = std::max(highest, r.end[1]);
    }
    // A cut along the chord would be a single feed at y 0, so both the number of feeds and the
    // height show that the curve was followed.
    EXPECT_GT(feeds, 4);
    EXPECT_NEAR(highest, 7.5, 0.1);  // the curve's peak, where the chord stays at 0
}

TEST(ContourGroupToolpath, FlatArcsAreLinesAndAnEmptyGroupHasNoMoves)
{
    TestMaterial material;
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{0, 0});
    c->ArcTo(gePoint2{10, 0}, 0.001);  // sagitta 0.005, below 0.01 x radius 3
    // The second argument sets the arc's height as a share of half the chord: 1.0 over a chord of
    // 10 rises 5, far above the limit of 0.03, so this span stays an arc while the one before it
    // becomes a line.
    c->ArcTo(gePoint2{0, 0}, 1.0);
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(std::move(c));
    auto group = Group(std::move(contours));
    mcContourGroupToolpath toolpath(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), nullptr, group.get(), nullptr);
    int arcs = 0;
    // With arcsWhole an arc counts as one entry, so the sum is the number of arcs and not of their
    // pieces.
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = true}); !walk.AtEnd(); walk.Next())
        arcs += walk.Type() == MoveArc;
    EXPECT_EQ(arcs, 1);

    vdContourGroup empty;
    mcContourGroupToolpath none(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), nullptr, &empty, nullptr);
    EXPECT_TRUE(none.IsEmpty());
    // A null group is accepted and gives the same result as a group without contours.
    mcContourGroupToolpath absent(QString(), EndMill6(), Depths({1}), {}, nullptr, material.Block(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(absent.IsEmpty());
}
