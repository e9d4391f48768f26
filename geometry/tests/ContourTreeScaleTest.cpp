// The containment tree over 10,000 sibling contours and over squares nested
// 10,000 deep: every walk, the group lists, bridging and destruction must
// work without growing the call stack with the count or the depth.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourGroupSorter.h"
#include "geometry/vdContourTree.h"

#include <gtest/gtest.h>

namespace {

// Builds two extreme groups of kCount squares, one flat and one nested, and runs the containment
// tree and the sorter over them. The tree takes ownership of its group, is walked in both orders,
// sorted and listed, then merges its islands and hands the group back last. The expected counts
// follow from the two shapes, so changing kCount or the spacing affects them.
constexpr int kCount = 10000;

// Unit squares in a 100 x 100 grid, 2 apart.
std::unique_ptr<vdContourGroup> Siblings()
{
    // i % 100 is the column and i / 100 the row. A side of 1 at a pitch of 2 leaves a gap of 1, so
    // no square touches another.
    auto g = std::make_unique<vdContourGroup>();
    for (int i = 0; i < kCount; ++i)
        g->AddTail(Square(2.0 * (i % 100), 2.0 * (i / 100), 1));
    return g;
}

// Squares 1 apart, each inside the one before, counter-clockwise.
std::unique_ptr<vdContourGroup> Nested()
{
    // Square i runs from i to 2 x kCount - i: the first from 0 to 20000, the last from 9999 to
    // 10001.
    auto g = std::make_unique<vdContourGroup>();
    for (int i = 0; i < kCount; ++i)
        g->AddTail(Square(i, i, 2.0 * (kCount - i)));
    return g;
}

// Counts the calls before and after each node's children and keeps the greatest depth seen. Both
// methods return true so that the walk runs to its end.
class Counter : public vdContourTreeVisitor {
public:
    bool PreVisit(vdContourTreeNode&, int depth) override
    {
        ++pre;
        maxDepth = std::max(maxDepth, depth);
        return true;
    }
    bool PostVisit(vdContourTreeNode&, int) override { return ++post, true; }
    int pre = 0, post = 0, maxDepth = 0;
};

void ExpectWalks(vdContourTree& tree, int deepest)
{
    for (bool depthFirst : {true, false}) {
        Counter counter;
        ASSERT_TRUE(tree.Walk(counter, depthFirst));
        // The extra one is the root, which stands for no contour and sits at depth 0.
        EXPECT_EQ(counter.pre, kCount + 1);
        EXPECT_EQ(counter.post, kCount + 1);
        EXPECT_EQ(counter.maxDepth, deepest);
    }
}

TEST(ContourTreeScale, TenThousandSiblings)
{
    vdContourTree tree(Siblings(), {.orientA = true, .orientB = true}, 0.01, nullptr);
    ASSERT_FALSE(tree.Failed());
    EXPECT_EQ(tree.GetTopLevelCount(), kCount);
    ExpectWalks(tree, 1);
    ASSERT_TRUE(tree.SortChildrenByHeight());
    auto list = tree.CreateGroupList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), kCount);
    list.reset();
    ASSERT_TRUE(tree.MergeIslands(1, true));
    auto group = tree.TakeGroup();
    EXPECT_EQ(group->Count(), kCount);
}

TEST(ContourTreeScale, NestingTenThousandDeep)
{
    vdContourTree tree(Nested(), {.orientA = true, .orientB = true}, 0.01, nullptr);
    ASSERT_FALSE(tree.Failed());
    EXPECT_EQ(tree.GetTopLevelCount(), 1);
    ExpectWalks(tree, kCount);
    ASSERT_TRUE(tree.SortChildrenByHeight());
    EXPECT_EQ(tree.Root()->height, kCount);
    auto list = tree.CreateGroupList();
    ASSERT_TRUE(list);
    // A ring and the hole directly inside it share a group, so 10,000 levels make 5,000 groups.
    EXPECT_EQ(list->Count(), kCount / 2);
    list.reset();
    // Every ring is bridged into the one around it.
    ASSERT_TRUE(tree.MergeIslands(10, false));
    auto group = tree.TakeGroup();
    // Fatal on purpose, as the next line uses the head contour.
    ASSERT_EQ(group->Count(), 1);
    // The outermost ring has 4 spans; each of the other 9,999 adds its own 4 and 2 for the bridge,
    // 59,998 in all.
    EXPECT_EQ(group->GetHead()->GetSpanCount(), 4 + (kCount - 1) * 6);
}

TEST(ContourTreeScale, SortingRingsNestedTenThousandDeep)
{
    auto g = Nested();
    vdContourGroupSorter sorter;
    ASSERT_TRUE(sorter.SortGroups(*g, false, 0.01, 1, nullptr));
    EXPECT_EQ(g->Count(), kCount);
    // The group was filled from the outside in, so a head of width 2 shows that the innermost ring
    // now comes first.
    EXPECT_EQ(g->GetHead()->BoundingBox2D().XLength(), 2);
    ASSERT_TRUE(sorter.Sort(*g, 0.01, 1, nullptr));
    EXPECT_EQ(g->Count(), kCount);
}

} // namespace
