// The containment tree: parents, orientation, walks, group lists, bridging
// islands, and cancelling through the progress bar.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "tests/support/TestProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Builds containment trees over small groups of squares whose nesting is known in advance and
// checks parents, depths, directions, orders and ownership. A test takes raw pointers to its
// contours before moving them into a group, hands the group to the tree by reference or gives it
// away, and then compares those pointers with what walks, sorted children, chains and group lists
// return. Merging islands depends on an earlier SortChildrenByHeight, and a group given to the
// tree comes back through TakeGroup.
std::vector<const vdContour*> Members(const vdContourGroup& g)
{
    return {g.begin(), g.end()};
}

// Depth of every contour of the tree, by contour.
std::map<const vdContour*, int> Depths(vdContourTree& tree)
{
    // The root carries no contour and is visited at depth 0, so it is left out of the map and a
    // top-level contour is recorded at depth 1.
    class Recorder : public vdContourTreeVisitor {
    public:
        bool PreVisit(vdContourTreeNode& node, int depth) override
        {
            if (node.contour)
                depths[node.contour] = depth;
            return true;
        }
        std::map<const vdContour*, int> depths;
    } recorder;
    // Every PreVisit returns true, so a false result here would mean that the walk itself broke
    // off.
    EXPECT_TRUE(tree.Walk(recorder, true));
    return recorder.depths;
}

// The group owns the three squares; the raw pointers only observe them and hold good as long as
// the group keeps its contours. The struct is handed out on the heap, so the group a tree was
// built on stays at one address.
struct Nest {
    vdContourGroup group;
    vdContour* outer;
    vdContour* middle;
    vdContour* inner;
};

// Three nested squares, all clockwise, listed innermost first.
std::unique_ptr<Nest> NestedSquares()
{
    auto n = std::make_unique<Nest>();
    auto outer = Square(0, 0, 30, true), middle = Square(5, 5, 20, true), inner = Square(10, 10, 10, true);
    // The pointers have to be read before the moves below, which leave the local unique_ptrs
    // empty.
    n->outer = outer.get();
    n->middle = middle.get();
    n->inner = inner.get();
    n->group.AddTail(std::move(inner));
    n->group.AddTail(std::move(middle));
    n->group.AddTail(std::move(outer));
    return n;
}

TEST(ContourTree, NestedSquaresHangByDepthAndAlternateDirection)
{
    auto n = NestedSquares();
    // The tree works on the group by reference and turns the contours in place, which is why the
    // directions can be read from the Nest afterwards.
    vdContourTree tree(n->group, {.orientA = true, .orientB = true}, 0.01, nullptr);
    ASSERT_FALSE(tree.Failed());
    EXPECT_EQ(tree.GetTopLevelCount(), 1);
    const auto depths = Depths(tree);
    EXPECT_EQ(depths.at(n->outer), 1);
    EXPECT_EQ(depths.at(n->middle), 2);
    EXPECT_EQ(depths.at(n->inner), 3);
    // Odd depths end up counterclockwise and even ones clockwise. All three squares start
    // clockwise, so the outer and inner ones must have been reversed while the middle one was
    // right already.
    EXPECT_TRUE(n->outer->IsCCW());
    EXPECT_TRUE(n->middle->IsCW());
    EXPECT_TRUE(n->inner->IsCCW());
}

TEST(ContourTree, OrientationNeedsBothSwitches)
{
    auto n = NestedSquares();
    vdContourTree tree(n->group, {.orientA = true}, 0.01, nullptr);
    // Only the outer and inner squares can show that nothing was turned: the middle one, at depth
    // 2, would be clockwise with or without orientation.
    EXPECT_TRUE(n->outer->IsCW());
    EXPECT_TRUE(n->inner->IsCW());
}

