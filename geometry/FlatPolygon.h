#pragma once
// The flattened copy of a contour that the containment tree tests points
// against: the contour's point chain at a tolerance (no closing edge is
// added, so an open contour is its open polyline) and the box of its points.

#include "geometry/geBox2.h"
#include "platform/Export.h"

#include <vector>

class vdContour;

class DZ_EXPORT FlatPolygon {
public:
    // A tolerance of 0 or less means the contour's own; without a contour or
    // a usable tolerance the polygon is empty.
    FlatPolygon(const vdContour* contour, double tolerance);
    // Points already gathered at the tolerance, as the constructor above
    // gathers them.
    FlatPolygon(std::vector<gePoint2> points, double tolerance);
    // As above, with the box already merged over the points in their order.
    FlatPolygon(std::vector<gePoint2> points, const geBox2& box, double tolerance);

    // Even-odd rule over the edges between consecutive points; false for a
    // point not strictly inside the box, an unset point or fewer than two
    // points.
    bool Contains(const gePoint2& p) const;
    void Free();

    double Tolerance() const { return tolerance_; }
    int Count() const { return static_cast<int>(points_.size()); }
    const std::vector<gePoint2>& Points() const { return points_; }
    const geBox2& Box() const { return box_; }

private:
    double tolerance_ = 0.0;
    std::vector<gePoint2> points_;
    geBox2 box_;
};
