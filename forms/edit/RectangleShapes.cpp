// Rectangles (square, outward- or inward-rounded corners) and ellipses: the
// builders and the recognisers.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeChecks.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "geometry/vdArcSpan.h"

#include <vector>

namespace {

// Rounded corners: every arc's bulge within this of the first arc's.
constexpr double kCornerBulgeTolerance = 0.00001;

bool IsLineFamily(const vdSpan& span)
{
    return span.IsLineType();
}

// Horizontal or vertical within t: not both offsets above t.
bool IsAxisAligned(const vdSpan& span, double t)
{
    // With t = 0.01, offsets of (5, 0.004) pass and (5, 0.2) do not.
    const geVector2 d = span.End().XY() - span.Start().XY();
    return !(std::fabs(d.x) > t && std::fabs(d.y) > t);
}

} // namespace

// Both paths run counterclockwise from the lower left and end on the point they began with. The
// square one draws its bottom edge first, and IsRectangleContour depends on that: it wants a
// horizontal first edge.
std::unique_ptr<vcCadPolyline> dz::forms::CreateRectangleObject(double width, double height, const gePoint2& lowerLeft,
                                                     double cornerRadius, double tolerance)
{
    if (!shapes::IsPositiveLength(width) || !shapes::IsPositiveLength(height) || !shapes::IsUsablePoint(lowerLeft) ||
        !std::isfinite(cornerRadius))
        return nullptr;
    auto rectangle = std::make_unique<vcCadPolyline>(std::make_unique<vdContour>(-1, tolerance));
    const double x0 = lowerLeft.x;
    const double y0 = lowerLeft.y;
    const double r = std::fabs(cornerRadius);
    // A radius that does not fit is dropped, not reduced: a 10 by 4 rectangle is rounded up to
    // radius 2, and with 3 it gets square corners. At exactly 2 the upright sides shrink to no
    // length.
    const bool rounded = cornerRadius != 0.0 && r <= width / 2.0 && r <= height / 2.0;
    if (rounded) {
        // The sign of the radius lives on only in the sign of the bulge, from which
        // IsRoundedRectangleContour restores it.
        const double b = cornerRadius > 0.0 ? kQuarterArcBulge : -kQuarterArcBulge;
        rectangle->LineTo({x0, y0 + r});
        // Each arc ends r away from its start along both axes: with the lower left at (0, 0) and r
        // = 2, this one goes from (0, 2) to (2, 0).
        rectangle->ArcTo({x0 + r, y0}, b);
        rectangle->LineTo({x0 + width - r, y0});
        rectangle->ArcTo({x0 + width, y0 + r}, b);
        rectangle->LineTo({x0 + width, y0 + height - r});
        rectangle->ArcTo({x0 + width - r, y0 + height}, b);
        rectangle->LineTo({x0 + r, y0 + height});
        rectangle->ArcTo({x0, y0 + height - r}, b);
        rectangle->LineTo({x0, y0 + r});
    } else {
        rectangle->LineTo({x0, y0});
        rectangle->LineTo({x0 + width, y0});
        rectangle->LineTo({x0 + width, y0 + height});
        rectangle->LineTo({x0, y0 + height});
        rectangle->LineTo({x0, y0});
    }
    return rectangle;
}

// Four Bezier quarters join at the middles of the box's sides. A 10 by 6 box at (0, 0) has its
// centre at (5, 3) and joints at (5, 0), (10, 3), (5, 6) and (0, 3).
std::unique_ptr<vcCadContour> dz::forms::CreateEllipseObject(double width, double height, const gePoint2& lowerLeft,
                                                  double tolerance)
{
    if (!shapes::IsPositiveLength(width) || !shapes::IsPositiveLength(height) || !shapes::IsUsablePoint(lowerLeft))
        return nullptr;
    const double cx = lowerLeft.x + width / 2.0;
    const double cy = lowerLeft.y + height / 2.0;
    // The handle share is applied to the full width and height, not to the half axes;
    // IsEllipseContour measures against the same full lengths.
    const geVector2 h(kEllipseHandleShare * width, 0.0);
    const geVector2 v(0.0, kEllipseHandleShare * height);
    const gePoint2 bottom(cx, cy - height / 2.0);
    const gePoint2 right(cx + width / 2.0, cy);
    const gePoint2 top(cx, cy + height / 2.0);
    const gePoint2 left(cx - width / 2.0, cy);
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    // Handles lie along h at the bottom and top and along v at the sides. At each joint the
    // arriving and leaving handles are equal and opposite, which keeps the outline smooth there.
    contour->AddBezier2D(bottom, right, bottom + h, right - v);
    contour->AddBezier2D(right, top, right + v, top + h);
    contour->AddBezier2D(top, left, top - h, left + v);
    contour->AddBezier2D(left, bottom, left - v, bottom - h);
    return std::make_unique<vcCadContour>(std::move(contour));
}

