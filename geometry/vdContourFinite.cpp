#include "geometry/vdContourFinite.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"

#include <cmath>

namespace {

bool IsFinite(const gePoint2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(const gePoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// An arc whose bulge is finite may still put its centre at infinity (a
// bulge so small that the radius overflows); what follows draws and
// offsets it about that centre.
bool HasFiniteArcPoints(const vdArcSpan& arc)
{
    if (!std::isfinite(arc.Bulge()))
        return false;
    gePoint3 centre;
    const double radius = arc.RadiusAndCentre(centre);
    return std::isfinite(radius) && IsFinite(centre);
}

bool HasOnlyFinitePoints(const vdSpan& span)
{
    if (!IsFinite(span.Start()) || !IsFinite(span.End()))
        return false;
    if (const auto* arc = dynamic_cast<const vdArcSpan*>(&span))
        return HasFiniteArcPoints(*arc);
    if (const auto* bezier = dynamic_cast<const vdBezierSpan*>(&span))
        return IsFinite(bezier->Control1()) && IsFinite(bezier->Control2());
    return true;
}

} // namespace

bool dz::geometry::HasOnlyFinitePoints(const vdContour& contour)
{
    for (const auto& span : contour.Spans())
        if (!::HasOnlyFinitePoints(*span))
            return false;
    return true;
}