TEST(ContourTree, OnlyAContainedStartPointMakesAParent)
{
    // The overlapping square starts outside the big one; the open line lies
    // wholly inside it.
    vdContourGroup g;
    auto big = Square(0, 0, 10);
    // The start (12, 2) is outside the big square, which ends at x = 10, while the two corners at
    // x = 5 are inside it.
    auto overlapping = Polygon({{12, 2}, {12, 4}, {5, 4}, {5, 2}});
    auto line = std::make_unique<vdContour>(-1, 0.001);
    line->AddLine({2, 2, 0}, {3, 3, 0}, 1);
    const vdContour* o = overlapping.get();
    const vdContour* l = line.get();
    g.AddTail(std::move(big));
    g.AddTail(std::move(overlapping));
    g.AddTail(std::move(line));
    vdContourTree tree(g, {}, 0.01, nullptr);
    // All three hang directly under the root. The line does so although its start (2, 2) is inside
    // the big square, so for an open contour a contained start is not enough to get a parent.
    EXPECT_EQ(tree.GetTopLevelCount(), 3);
    const auto depths = Depths(tree);
    EXPECT_EQ(depths.at(o), 1);
    EXPECT_EQ(depths.at(l), 1);
}

// The sorter takes each node's children tallest first (the deepest nest of
// islands before shallower ones): whatever order the contours come in,
// siblings of unequal height end up by decreasing height.
TEST(ContourTree, SiblingsOfUnequalHeightAreOrderedTallestFirst)
{
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        // Heights: tall 2 (two nested islands), middle 1, flat 0.
        auto tall = Square(0, 0, 10), tallIsland = Square(1, 1, 8), tallInner = Square(2, 2, 2);
        auto middle = Square(20, 0, 10), middleIsland = Square(21, 1, 3);
        auto flat = Square(40, 0, 5);
        const vdContour* t = tall.get();
        const vdContour* ti = tallIsland.get();
        const vdContour* m = middle.get();
        const vdContour* f = flat.get();
        std::vector<std::unique_ptr<vdContour>> tops;
        tops.push_back(std::move(flat));
        tops.push_back(std::move(middle));
        tops.push_back(std::move(tall));
        // Rotating by 0, 1 and 2 gives flat-middle-tall, middle-tall-flat and tall-flat-middle, so
        // each of the three comes first once.
        std::rotate(tops.begin(), tops.begin() + order, tops.end());
        vdContourGroup g;
        for (auto& c : tops)
            g.AddTail(std::move(c));
        // The islands go in after the top squares, the innermost before the one that holds it, so
        // the nesting has to come from geometry and not from the order of the list.
        g.AddTail(std::move(tallInner));
        g.AddTail(std::move(middleIsland));
        g.AddTail(std::move(tallIsland));

        vdContourTree tree(g, {}, 0.01, nullptr);
        ASSERT_TRUE(tree.SortChildrenByHeight());
        std::vector<const vdContour*> siblings;
        std::vector<int> heights;
        for (const vdContourTreeNode* n = tree.Root()->firstChild; n; n = n->nextSibling) {
            siblings.push_back(n->contour);
            heights.push_back(n->height);
        }
        EXPECT_EQ(siblings, (std::vector<const vdContour*>{t, m, f}));
        EXPECT_EQ(heights, (std::vector<int>{2, 1, 0}));
        // A leaf has height 0 and a parent is one higher than its tallest child: flat 0, middle 1,
        // tall 2, and therefore 3 for the root.
        EXPECT_EQ(tree.Root()->height, 3);
        // The tall square's child has to be the direct island; the innermost square belongs one
        // level further down.
        ASSERT_TRUE(tree.Root()->firstChild->firstChild);
        EXPECT_EQ(tree.Root()->firstChild->firstChild->contour, ti);
    }
}

