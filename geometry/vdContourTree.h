#pragma once
// The contours of a group arranged by containment: each closed contour hangs
// under the smallest contour that contains its start point. The tree orients
// contours (outer boundaries counter-clockwise, islands clockwise,
// alternating with depth), splits a group into outer boundaries with their
// islands, bridges islands into their outer contours and carries the walks
// that sort contours for machining.
//
// CONTRACT
// - Built once in the constructor; Failed() tells whether it may be used (an
//   empty group, or a cancel through the progress bar). A failed build
//   leaves the contours as they were.
// - The tree borrows the group, or owns it when constructed from a
//   unique_ptr. Either way the contours belong to the group; the tree never
//   outlives a borrowed group.
// - Every walk is iterative: neither thousands of siblings nor nesting
//   thousands deep grow the call stack.
//
// IMPLEMENTATION DETAILS
// Nodes live in one array (one per contour, in list order) plus the root;
// links are plain pointers into it. Open contours never look for a parent.

#include "geometry/gePoint3.h"
#include "geometry/vdContourTreeNode.h"
#include "geometry/vdContourTreeVisitor.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <cstddef>
#include <memory>
#include <vector>

class utProgressBar;
class vdContour;
class vdContourGroup;
class vdContourGroupList;

class DZ_EXPORT vdContourTree : public CObject {
    DECLARE_DYNAMIC(vdContourTree)
public:
    // The two switches a caller sets to have the contours oriented while the
    // tree is built; orientation happens only when both are set.
    struct OrientSwitches {
        bool orientA = false;
        bool orientB = false;
    };
    // The progress bar (or null) is stepped once per contour; a cancel fails
    // the build. forSorter: for a caller that changes contours only by
    // moving their start spans and asks for their boxes later: the walk that
    // measures a contour's area also caches its box where moving the start
    // span cannot change it, and the nodes keep the flat polygons made.
    vdContourTree(vdContourGroup& group, const OrientSwitches& orient, double tolerance, utProgressBar* progress,
                  bool forSorter = false);
    vdContourTree(std::unique_ptr<vdContourGroup> group, const OrientSwitches& orient, double tolerance,
                  utProgressBar* progress);
    ~vdContourTree() override;
    vdContourTree(const vdContourTree&) = delete;
    vdContourTree& operator=(const vdContourTree&) = delete;

    bool Failed() const { return failed_; }
    bool OwnsGroup() const { return ownedGroup_ != nullptr; }
    vdContourGroup* Group() const { return group_; }
    double Tolerance() const { return tolerance_; }
    vdContourTreeNode* Root() const { return root_.get(); }
    int Count() const { return count_; }

    // Visits the root at depth 0. Depth first: pre-visit, the children, then
    // post-visit of each node. Otherwise each chain of siblings is visited
    // (pre and post) before the children, the last sibling's first.
    bool Walk(vdContourTreeVisitor& visitor, bool depthFirst);
    int GetTopLevelCount() const;
    // Computes every node's height and orders children by decreasing height.
    bool SortChildrenByHeight();
    // Borrowing groups of an outer boundary followed by its islands, nested
    // boundaries before the ones containing them; null when nothing results.
    std::unique_ptr<vdContourGroupList> CreateGroupList();
    // Appends one borrowing group per chain of linked contours, innermost
    // first.
    bool CreateLinkedGroupList(vdContourGroupList& list);
    // The same chains without the groups: their contours one chain after
    // another appended to `contours` (empty contours left out), the end of
    // each chain there appended to `ends`.
    bool CollectLinkedChains(std::vector<vdContour*>& contours, std::vector<std::size_t>& ends);
    // Appends the contours of the chains to `order`, the chains ordered for
    // short travel as OrderGroups orders the groups of
    // CreateLinkedGroupList, and left in their order when a chain is empty
    // or the ordering fails.
    bool AppendLinkedChainsInTravelOrder(std::vector<vdContour*>& order, int mode, const gePoint3& start);
    // Bridges every contour that is not linked into its parent, and the
    // group then lists the remaining contours children first. Needs heights
    // and a group that owns its contours. All or nothing: on failure the
    // group and the tree are as they were.
    bool MergeIslands(double reach, bool searchAllSpans);
    // Hands an owned group back and frees the nodes; null unless owned.
    std::unique_ptr<vdContourGroup> TakeGroup();
    // Orders the children of every node with two or more of them for short
    // travel.
    bool OrderChildren(int mode, const gePoint3& start);

private:
    void Build(bool orient, utProgressBar* progress);
    void Orient();
    void FreeNodes();

    vdContourGroup* group_ = nullptr;
    std::unique_ptr<vdContourGroup> ownedGroup_;
    double tolerance_ = 0.0;
    bool forSorter_ = false;
    bool failed_ = true;
    std::unique_ptr<vdContourTreeNode> root_;
    int count_ = 0;
    std::unique_ptr<vdContourTreeNode[]> nodes_;
};
