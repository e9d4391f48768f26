// Regular polygons and stars: the builders and the recognisers.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeChecks.h"

#include "cad/vcCadContour.h"

#include <algorithm>
#include <numbers>

namespace {

// Lengths and radii of a recognised polygon or star agree within this.
constexpr double kShapeMatch = 0.0001;
// Span lengths are measured at this tolerance.
constexpr double kLengthTolerance = 1e-7;

gePoint2 PointAt(const gePoint2& centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

bool IsCountInRange(int count)
{
    return count >= kMinShapeCount && count <= kMaxShapeCount;
}

} // namespace

// The radius reaches to the corners, not to the middle of the sides. Starting half a step past -90
// degrees lays the closing side flat at the bottom: 4 sides have a step of 90 and corners at -45,
// 45, 135 and 225 degrees, 3 sides have corners at -30, 90 and 210.
std::unique_ptr<vcCadContour> dz::forms::CreatePolygonObject(const gePoint2& centre, double radius, int sides, double tolerance)
{
    if (!shapes::IsPositiveLength(radius) || !shapes::IsUsablePoint(centre) || !IsCountInRange(sides))
        return nullptr;
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    const double step = 360.0 / sides;
    const gePoint2 first = PointAt(centre, radius, step / 2.0 - 90.0);
    contour->AppendPoint(first);
    for (int i = 1; i < sides; ++i)
        contour->LineTo(PointAt(centre, radius, step / 2.0 - 90.0 + i * step));
    // Going back to the stored first point, not to an angle one full turn on, closes the contour
    // without a rounding error.
    contour->LineTo(first);
    return std::make_unique<vcCadContour>(std::move(contour));
}

// Corner distances alone would accept a rectangle and side lengths alone a rhombus, so both are
// compared. A 6 by 8 rectangle has its corners 5 from the centre but fails on the lengths; a
// rhombus with diagonals 6 and 8 has sides of 5 but corners at 3 and 4.
std::optional<PolygonShape> dz::forms::IsPolygonContour(const vdContour* contour)
{
    if (!shapes::IsClosedShape(contour) || contour->GetSpanCount() <= 2 ||
        contour->GetSpanCount() > kMaxShapeCount)
        return std::nullopt;
    const gePoint2 centre = contour->CentreOfGravity();
    const double radius = (contour->StartPoint2D() - centre).Length();
    const double firstLength = contour->GetFirstSpan()->GetLength(kLengthTolerance);
    for (const auto& span : contour->Spans()) {
        if (!span->IsLineType())
            return std::nullopt;
        // The negated <= makes a NaN fail the match; a plain > would let it through.
        if (!(std::fabs(span->GetLength(kLengthTolerance) - firstLength) <= kShapeMatch))
            return std::nullopt;
        if (!(std::fabs((span->End().XY() - centre).Length() - radius) <= kShapeMatch))
            return std::nullopt;
    }
    return PolygonShape{centre, radius, contour->GetSpanCount()};
}

std::unique_ptr<vcCadContour> dz::forms::CreateStarObject(const gePoint2& centre, double outerRadius, double innerRadius,
                                               int points, double tolerance)
{
    if (!shapes::IsPositiveLength(outerRadius) || !shapes::IsPositiveLength(innerRadius) ||
        !(innerRadius < outerRadius) || !shapes::IsUsablePoint(centre) || !IsCountInRange(points))
        return nullptr;
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    const double step = 360.0 / points;
    const double half = step / 2.0;
    // Starting on an inner corner half a step before 90 degrees points the first tip straight up.
    // With 5 points the step is 72: start at 54, tip at 90, inner corner at 126, next tip at 162,
    // and 10 spans in all.
    const gePoint2 start = PointAt(centre, innerRadius, 90.0 - half);
    contour->AppendPoint(start);
    for (int k = 0; k < points; ++k) {
        const double t = 90.0 + k * step;
        contour->LineTo(PointAt(centre, outerRadius, t));
        // The last inner point is the start point itself, so that the
        // contour closes exactly.
        contour->LineTo(k + 1 < points ? PointAt(centre, innerRadius, t + half) : start);
    }
    return std::make_unique<vcCadContour>(std::move(contour));
}

std::optional<StarShape> dz::forms::IsStarContour(const vdContour* contour)
{
    if (!shapes::IsClosedShape(contour))
        return std::nullopt;
    // Each point takes two spans, so 10 spans mean 5 points.
    const int points = contour->GetSpanCount() / 2;
    if (points < kMinShapeCount || points > kMaxShapeCount)
        return std::nullopt;
    const gePoint2 centre = contour->CentreOfGravity();
    const vdSpan* first = contour->GetFirstSpan();
    const double a = (first->Start().XY() - centre).Length();
    const double b = (first->End().XY() - centre).Length();
    // The contour may begin on a tip or on an inner corner; min and max sort out the two radii
    // either way.
    const double inner = std::min(a, b);
    const double outer = std::max(a, b);
    const double firstLength = first->GetLength(kLengthTolerance);
    for (const auto& span : contour->Spans()) {
        if (!span->IsLineType())
            return std::nullopt;
        if (!(std::fabs(span->GetLength(kLengthTolerance) - firstLength) <= kShapeMatch))
            return std::nullopt;
        const double d0 = (span->Start().XY() - centre).Length();
        const double d1 = (span->End().XY() - centre).Length();
        // Each span must have one end on either radius, whichever end comes first, as spans run
        // alternately outwards and inwards.
        if (!(std::fabs(std::max(d0, d1) - outer) <= kShapeMatch) ||
            !(std::fabs(std::min(d0, d1) - inner) <= kShapeMatch))
            return std::nullopt;
    }
    // Equal radii make a polygon, not a star.
    if (!(outer - inner >= kShapeMatch))
        return std::nullopt;
    return StarShape{centre, outer, inner, points};
}
