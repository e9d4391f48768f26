// The profile toolpath: passes over holding tabs, spiral, smooth and
// zig-zag ramps, arcs kept whole or flattened, moved starts, leads, the cut
// direction on the caller's contours, its stored records and its form.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdTabHeights.h"
#include "geometry/vdTabLineSpan.h"
#include "cad/veEntityGroup.h"
#include "machining/mcLeadData.h"
#include "machining/mcProfileToolpath.h"
#include "machining/mcRampingData.h"
#include "platform/ArchiveException.h"
#include "platform/CMemFile.h"
#include "EditFormDoubles.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A copy of one walked move, so that tests can index moves and look at them after the walk is
// over.
struct Record {
    std::int32_t type;
    mcMovePoint start;
    mcMovePoint end;
};

// With arcsWhole off, arcs come as the short moves that make them up; with it on, each is a single
// MoveArc. Tests that count corners use the first form, tests about arcs the second.
std::vector<Record> Records(const mcToolpath& toolpath, bool arcsWhole = false)
{
    std::vector<Record> records;
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = arcsWhole}); !walk.AtEnd(); walk.Next())
        records.push_back({walk.Type(), walk.Start(), walk.End()});
    return records;
}

// The records between the segment start and the retract that ends the cut.
std::vector<Record> Cut(const mcToolpath& toolpath)
{
    std::vector<Record> cut;
    // Set from a segment start to the matching segment end. Neither of these two records is kept,
    // but the retract before the end is, so it is the last entry of a cut. Several segments are
    // joined into one list.
    bool in = false;
    for (const Record& r : Records(toolpath)) {
        if (r.type == MoveSegmentStart) {
            in = true;
            continue;
        }
        if (r.type == MoveSegmentEnd)
            in = false;
        if (in)
            cut.push_back(r);
    }
    return cut;
}

void ExpectAt(const mcMovePoint& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
    EXPECT_NEAR(p.z, z, 1e-4);
}

// A square counter-clockwise from (0, 0); with a tab, the bottom side holds
// a square tab of the height from x = 15 to 25.
std::unique_ptr<vdContourGroup> Square(double size, double tab = 0.0)
{
    // With a tab the bottom side becomes five spans: a line, a rise at x = 15, the level top, a
    // drop at x = 25 and a line. Rise and drop keep x and y and change only z. The size must be
    // above 25 for the tab to fit.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    if (tab > 0.0) {
        c->AddLine({0, 0, 0}, {15, 0, 0}, 1);
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{15, 0, 0}, gePoint3{15, 0, tab}, tab));
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{15, 0, tab}, gePoint3{25, 0, tab}, tab));
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{25, 0, tab}, gePoint3{25, 0, 0}, tab));
        c->AddLine({25, 0, 0}, {size, 0, 0}, 1);
    } else {
        c->AddLine({0, 0, 0}, {size, 0, 0}, 1);
    }
    c->AddLine({size, 0, 0}, {size, size, 0}, 1);
    c->AddLine({size, size, 0}, {0, size, 0}, 1);
    c->AddLine({0, size, 0}, {0, 0, 0}, 1);
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(std::move(c));
    return g;
}

// Leaves all but the side and the depths at their defaults, including direction 0, which on this
// side reverses the contours. The squares here are drawn counter-clockwise and are therefore cut
// clockwise.
mcProfileToolpathData OnTheLine(std::initializer_list<double> depths)
{
    mcProfileToolpathData data;
    data.side = mcProfileToolpathData::kOnTheLine;
    data.depths = depths;
    return data;
}

// Builds a toolpath with a new tool and default position data, so its cuts start at a height of 6.
// The contours and the optional preview and trimmed outputs stay the caller's.
std::unique_ptr<mcProfileToolpath> Profile(const mcMaterialBlock& material, vdContourGroup* contours,
                                           const mcProfileToolpathData& data,
                                           const mcRampingData& ramping = mcRampingData(),
                                           double tolerance = 0.001, bool moveStarts = false,
                                           const mcLeadData& leads = mcLeadData(),
                                           std::unique_ptr<vdContourGroup>* preview = nullptr,
                                           bool* trimmed = nullptr)
{
    mcToolpathPosData pos;
    return std::make_unique<mcProfileToolpath>("Perfil", EndMill6(), &pos, material, data, ramping, leads, contours, nullptr,
                                               moveStarts, tolerance, trimmed, preview);
}

