// Circles: the builder and the recogniser, and the tolerances of the shapes.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeChecks.h"

#include "cad/vcCadContour.h"
#include "geometry/vdArcSpan.h"
#include "util/MetricUnits.h"

using namespace dz::util;

namespace {

// How far an arc's bulge may be from a quarter circle's.
constexpr double kQuarterBulgeTolerance = 0.001;

} // namespace

double dz::forms::DefaultShapeTolerance()
{
    return IsMetricUnits() ? 0.001 : 0.00004;
}

double dz::forms::ShapeChangeTolerance()
{
    return IsMetricUnits() ? 0.001 : 0.0001;
}

// A contour whose own tolerance is zero or less is judged by the default for the current units.
double shapes::EffectiveTolerance(const vdContour& contour)
{
    return contour.Tolerance() > 0.0 ? contour.Tolerance() : dz::forms::DefaultShapeTolerance();
}

// Gives null for an unusable diameter or centre, and also when the contour itself cannot be made.
std::unique_ptr<vcCadContour> dz::forms::CreateCircleObject(double diameter, const gePoint2& centre, double tolerance)
{
    if (!shapes::IsPositiveLength(diameter) || !shapes::IsUsablePoint(centre))
        return nullptr;
    std::unique_ptr<vdContour> circle = vdContour::CreateCircle(centre.x, centre.y, diameter * 0.5, tolerance, 0.0);
    if (!circle)
        return nullptr;
    return std::make_unique<vcCadContour>(std::move(circle));
}

// Recognises a circle only as four quarter arcs whose end points form a square; the count of 4
// checked first also keeps the writes to p within bounds.
bool dz::forms::IsCircleContour(const vdContour* contour)
{
    if (!shapes::IsClosedShape(contour) || contour->GetSpanCount() != 4)
        return false;
    gePoint2 p[4];
    int i = 0;
    for (const auto& span : contour->Spans()) {
        if (!span->IsArcType())
            return false;
        const auto* arc = dynamic_cast<const vdArcSpan*>(span.get());
        if (arc == nullptr)
            return false;
        const double bulge = arc->Bulge();
        // Written as a negated "within" so that a bulge that is not a number fails too. The
        // absolute value accepts arcs of either direction.
        if (!(std::fabs(std::fabs(bulge) - kQuarterArcBulge) <= kQuarterBulgeTolerance))
            return false;
        p[i++] = span->Start().XY();
    }
    const double t = 2.0 * shapes::EffectiveTolerance(*contour);
    using shapes::DistanceSq;
    // For a circle of radius 5 the squared diagonals are both 100 and the squared chords both 50.
    // Equal diagonals alone would let an oblong through, equal chords alone a rhombus.
    const bool equalDiagonals = std::fabs(DistanceSq(p[2], p[0]) - DistanceSq(p[3], p[1])) <= t * t;
    const bool equalChords = std::fabs(DistanceSq(p[1], p[0]) - DistanceSq(p[2], p[1])) <= t * t;
    return equalDiagonals && equalChords;
}