// Equal heights keep their order among siblings, whether a node has a few
// children or many.
TEST(ContourTree, SiblingsOfEqualHeightKeepTheirOrder)
{
    for (const int count : {5, 40}) {
        SCOPED_TRACE(count);
        vdContourGroup g;
        std::vector<const vdContour*> withIsland, without;
        for (int i = 0; i < count; ++i) {
            // Squares of side 10 at a spacing of 20 leave gaps of 10, so they are all siblings
            // under the root.
            auto s = Square(20.0 * i, 0, 10);
            (i % 3 == 1 ? withIsland : without).push_back(s.get());
            g.AddTail(std::move(s));
        }
        // Starts at 1 and steps by 3 to meet the same squares as the i % 3 == 1 test above. With 5
        // squares, numbers 1 and 4 get an island; with 40 it is 13 of them.
        for (int i = 1; i < count; i += 3)
            g.AddTail(Square(20.0 * i + 1, 1, 2));
        vdContourTree tree(g, {}, 0.01, nullptr);
        ASSERT_TRUE(tree.SortChildrenByHeight());
        std::vector<const vdContour*> siblings;
        for (const vdContourTreeNode* n = tree.Root()->firstChild; n; n = n->nextSibling) {
            siblings.push_back(n->contour);
            // Sorting relinks the siblings, and the parent pointers have to survive that.
            EXPECT_EQ(n->parent, tree.Root());
        }
        // Height 1 comes before height 0, and within each height the order of insertion stays: for
        // 5 squares the expected order is 1, 4, 0, 2, 3.
        std::vector<const vdContour*> expected = withIsland;
        expected.insert(expected.end(), without.begin(), without.end());
        EXPECT_EQ(siblings, expected);
    }
}

// Chains of linked contours, innermost first: a parent goes on into its
// first linked child (moved to the front; later linked children lose their
// link), and any other child starts a chain of its own.
TEST(ContourTree, LinkedChainsFollowTheFirstLinkedChild)
{
    struct Fixture {
        vdContourGroup group;
        vdContour *outer, *a, *a1, *b, *c;
    };
    // Builds a fresh fixture for each call, since collecting the chains clears the link of c and a
    // second run on the same contours would start from other flags.
    auto make = [] {
        auto f = std::make_unique<Fixture>();
        auto outer = Square(0, 0, 40), a = Square(2, 2, 10), a1 = Square(4, 4, 2), b = Square(15, 2, 10),
             c = Square(28, 2, 10);
        f->outer = outer.get();
        f->a = a.get();
        f->a1 = a1.get();
        f->b = b.get();
        f->c = c.get();
        // Of the outer square's children a is not linked while b and c are; a1 is the linked child
        // of a.
        for (vdContour* linked : {f->a1, f->b, f->c})
            linked->SetLinked(true);
        f->group.AddTail(std::move(outer));
        f->group.AddTail(std::move(a));
        f->group.AddTail(std::move(a1));
        f->group.AddTail(std::move(b));
        f->group.AddTail(std::move(c));
        return f;
    };
    auto f = make();
    vdContourTree tree(f->group, {}, 0.01, nullptr);
    // Chains are appended after what the array holds.
    std::vector<vdContour*> contours{nullptr};
    std::vector<std::size_t> ends;
    ASSERT_TRUE(tree.CollectLinkedChains(contours, ends));
    // The outer square passes over the unlinked a and goes on into b, giving the chain b, outer.
    // Then a starts its own chain with a1 ahead of it, and c, whose link is dropped, stands alone.
    EXPECT_EQ(contours, (std::vector<vdContour*>{nullptr, f->b, f->outer, f->a1, f->a, f->c}));
    // Each end is the position just past a chain in the whole array, the leading null included: 1
    // + 2 = 3, then 5, then 6.
    EXPECT_EQ(ends, (std::vector<std::size_t>{3, 5, 6}));
    EXPECT_FALSE(f->c->IsLinked());

    auto h = make();
    vdContourTree other(h->group, {}, 0.01, nullptr);
    vdContourGroupList list;
    ASSERT_TRUE(other.CreateLinkedGroupList(list));
    std::vector<std::vector<const vdContour*>> groups;
    for (const auto& group : list)
        groups.push_back(Members(*group));
    // The same three chains as above, one group for each, in the same order and again innermost
    // first.
    EXPECT_EQ(groups, (std::vector<std::vector<const vdContour*>>{{h->b, h->outer}, {h->a1, h->a}, {h->c}}));
}

