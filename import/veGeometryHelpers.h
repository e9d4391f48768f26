#pragma once
// The small point and bulge functions kept beside the engine contour record,
// which the span classes, the record's conversions, the drawing tools and the
// script binding share.

#include "geometry/geBezier.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"

// True when point lies right of lineStart -> lineEnd (SideOfPointOnLine -1).
DZ_EXPORT bool PointIsRightOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point);
// True when point lies left of lineStart -> lineEnd (SideOfPointOnLine 1).
DZ_EXPORT bool PointIsLeftOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point);

// The bulge of the arc from start to end whose middle is midPoint:
// 2·(m.x·c.y - m.y·c.x)/|c|² with c = end - start, m = midPoint - start.
// Positive (counter-clockwise) when the point lies right of the chord; 0 for
// a zero chord; not clamped.
DZ_EXPORT double BulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& midPoint);

DZ_EXPORT gePoint2 MidPoint(const gePoint2& a, const gePoint2& b);
DZ_EXPORT gePoint3 MidPoint(const gePoint3& a, const gePoint3& b);

// Fills a control polygon with P0 to P3, every coordinate set to DBL_MAX
// first.
DZ_EXPORT void InitBezierControlPoints(geBezierPolygon& polygon, const gePoint2& p0, const gePoint2& p1,
                             const gePoint2& p2, const gePoint2& p3);
