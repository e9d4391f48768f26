// Rejoining loose pieces, ordering contours for travel and sorting them for
// machining.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupSorter.h"
#include "geometry/vdContourRejoiner.h"
#include "tests/support/TestProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Checks how loose contour pieces are joined end to end, how a group is put in order for short
// travel, and how nested contours are sorted so that inner ones come before those around them. The
// tests move each contour into a rejoiner or group, which then owns it, and follow it through raw
// pointers taken beforehand, so orders are compared by identity and not by shape. A rejoiner is
// filled, run once and then emptied by TakeResult. The sorter works on the caller's group in
// place, and after a cancel or a failure that group must hold the same contours in the same order.
std::unique_ptr<vdContour> Piece(std::initializer_list<gePoint2> points, std::uint32_t id = 0)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    const std::vector<gePoint2> p(points);
    // Starts at the second point, so n points give n - 1 lines. The piece stays open unless the
    // last point repeats the first.
    for (std::size_t i = 1; i < p.size(); ++i)
        c->AddLine({p[i - 1].x, p[i - 1].y, 0}, {p[i].x, p[i].y, 0}, 1);
    GUID g;
    g.Data1 = id;
    c->SetGuid(g);
    return c;
}

// The pointers do not own anything, so a snapshot is good for comparing order but must not be
// followed once the group has given up a contour.
std::vector<const vdContour*> Members(const vdContourGroup& g)
{
    return {g.begin(), g.end()};
}

