// Edits of a finished move list (scale, clamp, new position data, joined
// segments, transforms) with the arc records following them, and drawing
// in the 3D view under the view's switches.

#include "geometry/geMatrix3.h"
#include "machining/mcMoveListWriter.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

using namespace dz::geometry;
using namespace dz::machining;

namespace {

// Start and end height of one move record, kept as floats so the tests can compare them exactly
// with the expected values.
struct Z {
    float start;
    float end;
};

// An entry's index is the record's position in the walk: in OneCut, 1 is the rapid, 3 the plunge,
// 4 and 5 the feeds, 6 the retract. The walk stops at the closing end record, so OneCut's nine
// records give eight entries.
std::vector<Z> Heights(const mcToolpath& toolpath)
{
    std::vector<Z> heights;
    for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
        heights.push_back({walk.Start().z, walk.End().z});
    return heights;
}

// The record types in walk order. As in Heights, the closing end record (10) does not appear, so
// an expected list ends with the segment end, 1.
std::vector<std::int32_t> Types(const mcToolpath& toolpath)
{
    std::vector<std::int32_t> types;
    for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
        types.push_back(walk.Type());
    return types;
}

// 9, 2 (to the safe Z 6), 0, 7 (6 to -2), 3, 3, 8 (to 6), 1, 10.
QByteArray OneCut()
{
    // The list must chain: each record starts where the one before it ended. The end record's (0,
    // 0, 20) differs from the segment end's (20, 20, 6), which lets a test tell which of the two a
    // query returned.
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 10, 10, 6);
    Point(b, MoveSegmentStart, 10, 10, 6);
    Rec(b, MovePlunge, 10, 10, 6, 10, 10, -2);
    Rec(b, MoveFeed, 10, 10, -2, 20, 10, -2);
    Rec(b, MoveFeed, 20, 10, -2, 20, 20, -2);
    Rec(b, MoveRetract, 20, 20, -2, 20, 20, 6);
    Point(b, MoveSegmentEnd, 20, 20, 6);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

// One cut with an arc of three lines between the plunge and the retract.
QByteArray CutWithArc()
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 10, 0, 6);
    Point(b, MoveSegmentStart, 10, 0, 6);
    Rec(b, MovePlunge, 10, 0, 6, 10, 0, -1);
    // The 88 is the record's own size: 32 bytes up to and including this field and 56 on the next
    // line. It describes a quarter circle of radius 10 about (0, 0), from (10, 0) to (0, 10); the
    // bulge is tan(90/4 degrees) = 0.4142, positive for counter-clockwise. The 3 matches the three
    // feed lines that follow and trace the same arc through (8, 6) and (6, 8).
    b.i32(MoveArc).f32(10).f32(0).f32(-1).f32(0).f32(10).f32(-1).i32(88);
    b.f64(10.0).f64(0.4142135).f32(0).f32(0).f32(-1).f32(7).f32(7).f32(-1).f64(90.0).i32(3).i32(0);
    Rec(b, MoveFeed, 10, 0, -1, 8, 6, -1);
    Rec(b, MoveFeed, 8, 6, -1, 6, 8, -1);
    Rec(b, MoveFeed, 6, 8, -1, 0, 10, -1);
    Rec(b, MoveRetract, 0, 10, -1, 0, 10, 6);
    Point(b, MoveSegmentEnd, 0, 10, 6);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

// Returns the first arc record, with arcsWhole set so that the walk yields the record itself.
// ADD_FAILURE is used because the fatal assertions need a void function; without an arc the test
// is marked failed and goes on with an empty record.
mcArcMoveRecord ArcOf(const mcToolpath& toolpath)
{
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = true}); !walk.AtEnd(); walk.Next())
        if (walk.Type() == MoveArc)
            return ReadArcRecord(walk.Record(), 0);
    ADD_FAILURE() << "no arc record";
    return {};
}

} // namespace

