/*
 * Lifts 2D points to one height and draws them through DrawPolyline.
 */
#include "scene/k3dGraphicsView.h"

#include <algorithm>

bool k3dGraphicsView::DrawPolylineAtZ(const std::vector<gePoint2>& points, double z, int count)
{
    // A count beyond the size is cut: 9 for 4 points gives 4.
    const std::size_t n = count <= 0 ? points.size() : std::min(points.size(), static_cast<std::size_t>(count));
    if (n < 2)
        return true;
    std::vector<gePoint3> lifted;
    lifted.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        lifted.emplace_back(points[i].x, points[i].y, z);
    return DrawPolyline(lifted, 0);
}