// Checks the structure that CreateEllipseObject produces, without assuming which joint comes first
// or which way the contour runs. The count of 4 is settled first because the arrays below hold
// exactly four entries.
bool dz::forms::IsEllipseContour(const vdContour* contour)
{
    if (!shapes::IsClosedShape(contour) || contour->GetSpanCount() != 4)
        return false;
    gePoint2 s[4];
    gePoint2 out[4];
    gePoint2 before[4];  // the second control point of the span that ends at s[i]
    int i = 0;
    for (const auto& span : contour->Spans()) {
        if (span->Type() != static_cast<int>(vdSpanType::Bezier))
            return false;
        s[i] = span->Start().XY();
        out[i] = span->GetControlPointPosition(0);
        // The second control point belongs to the joint where the span ends, so it is stored one
        // place on; the last span wraps round to joint 0.
        before[(i + 1) % 4] = span->GetControlPointPosition(1);
        ++i;
    }
    const double t = shapes::EffectiveTolerance(*contour);
    const double t2 = t * t;
    using shapes::DistanceSq;
    // Opposite chords must match: in an upright ellipse all four joints are the same distance from
    // their neighbours, pair by pair.
    if (!(std::fabs(DistanceSq(s[1], s[0]) - DistanceSq(s[3], s[2])) <= t2) ||
        !(std::fabs(DistanceSq(s[2], s[1]) - DistanceSq(s[0], s[3])) <= t2))
        return false;
    const auto alignedPair = [t](const gePoint2& a, const gePoint2& b) {
        return std::fabs(a.x - b.x) <= t || std::fabs(a.y - b.y) <= t;
    };
    // Opposite joints must share an x or a y, so an ellipse turned by 30 degrees is refused.
    if (!alignedPair(s[0], s[2]) || !alignedPair(s[1], s[3]))
        return false;
    for (int k = 0; k < 4; ++k) {
        const geVector2 in = before[k] - s[k];
        const geVector2 away = out[k] - s[k];
        // Equal and opposite handles add up to zero, so their sum measures how far the joint is
        // from smooth.
        if (!((in + away).LengthSq() <= t2))
            return false;
        // A handle runs parallel to the axis between the two neighbouring joints. For a 10 by 6
        // ellipse starting at the bottom, joint 0 is measured against 10 and joint 1 against 6.
        const double d = (k % 2 == 0) ? (s[3] - s[1]).Length() : (s[2] - s[0]).Length();
        if (!(d > 0.0) || !(std::fabs(away.Length() - kEllipseHandleShare * d) <= t))
            return false;
    }
    return true;
}

bool dz::forms::IsRectangleContour(const vdContour* contour, double* cornerRadius)
{
    // Cleared before any test, so a caller reads 0 after a refusal and for square corners.
    if (cornerRadius != nullptr)
        *cornerRadius = 0.0;
    if (!shapes::IsClosedShape(contour))
        return false;
    if (contour->GetSpanCount() != 4)
        return dz::forms::IsRoundedRectangleContour(contour, cornerRadius);
    const double t = shapes::EffectiveTolerance(*contour);
    gePoint2 p[4];
    int i = 0;
    for (const auto& span : contour->Spans()) {
        // Equal diagonals and a horizontal first edge alone would take an
        // isosceles trapezoid for a rectangle: every edge must be
        // horizontal or vertical too.
        if (!IsLineFamily(*span) || !IsAxisAligned(*span, t))
            return false;
        p[i++] = span->Start().XY();
    }
    using shapes::DistanceSq;
    // The diagonals are compared as squares, which saves the roots: in a 4 by 3 rectangle both are
    // 25. The second condition asks for a horizontal first edge.
    return std::fabs(DistanceSq(p[2], p[0]) - DistanceSq(p[3], p[1])) <= (2.0 * t) * (2.0 * t) &&
           std::fabs(p[0].y - p[1].y) <= t;
}

bool dz::forms::IsRoundedRectangleContour(const vdContour* contour, double* cornerRadius)
{
    if (cornerRadius != nullptr)
        *cornerRadius = 0.0;
    if (!shapes::IsClosedShape(contour) || contour->GetSpanCount() != 8)
        return false;
    const double t = shapes::EffectiveTolerance(*contour);
    std::vector<const vdArcSpan*> arcs;
    std::vector<const vdSpan*> lines;
    for (const auto& span : contour->Spans()) {
        if (span->IsArcType()) {
            const auto* arc = dynamic_cast<const vdArcSpan*>(span.get());
            if (arc == nullptr)
                return false;
            arcs.push_back(arc);
        } else if (IsLineFamily(*span)) {
            lines.push_back(span.get());
        } else {
            return false;
        }
    }
    if (arcs.size() != 4 || lines.size() != 4)
        return false;
    const double chord = arcs[0]->ChordLength();
    const double bulge = arcs[0]->Bulge();
    for (const vdArcSpan* arc : arcs) {
        // The bulge is compared with its sign, so a shape with some corners rounded outwards and
        // others inwards is refused.
        if (!(std::fabs(arc->ChordLength() - chord) <= t) || !(std::fabs(arc->Bulge() - bulge) <= kCornerBulgeTolerance))
            return false;
    }
    const auto length = [](const vdSpan* line) { return line->ChordLength(); };
    if (!(std::fabs(length(lines[0]) - length(lines[2])) <= t) || !(std::fabs(length(lines[1]) - length(lines[3])) <= t))
        return false;
    for (const vdSpan* line : lines) {
        if (!IsAxisAligned(*line, t))
            return false;
    }
    if (cornerRadius != nullptr) {
        gePoint3 centre;
        // Written only after all tests have passed. The corners agree by then, so the first arc
        // speaks for all four.
        const double radius = arcs[0]->RadiusAndCentre(centre);
        *cornerRadius = bulge < 0.0 ? -radius : radius;
    }
    return true;
}
