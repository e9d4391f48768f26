/*
 * Adds straight-line paths and arrowheads to a DxfDrawn, the arrowheads either as a block
 * placement for the builder to expand or as a closed triangle.
 */
#include "import/CadDxfDrawn.h"

#include <cmath>

using namespace dz::geometry;

namespace cad_detail {

void DxfDrawn::AddPolyline(const std::vector<gePoint2>& points, double tolerance, bool closed)
{
    if (points.size() < 2)
        return;
    auto path = std::make_unique<vdContour>(-1, tolerance);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (!points[i].IsCoincident(points[i + 1], 0.0))
            path->AddLine2D(points[i], points[i + 1], 1);
    if (closed && !path->IsEmpty() && !points.back().IsCoincident(points.front(), 0.0))
        path->AddLine2D(points.back(), points.front(), 1);
    // Points that all coincide leave no span, and so no path.
    if (!path->IsEmpty())
        paths.push_back(std::move(path));
}

gePoint2 AddArrowhead(DxfDrawn& drawn, const std::string& block, const gePoint2& tip, const geVector2& direction,
                      double size, double tolerance)
{
    const double length = direction.Length();
    // Written as negations so that NaN is refused too; the line then keeps its full length.
    if (!(size > 0.0) || !(length > 0.0))
        return tip;
    const geVector2 d = direction * (1.0 / length);
    if (!block.empty()) {
        const double degrees = std::atan2(d.y, d.x) * 180.0 / 3.14159265358979323846;
        // Applied from the right: scaled, turned, then moved to the tip.
        drawn.blocks.push_back({block, TranslationMatrix2D(tip - gePoint2(0.0, 0.0)) *
                                           RotationMatrix2D(gePoint2(0.0, 0.0), degrees) *
                                           ScalingMatrix2D(geVector2{size, size})});
        return tip;
    }
    const gePoint2 base = tip - d * size;
    // Half the width: size 6 puts the base 6 behind the tip with corners 1 to either side.
    const geVector2 side = geVector2{-d.y, d.x} * (size / 6.0);
    drawn.AddPolyline({tip, base + side, base - side}, tolerance, true);
    return base;
}

} // namespace cad_detail
