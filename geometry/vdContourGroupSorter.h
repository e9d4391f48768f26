#pragma once
// Puts the contours of a group in machining order with the containment tree:
// inner contours before the ones around them, successive offset rings linked
// so that the tool can step from one to the next, and chains of rings
// ordered for short travel. A sorter is a walk over the tree that pairs each
// contour with its parent.
//
// CONTRACT
// - Every operation reorders the group in place and answers whether it did;
//   on failure (an empty group, a cancel through the progress bar, an
//   incomplete walk) the group keeps the contours it had, in their order.
//   Start points may have moved and linked flags been set by then.
// - The progress bar (or null) is stepped once per contour while the tree is
//   built.

#include "geometry/gePoint3.h"
#include "geometry/vdContourTreeVisitor.h"
#include "platform/Export.h"

#include <vector>

class utProgressBar;
class vdContour;
class vdContourGroup;

class DZ_EXPORT vdContourGroupSorter : public vdContourTreeVisitor {
public:
    vdContourGroupSorter();
    ~vdContourGroupSorter() override;

    // Children before parents, deepest branches first; contours that are not
    // linked to their parent are bridged into it (the group must own its
    // contours for that).
    bool Sort(vdContourGroup& group, double tolerance, double stepover, utProgressBar* progress);
    // Children before parents, siblings ordered for travel from the point.
    bool OrderFromPoint(vdContourGroup& group, double tolerance, const gePoint3& start, utProgressBar* progress);
    // Children before parents; unless postOrderOnly, chains of linked rings
    // ordered for travel, innermost ring first in each.
    bool SortGroups(vdContourGroup& group, bool postOrderOnly, double tolerance, double stepover,
                    utProgressBar* progress);

    bool PostVisit(vdContourTreeNode& node, int depth) override;

private:
    void Reset(vdContourGroup& group, double stepover);

    vdContourGroup* group_ = nullptr;
    bool linkEnabled_ = true;
    double stepover_ = 0.0;
    std::vector<vdContour*> order_;
    bool collect_ = true;
};
