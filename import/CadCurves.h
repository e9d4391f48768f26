#pragma once
// Curves of drawing files as paths of our own spans. A B-spline of degree
// 1 to 3 without weights is a chain of polynomial pieces, each written
// exactly as a line, an elevated quadratic or a cubic Bezier span; rational
// and higher-degree splines, ellipses and arcs under a transform that is no
// similarity become cubic Bezier spans within a tolerance.
//
// CONTRACT
// - Inputs come from a checked file: coordinates and knots are finite.
//   A spline whose knots, control points and degree do not agree gives no
//   path (the caller counts it as left out).
// - Paths are made at z 0, with the tolerance given as their own.
// - Approximations keep every point of the curve within the tolerance of
//   the path: the number of pieces is raised until the measured deviation
//   of each piece is below it.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>
#include <optional>
#include <vector>

class geMatrix3;
class vdContour;

struct DZ_EXPORT CadSplineData {
    int degree = 3;
    // Flag bit 1 of the file: the spline is closed.
    bool closed = false;
    std::vector<double> knots;
    std::vector<gePoint2> controlPoints;
    // Empty, or one per control point.
    std::vector<double> weights;
    // Used only when there are no control points: the curve through them
    // (CadFitSpline), with the file's end tangents when it gives both.
    std::vector<gePoint2> fitPoints;
    std::optional<geVector2> startTangent;
    std::optional<geVector2> endTangent;
};

namespace dz::import {

// The spline as one path; null when its data do not make a curve.
DZ_EXPORT std::unique_ptr<vdContour> SplineToContour(const CadSplineData& spline, double tolerance);

// Appends the elliptic arc centre + u cos t + v sin t for t from t0 to t1
// (t1 below t0 runs backwards) as Bezier spans within the tolerance. u and
// v need not be at right angles: this is the affine image of a circular arc.
DZ_EXPORT bool AppendEllipticArc(vdContour& contour, const gePoint2& centre, const geVector2& u, const geVector2& v,
                                 double t0, double t1, double tolerance);

// An ellipse of the file: centre, the major axis's end relative to the
// centre, the minor-to-major ratio, start and end parameters (radians), and
// the side the normal points to (+1 or -1: the minor axis is the major
// turned a quarter counter-clockwise, or clockwise).
DZ_EXPORT std::unique_ptr<vdContour> EllipseToContour(const gePoint2& centre, const geVector2& major, double ratio,
                                                      double startParameter, double endParameter, double normalSign,
                                                      double tolerance);

// Applies the transform. Under a similarity arcs stay arcs (a mirror
// negates their bulges); under any other transform each arc first becomes
// Bezier spans within the tolerance, whose control points transform
// exactly.
DZ_EXPORT bool TransformPath(vdContour& contour, const geMatrix3& m, double tolerance);

// True when the transform keeps circles circles.
DZ_EXPORT bool IsSimilarity(const geMatrix3& m);

} // namespace dz::import
