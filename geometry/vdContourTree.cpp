/*
 * Arranges the contours of a group in a tree by containment. Build sorts them by area and hangs
 * each closed one under the smallest larger contour that contains its start point; those without a
 * container go straight under a root that is given no contour. The nodes lie in one array in group
 * order and are tied together by firstChild and nextSibling links. The other methods walk or
 * reorder these links to turn contours by level, sort them by height or form borrowing groups.
 * MergeIslands changes the group itself and needs a tree that owns it; TakeGroup gives the group
 * away and ends the tree.
 */
#include "geometry/vdContourTree.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "util/utProgressBar.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(vdContourTree, CObject)

namespace {

// A cached flat polygon serves while the tolerance asked for differs by
// less than this.
constexpr double kFlatToleranceChange = 0.001;

// Needs lastChild to be the true last child of the parent: when it is null, firstChild is
// overwritten and an existing list would be lost.
void AppendChild(vdContourTreeNode* parent, vdContourTreeNode* child, vdContourTreeNode*& lastChild)
{
    child->parent = parent;
    child->nextSibling = nullptr;
    if (lastChild)
        lastChild->nextSibling = child;
    else
        parent->firstChild = child;
    lastChild = child;
}

// Replaces the child list of the node by the children in the given order.
void Relink(vdContourTreeNode* node, const std::vector<vdContourTreeNode*>& children)
{
    node->firstChild = nullptr;
    vdContourTreeNode* last = nullptr;
    for (vdContourTreeNode* child : children)
        AppendChild(node, child, last);
}

std::vector<vdContourTreeNode*> Children(const vdContourTreeNode* node)
{
    std::vector<vdContourTreeNode*> children;
    for (vdContourTreeNode* c = node->firstChild; c; c = c->nextSibling)
        children.push_back(c);
    return children;
}

// Up to this many children are sorted in place in their list.
constexpr int kFewChildren = 16;

// Orders the children of the node by decreasing height, equal heights in
// their order, as a stable sort would; false, nothing changed, for more
// than a few children.
bool SortFewChildrenByHeight(vdContourTreeNode* node)
{
    // The count comes first so that a refusal, at the 17th child, happens before a link is
    // changed.
    int count = 0;
    for (const vdContourTreeNode* c = node->firstChild; c; c = c->nextSibling)
        if (++count > kFewChildren)
            return false;
    vdContourTreeNode* sorted = nullptr;
    vdContourTreeNode* next = nullptr;
    for (vdContourTreeNode* c = node->firstChild; c; c = next) {
        next = c->nextSibling;
        // Going past every node at least as high as c keeps equal heights in order: heights 1, 3,
        // 1, 2 grow from [1] to [3, 1], [3, 1, 1] and [3, 2, 1, 1].
        vdContourTreeNode** link = &sorted;
        while (*link && (*link)->height >= c->height)
            link = &(*link)->nextSibling;
        c->nextSibling = *link;
        *link = c;
    }
    node->firstChild = sorted;
    return true;
}

// Calls f for every node below and including the root, children before
// their parent.
template <class F>
void PostOrder(vdContourTreeNode* root, F f)
{
    struct Frame {
        vdContourTreeNode* node;
        vdContourTreeNode* next;
    };
    std::vector<Frame> stack{{root, root->firstChild}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next) {
            vdContourTreeNode* child = top.next;
            // Advanced before the push, which can move the frames and leave top dangling.
            top.next = child->nextSibling;
            stack.push_back({child, child->firstChild});
            continue;
        }
        vdContourTreeNode* done = top.node;
        // The frame is gone before f runs, so f may reorder the node's children: they have all
        // been visited.
        stack.pop_back();
        f(done);
    }
}

} // namespace

// The polygon is built on first use and kept for nearby tolerances: one made at 0.01 also serves
// 0.0105, while 0.02 replaces it and makes pointers handed out earlier invalid. Null means that
// there is no contour or that its polygon is empty.
const FlatPolygon* vdContourTreeNode::GetFlatPolygon(double tolerance)
{
    if (!contour)
        return nullptr;
    if (flatPolygon && std::fabs(flatPolygon->Tolerance() - tolerance) < kFlatToleranceChange)
        return flatPolygon->Count() > 0 ? flatPolygon.get() : nullptr;
    flatPolygon = std::make_unique<FlatPolygon>(contour, tolerance);
    if (flatPolygon->Count() == 0) {
        flatPolygon.reset();
        return nullptr;
    }
    return flatPolygon.get();
}

