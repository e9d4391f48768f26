/*
 * Turns tab ratios into z heights on a span's ends, and finds the heights a span carries by asking
 * for its class, not its type word.
 */
#include "geometry/vdTabHeights.h"

#include "geometry/vdTabArcSpan.h"
#include "geometry/vdTabLineSpan.h"

#include <algorithm>

void vdTabHeights::SetRatios(double start, double end)
{
    startRatio = std::clamp(start, 0.0, 1.0);
    endRatio = std::clamp(end, 0.0, 1.0);
}

void vdTabHeights::Apply(vdSpan& span, bool absolute) const
{
    gePoint3 s = span.Start(), e = span.End();
    // With thickness 2, ratio 0.5 and z -10, the end moves to -9, or to 1 when absolute. Repeated
    // relative calls add up.
    s.z = startRatio * thickness + (absolute ? 0.0 : s.z);
    e.z = endRatio * thickness + (absolute ? 0.0 : e.z);
    span.SetStartPoint3D(s);
    span.SetEndPoint3D(e);
}

vdTabHeights* dz::geometry::TabHeightsOf(vdSpan& span)
{
    if (auto* line = dynamic_cast<vdTabLineSpan*>(&span))
        return &line->Heights();
    if (auto* arc = dynamic_cast<vdTabArcSpan*>(&span))
        return &arc->Heights();
    return nullptr;
}

const vdTabHeights* dz::geometry::TabHeightsOf(const vdSpan& span)
{
    return dz::geometry::TabHeightsOf(const_cast<vdSpan&>(span));
}