TEST(Rejoiner, TriangleInAnyOrderAndDirectionClosesIntoOneContour)
{
    const gePoint2 a{0, 0}, b{10, 0}, c{5, 8};
    const std::array<std::pair<gePoint2, gePoint2>, 3> edges{{{a, b}, {b, c}, {c, a}}};
    // Must start sorted: next_permutation stops after the last arrangement, so only a sorted start
    // visits all 6. With 8 flip masks each, that makes 48 runs.
    std::array<int, 3> order{0, 1, 2};
    do {
        for (int flips = 0; flips < 8; ++flips) {
            vdContourRejoiner rejoiner;
            for (int k = 0; k < 3; ++k) {
                auto [s, e] = edges[order[k]];
                // Bit k reverses the piece added k-th, not edge k: flips = 5 turns round the first
                // and third pieces added.
                if (flips & (1 << k))
                    std::swap(s, e);
                ASSERT_TRUE(rejoiner.AddContour(Piece({s, e}, 1 + k)));
            }
            EXPECT_EQ(rejoiner.OpenCount(), 3);
            RecordingCollector collector;
            // Reversed pieces can meet start to start or end to end, so most of these runs could
            // not close without likeEnds.
            ASSERT_TRUE(rejoiner.Rejoin(0.01, {.likeEnds = true}, &collector));
            EXPECT_EQ(rejoiner.OpenCount(), 0);
            ASSERT_EQ(rejoiner.ClosedCount(), 1);
            // Turning three pieces into one takes two joins, and one guid is expected for each.
            EXPECT_EQ(collector.guids.size(), 2u);
            auto result = rejoiner.TakeResult();
            ASSERT_EQ(result->Count(), 1);
            EXPECT_EQ(result->GetHead()->GetSpanCount(), 3);
            // Base 10 and height 8 give an area of 40, whichever piece the contour was built up
            // from.
            EXPECT_NEAR(result->GetHead()->Area(), 40, 1e-9);
            ExpectChained(*result->GetHead(), true);
            // TakeResult hands the contours over, so nothing may be left behind in the rejoiner.
            EXPECT_EQ(rejoiner.OpenCount() + rejoiner.ClosedCount(), 0);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Rejoiner, LikeEndsStayApartUnlessAllowed)
{
    // Both pieces start at the origin, so they can only meet start to start. Even when joined they
    // stay open, as the free ends (10, 0) and (0, 10) are far apart.
    for (bool likeEnds : {false, true}) {
        vdContourRejoiner rejoiner;
        rejoiner.AddContour(Piece({{0, 0}, {10, 0}}));
        rejoiner.AddContour(Piece({{0, 0}, {0, 10}}));
        ASSERT_TRUE(rejoiner.Rejoin(0.01, {.likeEnds = likeEnds}, nullptr));
        EXPECT_EQ(rejoiner.OpenCount(), likeEnds ? 1 : 2);
        EXPECT_EQ(rejoiner.ClosedCount(), 0);
    }
}

TEST(Rejoiner, LonePieceThatNearlyClosesIsClosedAtTheMidpoint)
{
    vdContourRejoiner rejoiner;
    // The last point misses the first by 0.004, which is inside the 0.01 tolerance. Both ends move
    // to the middle of the gap, at x = 0.002, and no short closing line is added.
    rejoiner.AddContour(Piece({{0, 0}, {10, 0}, {10, 10}, {0.004, 0}}));
    ASSERT_TRUE(rejoiner.Rejoin(0.01, {.likeEnds = true}, nullptr));
    ASSERT_EQ(rejoiner.ClosedCount(), 1);
    auto result = rejoiner.TakeResult();
    EXPECT_EQ(result->GetHead()->StartPoint2D(), gePoint2(0.002, 0));
    ExpectChained(*result->GetHead(), true);
}

TEST(Rejoiner, PointOnAnEndIsDroppedAndAPointElsewhereStays)
{
    auto at = [](double x, double y) {
        auto p = std::make_unique<vdContour>(-1, 0.001);
        p->AppendPoint(gePoint2{x, y});
        return p;
    };
    vdContourRejoiner rejoiner;
    rejoiner.AddContour(Piece({{0, 0}, {10, 0}}));
    // Only 0.0005 from the end of the line at (10, 0), so the point adds nothing and is dropped.
    rejoiner.AddContour(at(10, 0.0005));
    rejoiner.AddContour(at(50, 50));
    // A null contour is refused with false and leaves the pieces already added usable.
    EXPECT_FALSE(rejoiner.AddContour(nullptr));
    ASSERT_TRUE(rejoiner.Rejoin(0.01, {.likeEnds = true}, nullptr));
    auto result = rejoiner.TakeResult();
    ASSERT_EQ(result->Count(), 2);
    // The order of the line and the point is not part of the rule tested here, so the point is
    // searched for.
    const auto point = std::find_if(result->begin(), result->end(), [](const vdContour* c) {
        return c->IsSinglePoint();
    });
    ASSERT_NE(point, result->end());
    EXPECT_EQ((*point)->StartPoint2D(), gePoint2(50, 50));
}

TEST(Rejoiner, ClosedContoursGoFirstInTheResult)
{
    vdContourRejoiner rejoiner;
    // The open piece is added first, so a result in order of arrival would fail the checks below.
    rejoiner.AddContour(Piece({{20, 0}, {30, 0}}));
    rejoiner.AddContour(Square(0, 0, 5));
    // A contour that is already closed counts as such on being added, before Rejoin runs.
    EXPECT_EQ(rejoiner.ClosedCount(), 1);
    ASSERT_TRUE(rejoiner.Rejoin(0.01, {.likeEnds = true}, nullptr));
    auto result = rejoiner.TakeResult();
    ASSERT_EQ(result->Count(), 2);
    EXPECT_TRUE(result->GetHead()->IsClosed());
    EXPECT_FALSE(result->GetTail()->IsClosed());
}

TEST(OrderContours, ContoursAreChainedForShortTravel)
{
    vdContourGroup one;
    one.AddTail(Square(0, 0, 1));
    EXPECT_TRUE(one.OrderContours(3, {0, 0, 0}));
    EXPECT_EQ(one.Count(), 1);

    vdContourGroup g;
    auto far = Square(40, 0, 1), near = Square(0, 0, 1), middle = Square(20, 0, 1);
    // Taken before the moves below, which leave the three unique_ptrs null.
    const std::vector<const vdContour*> expected{near.get(), middle.get(), far.get()};
    g.AddTail(std::move(far));
    g.AddTail(std::move(near));
    g.AddTail(std::move(middle));
    ASSERT_TRUE(g.OrderContours(3, {0, 0, 0}));
    EXPECT_EQ(Members(g), expected);
}

// The group owns the squares, while outerToInner keeps the order of creation. Tests can thus name
// a ring by its index after the group has been rearranged.
struct Rings {
    vdContourGroup group;
    std::vector<vdContour*> outerToInner;
};

// Squares 1 apart, counter-clockwise, listed outer first; one nest per
// origin.
std::unique_ptr<Rings> ConcentricSquares(std::initializer_list<double> originsX, int count = 3)
{
    auto r = std::make_unique<Rings>();
    for (double x0 : originsX)
        for (int i = 0; i < count; ++i) {
            // Each ring moves in by 1 and loses 2 in side, so the sides are 10, 8 and 6 with a gap
            // of 1 all round.
            auto s = Square(x0 + i, i, 10 - 2 * i);
            r->outerToInner.push_back(s.get());
            r->group.AddTail(std::move(s));
        }
    return r;
}

TEST(Sorter, ConcentricSquaresAreLinkedInnermostFirst)
{
    auto r = ConcentricSquares({0});
    vdContour* outer = r->outerToInner[0];
    vdContour* middle = r->outerToInner[1];
    vdContour* inner = r->outerToInner[2];
    vdContourGroupSorter sorter;
    ASSERT_TRUE(sorter.Sort(r->group, 0.01, 1, nullptr));
    EXPECT_EQ(Members(r->group), (std::vector<const vdContour*>{inner, middle, outer}));
    EXPECT_TRUE(inner->IsLinked());
    EXPECT_TRUE(middle->IsLinked());
    // Nothing surrounds the outermost ring, so it has no next ring to link to.
    EXPECT_FALSE(outer->IsLinked());
    // Each ring starts at the corner next to where the one around it starts.
    EXPECT_NEAR(std::sqrt(DistBetweenPointsSq(inner->StartPoint2D(), middle->StartPoint2D())), std::sqrt(2.0), 1e-9);
    // Matching corners of neighbouring rings differ by 1 in both x and y, hence the square root of
    // 2.
    EXPECT_NEAR(std::sqrt(DistBetweenPointsSq(middle->StartPoint2D(), outer->StartPoint2D())), std::sqrt(2.0), 1e-9);
    // Four spans show that a start was moved to an existing corner and no side was split for it.
    for (const vdContour* c : r->group)
        EXPECT_EQ(c->GetSpanCount(), 4);
}

TEST(Sorter, IslandTooFarFromItsParentIsBridgedIntoIt)
{
    vdContourGroup g;
    g.AddTail(Square(0, 0, 100));
    // The island covers 40 to 50 in both directions, so it is at least 40 from the outer sides,
    // against a gap of 1 between the rings that do get linked.
    g.AddTail(Square(40, 40, 10, true));
    vdContourGroupSorter sorter;
    ASSERT_TRUE(sorter.Sort(g, 0.01, 1, nullptr));
    ASSERT_EQ(g.Count(), 1);
    // Four sides from each square and two spans for the bridge, one going in and one coming back.
    EXPECT_EQ(g.GetHead()->GetSpanCount(), 4 + 4 + 2);
}

TEST(Sorter, CancelledSortLeavesTheCallersGroupAsItWasFaultRegression)
{
    auto r = ConcentricSquares({0});
    const std::vector<const vdContour*> before = Members(r->group);
    TestProgress progress(2);
    vdContourGroupSorter sorter;
    EXPECT_FALSE(sorter.Sort(r->group, 0.01, 1, &progress));
    // No further step may be reported once the cancel has been seen.
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(Members(r->group), before);
    for (const vdContour* c : r->group)
        EXPECT_EQ(c->GetSpanCount(), 4);
}

class SorterCancel : public testing::TestWithParam<int> {};

// Each entry reports progress while the tree is built and stops on a
// cancel, leaving the group's contours in their order.
TEST_P(SorterCancel, CancelStopsTheSortAndKeepsTheGroup)
{
    // Two nests of three rings make six contours, so a cancel at the third step falls in the
    // middle of the work.
    auto r = ConcentricSquares({0, 100});
    const std::vector<const vdContour*> before = Members(r->group);
    TestProgress progress(3);
    vdContourGroupSorter sorter;
    // Starts as true so that a parameter without a case below fails the test instead of passing
    // unnoticed.
    bool ok = true;
    switch (GetParam()) {
    case 0: ok = sorter.Sort(r->group, 0.01, 1, &progress); break;
    case 1: ok = sorter.OrderFromPoint(r->group, 0.01, {0, 0, 0}, &progress); break;
    case 2: ok = sorter.SortGroups(r->group, false, 0.01, 1, &progress); break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(Members(r->group), before);
    // Without a cancel every contour is stepped once.
    TestProgress counting(0);
    // The same sorter is used again, so a cancelled run must not leave anything in it that spoils
    // the next one.
    EXPECT_TRUE(sorter.SortGroups(r->group, true, 0.01, 1, &counting));
    EXPECT_EQ(counting.steps, 6);
}

// The values have to match the cases of the switch in the test body.
INSTANTIATE_TEST_SUITE_P(SortOrderFromPointSortGroups, SorterCancel, testing::Values(0, 1, 2));

TEST(Sorter, SortWhoseBridgeFailsLeavesTheGroupAsItWasFaultRegression)
{
    vdContourGroup g;
    // One island is 10 from the outer sides and the other about half a million, so both need a
    // bridge. The sort must be all or nothing: a failure at one island may not leave the other
    // merged.
    g.AddTail(Square(0, 0, 1e6));
    g.AddTail(Square(10, 10, 10, true));
    g.AddTail(Square(5e5, 5e5, 10, true));
    const std::vector<const vdContour*> before = Members(g);
    vdContourGroupSorter sorter;
    EXPECT_FALSE(sorter.Sort(g, 0.01, 1, nullptr));
    EXPECT_EQ(Members(g), before);
}

TEST(Sorter, OrderFromPointOrdersSiblingsAndPutsChildrenFirst)
{
    vdContourGroupSorter sorter;
    vdContourGroup empty;
    EXPECT_FALSE(sorter.OrderFromPoint(empty, 0.01, {0, 0, 0}, nullptr));

    vdContourGroup g;
    auto right = Square(40, 0, 10), rightHole = Square(42, 2, 2, true), left = Square(0, 0, 10),
         middle = Square(20, 0, 10);
    // From the origin the outer squares follow at x = 0, 20 and 40. The hole lies inside the right
    // square and so comes directly before it, not at a place of its own.
    const std::vector<const vdContour*> expected{left.get(), middle.get(), rightHole.get(), right.get()};
    g.AddTail(std::move(right));
    g.AddTail(std::move(middle));
    g.AddTail(std::move(rightHole));
    g.AddTail(std::move(left));
    ASSERT_TRUE(sorter.OrderFromPoint(g, 0.01, {0, 0, 0}, nullptr));
    EXPECT_EQ(Members(g), expected);
    EXPECT_FALSE(g.GetHead()->IsLinked());
}

TEST(Sorter, SortGroupsOrdersChainsOfRingsForTravel)
{
    for (bool postOrderOnly : {false, true}) {
        auto r = ConcentricSquares({100, 0});
        const auto& s = r->outerToInner;
        // The nest at the origin comes first when chains are ordered.
        const std::vector<const vdContour*> chains{s[5], s[4], s[3], s[2], s[1], s[0]};
        // Indices 0 to 2 are the nest at x = 100 and 3 to 5 the one at the origin. Post-order
        // alone keeps the nests as they were added and only turns each one inside out.
        const std::vector<const vdContour*> postOrder{s[2], s[1], s[0], s[5], s[4], s[3]};
        vdContourGroupSorter sorter;
        ASSERT_TRUE(sorter.SortGroups(r->group, postOrderOnly, 0.01, 1, nullptr));
        EXPECT_EQ(Members(r->group), postOrderOnly ? postOrder : chains);
        EXPECT_TRUE(s[2]->IsLinked());
        EXPECT_TRUE(s[4]->IsLinked());
    }
}

} // namespace
