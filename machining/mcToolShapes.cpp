/*
 * Small stateless helpers that turn points or a contour into an outline record and handle the
 * tolerances and angles that go with it.
 */
#include "machining/mcToolShapes.h"

#include "geometry/vdContour.h"
#include "import/veContourData.h"

#include <cmath>
#include <numbers>

namespace mcToolShapes {

namespace {
// Outlines of arcs keep within this of the true curve.
constexpr double kContourToleranceMM = 0.01;
// The same tolerance in inches: 0.01 / 25.4.
constexpr double kContourToleranceInch = 0.00039370078740000005;
constexpr double kFullAngle = 180.0;
} // namespace

double ContourTolerance(bool inMM)
{
    return inMM ? kContourToleranceMM : kContourToleranceInch;
}

std::unique_ptr<veContourData> FromPoints(const std::vector<gePoint2>& points)
{
    // One NaN or infinite coordinate refuses the whole outline, before anything is built from it.
    for (const gePoint2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return nullptr;
    }
    return veContourData::CreateFromPoints(points);
}

std::unique_ptr<veContourData> FromContour(const vdContour& contour)
{
    return veContourData::CreateFromContour(&contour);
}

bool IsUsableConeAngle(double degrees)
{
    return std::isfinite(degrees) && degrees > 0.0 && degrees < kFullAngle;
}

// 45 degrees gives about 1; close to 90 the result grows huge, so callers must keep the angle away
// from there.
double TanDegrees(double degrees)
{
    return std::tan(degrees * std::numbers::pi / 180.0);
}

} // namespace mcToolShapes
