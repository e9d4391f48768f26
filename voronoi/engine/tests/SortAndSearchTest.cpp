/*
 * Checks the sorting and merging of input sites, the redirection of point references, and the
 * nearest-point tree with its priority queue. All of them work on the one shared engine state, so
 * a test starts by resetting it. Merging takes two passes: the first places the far corners and
 * the next sorts, after which point indices handed out by AddPoint no longer hold. The tree is
 * compared with a brute-force search over the same points.
 */
#include "util/CRunTimeRandom.h"
#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/sites/vdSortMerge.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace vd::engine;

namespace {

void FreshEngine()
{
    ResetEngineContext();
    ResetEngine();
}

// The counts start at -1, which no count can be, so a result that the merge leaves unwritten fails
// the comparisons.
struct Removed {
    int points = -1, segments = -1, arcs = -1;
};

Removed Merge(bool mode)
{
    Removed r;
    SortAndMergeSites(r.points, r.segments, r.arcs, mode);
    return r;
}

TEST(SortAndMerge, AFirstPassWithModeZeroOnlyPlacesTheFarCorners)
{
    FreshEngine();
    AddPoint(3, 3);
    AddPoint(1, 1);
    const Removed r = Merge(false);
    EXPECT_EQ(r.points + r.segments + r.arcs, 0);
    EXPECT_FALSE(ArePointsSorted());
    ASSERT_EQ(Engine().points.Count(), 6);
    // The corners enclose the input in the array, which leaves the two added points in slots 2 and
    // 3. Slot 3 still holds (1, 1), the second one added.
    EXPECT_EQ(Engine().points[0].x, -DBL_MAX);
    EXPECT_EQ(Engine().points[1].y, DBL_MAX);
    EXPECT_EQ(Engine().points[5].x, DBL_MAX);
    EXPECT_EQ(Engine().points[3].x, 1.0); // unsorted
}

TEST(SortAndMerge, EqualPointsAreMergedAndSegmentEndsFollow)
{
    FreshEngine();
    const int a = AddPoint(5, 5);
    const int b = AddPoint(1, 1);
    const int c = AddPoint(5, 5); // same place as a
    const int d = AddPoint(9, 0);
    const int lone = AddPoint(7, 7);
    (void)lone;
    AddSegment(a, b);
    AddSegment(c, d);
    AddSegment(a, c);           // becomes zero-length
    AddSegment(d, c);           // duplicate of (c, d) reversed
    Merge(false);               // places the far corners
    const Removed r = Merge(false);
    EXPECT_EQ(r.points, 1);
    EXPECT_EQ(r.segments, 1);
    // Five points lose one to the merge and gain the four corners. Of the four segments only (a,
    // c) goes, since its ends are now the same point.
    EXPECT_EQ(Engine().points.Count(), 4 + 4);
    ASSERT_EQ(Engine().segments.Count(), 3);
    for (int s = 0; s < 3; ++s) {
        const SegmentSite& segment = Engine().segments[s];
        EXPECT_NE(segment.start, segment.end);
        for (const int p : {segment.start, segment.end})
            EXPECT_TRUE(IsInputPoint(p));
    }
    // The points are in x, y order and every point's link is cleared.
    for (int i = 1; i < Engine().points.Count(); ++i) {
        // A strict comparison proves the order and also that no two equal points are left.
        EXPECT_LT(ComparePointsXY(Engine().points[i - 1], Engine().points[i]), 0);
        EXPECT_EQ(Engine().points[i].vdEdge, -1);
    }
    // Only mode 1 drops the reversed duplicate.
    const Removed again = Merge(true);
    EXPECT_EQ(again.segments, 1);
    EXPECT_EQ(Engine().segments.Count(), 2);
}

TEST(SortAndMerge, RedirectingAPointRewritesItsSegmentEndsUntilThePointsAreSorted)
{
    FreshEngine();
    const int a = AddPoint(0, 0);
    const int b = AddPoint(1, 0);
    const int c = AddPoint(1, 0);
    AddSegment(a, c);
    AddSegment(c, b);
    EXPECT_EQ(RedirectPointReferences(c, c), 0);
    // Point c lies where b does. Moving its references to b leaves the second segment running from
    // b to b, which is not cleaned up here.
    EXPECT_EQ(RedirectPointReferences(c, b), -1);
    EXPECT_EQ(Engine().segments[0].end, b);
    EXPECT_EQ(Engine().segments[1].start, b);
    FreeEndpointReferences();

    Merge(false);
    Merge(false);
    ASSERT_TRUE(ArePointsSorted());
    // After the sort, slot 2 holds (0, 0) and slot 3 the merged (1, 0). The return value is now 0
    // instead of -1, and a restart is expected to be pending.
    EXPECT_EQ(RedirectPointReferences(3, 2), 0);
    EXPECT_TRUE(Engine().restartRequested);
}

TEST(NearestPointTree, AnswersLikeABruteForceSearch)
{
    FreshEngine();
    CRunTimeRandom random(5);
    std::vector<int> list;
    for (int i = 0; i < 3000; ++i) {
        // Many points share an x or a y: the equal-coordinate quadrants.
        list.push_back(AddPoint(random.Next() % 200, (i % 3 == 0) ? 50.0 : random.Next() % 100 + 0.5));
    }
    ComputeBoundingBox();
    const int built = 1000;
    double d2 = 0.0;
    BuildNearestPointTree(Engine().points.Count(), list.data(), built, d2);
    // The brute force below covers list[0] to list[k - 1], so with built = 1000 the point
    // list[1000] must already be known to the tree when the loop starts at 1001.
    for (int k = built + 1; k < static_cast<int>(list.size()); ++k) {
        const int p = list[static_cast<std::size_t>(k)];
        double best = DBL_MAX;
        for (int j = 0; j < k; ++j) {
            const PointSite& a = Engine().points[p];
            const PointSite& b = Engine().points[list[static_cast<std::size_t>(j)]];
            best = std::min(best, (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
        }
        const int found = FindNearestAndInsert(p, d2, false);
        // Exact equality is possible because the coordinates are whole or half numbers, whose
        // squared distances are exact in a double. Several points can be equally near, so the
        // index found is not compared.
        ASSERT_EQ(d2, best) << k;
        if (best == 0.0) {
            const PointSite& q = Engine().points[found];
            EXPECT_EQ(q.x, Engine().points[p].x);
        }
    }
    // Duplicates never enter the tree: fewer nodes than points.
    EXPECT_LT(Engine().nearestTree.nodes.Count(), static_cast<int>(list.size()));
    FreeNearestPointTree();
    EXPECT_EQ(Engine().nearestTree.root, -1);
}

TEST(NearestPointTree, TheQueuePopsInKeyOrderWithTheLazyPop)
{
    FreshEngine();
    const double keys[] = {5, 1, 4, 1, 3, 9, 2, 6};
    for (int i = 0; i < 8; ++i)
        QueuePush(keys[i], i);
    double key = 0;
    int value = 0;
    std::vector<double> popped;
    while (QueuePopMin(key, value)) {
        popped.push_back(key);
        if (key == 3)
            QueuePush(3.5, 99); // reuses the popped top's slot
    }
    // The key 3.5 is pushed right after 3 came out and must still be popped before 4. Only keys
    // are compared, so the order of the two entries with key 1 is left open.
    EXPECT_EQ(popped, (std::vector<double>{1, 1, 2, 3, 3.5, 4, 5, 6, 9}));
}

} // namespace
