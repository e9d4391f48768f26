#pragma once
// The shapes that the drawing forms and the drawing tools make from typed or
// dragged values, and the tests that recognise such a shape again so that a
// form can edit it: circles, rectangles with square or rounded corners,
// ellipses, regular polygons and stars.
//
// CONTRACT
// - Builders hand back a new object the caller owns, or null when the
//   values cannot make the shape: a size of 0 or less, a coordinate that is
//   unset (DBL_MAX) or not a finite number, a count outside
//   [kMinShapeCount, kMaxShapeCount].
// - Every contour carries the tolerance it is given (the document's
//   default tolerance: DefaultShapeTolerance).
// - Recognisers accept any contour, null included; a shape is recognised
//   wherever it lies (a moved shape is still the same shape).

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>
#include <optional>

class vcCadContour;
class vcCadPolyline;
class vdContour;

// Polygons need three sides and stars three points. The upper bound keeps a
// typed count from making a contour too large to hold: a count of
// 2,000,000,000 would ask for gigabytes of spans.
inline constexpr int kMinShapeCount = 3;
inline constexpr int kMaxShapeCount = 1000;

// tan(22.5 degrees): the bulge of a quarter circle.
inline constexpr double kQuarterArcBulge = 0.41421356237309515;
// The control offset of a Bezier quarter ellipse, as a share of the full
// width or height (4/3 (sqrt 2 - 1) of the half axis).
inline constexpr double kEllipseHandleShare = 0.2761423749154;

namespace dz::forms {

// 0.001 in a millimetre document, 0.00004 in an inch document.
DZ_EXPORT double DefaultShapeTolerance();
// How far a typed value may lie from a selected shape's own value and still
// count as unchanged: 0.001 in millimetres, 0.0001 in inches.
DZ_EXPORT double ShapeChangeTolerance();

// ---- Circles -------------------------------------------------------------------
// Four quarter arcs counter-clockwise from the top point.
DZ_EXPORT std::unique_ptr<vcCadContour> CreateCircleObject(double diameter, const gePoint2& centre, double tolerance);
// Four quarter arcs (bulge within 0.001 of a quarter's) with equal
// diagonals and equal neighbouring chords.
DZ_EXPORT bool IsCircleContour(const vdContour* contour);

// ---- Rectangles and ellipses -----------------------------------------------------
// A polyline counter-clockwise from the lower-left corner; a corner radius
// (positive rounds outwards, negative inwards) of at most half of either
// side rounds the corners, a larger one gives square corners.
DZ_EXPORT std::unique_ptr<vcCadPolyline> CreateRectangleObject(double width, double height, const gePoint2& lowerLeft,
                                                               double cornerRadius, double tolerance);
// Four Bezier quarters counter-clockwise from the bottom point.
DZ_EXPORT std::unique_ptr<vcCadContour> CreateEllipseObject(double width, double height, const gePoint2& lowerLeft,
                                                            double tolerance);
DZ_EXPORT bool IsEllipseContour(const vdContour* contour);
// Four lines, each horizontal or vertical, with equal diagonals and a
// horizontal first edge; eight spans go to IsRoundedRectangleContour. The
// corner radius (0 for square corners) goes to *cornerRadius when given.
DZ_EXPORT bool IsRectangleContour(const vdContour* contour, double* cornerRadius);
DZ_EXPORT bool IsRoundedRectangleContour(const vdContour* contour, double* cornerRadius);

} // namespace dz::forms

// ---- Regular polygons and stars ----------------------------------------------------
struct DZ_EXPORT PolygonShape {
    gePoint2 centre;
    double radius = 0.0;  // centre to each vertex
    int sides = 0;
};

struct DZ_EXPORT StarShape {
    gePoint2 centre;
    double outerRadius = 0.0;
    double innerRadius = 0.0;
    int points = 0;
};

namespace dz::forms {

// Counter-clockwise from the right end of the horizontal bottom edge.
DZ_EXPORT std::unique_ptr<vcCadContour> CreatePolygonObject(const gePoint2& centre, double radius, int sides,
                                                            double tolerance);
DZ_EXPORT std::optional<PolygonShape> IsPolygonContour(const vdContour* contour);
// Counter-clockwise from the inner point left of the top point; the inner
// radius must be above 0 and below the outer one.
DZ_EXPORT std::unique_ptr<vcCadContour> CreateStarObject(const gePoint2& centre, double outerRadius,
                                                         double innerRadius, int points, double tolerance);
DZ_EXPORT std::optional<StarShape> IsStarContour(const vdContour* contour);

} // namespace dz::forms
