// The toolpath sorter: the cut segments of one move list reordered from the
// home point, joined by rapids, head and tail kept, and the lists it must
// leave alone.

#include "machining/mcTPO_ToolpathSorter.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One segment from (x0, 0) to (x1, 0) at depth -1, reached and left at Z 6.
void Segment(ByteBuilder& b, float x0, float x1)
{
    // The two marks enclose plunge, feed and retract, and each record begins where the one before
    // ended. The sorter has to move such a run as a whole, without turning it round, for the byte
    // comparisons to hold.
    Point(b, MoveSegmentStart, x0, 0, 6);
    Rec(b, MovePlunge, x0, 0, 6, x0, 0, -1);
    Rec(b, MoveFeed, x0, 0, -1, x1, 0, -1);
    Rec(b, MoveRetract, x1, 0, -1, x1, 0, 6);
    Point(b, MoveSegmentEnd, x1, 0, 6);
}

// Home at (0, 0, 20); segments at x 60, 30 and 10 in that order.
QByteArray ThreeSegments()
{
    // Along X the rapids here add up to 60 + 35 + 25 + 15 = 135. In the order 10, 30, 60 they come
    // to 10 + 15 + 25 + 65 = 115, a gain that the automatic mode accepts.
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 60, 0, 6);
    Segment(b, 60, 65);
    Rec(b, MoveRapid, 65, 0, 6, 30, 0, 6);
    Segment(b, 30, 35);
    Rec(b, MoveRapid, 35, 0, 6, 10, 0, 6);
    Segment(b, 10, 15);
    Rec(b, MoveRapid, 15, 0, 6, 0, 0, 20);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

bool Sort(mcToolpath& toolpath, int mode = mcTPO_Engine::kAutomatic)
{
    // The constructor reads the moves and plans the order; Apply writes the result back. A sorter
    // that is not ready ends the call before Apply.
    mcTPO_ToolpathSorter sorter(toolpath, mode);
    return sorter.IsReady() && sorter.Apply(toolpath);
}

} // namespace

TEST(ToolpathSorter, SegmentsInTheNewOrderJoinedByRapids)
{
    auto toolpath = ToolpathWith(ThreeSegments());
    ASSERT_TRUE(Sort(*toolpath));
    ByteBuilder expected;
    Point(expected, MoveStartPoint, 0, 0, 20);
    Rec(expected, MoveRapid, 0, 0, 20, 10, 0, 6);
    Segment(expected, 10, 15);
    Rec(expected, MoveRapid, 15, 0, 6, 30, 0, 6);
    Segment(expected, 30, 35);
    Rec(expected, MoveRapid, 35, 0, 6, 60, 0, 6);
    Segment(expected, 60, 65);
    // The closing rapid still leads home, but it now starts at 65, where the new last segment
    // ends.
    Rec(expected, MoveRapid, 65, 0, 6, 0, 0, 20);
    Point(expected, MoveEnd, 0, 0, 20);
    EXPECT_EQ(HexDump(ToQBytes(toolpath->MoveBytes())), HexDump(expected.bytes()));
}

TEST(ToolpathSorter, CoincidingSegmentsNeedNoRapidAndOneSegmentIsStillRewritten)
{
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 10, 0, 6);
    Segment(b, 10, 15);
    // This segment begins at the point where the one before it ends, so a rapid between them would
    // have no length and is left out.
    Segment(b, 15, 20);
    Point(b, MoveEnd, 5, 5, 5);
    // By columns: the automatic mode would keep this order as it is.
    auto toolpath = ToolpathWith(b);
    ASSERT_TRUE(Sort(*toolpath, mcTPO_Engine::kByColumns));
    ByteBuilder expected;
    Point(expected, MoveStartPoint, 0, 0, 20);
    Rec(expected, MoveRapid, 0, 0, 20, 10, 0, 6);
    Segment(expected, 10, 15);
    Segment(expected, 15, 20);
    Point(expected, MoveEnd, 0, 0, 20);  // at the first record's point
    EXPECT_EQ(HexDump(ToQBytes(toolpath->MoveBytes())), HexDump(expected.bytes()));

    ByteBuilder one;
    Point(one, MoveStartPoint, 0, 0, 20);
    // There is no rapid between the start point and the segment, so the sorter has to add one,
    // even though a single segment leaves nothing to reorder.
    Segment(one, 10, 15);
    Point(one, MoveEnd, 0, 0, 20);
    auto single = ToolpathWith(one);
    ASSERT_TRUE(Sort(*single, mcTPO_Engine::kByColumns));
    ByteBuilder rewritten;
    Point(rewritten, MoveStartPoint, 0, 0, 20);
    Rec(rewritten, MoveRapid, 0, 0, 20, 10, 0, 6);  // the start point is followed by a rapid
    Segment(rewritten, 10, 15);
    Point(rewritten, MoveEnd, 0, 0, 20);
    EXPECT_EQ(HexDump(ToQBytes(single->MoveBytes())), HexDump(rewritten.bytes()));
}

