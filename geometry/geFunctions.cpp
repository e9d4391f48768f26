/*
 * Answers small planar questions with cross and dot products: the cross product gives side,
 * turning sense and bulge, the dot product gives position along a line. The segment case of the
 * projection vector relies on the clamped parameter function, while the infinite case divides for
 * itself. Nothing is stored between calls.
 */
#include "geometry/geFunctions.h"

#include <numbers>

int dz::geometry::SideOfPointOnLine(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::fabs(c) < kSideOfLineEpsilon)
        return 0;
    return c > 0.0 ? 1 : -1;
}

double dz::geometry::ClosestParameterOnLine(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const geVector2 v = b - a;
    const double wv = DotProduct(p - a, v);
    // Also catches a zero-length line, whose dot product is 0, so the division below always has a
    // positive divisor.
    if (wv <= 0.0)
        return 0.0;
    const double vv = DotProduct(v, v);
    if (wv >= vv)
        return 1.0;
    return wv / vv;
}

geVector2 dz::geometry::PointOntoLineVector(const gePoint2& p, const gePoint2& a, const gePoint2& b, bool infinite)
{
    const geVector2 v = b - a;
    double t;
    if (infinite) {
        const double vv = DotProduct(v, v);
        t = vv == 0.0 ? 0.0 : DotProduct(p - a, v) / vv;
    } else {
        t = dz::geometry::ClosestParameterOnLine(p, a, b);
    }
    return (a + v * t) - p;
}

double dz::geometry::AngleCCWBetween(const geVector2& a, const geVector2& b)
{
    // The second direction is formed as (a + b) - a, as the callers expect.
    const geVector2 back = -a;
    const geVector2 next = (a + b) - a;
    const double c = CrossProduct(back, next);
    const double d = DotProduct(back, next);
    if (c == 0.0 && d == 0.0)
        return 0.0;
    // For a = (1, 0) and b = (0, 1), a left turn, atan2(-1, 0) gives -pi/2, which wraps to 3*pi/2.
    double angle = std::atan2(c, d);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

gePoint2 dz::geometry::MidPoint(const gePoint2& a, const gePoint2& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

gePoint3 dz::geometry::MidPoint(const gePoint3& a, const gePoint3& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
}

double dz::geometry::BulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& midPoint)
{
    const geVector2 c = end - start;
    const geVector2 m = midPoint - start;
    const double cc = c.x * c.x + c.y * c.y;
    if (cc == 0.0)
        return 0.0;
    // From (0, 0) to (2, 0) through (1, -1) this is 2 * 2 / 4 = 1, a half circle.
    return 2.0 * (m.x * c.y - m.y * c.x) / cc;
}
