#include "geometry/geIntersect.h"

#include "geometry/vdArcSpan.h"

#include <numbers>

namespace {
// Points of a line closer than this do not define a direction.
constexpr double kLinePointTolerance = 1e-8;
// Below this determinant (an area, in squared units) three points count as
// collinear.
constexpr double kCollinearDeterminant = 1e-6;
}

double dz::geometry::AngleBetweenVectors(double x1, double y1, double xc, double yc, double x2, double y2)
{
    const double ux = x1 - xc, uy = y1 - yc;
    const double vx = x2 - xc, vy = y2 - yc;
    const double dot = ux * vx + uy * vy;
    const double cross = ux * vy - vx * uy;
    if (dot == 0.0 && cross == 0.0)
        return 0.0;
    double angle = std::atan2(cross, dot);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

gePoint2 dz::geometry::IntersectLines2D(const gePoint2& p1, const gePoint2& p2, const gePoint2& q1, const gePoint2& q2)
{
    gePoint2 result;
    if (p1.IsCoincident(p2, kLinePointTolerance) || q1.IsCoincident(q2, kLinePointTolerance))
        return result;
    // In a frame at p1: far from the origin the products x * y of the line
    // constants lose the digits that the crossing of nearly parallel lines
    // needs (a drawing a kilometre away missed by hundredths of a
    // millimetre). There the first line passes the origin and its constant
    // is 0.
    const double ox = p1.x, oy = p1.y;
    const double q1x = q1.x - ox, q1y = q1.y - oy, q2x = q2.x - ox, q2y = q2.y - oy;
    const double a1 = p2.y - oy, b1 = -(p2.x - ox);
    const double a2 = q2y - q1y, b2 = q1x - q2x, c2 = q2x * q1y - q2y * q1x;
    const double det = a1 * b2 - a2 * b1;
    if (det == 0.0)
        return result;
    result.x = ox + b1 * c2 / det;
    result.y = oy - a1 * c2 / det;
    return result;
}

int dz::geometry::IntersectLineSphere(const gePoint3& p1, const gePoint3& p2, const gePoint3& centre, double radius,
                        gePoint3& out1, gePoint3& out2)
{
    out1.SetInvalid();
    out2.SetInvalid();
    const geVector3 d = p2 - p1;
    const geVector3 c{centre.x, centre.y, centre.z};
    const geVector3 p{p1.x, p1.y, p1.z};
    const double g = 2.0 * DotProduct(d, p - c);
    const double h = DotProduct(d, d);
    if (h == 0.0)
        return 0;
    const double disc =
        g * g - 4.0 * h * (DotProduct(c, c) + DotProduct(p, p) - 2.0 * DotProduct(p, c) - radius * radius);
    if (disc < 0.0)
        return 0;
    if (disc == 0.0) {
        out1 = p1 + d * (-g / (2.0 * h));
        return 1;
    }
    const double root = std::sqrt(disc);
    out1 = p1 + d * ((root - g) / (2.0 * h));
    out2 = p1 + d * ((-root - g) / (2.0 * h));
    return 2;
}

bool dz::geometry::IntersectCircles(double cx1, double cy1, double r1, double cx2, double cy2, double r2,
                      double& x1, double& y1, double& x2, double& y2)
{
    const double dx = cx2 - cx1, dy = cy2 - cy1;
    const double l = std::hypot(dx, dy);
    if (l > r1 + r2 || l < std::fabs(r1 - r2))
        return false;
    // Concentric circles of equal radius are the same circle: no points.
    if (l == 0.0)
        return false;
    const double a = (r1 * r1 - r2 * r2 + l * l) / (2.0 * l);
    // Barely touching circles leave r1² - a² a rounding below zero.
    const double k = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const double px = cx1 + a * dx / l, py = cy1 + a * dy / l;
    x1 = px - k * dy / l;
    y1 = py + k * dx / l;
    x2 = px + k * dy / l;
    y2 = py - k * dx / l;
    return true;
}

double dz::geometry::CircleThrough3Points(const gePoint2& p1, const gePoint2& p2, const gePoint2& p3, gePoint2& centre)
{
    const double det = (p2.y - p3.y) * (p1.x - p2.x) - (p2.x - p3.x) * (p1.y - p2.y);
    if (std::fabs(det) < kCollinearDeterminant)
        return 0.0;
    const double s1 = (p1.x * p1.x + p1.y * p1.y - p2.x * p2.x - p2.y * p2.y) / 2.0;
    const double s2 = (p2.x * p2.x + p2.y * p2.y - p3.x * p3.x - p3.y * p3.y) / 2.0;
    centre.x = ((p2.y - p3.y) * s1 - (p1.y - p2.y) * s2) / det;
    centre.y = ((p1.x - p2.x) * s2 - (p2.x - p3.x) * s1) / det;
    return std::hypot(centre.x - p1.x, centre.y - p1.y);
}

int dz::geometry::IntersectArcCircle(const vdArcSpan& arc, const gePoint3& centre, double radius, gePoint3& out1,
                       gePoint3& out2, gePoint3& arcCentre)
{
    gePoint3 c;
    const double r = arc.RadiusAndCentre(c);
    arcCentre = c;
    out1.SetInvalid();
    out2.SetInvalid();
    double x[2], y[2];
    if (!dz::geometry::IntersectCircles(centre.x, centre.y, radius, c.x, c.y, r, x[0], y[0], x[1], y[1]))
        return 0;
    int count = 0;
    for (int i = 0; i < 2; ++i) {
        const gePoint3 p{x[i], y[i], c.z};
        if (!arc.IsInSweep(p.XY(), c.XY()))
            continue;
        (count == 0 ? out1 : out2) = p;
        ++count;
    }
    return count;
}
