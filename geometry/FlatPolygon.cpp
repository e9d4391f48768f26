/*
 * Stores a chain of points with its bounding box and tests points against it by counting the edges
 * crossed to their right. The box rejects most distant points before the edges are walked.
 */
#include "geometry/FlatPolygon.h"

#include "geometry/vdContourFlatWalk.h"

#include <utility>

FlatPolygon::FlatPolygon(const vdContour* contour, double tolerance)
{
    tolerance_ = tolerance > 0.0 ? tolerance : (contour ? contour->Tolerance() : 0.0);
    if (!contour || !(tolerance_ > 0.0))
        return;
    dz::geometry::ForEachFlatPoint(*contour, tolerance_, [&](const gePoint3& p, int position) {
        // A point marked kFirstPoint is taken only while the list is empty.
        if (position != kFirstPoint || points_.empty())
            points_.push_back(p.XY());
        return true;
    });
    for (const gePoint2& p : points_)
        box_.Merge(p);
}

FlatPolygon::FlatPolygon(std::vector<gePoint2> points, double tolerance)
    : tolerance_(tolerance), points_(std::move(points))
{
    for (const gePoint2& p : points_)
        box_.Merge(p);
}

FlatPolygon::FlatPolygon(std::vector<gePoint2> points, const geBox2& box, double tolerance)
    : tolerance_(tolerance), points_(std::move(points)), box_(box)
{
}

bool FlatPolygon::Contains(const gePoint2& p) const
{
    if (points_.size() < 2 || p.IsInvalid() || !box_.IsInside(p, 0.0))
        return false;
    bool inside = false;
    const gePoint2* points = points_.data();
    const std::size_t count = points_.size();
    // Starting at 1 leaves out an edge from the last point to the first.
    for (std::size_t i = 1; i < count; ++i) {
        const gePoint2& a = points[i - 1];
        const gePoint2& q = points[i];
        // Whether the edge spans the point's height, without a branch for
        // each comparison: few edges do.
        const bool spans = ((p.y >= q.y) & (a.y > p.y)) | ((p.y >= a.y) & (p.y < q.y));
        // An edge includes its lower end and excludes its upper one, so a shared vertex is not
        // counted twice and a level edge never divides by zero. For a (0,0), q (10,10) and p (2,5)
        // the crossing is at x = 5, right of p, so the state flips.
        if (spans && q.x + (a.x - q.x) * (p.y - q.y) / (a.y - q.y) > p.x)
            inside = !inside;
    }
    return inside;
}

void FlatPolygon::Free()
{
    // Clearing alone would keep the capacity.
    points_.clear();
    points_.shrink_to_fit();
    box_.SetInvalid();
}