// Passes at 2, 4 and 6 over a tab 3 high: the pass at 2 stays level (the
// tab is not above its height above the last pass, 4); the passes at 4 and
// 6 lift to 3 above the last pass.
TEST(ProfileToolpath, TabsLiftThePassesThatReachBelowThem)
{
    TestMaterial material;
    auto square = Square(40, 3.0);
    auto profile = Profile(material.Block(), square.get(), OnTheLine({2, 4, 6}));
    std::vector<std::pair<float, float>> atTab; // x, z of the points at the tab's ends
    std::vector<std::int32_t> types;
    // Keeps only the moves that end on the bottom side at one of the tab's two edges, compared
    // with a small tolerance.
    for (const Record& r : Cut(*profile))
        if (std::fabs(r.end.y) < 1e-4 && (std::fabs(r.end.x - 15) < 1e-4 || std::fabs(r.end.x - 25) < 1e-4)) {
            atTab.emplace_back(r.end.x, r.end.z);
            types.push_back(r.type);
        }
    // Cut clockwise, the bottom side runs towards smaller x, so 25 comes before 15. The tab's top
    // lies at -6 + 3 = -3. The pass at -2 is above it and gives two points; those at -4 and -6
    // also rise and drop and give four each.
    const std::vector<std::pair<float, float>> expected = {{25, -2}, {15, -2}, {25, -4}, {25, -3}, {15, -3},
                                                           {15, -4}, {25, -6}, {25, -3}, {15, -3}, {15, -6}};
    EXPECT_EQ(atTab, expected);
    EXPECT_EQ(types, (std::vector<std::int32_t>{MoveFeed, MoveFeed, MoveFeed, MoveFeed, MoveFeed, MovePlunge,
                                                MoveFeed, MoveFeed, MoveFeed, MovePlunge}))
        << "a drop off a tab is a plunge";
}

// A spiral descends lap after lap; only the last pass adds a level lap.
TEST(ProfileToolpath, SpiralRampDescendsAroundTheContour)
{
    TestMaterial material;
    auto square = Square(40);
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kSpiral;
    auto profile = Profile(material.Block(), square.get(), OnTheLine({2, 4}), ramping);
    const std::vector<Record> cut = Cut(*profile);
    // One plunge to the surface, two ramped laps of four sides, one level lap of four sides and
    // the closing retract: 1 + 8 + 4 + 1 = 14.
    ASSERT_EQ(cut.size(), 14u);
    EXPECT_EQ(cut[0].type, MovePlunge);
    ExpectAt(cut[0].end, 0, 0, 0);
    // Clockwise (the cut direction), corner by corner.
    const double corners[4][2] = {{0, 40}, {40, 40}, {40, 0}, {0, 0}};
    for (int lap = 0; lap < 2; ++lap)
        for (int i = 0; i < 4; ++i) {
            // Each lap goes down 2 over four equal sides, 0.5 for each. The last side of the
            // second lap is entry 1 + 4 + 3 = 8 and ends at -0.5 x 8 = -4, the full depth.
            const Record& r = cut[1 + lap * 4 + i];
            EXPECT_EQ(r.type, MovePlunge);
            ExpectAt(r.end, corners[i][0], corners[i][1], -0.5 * (lap * 4 + i + 1));
        }
    // The ramp reaches the full depth only at its very end, so a level lap has to clear the slope
    // it left behind.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cut[9 + i].type, MoveFeed);
        ExpectAt(cut[9 + i].end, corners[i][0], corners[i][1], -4);
    }
    EXPECT_EQ(cut[13].type, MoveRetract);
}