int vdContourTreeNode::ChildCount() const
{
    int n = 0;
    for (const vdContourTreeNode* c = firstChild; c; c = c->nextSibling)
        ++n;
    return n;
}

vdContourTreeNode* vdContourTreeNode::LastChild() const
{
    vdContourTreeNode* last = firstChild;
    while (last && last->nextSibling)
        last = last->nextSibling;
    return last;
}

// Borrows the group: the nodes hold plain pointers to its contours, so it must outlive the tree.
// Contours are turned only when both switches are set.
vdContourTree::vdContourTree(vdContourGroup& group, const OrientSwitches& orient, double tolerance,
                             utProgressBar* progress, bool forSorter)
    : group_(&group), tolerance_(tolerance), forSorter_(forSorter)
{
    Build(orient.orientA && orient.orientB, progress);
}

// Members are initialised in the order of their declaration, so group_ must be declared before
// ownedGroup_: the other way round, get() would run on a pointer already moved from and give null.
vdContourTree::vdContourTree(std::unique_ptr<vdContourGroup> group, const OrientSwitches& orient, double tolerance,
                             utProgressBar* progress)
    : group_(group.get()), ownedGroup_(std::move(group)), tolerance_(tolerance)
{
    Build(orient.orientA && orient.orientB, progress);
}

vdContourTree::~vdContourTree() = default;

// A null root_ is what the other methods take as having no tree. The group is kept, so an owned
// one can still be taken back after a failed build.
void vdContourTree::FreeNodes()
{
    root_.reset();
    nodes_.reset();
    count_ = 0;
}

void vdContourTree::Build(bool orient, utProgressBar* progress)
{
    failed_ = true;
    if (!group_ || group_->IsEmpty())
        return;
    try {
        count_ = group_->Count();
        root_ = std::make_unique<vdContourTreeNode>();
        nodes_ = std::make_unique<vdContourTreeNode[]>(count_);
        std::vector<vdContourTreeNode*> order(count_);
        std::vector<double> area(count_);
        int i = 0;
        for (vdContour* c : *group_) {
            nodes_[i].contour = c;
            order[i] = &nodes_[i];
            // At the contour's own tolerance the walk for the area also
            // gives the flat polygon the search below asks for.
            if (tolerance_ > 0.0 && c->Tolerance() == tolerance_) {
                std::vector<gePoint2> points;
                geBox2 box;
                area[i] = std::fabs(c->GetSignedArea(points, box, forSorter_ && !orient));
                if (!points.empty())
                    nodes_[i].flatPolygon = std::make_unique<FlatPolygon>(std::move(points), box, tolerance_);
            } else {
                area[i] = c->Area();
            }
            ++i;
        }
        // Valid only for nodes of the array; the root is allocated by itself, which is why
        // lastChild has one extra slot for it.
        auto index = [this](const vdContourTreeNode* n) { return n - nodes_.get(); };
        // Ascending, so that possible containers come after the contour. Of two equal areas only
        // the one later in the group can hold the other, so equal contours cannot become each
        // other's parent.
        std::stable_sort(order.begin(), order.end(), [&](const vdContourTreeNode* a, const vdContourTreeNode* b) {
            return area[index(a)] < area[index(b)];
        });
        // The last child of each node (the root last) while children are
        // appended.
        std::vector<vdContourTreeNode*> lastChild(count_ + 1, nullptr);
        auto last = [&](const vdContourTreeNode* parent) -> vdContourTreeNode*& {
            return parent == root_.get() ? lastChild[count_] : lastChild[index(parent)];
        };
        bool cancelled = false;
        for (int k = 0; k < count_; ++k) {
            if (progress && !progress->Step()) {
                cancelled = true;
                break;
            }
            vdContourTreeNode* node = order[k];
            vdContourTreeNode* parent = root_.get();
            if (node->contour->IsClosed()) {
                // One point stands for the whole contour, so a contour that crosses another is
                // placed by its start alone. With nested squares of area 4, 25 and 100, the
                // smallest meets 25 first and stops there; 25 goes under 100, and 100 under the
                // root.
                const gePoint2 start = node->contour->StartPoint2D();
                // Larger contours only, the smallest container first.
                for (int j = k + 1; j < count_; ++j) {
                    const FlatPolygon* flat = order[j]->GetFlatPolygon(tolerance_);
                    if (flat && flat->Contains(start)) {
                        parent = order[j];
                        break;
                    }
                }
            }
            AppendChild(parent, node, last(parent));
        }
        // Only a completed build for the sorter keeps the polygons; after any other,
        // GetFlatPolygon makes them again on demand.
        if (!forSorter_ || cancelled)
            for (int k = 0; k < count_; ++k)
                nodes_[k].flatPolygon.reset();
        if (cancelled) {
            FreeNodes();
            return;
        }
        // Cleared before Orient, whose stack can still run out of memory; the handler below then
        // sets it again.
        failed_ = false;
        if (orient)
            Orient();
    } catch (const std::bad_alloc&) {
        FreeNodes();
        failed_ = true;
    }
}

