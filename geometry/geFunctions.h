#pragma once
// Free functions over 2D points and directions: side of a line, projection
// parameters and the corner angle of a path.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"

// Below this magnitude the cross product counts as zero: the point is on the
// line. An absolute value, so it only absorbs rounding near the line.
inline constexpr double kSideOfLineEpsilon = 1e-14;

namespace dz::geometry {

// 1 when p lies left of a->b, -1 when right, 0 when the cross product
// (b - a) x (p - a) is below kSideOfLineEpsilon in magnitude.
DZ_EXPORT int SideOfPointOnLine(const gePoint2& p, const gePoint2& a, const gePoint2& b);

// The parameter of p's projection onto a->b, clamped to [0, 1].
DZ_EXPORT double ClosestParameterOnLine(const gePoint2& p, const gePoint2& a, const gePoint2& b);

// The vector from p to its projection onto a->b: onto the infinite line when
// infinite is set (t = 0 for a zero-length line), else onto the segment.
DZ_EXPORT geVector2 PointOntoLineVector(const gePoint2& p, const gePoint2& a, const gePoint2& b, bool infinite);

// The corner angle in [0, 2*pi) of a path that arrives along a and leaves
// along b: the counter-clockwise angle from -a to b. Straight on gives pi, a
// full reversal 0; two zero vectors give 0.
DZ_EXPORT double AngleCCWBetween(const geVector2& a, const geVector2& b);

// The point half-way between a and b.
DZ_EXPORT gePoint2 MidPoint(const gePoint2& a, const gePoint2& b);
DZ_EXPORT gePoint3 MidPoint(const gePoint3& a, const gePoint3& b);

// The bulge of the arc from start to end whose middle is midPoint:
// 2·(m.x·c.y - m.y·c.x)/|c|² with c = end - start, m = midPoint - start.
// Positive (counter-clockwise) when the point lies right of the chord; 0 for
// a zero chord; not clamped.
DZ_EXPORT double BulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& midPoint);

} // namespace dz::geometry
