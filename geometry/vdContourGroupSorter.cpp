#include "geometry/vdContourGroupSorter.h"

#include "geometry/geFunctions.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourTree.h"

#include <cmath>
#include <new>

namespace {

// A ring whose start lies within this many stepovers of its parent's start
// steps straight over to it.
constexpr double kDirectLinkFactor = 1.001;
// Up to this many stepovers the step is taken when it stays inside the
// parent.
constexpr double kInsideLinkFactor = 1.99;
// Islands are bridged to the nearest point of their parent within this many
// stepovers.
constexpr double kBridgeReachFactor = 1.1;

// Whether the point lies inside the parent's contour, as IsPointInside
// answers. The tree's flat polygon of the contour was made before the walk
// moved its start span: with exact joints it has the same chords, and with
// a box of non-zero finite bounds the same box, so it answers alike without
// another walk.
bool InsideParent(const vdContourTreeNode& parent, const gePoint2& point)
{
    const vdContour& contour = *parent.contour;
    const FlatPolygon* flat = parent.flatPolygon.get();
    if (flat && flat->Tolerance() == contour.Tolerance() && flat->Count() >= 2) {
        const geBox2& box = flat->Box();
        bool usable = true;
        for (const double v : {box.minX, box.minY, box.maxX, box.maxY})
            usable = usable && std::isfinite(v) && v != 0.0;
        if (usable && contour.HasExactJoints())
            return flat->Contains(point);
    }
    return contour.IsPointInside(point);
}

} // namespace

vdContourGroupSorter::vdContourGroupSorter() = default;

vdContourGroupSorter::~vdContourGroupSorter() = default;

void vdContourGroupSorter::Reset(vdContourGroup& group, double stepover)
{
    group_ = &group;
    stepover_ = stepover;
    order_.clear();
    linkEnabled_ = true;
    collect_ = true;
}

bool vdContourGroupSorter::PostVisit(vdContourTreeNode& node, int depth)
{
    if (depth == 0)
        return true;
    if (collect_ && node.contour)
        order_.push_back(node.contour);
    vdContourTreeNode* parent = node.parent;
    if (!linkEnabled_ || !parent || (parent->flags & vdContourTreeNode::kPaired) || node.nextSibling || depth < 2)
        return true;
    vdContour* p = parent->contour;
    vdContour* c = node.contour;
    if (!p || !c || p->IsEmpty() || c->IsEmpty() || !p->IsClosed() || p->IsCCW() != c->IsCCW())
        return true;
    if (!(node.flags & vdContourTreeNode::kPaired))
        c->ReorderStartNear(*p);
    parent->flags |= vdContourTreeNode::kPaired;
    p->ReorderStartPoint(c->StartPoint2D());
    const gePoint2 cs = c->StartPoint2D(), ps = p->StartPoint2D();
    const double distance = std::sqrt(DistBetweenPointsSq(cs, ps));
    if (distance < kDirectLinkFactor * stepover_)
        c->SetLinked(true);
    else if (distance < kInsideLinkFactor * stepover_ && InsideParent(*parent, dz::geometry::MidPoint(cs, ps)))
        c->SetLinked(true);
    return true;
}

bool vdContourGroupSorter::Sort(vdContourGroup& group, double tolerance, double stepover, utProgressBar* progress)
{
    Reset(group, stepover);
    // The tree owns a group of its own holding the contours, and hands them
    // back whatever happens.
    auto working = group.OwnsContours() ? std::make_unique<vdContourGroup>() : vdContourGroup::CreateBorrowing();
    working->MoveContoursFrom(group);
    vdContourTree tree(std::move(working), {}, tolerance, progress);
    bool ok = !tree.Failed() && tree.SortChildrenByHeight();
    if (ok) {
        tree.Walk(*this, true);
        ok = tree.MergeIslands(kBridgeReachFactor * stepover, true);
    }
    if (std::unique_ptr<vdContourGroup> back = tree.TakeGroup())
        group.MoveContoursFrom(*back);
    order_.clear();
    return ok;
}

bool vdContourGroupSorter::OrderFromPoint(vdContourGroup& group, double tolerance, const gePoint3& start,
                                          utProgressBar* progress)
{
    Reset(group, 0.0);
    vdContourTree tree(group, {}, tolerance, progress);
    if (tree.Failed())
        return false;
    tree.OrderChildren(3, start);
    linkEnabled_ = false;
    const bool walked = tree.Walk(*this, true);
    const bool ok = walked && static_cast<int>(order_.size()) == group.Count() && group.Reorder(order_);
    order_.clear();
    return ok;
}

bool vdContourGroupSorter::SortGroups(vdContourGroup& group, bool postOrderOnly, double tolerance, double stepover,
                                      utProgressBar* progress)
{
    Reset(group, stepover);
    // The chains are ordered over the contours' boxes; the walk only moves
    // start spans before that.
    vdContourTree tree(group, {}, tolerance, progress, !postOrderOnly);
    if (tree.Failed() || !tree.SortChildrenByHeight())
        return false;
    collect_ = postOrderOnly;
    if (!tree.Walk(*this, true))
        return false;
    if (!postOrderOnly) {
        if (!tree.AppendLinkedChainsInTravelOrder(order_, 3, {0.0, 0.0, 0.0})) {
            order_.clear();
            return false;
        }
    }
    const bool ok = static_cast<int>(order_.size()) == group.Count() && group.Reorder(order_);
    order_.clear();
    return ok;
}
