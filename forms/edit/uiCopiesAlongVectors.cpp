/*
 * Spaces copies along a contour in two stages: a plan turns length and options into a count and a
 * spacing, then a walker steps along the contour by that spacing and yields a point and a rotation
 * in degrees for each copy.
 */
#include "forms/edit/uiCopiesAlongVectors.h"

#include "geometry/vdContour.h"
#include "text/txtBaseCurve.h"
#include "text/txtCurveWalker.h"

#include <cmath>

namespace {

// Degrees in a radian, as the rotation of the copies is given.
constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

std::optional<uiCopyPlan> dz::forms::PlanCopiesAlong(double length, bool closed, const uiCopiesAlongOptions& options)
{
    if (!std::isfinite(length) || length < 0.0)
        return std::nullopt;
    uiCopyPlan plan;
    if (options.useDistance) {
        const double d = options.distance;
        if (!(d > 0.0))
            return std::nullopt;
        double n = std::trunc(length / d);
        plan.spacing = d;
        if (options.evenSpacing) {
            // For length 100 and distance 35, n is 2 and the rest 30 exceeds 17.5, so n becomes 3
            // and the spacing 33.3.
            if (length - n * d > d / 2.0)
                n += 1.0;
            if (n > 0.0)
                plan.spacing = length / n;
        }
        // An open path has a copy at both ends; on a closed one they would coincide.
        plan.count = std::max(closed ? n : n + 1.0, 1.0);
        return plan;
    }
    const int copies = std::max(options.copies, 1);
    plan.count = copies;
    if (copies > 1)
        plan.spacing = length / (closed ? copies : copies - 1);
    return plan;
}

std::vector<uiCopyPlace> dz::forms::WalkCopiesAlong(const vdContour& contour, const uiCopyPlan& plan)
{
    std::vector<uiCopyPlace> places;
    // Rejects NaN too, and bounds the count before the cast to int.
    if (!(plan.count >= 1.0) || plan.count > kMostCopiesAlongVectors)
        return places;
    const txtBaseCurve curve(&contour);
    if (curve.SegmentCount() < 1)
        return places;
    txtCurveWalker walker(&curve, 0.0, txtCurveWalker::kAnchorStart);
    const int count = static_cast<int>(plan.count);
    places.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const geVector2 normal = walker.GetNormal();
        // A normal of (0, 1) gives 0 degrees, (-1, 0) gives 90.
        const double radians = std::atan2(-normal.x, normal.y);
        places.push_back({walker.GetPoint(), radians * kDegreesPerRadian});
        walker.Advance(plan.spacing, false);
    }
    return places;
}