TEST(ToolpathEdit, ScaleMultipliesEveryCoordinateForAPositiveFactorOnly)
{
    // Zero would collapse the path and a negative factor would mirror it, so both must leave the
    // bytes untouched.
    for (double factor : {0.0, -1.0}) {
        auto toolpath = ToolpathWith(OneCut());
        toolpath->Scale(factor);
        EXPECT_EQ(toolpath->MoveBytes(), Bytes(OneCut()));
    }
    auto toolpath = ToolpathWith(OneCut());
    toolpath->Scale(2);
    EXPECT_EQ(Heights(*toolpath)[3].end, -4.0f);
    // The last point is the segment end, (20, 20, 6) doubled, and not the end record at (0, 0,
    // 20).
    EXPECT_EQ(toolpath->GetLastPoint(), (mcMovePoint{40, 40, 12, 0}));
}

// Heights below the limit are raised to it and those above stay: the cut at -2 comes up to -1.5,
// the rapid's end remains at 6.
TEST(ToolpathEdit, ClampMinZ)
{
    auto toolpath = ToolpathWith(OneCut());
    toolpath->ClampMinZ(-1.5);
    EXPECT_EQ(toolpath->GetStatistics().minZ, -1.5);
    EXPECT_EQ(Heights(*toolpath)[4].start, -1.5f);
    EXPECT_EQ(Heights(*toolpath)[1].end, 6.0f);
}

TEST(ToolpathEdit, ZOffsetShiftsTheCutButNotTheSafePlane)
{
    TestMaterial material;  // top at 0: the safe Z is 6
    auto toolpath = ToolpathWith(OneCut());
    // The argument is the toolpath's own position data, so the call has to cope with source and
    // target being the same object. With the data unchanged, the offset alone shows: -2 - 1 = -3.
    toolpath->ApplyPositionData(&toolpath->GetPosData(), -1.0, material.Block());
    const std::vector<Z> z = Heights(*toolpath);
    ASSERT_EQ(z.size(), 8u);
    EXPECT_EQ(z[1].end, 6.0f);    // the rapid
    EXPECT_EQ(z[2].start, 6.0f);  // the segment start at the safe Z
    EXPECT_EQ(z[3].start, 6.0f);  // the plunge leaves from the safe Z...
    EXPECT_EQ(z[3].end, -3.0f);   // ...and ends lower
    EXPECT_EQ(z[4].start, -3.0f);
    EXPECT_EQ(z[5].end, -3.0f);
    EXPECT_EQ(z[6].start, -3.0f);  // the retract leaves from the cut...
    EXPECT_EQ(z[6].end, 6.0f);     // ...to the safe Z
    EXPECT_EQ(z[7].end, 6.0f);
}

TEST(ToolpathEdit, NewPositionDataMoveTheSafePlaneAndTheHome)
{
    TestMaterial material;
    auto toolpath = ToolpathWith(OneCut());
    mcToolpathPosData data;
    // With the material's top at 0, a gap of 10 puts the safe plane at 10. The offset of 0.0 below
    // leaves the cut at -2.
    data.SafeZGap = 10;
    data.HomeX = 5;
    data.HomeZ = 30;
    toolpath->ApplyPositionData(&data, 0.0, material.Block());
    const std::vector<Z> z = Heights(*toolpath);
    EXPECT_EQ(z[0].end, 30.0f);  // the start record at the new home
    EXPECT_EQ(z[1].start, 30.0f);
    EXPECT_EQ(z[1].end, 10.0f);
    EXPECT_EQ(z[2].start, 10.0f);
    EXPECT_EQ(z[3].start, 10.0f);
    EXPECT_EQ(z[3].end, -2.0f);
    EXPECT_EQ(z[6].end, 10.0f);
    EXPECT_EQ(z[7].start, 10.0f);
    EXPECT_EQ(toolpath->GetPosData().SafeZGap, 10.0);
    EXPECT_EQ(toolpath->GetPosData().HomeX, 5.0f);
}

