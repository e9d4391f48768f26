#include "geometry/vdContourFinite.h"

#include "geometry/vdContour.h"

#include <cmath>

namespace {

bool IsFinite(const gePoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsFinite(const gePoint2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool dz::geometry::HasOnlyFinitePoints(const vdContour& contour)
{
    for (const auto& span : contour.Spans()) {
        if (!IsFinite(span->Start()) || !IsFinite(span->End()))
            return false;
        for (int i = 0; i < span->NumberOfControlPoints(); ++i)
            if (!IsFinite(span->GetControlPointPosition(i)))
                return false;
    }
    return true;
}
