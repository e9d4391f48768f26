// Ordering contours, groups and the children of tree nodes for short travel
// through the ordering engine. The contour group, the group list and the
// tree declare these operations in geometry/; they are defined here, beside
// the engine they use, so that geometry needs nothing of this folder.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "machining/mcTPO_Engine.h"
#include "machining/mcTPO_Segment.h"

#include <new>
#include <optional>
#include <vector>

namespace {

// The engine's form of a point: single precision, no rotary angle.
mcMovePoint ToMovePoint(const gePoint3& p)
{
    mcMovePoint m;
    m.x = static_cast<float>(p.x);
    m.y = static_cast<float>(p.y);
    m.z = static_cast<float>(p.z);
    m.a = 0.0f;
    return m;
}

void FillFromContour(mcTPO_Segment& segment, const vdContour& contour)
{
    segment.firstPoint = ToMovePoint(contour.StartPoint3D());
    segment.lastPoint = ToMovePoint(contour.EndPoint3D());
    segment.box = contour.BoundingBox2D();
}

// The segment kinds through which the engine orders contours, groups of
// contours and the children of a tree node. Each stands for one thing it
// does not own; the engine hands the segments back in travel order.

// From the contour's start to its end, over its 2D box.
class mcTPO_SegmentContour : public mcTPO_Segment {
public:
    explicit mcTPO_SegmentContour(vdContour* c) : contour(c) { FillFromContour(*this, *c); }
    vdContour* contour;
};

// From the start to the end of the group's first contour, over the box of
// all its contours. The group must not be empty. It keeps the group's place
// in the list so that the ordered groups are spliced without a search.
class mcTPO_SegmentContourGroup : public mcTPO_Segment {
public:
    explicit mcTPO_SegmentContourGroup(vdContourGroupList::List::iterator p) : position(p)
    {
        const vdContourGroup& g = **p;
        const vdContour* first = g.GetHead();
        firstPoint = ToMovePoint(first->StartPoint3D());
        lastPoint = ToMovePoint(first->EndPoint3D());
        box = g.BoundingBox2D();
    }
    vdContourGroupList::List::iterator position;
};

// As a group segment of a chain of contours held one chain after another:
// the chain [first, end) of the array.
class mcTPO_SegmentContourChain : public mcTPO_Segment {
public:
    mcTPO_SegmentContourChain(const std::vector<vdContour*>& contours, std::size_t first, std::size_t end)
        : first(first), end(end)
    {
        const vdContour* head = contours[first];
        firstPoint = ToMovePoint(head->StartPoint3D());
        lastPoint = ToMovePoint(head->EndPoint3D());
        for (std::size_t i = first; i < end; ++i)
            box.Merge(contours[i]->BoundingBox2D());
    }
    std::size_t first;
    std::size_t end;
};

// As a contour segment of the node's contour.
class mcTPO_SegmentContourTreeNode : public mcTPO_Segment {
public:
    explicit mcTPO_SegmentContourTreeNode(vdContourTreeNode* n) : node(n) { FillFromContour(*this, *n->contour); }
    vdContourTreeNode* node;
};

// Runs the engine over the segments; the order it found, or nothing.
template <class Segment>
std::optional<std::vector<mcTPO_Segment*>> Order(std::vector<Segment>& segments, int mode, const gePoint3& start)
{
    std::vector<mcTPO_Segment*> array;
    array.reserve(segments.size());
    for (Segment& s : segments)
        array.push_back(&s);
    mcTPO_Engine engine;
    if (!engine.Order(&array, mode, ToMovePoint(start), 0.0))
        return std::nullopt;
    std::optional<std::vector<mcTPO_Segment*>> ordered = engine.GetOrderedSegments();
    engine.Clear();
    if (!ordered || ordered->size() != segments.size())
        return std::nullopt;
    return ordered;
}

} // namespace

