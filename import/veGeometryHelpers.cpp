/*
 * Answers side-of-line questions from the sign of SideOfPointOnLine, so a point for which it gives
 * neither 1 nor -1 is on neither side, and fills Bezier control polygons.
 */
#include "import/veGeometryHelpers.h"

#include "geometry/geFunctions.h"

bool dz::import::PointIsRightOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point)
{
    return dz::geometry::SideOfPointOnLine(point, lineStart, lineEnd) == -1;
}

bool dz::import::PointIsLeftOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point)
{
    return dz::geometry::SideOfPointOnLine(point, lineStart, lineEnd) == 1;
}

void dz::import::InitBezierControlPoints(geBezierPolygon& polygon, const gePoint2& p0, const gePoint2& p1,
                             const gePoint2& p2, const gePoint2& p3)
{
    // The four points must not be references into this polygon, since they would be invalidated
    // here before being copied.
    for (gePoint2& p : polygon)
        p.SetInvalid();
    polygon = {p0, p1, p2, p3};
}