TEST(ToolpathEdit, JoinSegmentsMakesOneSegmentEndingAtHome)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 0, 0, 6);
    Point(b, MoveSegmentStart, 0, 0, 6);
    Rec(b, MoveFeed, 0, 0, 6, 5, 0, 6);
    Rec(b, MoveRetract, 5, 0, 6, 5, 0, 6);
    Point(b, MoveSegmentEnd, 5, 0, 6);
    // Two rapids lie between the segments, so that the test shows how each is treated by the join.
    Rec(b, MoveRapid, 5, 0, 6, 8, 0, 6);
    Rec(b, MoveRapid, 8, 0, 6, 9, 0, 6);
    Rec(b, MovePlunge, 9, 0, 6, 9, 0, 0);
    Point(b, MoveSegmentStart, 9, 0, 0);
    Rec(b, MoveFeed, 9, 0, 0, 12, 0, 0);
    Rec(b, MoveRetract, 12, 0, 0, 12, 0, 6);
    Point(b, MoveSegmentEnd, 12, 0, 6);
    Point(b, MoveEnd, 7, 7, 7);
    auto toolpath = ToolpathWith(b);
    // Sets a home that differs from the (7, 7, 7) stored in the end record, so a stale end point
    // would show.
    toolpath->PosData().HomeX = 1;
    ASSERT_TRUE(toolpath->JoinSegments());
    // The inner segment end and start (1 and 0) are gone, and the first rapid between the segments
    // has become a feed (3) while the second stays a rapid (2).
    EXPECT_EQ(Types(*toolpath),
              (std::vector<std::int32_t>{9, 2, 0, 3, 8, 3, 2, 7, 3, 8, 1}));
    const mcMoveBytes& moves = toolpath->MoveBytes();
    // The end record is the last 32 bytes of the list, which the walk does not yield, so it is
    // read by its offset.
    EXPECT_EQ(RecordEndPoint(moves.data(), moves.size() - 32), (mcMovePoint{1, 0, 20, 0}));

    auto noSegments = ToolpathWith(OneCut());
    noSegments->JoinSegments();  // one segment joins to itself
    auto plain = std::make_unique<mcToolpath>();
    ByteBuilder c;
    Point(c, MoveStartPoint, 0, 0, 0);
    Point(c, MoveEnd, 0, 0, 0);
    plain->SetMoveList(Bytes(c));
    // Without a segment there is nothing to join, and the call reports false.
    EXPECT_FALSE(plain->JoinSegments());
}

// An arc record stays where its feed lines go: a sink that takes arcs cuts
// where the lines are.
TEST(ToolpathEdit, ArcRecordsFollowEveryEdit)
{
    {
        // A rotation keeps circles: the record turns with its lines.
        auto toolpath = ToolpathWith(CutWithArc());
        // A quarter turn takes (10, 0) to (0, 10) and the mid point (7, 7) to (-7, 7). The
        // coordinates are compared with a tolerance because the matrix comes from rounded
        // trigonometry.
        toolpath->Transform(RotationMatrix2D(gePoint2{0, 0}, 90));
        const mcArcMoveRecord arc = ArcOf(*toolpath);
        EXPECT_NEAR(arc.line.start[0], 0.0, 1e-5);
        EXPECT_NEAR(arc.line.start[1], 10.0, 1e-5);
        EXPECT_NEAR(arc.mid[0], -7.0, 1e-5);
        EXPECT_EQ(arc.radius, 10.0);
        EXPECT_GT(arc.bulge, 0.0);
    }
    {
        // A mirror flips the direction.
        auto toolpath = ToolpathWith(CutWithArc());
        // Both axes scale by 2 in size, so the circle survives with radius 20; the negative x
        // reverses its sense, and bulge and angle change sign.
        toolpath->Transform(ScalingMatrix2D(geVector2{-2, 2}));
        const mcArcMoveRecord arc = ArcOf(*toolpath);
        EXPECT_EQ(arc.line.start[0], -20.0f);
        EXPECT_EQ(arc.radius, 20.0);
        EXPECT_LT(arc.bulge, 0.0);
        EXPECT_EQ(arc.angle, -90.0);
        RecordingSink sink(true);
        toolpath->Output(&sink, true);
        // Moves 0 and 1 are the rapid and the plunge, so the arc comes out as move 2.
        EXPECT_EQ(sink.moves[2].move.kind, mcToolpathMove::ClockwiseArc);
    }
    {
        // A stretch turns circles into ellipses: the record goes, its lines
        // stay.
        auto toolpath = ToolpathWith(CutWithArc());
        toolpath->Transform(ScalingMatrix2D(geVector2{2, 1}));
        // Exactly the 88 bytes of the arc record are missing.
        EXPECT_EQ(toolpath->MoveBytes().size(), Bytes(CutWithArc()).size() - 88);
        EXPECT_FALSE(CheckMoveList(toolpath->MoveBytes()));
        RecordingSink sink(true);
        toolpath->Output(&sink, true);
        std::vector<int> kinds;
        for (const auto& m : sink.moves)
            kinds.push_back(m.move.kind);
        // Rapid, plunge, three straight cuts and retract: even a sink that takes arcs now gets the
        // lines.
        EXPECT_EQ(kinds, (std::vector<int>{0, 4, 1, 1, 1, 5}));
    }
    {
        auto toolpath = ToolpathWith(CutWithArc());
        toolpath->Scale(3);
        const mcArcMoveRecord arc = ArcOf(*toolpath);
        EXPECT_EQ(arc.radius, 30.0);
        EXPECT_EQ(arc.centre[2], -3.0f);
        EXPECT_EQ(arc.mid[0], 21.0f);
    }
    {
        auto toolpath = ToolpathWith(CutWithArc());
        // The arc lies flat at -1, so its start, end and centre must rise together to -0.5;
        // otherwise the record would leave the plane of its lines.
        toolpath->ClampMinZ(-0.5);
        const mcArcMoveRecord arc = ArcOf(*toolpath);
        EXPECT_EQ(arc.line.start[2], -0.5f);
        EXPECT_EQ(arc.line.end[2], -0.5f);
        EXPECT_EQ(arc.centre[2], -0.5f);
    }
    {
        TestMaterial material;
        auto toolpath = ToolpathWith(CutWithArc());
        toolpath->ApplyPositionData(&toolpath->GetPosData(), -1.0, material.Block());
        const mcArcMoveRecord arc = ArcOf(*toolpath);
        EXPECT_EQ(arc.line.start[2], -2.0f);
        EXPECT_EQ(arc.line.end[2], -2.0f);
        EXPECT_EQ(arc.mid[2], -2.0f);
    }
}

