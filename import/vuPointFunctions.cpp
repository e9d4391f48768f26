/*
 * Plane geometry on 3D points, and number formatting, for the custom entities. The functions share
 * no state and return new values, so calls can be nested freely.
 */
#include "import/vuPointFunctions.h"

#include <charconv>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586476925;
} // namespace

gePoint3 dz::import::vuRotatePoint(const gePoint3& point, const gePoint3& base, double angle)
{
    // A quarter turn of (2, 1) about (1, 1) has dx 1 and dy 0 and gives (1, 2).
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = point.x - base.x, dy = point.y - base.y;
    return {base.x + dx * c - dy * s, base.y + dx * s + dy * c, point.z};
}

gePoint3 dz::import::vuPolarPoint(const gePoint3& point, double angle, double distance)
{
    return {point.x + distance * std::cos(angle), point.y + distance * std::sin(angle), point.z};
}

gePoint3 dz::import::vuScalePoint(const gePoint3& point, const gePoint3& base, double factorX, double factorY, double factorZ)
{
    return {base.x + (point.x - base.x) * factorX, base.y + (point.y - base.y) * factorY,
            base.z + (point.z - base.z) * factorZ};
}

gePoint3 dz::import::vuMirrorPoint(const gePoint3& point, const gePoint3& a, const gePoint3& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Two equal points make no line, and the division below would be by zero.
    if (length2 == 0.0)
        return point;
    // t is the place along a to b of the foot of the perpendicular, and the result lies as far
    // beyond that foot. For the line (0, 0) to (4, 0) and the point (1, 2), t is 4 / 16 = 0.25,
    // the foot (1, 0) and the result (1, -2).
    const double t = ((point.x - a.x) * dx + (point.y - a.y) * dy) / length2;
    const double fx = a.x + t * dx, fy = a.y + t * dy;
    return {2 * fx - point.x, 2 * fy - point.y, point.z};
}

double dz::import::vuGetAngle(const gePoint3& from, const gePoint3& to)
{
    // atan2 answers from -pi to pi, so negative angles are raised by a full turn: straight down
    // becomes 3/2 pi. Equal points give 0.
    double angle = std::atan2(to.y - from.y, to.x - from.x);
    if (angle < 0.0)
        angle += kTwoPi;
    return angle;
}

double dz::import::vuGetDist(const gePoint3& a, const gePoint3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

QString dz::import::vuNumToStr(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Fixed notation writes all digits, so a huge value such as 1e70 doesn't fit the buffer and
    // gives an empty string.
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}
