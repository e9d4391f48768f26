#pragma once
// The small point and bulge functions kept beside the engine contour record,
// which its conversions, the drawing tools and the script binding share.
// MidPoint and BulgeFromMidPoint are geometry's own (geometry/geFunctions.h,
// which the span classes use) and come with this header.

#include "geometry/geBezier.h"
#include "geometry/geFunctions.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"

namespace dz::import {

// True when point lies right of lineStart -> lineEnd (SideOfPointOnLine -1).
DZ_EXPORT bool PointIsRightOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point);
// True when point lies left of lineStart -> lineEnd (SideOfPointOnLine 1).
DZ_EXPORT bool PointIsLeftOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point);

// Fills a control polygon with P0 to P3, every coordinate set to DBL_MAX
// first.
DZ_EXPORT void InitBezierControlPoints(geBezierPolygon& polygon, const gePoint2& p0, const gePoint2& p1,
                                       const gePoint2& p2, const gePoint2& p3);

} // namespace dz::import