TEST(ToolpathDraw, OnlyFeedPolylinesWithEveryViewSwitchOff)
{
    auto toolpath = ToolpathWith(CutWithArc());
    RecordingView view;
    view.showRapids = view.showPlunges = view.showRetracts = false;
    ASSERT_TRUE(toolpath->Draw(view));
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].colour, Rgb(0, 0, 180));
    // From the end of the plunge through the arc's three lines.
    ASSERT_EQ(view.lines[0].points.size(), 4u);
    EXPECT_EQ(view.lines[0].points.front().z, -1.0);
    EXPECT_EQ(view.lines[0].points.back().y, 10.0);
    EXPECT_EQ(view.depthSwitches, (std::vector<bool>{false}));
}

TEST(ToolpathDraw, MovesInTheirColoursUnderTheSwitches)
{
    auto toolpath = ToolpathWith(CutWithArc());
    RecordingView view;
    view.depthTest = true;
    toolpath->Draw(view);
    std::vector<std::uint32_t> colours;
    for (const auto& line : view.lines)
        colours.push_back(line.colour);
    // The colours follow the list order: rapid, plunge, feed, retract. The three feed lines share
    // one polyline, hence four entries.
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{Rgb(160, 0, 0), Rgb(0, 180, 180), Rgb(0, 0, 180),
                                                   Rgb(180, 0, 180)}));
    // The segment start does not move the point the plunge starts from.
    EXPECT_EQ(view.lines[1].points.front().z, 6.0);
    // Depth testing is switched on for the drawing and off again at the end, so it does not leak
    // into what the view draws next.
    EXPECT_EQ(view.depthSwitches, (std::vector<bool>{true, false}));

    // A fresh view, since the first one still holds the lines of the earlier draw.
    RecordingView outline;
    toolpath->SetDrawMoves(false);
    toolpath->SetDrawCutOutline(true);
    toolpath->Draw(outline);
    ASSERT_EQ(outline.lines.size(), 1u);
    EXPECT_TRUE(outline.lines[0].overlay);
    EXPECT_EQ(outline.lines[0].points.size(), 4u);
}
