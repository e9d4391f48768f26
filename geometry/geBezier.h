#pragma once
// Cubic Bezier curve routines: de Casteljau evaluation and split, halving,
// the flatness measure and the nearest point on the curve.
//
// CONTRACT
// - A control polygon is P0 (start), P1, P2, P3 (end). Routines keep no
//   state and allocate nothing; the general evaluation works in a fixed
//   table on the stack and takes degree + 1 points, degree 0 to 5.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <array>
#include <vector>

using geBezierPolygon = std::array<gePoint2, 4>;

inline constexpr int kMaxBezierDegree = 5;

inline bool IsFiniteValue(double x) { return std::isfinite(x); }

namespace dz::geometry {

// De Casteljau's construction at t (not clamped) over degree + 1 points.
// left receives the first point of each level (from the given polygon down
// to the curve point), right the last point of each level (from the curve
// point up to the polygon's last point); either may be null. A degree
// outside 0..5 gives the invalid point.
DZ_EXPORT gePoint2 BezierDeCasteljau(const gePoint2* polygon, int degree, double t, gePoint2* left, gePoint2* right);

// The curve point at t clamped to [0, 1].
DZ_EXPORT gePoint2 EvaluateCubicBezier(const geBezierPolygon& polygon, double t);
// Splits at t into two cubic polygons; always true.
DZ_EXPORT bool SplitCubicBezier(const geBezierPolygon& polygon, double t, geBezierPolygon& left,
                                geBezierPolygon& right);
// The split at 0.5 by midpoints.
DZ_EXPORT void SplitCubicBezierHalf(const geBezierPolygon& polygon, geBezierPolygon& left, geBezierPolygon& right);

// The larger squared distance of P1 and P2 from the line through P0 towards
// P3, or 0 when that is below limit. NaN when P0 and P3 coincide.
DZ_EXPORT double BezierFlatness(const geBezierPolygon& polygon, double limit);

} // namespace dz::geometry

// Appends points of the curve (each piece's end, P3 last) whose chords
// keep within the tolerance of the curve both ways, also where the curve
// turns back on itself: a piece counts as flat only when both inner
// control points lie within the tolerance of its chord as a segment, so a
// cusp that pokes out beyond a chord's end is halved further (the test on
// the chord's line alone, BezierFlatness, passes such a piece). Pieces are
// halved at most kMaxWithinDepth times.
inline constexpr int kMaxWithinDepth = 16;
namespace dz::geometry {

DZ_EXPORT void FlattenCubicBezierWithin(const geBezierPolygon& polygon, double tolerance,
                                        std::vector<gePoint2>& points);

// The point of the curve nearest to point (roots of the degree-5 polynomial
// (B(t) - P)·B'(t), compared with both ends); t receives its parameter.
DZ_EXPORT gePoint2 BezierClosestPoint(const gePoint2& point, const geBezierPolygon& polygon, double& t);

} // namespace dz::geometry
