#pragma once
// How high a holding tab stands over one span: the tab's thickness and the
// share of it at each end of the span (the ratios a shaped tab gives its
// spans). Tab lines and tab arcs each carry one.
//
// CONTRACT
// - SetRatios clamps both ratios to [0, 1]; loaded ratios are taken as
//   stored.

#include "platform/Export.h"

class vdSpan;

struct DZ_EXPORT vdTabHeights {
    double thickness = 0.0;
    double startRatio = 1.0;
    double endRatio = 1.0;

    void SetRatios(double start, double end);
    // The ratio at the share t of the span.
    double RatioAt(double t) const { return startRatio + t * (endRatio - startRatio); }
    // The z of each end of the span becomes ratio x thickness, added to the
    // old z unless absolute.
    void Apply(vdSpan& span, bool absolute) const;
};

namespace dz::geometry {

// The heights of a span over a holding tab (a tab line or a tab arc);
// null for any other span.
DZ_EXPORT vdTabHeights* TabHeightsOf(vdSpan& span);
DZ_EXPORT const vdTabHeights* TabHeightsOf(const vdSpan& span);

} // namespace dz::geometry

inline bool IsTabSpan(const vdSpan& span)
{
    return dz::geometry::TabHeightsOf(span) != nullptr;
}
