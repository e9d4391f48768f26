#pragma once
// The points of a contour that the drawing view snaps to: its centre, the
// span ends, span midpoints and arc centres. Built on first use, emptied
// whenever the owning contour empties its caches.

#include "geometry/vdSnapPoint.h"
#include "platform/Export.h"

#include <vector>

class vdContour;

class DZ_EXPORT vdSnapPointCache {
public:
    explicit vdSnapPointCache(const vdContour& owner) : owner_(owner) {}
    vdSnapPointCache(const vdSnapPointCache&) = delete;
    vdSnapPointCache& operator=(const vdSnapPointCache&) = delete;

    // Record 0 is the contour centre; then per span its start (node) and its
    // own snap points; an open contour adds its end as a node.
    bool Build();
    void Invalidate() { valid_ = false; }
    bool IsValid() const { return valid_; }
    const std::vector<vdSnapPoint>& Points() const { return points_; }

    // The nearest record within radius (strictly) among the kinds switched
    // on; record 0 (the centre) answers first when the object centre is
    // searched and it is within radius. Null when none qualifies.
    const vdSnapPoint* FindNearest(const gePoint2& p, double radius, const vdSnapSearch& search);

private:
    const vdContour& owner_;
    bool valid_ = false;
    std::vector<vdSnapPoint> points_;
};