TEST(ContourTree, EmptyGroupFails)
{
    vdContourGroup g;
    vdContourTree tree(g, {.orientA = true, .orientB = true}, 0.01, nullptr);
    // A failed tree can still be asked: it counts no top-level contours, and the list and the sort
    // report failure instead of working on an empty tree.
    EXPECT_TRUE(tree.Failed());
    EXPECT_EQ(tree.GetTopLevelCount(), 0);
    EXPECT_FALSE(tree.CreateGroupList());
    EXPECT_FALSE(tree.SortChildrenByHeight());
}

TEST(FlatPolygon, PointOnTheBoxEdgeIsOutside)
{
    auto square = Square(0, 0, 10);
    const FlatPolygon flat(square.get(), 0.01);
    EXPECT_TRUE(flat.Contains({5, 5}));
    // One point on the low x side and, below, one on the high y side: both edges of the box count
    // as outside.
    EXPECT_FALSE(flat.Contains({0, 5}));
    EXPECT_FALSE(flat.Contains({5, 10}));
    EXPECT_FALSE(flat.Contains({}));
    // A polygon made from no contour can be built and contains nothing.
    EXPECT_FALSE(FlatPolygon(nullptr, 0.01).Contains({5, 5}));
}

TEST(ContourTree, GroupListGivesOuterBoundariesWithTheirIslands)
{
    vdContourGroup g;
    // Islands come in increasing area.
    auto outer = Square(0, 0, 100), islandA = Square(10, 10, 30), islandB = Square(60, 60, 20),
         inside = Square(20, 20, 10);
    // The small square sits at depth 3, inside island A, so it is an outer boundary again and gets
    // a group of its own. That group comes before the one of the contour around it.
    const vdContour* expectFirst[] = {inside.get()};
    // The boundary leads its group and its islands follow by area, 400 before 900, although B also
    // came before A in the input; the small square is not repeated here.
    const vdContour* expectSecond[] = {outer.get(), islandB.get(), islandA.get()};
    g.AddTail(std::move(inside));
    g.AddTail(std::move(islandB));
    g.AddTail(std::move(outer));
    g.AddTail(std::move(islandA));
    vdContourTree tree(g, {.orientA = true, .orientB = true}, 0.01, nullptr);
    auto list = tree.CreateGroupList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    auto it = list->begin();
    EXPECT_FALSE((*it)->OwnsContours());
    EXPECT_EQ(Members(**it), std::vector<const vdContour*>(std::begin(expectFirst), std::end(expectFirst)));
    ++it;
    EXPECT_EQ(std::vector<const vdContour*>((*it)->begin(), (*it)->end()),
              std::vector<const vdContour*>(std::begin(expectSecond), std::end(expectSecond)));
    list.reset();
    EXPECT_EQ(g.Count(), 4);  // the lists only borrowed
}