// Zig-zag by angle on an open contour: forth and back over the planned
// length, each leg down half the step, ending at the start at the depth.
TEST(ProfileToolpath, ZigZagRampOnAnOpenContour)
{
    TestMaterial material;
    auto line = std::make_unique<vdContourGroup>();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {100, 0, 0}, 1);
    line->AddTail(std::move(c));
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kZigZag;
    ramping.RampingConstraint = mcRampingData::kByAngle;
    ramping.RampingAngle = 20;
    auto profile = Profile(material.Block(), line.get(), OnTheLine({2}), ramping);
    const std::vector<Record> cut = Cut(*profile);
    // The step of 2 is split over two legs, each going down 1. At 20 degrees that takes 1 /
    // tan(20) = about 2.75 along the line; the long factor turns degrees into radians.
    const double leg = 0.5 * 2 / std::tan(20 * 0.017453292519943295);
    ASSERT_EQ(cut.size(), 5u);
    EXPECT_EQ(cut[0].type, MovePlunge);
    ExpectAt(cut[0].end, 0, 0, 0);
    EXPECT_EQ(cut[1].type, MovePlunge);
    ExpectAt(cut[1].end, leg, 0, -1);
    EXPECT_EQ(cut[2].type, MovePlunge);
    // The second leg ends back over the start at the full depth, so the single feed that follows
    // can cut the whole line, including the part under the ramp.
    ExpectAt(cut[2].end, 0, 0, -2);
    EXPECT_EQ(cut[3].type, MoveFeed);
    ExpectAt(cut[3].end, 100, 0, -2);
    EXPECT_EQ(cut[4].type, MoveRetract);
}

// A smooth ramp ends inside a side exactly at its length, or at a corner
// that lies within the move tolerance of that length.
TEST(ProfileToolpath, SmoothRampEndsAtItsLengthOrANearCorner)
{
    TestMaterial material;
    // Of the second value only the sign is used: -10 stands for a ramp that ends inside the first
    // side, 0 for one that ends at its corner. 39.9995 is 0.0005 short of the side's 40, so the
    // ramp is carried on to the corner.
    for (const auto& [distance, endX] : {std::pair{30.0, 30.0 - 40.0}, std::pair{39.9995, 0.0}}) {
        SCOPED_TRACE(distance);
        auto square = Square(40);
        mcRampingData ramping;
        ramping.DoRamping = true;
        ramping.RampingType = mcRampingData::kSmooth;
        ramping.RampingDistance = distance;
        auto profile = Profile(material.Block(), square.get(), OnTheLine({2}), ramping);
        const std::vector<Record> cut = Cut(*profile);
        // The entries up to index 2 are read below, so a shorter cut has to stop the test here.
        ASSERT_GE(cut.size(), 3u);
        ExpectAt(cut[0].end, 0, 0, 0);
        EXPECT_EQ(cut[1].type, MovePlunge);
        // Clockwise: the first side runs up the y axis.
        ExpectAt(cut[1].end, 0, endX < 0 ? 30 : 40, -2);
        EXPECT_EQ(cut[2].type, MoveFeed) << "the ramp is one move";
        // The lap at depth goes all the way round back to where the ramp
        // ended: five sides from inside one, four from a corner.
        EXPECT_EQ(cut.size(), endX < 0 ? 8u : 7u);
        ExpectAt(cut[cut.size() - 2].end, 0, endX < 0 ? 30 : 40, -2);
    }
}

TEST(ProfileToolpath, ArcsStayWholeOnlyWithATolerance)
{
    TestMaterial material;
    const auto arcsIn = [](const mcToolpath& toolpath) {
        int arcs = 0;
        for (const Record& r : Records(toolpath, true))
            arcs += r.type == MoveArc;
        return arcs;
    };
    // The circle is made of four arcs. A tolerance of 0 turns arcs off altogether, so none may be
    // left even when the walk asks for whole ones.
    for (const auto& [tolerance, arcs] : {std::pair{0.001, 4}, std::pair{0.0, 0}}) {
        auto circle = std::make_unique<vdContourGroup>();
        circle->AddTail(vdContour::CreateCircle(20, 20, 10, 0.001, 0.0));
        auto profile = Profile(material.Block(), circle.get(), OnTheLine({1}), mcRampingData(), tolerance);
        EXPECT_EQ(arcsIn(*profile), arcs) << tolerance;
        // Seen without whole arcs, the circle must still be made of many short moves, whichever
        // way it was stored.
        EXPECT_GT(Cut(*profile).size(), 8u);
    }
    // An arc flatter than a bulge of 1e-6 is one feed.
    auto flat = std::make_unique<vdContourGroup>();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    // With a chord of 10 and a bulge of 1e-7 the arc rises only 10 / 2 x 1e-7 = 5e-7 above the
    // straight line, so a single feed loses nothing that matters.
    c->AddArc({0, 0, 0}, {10, 0, 0}, 1e-7, 0);
    flat->AddTail(std::move(c));
    auto profile = Profile(material.Block(), flat.get(), OnTheLine({1}));
    EXPECT_EQ(arcsIn(*profile), 0);
    EXPECT_EQ(Cut(*profile).size(), 3u) << "plunge, one feed, retract";
}

