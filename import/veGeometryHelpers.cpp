#include "import/veGeometryHelpers.h"

#include "geometry/geFunctions.h"

bool PointIsRightOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point)
{
    return SideOfPointOnLine(point, lineStart, lineEnd) == -1;
}

bool PointIsLeftOfLine(const gePoint2& lineStart, const gePoint2& lineEnd, const gePoint2& point)
{
    return SideOfPointOnLine(point, lineStart, lineEnd) == 1;
}

double BulgeFromMidPoint(const gePoint2& start, const gePoint2& end, const gePoint2& midPoint)
{
    const geVector2 c = end - start;
    const geVector2 m = midPoint - start;
    const double cc = c.x * c.x + c.y * c.y;
    if (cc == 0.0)
        return 0.0;
    return 2.0 * (m.x * c.y - m.y * c.x) / cc;
}

gePoint2 MidPoint(const gePoint2& a, const gePoint2& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

gePoint3 MidPoint(const gePoint3& a, const gePoint3& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
}

void InitBezierControlPoints(geBezierPolygon& polygon, const gePoint2& p0, const gePoint2& p1,
                             const gePoint2& p2, const gePoint2& p3)
{
    for (gePoint2& p : polygon)
        p.SetInvalid();
    polygon = {p0, p1, p2, p3};
}