// Each list breaks the pairing of segment start and end or holds no plain segments. The sorter
// must report that it is not ready, and the moves must stay the same byte for byte.
TEST(ToolpathSorter, ListsWithoutProperRunsAreLeftAlone)
{
    struct Case {
        const char* name;
        QByteArray list;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Point(b, MoveSegmentStart, 0, 0, 6);
        Point(b, MoveSegmentStart, 0, 0, 6);
        Point(b, MoveSegmentEnd, 0, 0, 6);
        Point(b, MoveEnd, 0, 0, 20);
        cases.push_back({"start inside a run", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Point(b, MoveSegmentEnd, 0, 0, 6);
        Point(b, MoveEnd, 0, 0, 20);
        cases.push_back({"end without a start", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Point(b, MoveSegmentStart, 0, 0, 6);
        Point(b, MoveEnd, 0, 0, 20);
        cases.push_back({"run left open", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Point(b, MoveEnd, 0, 0, 20);
        cases.push_back({"no run", b});
    }
    {
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        // Rotary lists have segment marks of their own, and their segments are not reordered.
        Rotary(b, MoveRotarySegmentStart, 0, 0, 6, 0, 0, 0, 6, 0);
        Rotary(b, MoveRotaryFeed, 0, 0, 6, 0, 5, 0, 6, 90);
        Rotary(b, MoveRotarySegmentEnd, 5, 0, 6, 90, 5, 0, 6, 90);
        Rotary(b, MoveRotaryEnd, 5, 0, 6, 90, 5, 0, 6, 90);
        cases.push_back({"rotary segments", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto toolpath = ToolpathWith(c.list);
        mcTPO_ToolpathSorter sorter(*toolpath, mcTPO_Engine::kAutomatic);
        EXPECT_FALSE(sorter.IsReady());
        // Apply refuses by itself, so a caller that skips IsReady does not change the toolpath
        // either.
        EXPECT_FALSE(sorter.Apply(*toolpath));
        EXPECT_EQ(toolpath->MoveBytes(), Bytes(c.list));
    }
}

TEST(ToolpathSorter, AutomaticModeRefusesWhenEveryTourIsLongerThanTheRapidsNow)
{
    // Already in the best order with short rapids: every tour (which also
    // returns home) is longer than the present rapid length.
    ByteBuilder b;
    // All heights are 6, so lengths follow X alone. The rapids now are 0 to 1 and 2 to 3, 2 in
    // all. The same order as a tour adds the way home from 4 and comes to 6, so there is nothing
    // to gain.
    Point(b, MoveStartPoint, 0, 0, 6);
    Rec(b, MoveRapid, 0, 0, 6, 1, 0, 6);
    Segment(b, 1, 2);
    Rec(b, MoveRapid, 2, 0, 6, 3, 0, 6);
    Segment(b, 3, 4);
    Point(b, MoveEnd, 0, 0, 6);
    auto toolpath = ToolpathWith(b);
    mcTPO_ToolpathSorter sorter(*toolpath, mcTPO_Engine::kAutomatic);
    EXPECT_FALSE(sorter.IsReady());
    // Sorting by columns follows the mode asked for and does not depend on this comparison, so the
    // same list is accepted.
    mcTPO_ToolpathSorter byColumns(*toolpath, mcTPO_Engine::kByColumns);
    EXPECT_TRUE(byColumns.IsReady());
}