// A level tab over a round corner keeps the corner an arc on every pass:
// level at the pass that stays below the tab's top (3 above the last pass
// at 6, tab 3 high), lifted to the tab's top on the last; the preview holds
// the tab as tab lines, the form stored contours know.
TEST(ProfileToolpath, TabOverARoundCornerIsCutAsAnArc)
{
    TestMaterial material;
    auto group = std::make_unique<vdContourGroup>();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, 0}, {17, 0, 0}, 1);
    // The bulge is the tangent of a quarter of the arc's angle, so tan(pi / 8) makes a quarter
    // turn. It runs from (17, 0) to (20, 3) about (17, 3) with a radius of 3.
    c->AddArc({17, 0, 0}, {20, 3, 0}, std::tan(M_PI / 8), 0);
    c->LineTo(gePoint3{20, 20, 0});
    c->LineTo(gePoint3{0, 20, 0});
    c->LineTo(gePoint3{0, 0, 0});
    ASSERT_TRUE(c->CreateTab({20, 0}, 8, 3, 0, 2, vdContour::TabArcs::Keep));
    ASSERT_TRUE(c->AddZMovesToTabs(false));
    group->AddTail(std::move(c));
    mcProfileToolpathData data = OnTheLine({3, 6});
    // Direction 1 on the line needs no reversal, so the contour is cut as it is drawn.
    data.direction = 1;
    std::unique_ptr<vdContourGroup> preview;
    auto profile = Profile(material.Block(), group.get(), data, mcRampingData(), 0.001, false, mcLeadData(), &preview);
    std::vector<float> arcHeights;
    for (const Record& r : Records(*profile, true))
        if (r.type == MoveArc) {
            // Each arc must end on the corner's own circle and stay level from start to end.
            EXPECT_NEAR(std::hypot(r.end.x - 17, r.end.y - 3), 3.0, 1e-4);
            EXPECT_EQ(r.start.z, r.end.z);
            arcHeights.push_back(r.end.z);
        }
    // The tab's top is at -6 + 3 = -3. The first pass runs at just that height and stays level;
    // the second, at -6, is lifted to it. Both arcs therefore lie at -3.
    EXPECT_EQ(arcHeights, (std::vector<float>{-3, -3}));
    ASSERT_TRUE(preview);
    for (const auto& span : preview->GetHead()->Spans())
        EXPECT_FALSE(span->IsArcType() && IsTabSpan(*span)) << "no tab arc in what is stored";
}

TEST(ProfileToolpath, MovedStartsFollowThePreviousEnd)
{
    TestMaterial material;
    auto group = std::make_unique<vdContourGroup>();
    group->AppendGroup(Square(10));
    auto second = Square(10);
    second->Transform(dz::geometry::TranslationMatrix2D(geVector2{30, 0}));
    group->AppendGroup(std::move(second));
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({60, 10, 0}, {70, 10, 0}, 1);
    group->AddTail(std::move(open));
    // The squares start at their far corner.
    for (vdContour* c : *group)
        if (c->IsClosed())
            c->ReorderStartPoint(c->StartPoint2D() + geVector2{10, 10});
    mcProfileToolpathData data = OnTheLine({1});
    auto profile = Profile(material.Block(), group.get(), data, mcRampingData(), 0.001, true);
    std::vector<mcMovePoint> starts;
    const std::vector<Record> records = Records(*profile);
    for (const Record& r : records)
        if (r.type == MoveSegmentStart)
            starts.push_back(r.end);
    ASSERT_EQ(starts.size(), 3u);
    // The z of 6 is the default gap above the surface.
    ExpectAt(starts[0], 0, 0, 6);
    // Nearest the first square's end; an open contour keeps its start
    // (turned for the cut direction).
    ExpectAt(starts[1], 30, 0, 6);
    ExpectAt(starts[2], 70, 10, 6);
}