// The order of visits of both walks over a root with children A (holding
// A1) and B (holding B1).
TEST(ContourTree, WalkOrders)
{
    vdContourGroup g;
    auto a = Square(0, 0, 10), a1 = Square(1, 1, 2), b = Square(20, 0, 9), b1 = Square(21, 1, 2);
    // Names are keyed by address, so the map has to be filled before the contours are moved into
    // the group.
    std::map<const vdContour*, std::string> name{{a.get(), "A"}, {a1.get(), "A1"}, {b.get(), "B"}, {b1.get(), "B1"}};
    // Goes over pointers to the unique_ptrs, because an initializer list would have to copy them.
    // B is added before A, and as both have height 1 the sort keeps B first.
    for (auto* c : {&a1, &b1, &b, &a})
        g.AddTail(std::move(*c));
    vdContourTree tree(g, {}, 0.01, nullptr);
    ASSERT_TRUE(tree.SortChildrenByHeight());
    class Trace : public vdContourTreeVisitor {
    public:
        explicit Trace(std::map<const vdContour*, std::string>& names) : names_(names) {}
        bool PreVisit(vdContourTreeNode& n, int d) override { return Add("+", n, d); }
        bool PostVisit(vdContourTreeNode& n, int d) override { return Add("-", n, d); }
        std::string text;

    private:
        bool Add(const char* sign, vdContourTreeNode& n, int d)
        {
            // The depth follows the name without a gap: \"+B1\" is B at depth 1, while \"+B12\" is
            // B1 at depth 2.
            text += sign + (n.contour ? names_[n.contour] : std::string("root")) + std::to_string(d) + " ";
            return true;
        }
        std::map<const vdContour*, std::string>& names_;
    };
    Trace deep(name), wide(name);
    ASSERT_TRUE(tree.Walk(deep, true));
    EXPECT_EQ(deep.text, "+root0 +B1 +B12 -B12 -B1 +A1 +A12 -A12 -A1 -root0 ");
    ASSERT_TRUE(tree.Walk(wide, false));
    // Here a node's two visits come together, and a whole level is done before the next. On the
    // second level A1 comes before B1, although B came before A on the level above.
    EXPECT_EQ(wide.text, "+root0 -root0 +B1 -B1 +A1 -A1 +A12 -A12 +B12 -B12 ");
}

TEST(ContourTree, VisitorThatSaysNoStopsTheWalk)
{
    auto n = NestedSquares();
    vdContourTree tree(n->group, {}, 0.01, nullptr);
    class StopAtDepth2 : public vdContourTreeVisitor {
    public:
        // The comma counts the visit first and then answers, so the refused visit is counted too.
        bool PreVisit(vdContourTreeNode&, int depth) override { return ++visits, depth < 2; }
        bool End() override { return ended = true; }
        int visits = 0;
        bool ended = false;
    };
    for (bool depthFirst : {true, false}) {
        StopAtDepth2 v;
        EXPECT_FALSE(tree.Walk(v, depthFirst));
        // The root at depth 0, the outer square at 1 and the middle one at 2, which is refused.
        // The nest has a single node on each level, so both kinds of walk stop at the same place.
        EXPECT_EQ(v.visits, 3);
        EXPECT_FALSE(v.ended);
    }
}

TEST(ContourTree, CancelFailsTheBuildAndLeavesTheContours)
{
    auto n = NestedSquares();
    // This progress stops the build at its second step, before the third of the three contours has
    // had its turn.
    TestProgress progress(2);
    vdContourTree tree(n->group, {.orientA = true, .orientB = true}, 0.01, &progress);
    EXPECT_TRUE(tree.Failed());
    EXPECT_EQ(progress.steps, 2);
    EXPECT_TRUE(n->outer->IsCW());  // not oriented
    EXPECT_EQ(tree.GetTopLevelCount(), 0);
    TestProgress counting;
    // A second build on the same group succeeds, one step for each contour, so the cancelled one
    // left the group usable.
    vdContourTree whole(n->group, {.orientA = true, .orientB = true}, 0.01, &counting);
    EXPECT_FALSE(whole.Failed());
    EXPECT_EQ(counting.steps, 3);
}

