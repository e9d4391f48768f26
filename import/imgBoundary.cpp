/*
 * Collects boundary corners and sums their area by the trapezoid rule.
 */
#include "import/imgBoundary.h"

#include <cmath>
#include <new>

bool imgBoundary::AddPoint(const imgBoundaryPoint& point)
{
    try {
        points.push_back(point);
    } catch (const std::bad_alloc&) {
        points.clear();
        points.shrink_to_fit();
        return false;
    }
    return true;
}

double imgBoundary::GetArea() const
{
    if (points.size() < 3)
        return 0.0;
    // 64-bit products: corners of a large picture overflow 32 bits.
    std::int64_t twice = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const imgBoundaryPoint& p = points[i];
        const imgBoundaryPoint& q = points[i + 1];
        // Corners (0,0), (0,2), (3,2), (3,0) give 0, -12 and 0, so the area is 6; the sign follows
        // the direction of travel and is dropped at the end.
        twice += (std::int64_t{p.y} + q.y) * (std::int64_t{p.x} - q.x);
    }
    return std::fabs(static_cast<double>(twice) / 2.0);
}