TEST(ProfileToolpath, CallersContoursKeepTheirDirection)
{
    TestMaterial material;
    // The six combinations of side and direction. Sides 0 and 2 are reversed for direction 0, side
    // 1 for direction 1.
    const struct {
        int side;
        int direction;
        bool reverse;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {2, 1, false}};
    for (const auto& c : cases) {
        mcProfileToolpathData data;
        data.side = c.side;
        data.direction = c.direction;
        EXPECT_EQ(data.NeedsReverse(), c.reverse) << c.side << " " << c.direction;
        data.depths = {1};
        auto square = Square(40);
        // Noted before the toolpath is made. Afterwards the caller's contour must still run this
        // way, while the preview shows the direction in which it is really cut.
        const bool ccw = square->GetHead()->IsCCW();
        std::unique_ptr<vdContourGroup> preview;
        auto profile = Profile(material.Block(), square.get(), data, mcRampingData(), 0.001, false, mcLeadData(), &preview);
        EXPECT_EQ(square->GetHead()->IsCCW(), ccw);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->GetHead()->IsCCW(), c.reverse ? !ccw : ccw) << "cut in the other direction";
    }
}

TEST(ProfileToolpath, LeadsJoinTheCutAndReachThePreview)
{
    TestMaterial material;
    auto square = Square(40);
    mcLeadData leads;
    leads.DoLeadIn = true;
    leads.LeadLength = 5;
    std::unique_ptr<vdContourGroup> preview;
    // Starts as true, so the check for false shows that the toolpath wrote the result.
    bool trimmed = true;
    mcProfileToolpathData data = OnTheLine({1});
    data.side = mcProfileToolpathData::kOutside;
    auto profile = Profile(material.Block(), square.get(), data, mcRampingData(), 0.001, false, leads, &preview, &trimmed);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetHead()->GetFirstSpan()->Type(), int(vdSpanType::LeadInLine));
    EXPECT_FALSE(trimmed);
    const std::vector<Record> cut = Cut(*profile);
    ASSERT_FALSE(cut.empty());
    // The square's cut begins at the corner (0, 0), so the distance of the first point from the
    // origin is the lead's length, 5.
    EXPECT_NEAR(std::hypot(cut.front().end.x, cut.front().end.y), 5.0, 1e-4) << "enters at the lead's start";
}

TEST(ProfileToolpath, NoContoursOrNoPassesGiveNoMoves)
{
    TestMaterial material;
    // A null group and a group without contours are both accepted and give an empty toolpath, not
    // an exception.
    EXPECT_TRUE(Profile(material.Block(), nullptr, OnTheLine({1}))->IsEmpty());
    auto empty = std::make_unique<vdContourGroup>();
    EXPECT_TRUE(Profile(material.Block(), empty.get(), OnTheLine({1}))->IsEmpty());
    auto square = Square(10);
    // Here the contour is there but the list of depths is empty. Other records may appear, so the
    // test only rules out cutting moves.
    auto noPasses = Profile(material.Block(), square.get(), OnTheLine({}));
    for (const Record& r : Records(*noPasses))
        EXPECT_TRUE(r.type != MoveFeed && r.type != MoveArc) << "nothing is cut";
}