TEST(ContourTree, MergeIslandsBridgesIslandsIntoTheirOuterContour)
{
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(Square(0, 0, 100));
    g->AddTail(Square(10, 10, 10, true));
    g->AddTail(Square(60, 60, 10, true));
    // The tree takes the group over, which merging needs, and no switch is set, so the islands
    // keep the clockwise direction they are made with here.
    vdContourTree tree(std::move(g), {}, 0.01, nullptr);
    ASSERT_FALSE(tree.MergeIslands(1, true));  // heights not computed yet
    ASSERT_TRUE(tree.SortChildrenByHeight());
    ASSERT_TRUE(tree.MergeIslands(1, true));
    auto merged = tree.TakeGroup();
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->Count(), 1);
    // Each island comes with a bridge there and back.
    EXPECT_EQ(merged->GetHead()->GetSpanCount(), 4 + 2 * (4 + 2));
    ExpectChained(*merged->GetHead(), true);
    // The two islands of 10 by 10 take 200 away. A bridge runs out and back along the same line
    // and so adds no area.
    EXPECT_NEAR(merged->GetHead()->Area(), 10000 - 200, 1e-6);
}

TEST(ContourTree, MergeIslandsThatFailsPartwayLeavesTheGroupAsItWasFaultRegression)
{
    // The first island bridges; the second lies too far from every span
    // start of the outer contour to find a bridge.
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(Square(0, 0, 1e6));
    g->AddTail(Square(10, 10, 10, true));
    // The first island is about 14 from the corner at the origin; this one starts in the middle of
    // the big square, some 707,000 from each of its corners.
    g->AddTail(Square(5e5, 5e5, 10, true));
    const std::vector<const vdContour*> before = Members(*g);
    vdContourTree tree(std::move(g), {}, 0.01, nullptr);
    ASSERT_TRUE(tree.SortChildrenByHeight());
    EXPECT_FALSE(tree.MergeIslands(1, true));
    auto back = tree.TakeGroup();
    ASSERT_TRUE(back);
    // Comparing pointers shows that the very same contours are back in their old order, not copies
    // of them.
    EXPECT_EQ(Members(*back), before);
    // Four spans in each contour means that the bridge already made for the first island was taken
    // back from the outer one.
    for (const vdContour* c : *back)
        EXPECT_EQ(c->GetSpanCount(), 4);
}

TEST(ContourTree, MergeIslandsKeepsEveryLinkedChild)
{
    // Two linked children of one contour stay in place, both of them.
    auto g = std::make_unique<vdContourGroup>();
    auto a = Square(10, 10, 10), b = Square(60, 60, 10);
    a->SetLinked(true);
    b->SetLinked(true);
    g->AddTail(Square(0, 0, 100));
    g->AddTail(std::move(a));
    g->AddTail(std::move(b));
    vdContourTree tree(std::move(g), {}, 0.01, nullptr);
    ASSERT_TRUE(tree.SortChildrenByHeight());
    // Linked children are passed over and not bridged, and having nothing to merge still counts as
    // success.
    ASSERT_TRUE(tree.MergeIslands(1, true));
    EXPECT_EQ(tree.Root()->firstChild->ChildCount(), 2);
    auto back = tree.TakeGroup();
    ASSERT_EQ(back->Count(), 3);
    EXPECT_EQ(back->GetTail()->GetSpanCount(), 4);
}

TEST(ContourTree, MergeIslandsNeedsAnOwnedGroupThatOwnsItsContours)
{
    auto n = NestedSquares();
    vdContourTree borrowed(n->group, {}, 0.01, nullptr);
    // The heights are computed first, as their absence alone would make the merge fail and hide
    // the reason tested here.
    borrowed.SortChildrenByHeight();
    EXPECT_FALSE(borrowed.MergeIslands(1, true));
    EXPECT_FALSE(borrowed.TakeGroup());

    auto outer = Square(0, 0, 30), island = Square(5, 5, 5, true);
    // The tree owns this view, but the view only borrows the contours. They are declared before
    // the tree and so outlive it.
    auto view = vdContourGroup::CreateBorrowing();
    view->BorrowTail(outer.get());
    view->BorrowTail(island.get());
    vdContourTree tree(std::move(view), {}, 0.01, nullptr);
    tree.SortChildrenByHeight();
    EXPECT_FALSE(tree.MergeIslands(1, true));
    EXPECT_EQ(outer->GetSpanCount(), 4);
}

} // namespace