bool vdContourGroup::OrderContours(int mode, const gePoint3& start)
{
    if (contours_.size() < 2)
        return true;
    try {
        std::vector<mcTPO_SegmentContour> segments;
        segments.reserve(contours_.size());
        for (vdContour* c : contours_)
            if (!c->IsEmpty())
                segments.emplace_back(c);
        std::vector<vdContour*> order;
        if (!segments.empty()) {
            const auto ordered = Order(segments, mode, start);
            if (!ordered)
                return false;
            order.reserve(ordered->size());
            for (const mcTPO_Segment* s : *ordered)
                order.push_back(static_cast<const mcTPO_SegmentContour*>(s)->contour);
        }
        for (vdContour* c : contours_)
            if (c->IsEmpty())
                Discard(c);
        contours_.assign(order.begin(), order.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool vdContourGroupList::OrderGroups(int mode, const gePoint3& start)
{
    if (groups_.size() < 2)
        return true;
    try {
        std::vector<mcTPO_SegmentContourGroup> segments;
        segments.reserve(groups_.size());
        for (auto p = groups_.begin(); p != groups_.end(); ++p) {
            if ((*p)->IsEmpty())
                return false;
            segments.emplace_back(p);
        }
        const auto ordered = Order(segments, mode, start);
        if (!ordered)
            return false;
        List reordered;
        for (const mcTPO_Segment* s : *ordered)
            reordered.splice(reordered.end(), groups_, static_cast<const mcTPO_SegmentContourGroup*>(s)->position);
        groups_.swap(reordered);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool vdContourTree::AppendLinkedChainsInTravelOrder(std::vector<vdContour*>& order, int mode, const gePoint3& start)
{
    try {
        std::vector<vdContour*> contours;
        std::vector<std::size_t> ends;
        if (!CollectLinkedChains(contours, ends))
            return false;
        std::optional<std::vector<mcTPO_Segment*>> ordered;
        if (ends.size() >= 2) {
            std::vector<mcTPO_SegmentContourChain> segments;
            segments.reserve(ends.size());
            std::size_t first = 0;
            bool empty = false;
            for (const std::size_t end : ends) {
                if (end == first) {
                    empty = true;
                    break;
                }
                segments.emplace_back(contours, first, end);
                first = end;
            }
            if (!empty)
                ordered = Order(segments, mode, start);
            if (ordered) {
                order.reserve(order.size() + contours.size());
                for (const mcTPO_Segment* s : *ordered) {
                    const auto* chain = static_cast<const mcTPO_SegmentContourChain*>(s);
                    order.insert(order.end(), contours.begin() + static_cast<std::ptrdiff_t>(chain->first),
                                 contours.begin() + static_cast<std::ptrdiff_t>(chain->end));
                }
                return true;
            }
        }
        order.insert(order.end(), contours.begin(), contours.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool vdContourTree::OrderChildren(int mode, const gePoint3& start)
{
    if (!root_)
        return false;
    try {
        // Pre-order: a node's children are ordered before its first child's
        // subtree is walked, then its following siblings.
        std::vector<vdContourTreeNode*> stack{root_.get()};
        while (!stack.empty()) {
            vdContourTreeNode* node = stack.back();
            stack.pop_back();
            bool orderable = node->firstChild && node->firstChild->nextSibling;
            for (vdContourTreeNode* c = node->firstChild; orderable && c; c = c->nextSibling)
                orderable = c->contour && !c->contour->IsEmpty();
            if (orderable) {
                // The root and its children hand on the given point; deeper
                // nodes the start of their parent's contour.
                gePoint3 from = start;
                if (node != root_.get() && node->parent != root_.get() && node->parent->contour) {
                    const gePoint2 s = node->parent->contour->StartPoint2D();
                    from = {s.x, s.y, 0.0};
                }
                std::vector<mcTPO_SegmentContourTreeNode> segments;
                for (vdContourTreeNode* c = node->firstChild; c; c = c->nextSibling)
                    segments.emplace_back(c);
                const auto ordered = Order(segments, mode, from);
                if (ordered) {
                    node->firstChild = nullptr;
                    vdContourTreeNode* last = nullptr;
                    for (const mcTPO_Segment* s : *ordered) {
                        vdContourTreeNode* n = static_cast<const mcTPO_SegmentContourTreeNode*>(s)->node;
                        n->nextSibling = nullptr;
                        (last ? last->nextSibling : node->firstChild) = n;
                        last = n;
                    }
                }
            }
            if (node->nextSibling)
                stack.push_back(node->nextSibling);
            if (node->firstChild)
                stack.push_back(node->firstChild);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