TEST(ProfileToolpath, StoredRecordsAndTheirVersions)
{
    mcProfileToolpathData data;
    data.side = 1;
    data.direction = 1;
    data.reserved = 0.5;
    data.startDepthOffset = 3;
    data.depths = {2, 4};
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        data.Serialize(ar);
    }
    // In order: version 1, side, direction, the reserved double, the number of depths and the
    // depths. The start offset of 3 is not among them, so an object read back has its default of
    // 0.
    EXPECT_EQ(file.Data(), QByteArray(ByteBuilder().i32(1).i32(1).i32(1).f64(0.5).i32(2).f64(2).f64(4)));
    {
        CMemFile in(file.Data());
        CArchive ar(in, CArchive::load);
        mcProfileToolpathData read;
        read.Serialize(ar);
        EXPECT_EQ(read.depths, data.depths);
        EXPECT_EQ(read.startDepthOffset, 0.0) << "not stored";
    }
    // The first record has an unknown version; the second claims 1000 depths and ends there. Both
    // must throw.
    for (const QByteArray& bad : {QByteArray(ByteBuilder().i32(2).i32(1).i32(1).f64(0).i32(0)),
                                  QByteArray(ByteBuilder().i32(1).i32(1).i32(1).f64(0).i32(1000))}) {
        CMemFile in(bad);
        CArchive ar(in, CArchive::load);
        mcProfileToolpathData read;
        EXPECT_ANY_THROW(read.Serialize(ar));
    }

    TestMaterial material;
    CountingGuids guids;
    auto square = Square(10);
    auto profile = Profile(material.Block(), square.get(), OnTheLine({1, 2}));
    // A base toolpath with the same id, name, tool and moves. Its bytes are what the profile's
    // record must begin with, so the test does not spell out the base format.
    mcToolpath plain;
    plain.SetId(profile->GetId());
    plain.SetName(profile->GetName());
    plain.SetToolCopy(profile->GetTool());
    plain.SetMoveList(profile->MoveBytes());
    CMemFile a, b;
    {
        CArchive ar(a, CArchive::store);
        profile->Serialize(ar);
    }
    {
        CArchive ar(b, CArchive::store);
        plain.Serialize(ar);
    }
    // After the base part come the profile's version 2, its data record (version 1, side 2,
    // direction 0, reserved 0, two depths of 1 and 2) and last the tolerance of 0.001 that the
    // helper passes.
    EXPECT_EQ(HexDump(a.Data()), HexDump(ByteBuilder()
                                             .raw(b.Data())
                                             .i32(2)
                                             .i32(1)
                                             .i32(2)
                                             .i32(0)
                                             .f64(0)
                                             .i32(2)
                                             .f64(1)
                                             .f64(2)
                                             .f64(0.001)));
    // The base part is valid, so reading gets as far as the profile's own version, and the 3 there
    // is refused.
    CMemFile in(ByteBuilder().raw(b.Data()).i32(3));
    CArchive ar(in, CArchive::load);
    mcProfileToolpath newer;
    try {
        newer.Serialize(ar);
        FAIL();
    } catch (const StringException& e) {
        EXPECT_STREQ(e.what(), "mcProfileToolpath::Serialize - wrong version");
    }
}

TEST(ProfileToolpath, EditWritesTheFormKeysAndOpensTheForm)
{
    TestMaterial material;
    auto square = Square(10);
    mcProfileToolpathData data = OnTheLine({2, 5});
    data.direction = 1;
    auto profile = Profile(material.Block(), square.get(), data);
    // Has to exist before Edit is called, because it records the calls that Edit makes.
    EditFormLog forms;
    profile->Edit();
    // The fallback passed to each getter differs from the value expected, so a key that was not
    // written fails the check.
    EXPECT_EQ(profile->GetString("EditingDialog", ""), "uiProfileMachineForm");
    EXPECT_EQ(profile->GetString("ToolpathType", ""), "Profile Outside");
    // The passes are at 2 and 5, and the form receives the deeper one as the cut depth.
    EXPECT_EQ(profile->GetDouble("CutDepth", 0), 5.0);
    EXPECT_EQ(profile->GetInt("CutDirection", 0), 1);
    EXPECT_EQ(profile->GetInt("OperationType", -1), 0);
    // The order counts: the form is created and the others cleared before the toolpath is loaded,
    // and it is shown only once it is filled.
    EXPECT_EQ(forms.log, (std::vector<std::string>{"create uiProfileMachineForm", "clear forms", "show toolbox",
                                                   "load Perfil", "show form 276 348 276"}));
}

} // namespace
