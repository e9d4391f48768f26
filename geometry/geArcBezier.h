#pragma once
// A circular arc as cubic Bezier pieces that keep within a radial
// tolerance of the circle. Each piece spans an equal share of the arc and
// has the usual control distance 4/3 tan(a/4) of its angle a, which puts
// its middle on the circle; its largest radial error grows with the sixth
// power of its angle (a quarter turn strays 2.7e-4 of the radius, an eighth
// 4e-6), so pieces are added until the error of one is within the
// tolerance.
//
// CONTRACT
// - The arc runs from start to end with the bulge (the tangent of a
//   quarter of its signed sweep, counter-clockwise positive).
// - The first piece starts exactly at start and the last ends exactly at
//   end; neighbouring pieces share their ends.
// - A bulge of 0, or an arc whose ends coincide, gives one straight piece
//   (control points at a third and two thirds of the chord).
// - At most kMaxArcBezierPieces pieces.

#include "geometry/geBezier.h"
#include "platform/Export.h"

#include <vector>

inline constexpr int kMaxArcBezierPieces = 4096;

namespace dz::geometry {

// The largest radial error, as a share of the radius, of the Bezier piece
// standing for an arc of that angle (radians, at most a half turn).
DZ_EXPORT double ArcBezierRelativeError(double angle);

DZ_EXPORT std::vector<geBezierPolygon> ArcAsBezierPieces(const gePoint2& start, const gePoint2& end, double bulge,
                                                        double radialTolerance);

} // namespace dz::geometry