void vdContourTree::Orient()
{
    // Outer boundaries counter-clockwise, islands clockwise: the level
    // alternates with depth and siblings share it.
    struct Chain {
        vdContourTreeNode* first;
        int level;
    };
    std::vector<Chain> stack;
    if (root_->firstChild)
        stack.push_back({root_->firstChild, 0});
    while (!stack.empty()) {
        const Chain chain = stack.back();
        stack.pop_back();
        for (vdContourTreeNode* n = chain.first; n; n = n->nextSibling) {
            // A contour is turned only on a definite answer; one that reports neither direction
            // stays as it is. Top level contours have level 0, their children 1, and the next
            // depth 0 again.
            if (n->contour && ((chain.level == 0 && n->contour->IsCW()) || (chain.level == 1 && n->contour->IsCCW())))
                n->contour->Reverse();
            if (n->firstChild)
                stack.push_back({n->firstChild, 1 - chain.level});
        }
    }
}

// A false from any visitor call stops the walk at once, and End is then not called. Depth first,
// PostVisit follows the node's whole subtree; otherwise it follows PreVisit directly. The root is
// visited too, at depth 0; without a tree only Begin and End run.
bool vdContourTree::Walk(vdContourTreeVisitor& visitor, bool depthFirst)
{
    if (!visitor.Begin())
        return false;
    if (root_ && depthFirst) {
        struct Frame {
            vdContourTreeNode* node;
            int depth;
            vdContourTreeNode* next;
        };
        if (!visitor.PreVisit(*root_, 0))
            return false;
        std::vector<Frame> stack{{root_.get(), 0, root_->firstChild}};
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next) {
                vdContourTreeNode* child = top.next;
                const int depth = top.depth + 1;
                top.next = child->nextSibling;
                if (!visitor.PreVisit(*child, depth))
                    return false;
                // firstChild is read after PreVisit, so the visitor may reorder the children of
                // the node it is given there; the next sibling was read before the call.
                stack.push_back({child, depth, child->firstChild});
                continue;
            }
            vdContourTreeNode* node = top.node;
            const int depth = top.depth;
            stack.pop_back();
            if (!visitor.PostVisit(*node, depth))
                return false;
        }
    } else if (root_) {
        // A chain of siblings is visited whole; the first children of its
        // members wait on the stack, the last member's on top.
        struct Chain {
            vdContourTreeNode* first;
            int depth;
        };
        // For siblings A and B with one child each, a and b, the order is root, A, B, b, a.
        std::vector<Chain> stack{{root_.get(), 0}};
        while (!stack.empty()) {
            const Chain chain = stack.back();
            stack.pop_back();
            for (vdContourTreeNode* n = chain.first; n; n = n->nextSibling) {
                if (!visitor.PreVisit(*n, chain.depth) || !visitor.PostVisit(*n, chain.depth))
                    return false;
                if (n->firstChild)
                    stack.push_back({n->firstChild, chain.depth + 1});
            }
        }
    }
    return visitor.End();
}

