#pragma once
// One clip region prepared for many clipping calls: groups, contours, or
// segments cut into the pieces inside or outside the region. The region
// belongs to the clipping job (gpcHeap) that was current when the shape was
// made; the shape is empty without a job and becomes empty when that job
// ends.

#include "geometry/ClipPolygon.h"
#include "platform/Export.h"

#include <memory>

class vdContour;
class vdContourGroup;

class DZ_EXPORT ClipShape {
public:
    // The closed contours of the group at the tolerance.
    ClipShape(const vdContourGroup* group, double tolerance);
    ~ClipShape();
    ClipShape(const ClipShape&) = delete;
    ClipShape& operator=(const ClipShape&) = delete;

    bool IsEmpty() const { return region_.expired(); }
    double Tolerance() const { return tolerance_; }
    // Frees the region while its job lives; nothing afterwards.
    void Clear();

    // The subject clipped by the region (operations as ContourGroupBoolean);
    // null for an empty shape, an empty subject, or an empty result.
    std::unique_ptr<vdContourGroup> ClipGroup(const vdContourGroup* group, int operation) const;
    std::unique_ptr<vdContourGroup> ClipContour(const vdContour* contour, int operation) const;
    // Line contours along p1-p2 for the parts that the operation keeps.
    std::unique_ptr<vdContourGroup> ClipSegment(const gePoint2& p1, const gePoint2& p2, int operation) const;

private:
    std::unique_ptr<vdContourGroup> Clip(const ClipPolygon& subject, int operation) const;

    std::weak_ptr<const ClipPolygon> region_;
    double tolerance_ = 0.0;
};
