#pragma once
// Planar questions of lines and circles: swept angle about a centre, line
// crossings, line-circle (line-sphere) and circle-circle meetings, the circle
// through three points and where an arc span meets a circle.
//
// CONTRACT
// - No state, no error reports: a missing answer is a count of 0, false or
//   an invalid point. Inputs are not tested for invalid coordinates.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

class vdArcSpan;

namespace dz::geometry {

// Counter-clockwise angle about (xc, yc) from point 1 to point 2, in
// [0, 2*pi); 0 when either direction is a zero vector.
DZ_EXPORT double AngleBetweenVectors(double x1, double y1, double xc, double yc, double x2, double y2);

// Where the infinite lines p1-p2 and q1-q2 cross; invalid when a line has
// coinciding points (within 1e-8) or the lines are parallel.
DZ_EXPORT gePoint2 IntersectLines2D(const gePoint2& p1, const gePoint2& p2, const gePoint2& q1, const gePoint2& q2);

// Points of the infinite line p1-p2 on the sphere: 0, 1 (touching) or 2.
// Outputs start invalid. A line of coinciding points meets nothing.
DZ_EXPORT int IntersectLineSphere(const gePoint3& p1, const gePoint3& p2, const gePoint3& centre, double radius,
                                  gePoint3& out1, gePoint3& out2);

// True with the two meeting points (the first left of centre 1 -> centre 2;
// both the same for touching circles); false, outputs untouched, when the
// circles do not meet or are the same circle.
DZ_EXPORT bool IntersectCircles(double cx1, double cy1, double r1, double cx2, double cy2, double r2,
                                double& x1, double& y1, double& x2, double& y2);

// The radius of the circle through three points, its centre into centre;
// 0 (centre untouched) when the points are nearly collinear.
DZ_EXPORT double CircleThrough3Points(const gePoint2& p1, const gePoint2& p2, const gePoint2& p3, gePoint2& centre);

// Points of the circle that lie in the arc's sweep: 0, 1 or 2, filling out1
// then out2 (both start invalid); arcCentre receives the arc's centre.
DZ_EXPORT int IntersectArcCircle(const vdArcSpan& arc, const gePoint3& centre, double radius, gePoint3& out1,
                                 gePoint3& out2, gePoint3& arcCentre);

} // namespace dz::geometry