int vdContourTree::GetTopLevelCount() const
{
    return root_ ? root_->ChildCount() : 0;
}

// A leaf gets height 0, any other node one more than its highest child. Children are finished
// before their parent, so their heights are ready when its list is sorted. On failure some lists
// may be sorted already, but none is broken, because Relink starts only after the sort.
bool vdContourTree::SortChildrenByHeight()
{
    if (!root_)
        return false;
    try {
        PostOrder(root_.get(), [](vdContourTreeNode* n) {
            std::int32_t height = 0;
            for (const vdContourTreeNode* c = n->firstChild; c; c = c->nextSibling)
                height = std::max(height, c->height + 1);
            n->height = height;
            if (!n->firstChild || !n->firstChild->nextSibling)
                return;
            if (SortFewChildrenByHeight(n))
                return;
            std::vector<vdContourTreeNode*> children = Children(n);
            std::stable_sort(children.begin(), children.end(),
                             [](const vdContourTreeNode* a, const vdContourTreeNode* b) { return a->height > b->height; });
            Relink(n, children);
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Each contour at odd depth forms a group with its direct children; those at even depth are
// covered by their parent's group. With A around B around C, C at depth 3 finishes first and gives
// {C}, then A gives {A, B}. The groups only borrow, so the contours must outlive the list. Null
// when there is no tree or no group.
std::unique_ptr<vdContourGroupList> vdContourTree::CreateGroupList()
{
    if (!root_)
        return nullptr;
    // The root is an island level, its children the outer level, and the
    // levels alternate with depth.
    class Collector : public vdContourTreeVisitor {
    public:
        explicit Collector(vdContourGroupList& list) : list_(list) {}
        bool PostVisit(vdContourTreeNode& node, int depth) override
        {
            if (depth % 2 == 0 || !node.contour)
                return true;
            auto group = vdContourGroup::CreateBorrowing();
            group->BorrowTail(node.contour);
            for (vdContourTreeNode* c = node.firstChild; c; c = c->nextSibling)
                group->BorrowTail(c->contour);
            if (!group->IsEmpty())
                list_.AddTail(std::move(group));
            return true;
        }

    private:
        vdContourGroupList& list_;
    };
    auto list = std::make_unique<vdContourGroupList>();
    Collector collector(*list);
    if (!Walk(collector, true) || list->IsEmpty())
        return nullptr;
    return list;
}

// A chain runs from a contour to its linked child, on to that one's linked child, and so on.
// Chains are appended to contours innermost first, and ends receives the position one past each.
// If B is linked inside A, C is linked inside B, and A also has an unlinked child D, empty vectors
// become C, B, A, D and 3, 4. The search also reorders children and can clear linked flags, and a
// failure can leave partial output.
bool vdContourTree::CollectLinkedChains(std::vector<vdContour*>& contours, std::vector<std::size_t>& ends)
{
    if (!root_)
        return false;
    try {
        // The chain being collected starts here in `contours`; it is
        // gathered outermost first and turned round when it closes.
        std::size_t chainStart = 0;
        bool open = false;
        // Pre-order: a node, its first child's subtree, then its following
        // siblings.
        std::vector<vdContourTreeNode*> stack{root_.get()};
        while (!stack.empty()) {
            vdContourTreeNode* node = stack.back();
            stack.pop_back();
            if (vdContour* c = node->contour) {
                // Empty contours are left out, as a borrowing group leaves
                // them out.
                if (!open) {
                    open = true;
                    chainStart = contours.size();
                    if (!c->IsEmpty())
                        contours.push_back(c);
                } else if (c->IsLinked() && !c->IsEmpty()) {
                    contours.push_back(c);
                }
            }
            bool goesOn = node->firstChild && node->firstChild->contour && node->firstChild->contour->IsLinked();
            if (!goesOn && node->firstChild) {
                vdContourTreeNode* previous = node->firstChild;
                for (vdContourTreeNode* c = previous->nextSibling; c; c = previous->nextSibling) {
                    if (!c->contour || !c->contour->IsLinked()) {
                        previous = c;
                        continue;
                    }
                    if (goesOn) {
                        // A parent carries on one chain only: once a linked child has been moved
                        // to the front, later linked siblings lose the flag and begin chains of
                        // their own.
                        c->contour->SetLinked(false);
                        previous = c;
                        continue;
                    }
                    // The first linked child moves to the front.
                    previous->nextSibling = c->nextSibling;
                    // previous is not advanced here: its next sibling is already the node that
                    // followed c.
                    c->nextSibling = node->firstChild;
                    node->firstChild = c;
                    goesOn = true;
                }
            }
            if (open && !goesOn) {
                std::reverse(contours.begin() + static_cast<std::ptrdiff_t>(chainStart), contours.end());
                ends.push_back(contours.size());
                open = false;
            }
            // The sibling goes on the stack first, so the child is popped before it. An open chain
            // thus meets its linked child next, which is why that child had to be moved to the
            // front.
            if (node->nextSibling)
                stack.push_back(node->nextSibling);
            if (node->firstChild)
                stack.push_back(node->firstChild);
        }
        // A chain still open at the end is kept only when it holds a contour.
        if (open) {
            if (contours.size() > chainStart) {
                std::reverse(contours.begin() + static_cast<std::ptrdiff_t>(chainStart), contours.end());
                ends.push_back(contours.size());
            } else {
                contours.resize(chainStart);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Cuts the flat result of CollectLinkedChains into borrowing groups, one for each end: ends 3 and
// 4 give contours 0 to 2 and then contour 3. Groups added before memory runs out stay in the list.
bool vdContourTree::CreateLinkedGroupList(vdContourGroupList& list)
{
    try {
        std::vector<vdContour*> contours;
        std::vector<std::size_t> ends;
        if (!CollectLinkedChains(contours, ends))
            return false;
        std::size_t first = 0;
        for (const std::size_t end : ends) {
            auto group = vdContourGroup::CreateBorrowing();
            for (std::size_t i = first; i < end; ++i)
                group->BorrowTail(contours[i]);
            list.AddTail(std::move(group));
            first = end;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Needs an owned group, because replaced contours are deleted, and heights of zero or more, as
// SortChildrenByHeight sets them. Take A around an unlinked B around C, with a linked D also in A:
// C is bridged into a copy of B and that into a copy of A. The group then holds D and the new A,
// and the old A, B and C are deleted. On false the tree and the group are as before. Heights are
// not recomputed after a merge.
bool vdContourTree::MergeIslands(double reach, bool searchAllSpans)
{
    if (!ownedGroup_ || !root_ || failed_ || !group_->OwnsContours())
        return false;
    auto index = [this](const vdContourTreeNode* n) { return n - nodes_.get(); };
    // A child stays in place when its contour is linked; any other child is
    // bridged into its parent together with everything below it.
    auto stays = [this](const vdContourTreeNode* child) {
        // Top level nodes have no parent contour to be bridged into, so they stay whatever their
        // flag.
        return child->parent == root_.get() || (child->contour && child->contour->IsLinked());
    };
    try {
        // 1. Everything is merged into copies; nothing is touched until all
        //    bridges are made.
        std::vector<std::unique_ptr<vdContour>> merged(count_);
        std::vector<vdContourTreeNode*> consumed;
        // The copy of a subtree with every descendant bridged into it, each
        // child's own descendants first.
        auto mergeSubtree = [&](vdContourTreeNode* top) -> std::unique_ptr<vdContour> {
            struct Frame {
                vdContourTreeNode* node;
                std::unique_ptr<vdContour> copy;
                vdContourTreeNode* next;
            };
            std::vector<Frame> stack;
            auto enter = [&](vdContourTreeNode* n) {
                if (n->height < 0 || !n->contour)
                    return false;
                std::unique_ptr<vdContour> copy = n->contour->Clone();
                if (!copy)
                    return false;
                consumed.push_back(n);
                stack.push_back({n, std::move(copy), n->firstChild});
                return true;
            };
            if (!enter(top))
                return nullptr;
            while (true) {
                Frame& f = stack.back();
                if (f.next) {
                    // Here stays is not asked: a linked contour below an unlinked one is bridged
                    // in as well.
                    vdContourTreeNode* child = f.next;
                    f.next = child->nextSibling;
                    if (!enter(child))
                        return nullptr;
                    continue;
                }
                std::unique_ptr<vdContour> done = std::move(f.copy);
                stack.pop_back();
                if (stack.empty())
                    return done;
                if (!stack.back().copy->LinkIsland(std::move(done), reach, searchAllSpans))
                    return nullptr;
            }
        };
        std::vector<vdContourTreeNode*> kept = Children(root_.get());
        // Goes by index because the loop appends to kept, which can move its storage; staying
        // children get their own turn this way.
        for (std::size_t w = 0; w < kept.size(); ++w) {
            vdContourTreeNode* n = kept[w];
            if (n->height < 0 || !n->contour)
                return false;
            std::unique_ptr<vdContour> target;
            for (vdContourTreeNode* c = n->firstChild; c; c = c->nextSibling) {
                if (c->height < 0 || !c->contour)
                    return false;
                if (stays(c)) {
                    kept.push_back(c);
                    continue;
                }
                std::unique_ptr<vdContour> island = mergeSubtree(c);
                if (!island)
                    return false;
                // The clone is made when the first island turns up, so an empty entry in merged
                // means that the original contour remains.
                if (!target && !(target = n->contour->Clone()))
                    return false;
                if (!target->LinkIsland(std::move(island), reach, searchAllSpans))
                    return false;
            }
            if (target)
                merged[index(n)] = std::move(target);
        }
        // 2. The group's new list: what stays, children first.
        vdContourGroup::List list;
        std::vector<vdContour*> replaced;
        // Room for every possible entry is made now, so that push_back cannot throw during the
        // commit.
        replaced.reserve(kept.size() + consumed.size());
        {
            struct Frame {
                vdContourTreeNode* node;
                vdContourTreeNode* next;
            };
            std::vector<Frame> stack{{root_.get(), root_->firstChild}};
            while (!stack.empty()) {
                Frame& top = stack.back();
                // A child that does not stay is passed over with its whole subtree, which is
                // already part of a merged copy.
                while (top.next && !stays(top.next))
                    top.next = top.next->nextSibling;
                if (top.next) {
                    vdContourTreeNode* child = top.next;
                    top.next = child->nextSibling;
                    stack.push_back({child, child->firstChild});
                    continue;
                }
                vdContourTreeNode* done = top.node;
                stack.pop_back();
                if (done == root_.get())
                    continue;
                vdContour* contour = merged[index(done)] ? merged[index(done)].get() : done->contour;
                // The list holds plain pointers; merged still owns the copies until the commit, so
                // an early exit frees them.
                list.push_back(contour);
            }
        }
        std::vector<std::vector<vdContourTreeNode*>> keptChildren;
        keptChildren.reserve(kept.size());
        for (vdContourTreeNode* n : kept) {
            std::vector<vdContourTreeNode*> staying;
            for (vdContourTreeNode* c = n->firstChild; c; c = c->nextSibling)
                if (stays(c))
                    staying.push_back(c);
            keptChildren.push_back(std::move(staying));
        }
        // 3. Commit; nothing below can fail.
        for (vdContourTreeNode* n : kept) {
            std::unique_ptr<vdContour>& copy = merged[index(n)];
            if (copy) {
                replaced.push_back(n->contour);
                n->contour = copy.release();
            }
        }
        for (vdContourTreeNode* n : consumed) {
            replaced.push_back(n->contour);
            n->contour = nullptr;
        }
        for (std::size_t w = 0; w < kept.size(); ++w)
            Relink(kept[w], keptChildren[w]);
        group_->contours_.swap(list);
        // Deleted last, when neither the group's list nor a node refers to them any longer.
        for (vdContour* c : replaced)
            delete c;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Null for a tree that borrows its group, and on a second call. The nodes go first, since they
// point at contours that now pass to the caller; afterwards the other methods find no root.
std::unique_ptr<vdContourGroup> vdContourTree::TakeGroup()
{
    if (!ownedGroup_)
        return nullptr;
    FreeNodes();
    group_ = nullptr;
    return std::move(ownedGroup_);
}
