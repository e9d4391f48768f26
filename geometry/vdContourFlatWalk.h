#pragma once
// The flattened points of a contour, handed to a plain function object:
// the walk vdContour::ForEachPoint makes with keepArcs off, the same points
// in the same order with the same positions, without a std::function call
// per point. Measuring walks (area, box, flat polygons) visit hundreds of
// points per contour, and the call through the callback cost more than the
// measure itself.
//
// CONTRACT
// - visit(point, position) answers false to stop the walk; the answer is
//   then false, as it is for a span kind without points and, for a whole
//   contour, a tolerance that is not above 0, an empty contour or a single
//   point, or an exception from a span's own walk or from visit.
// - Lines and arcs are walked here (span kinds belong to their classes);
//   every other kind walks through its own ForEachPoint.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace dz::geometry {

// Points merged in any order give this box: each value finite and none 0
// (of 0 and -0 the minimum keeps whichever came first) nor DBL_MAX, which
// marks the empty box. Walks that merge the flattened points in another
// order than ForEachFlatPoint's keep their box only then.
inline bool IsOrderFree(const geBox2& box)
{
    for (const double v : {box.minX, box.minY, box.maxX, box.maxY})
        if (!std::isfinite(v) || v == 0.0 || v == DBL_MAX)
            return false;
    return true;
}

// One span's points, as its ForEachPoint hands them out with keepArcs off.
// Exceptions from a span's own walk pass through.
template <class Visit>
bool ForEachFlatPoint(const vdSpan& span, double tolerance, Visit&& visit)
{
    const int kind = span.Type();
    if (IsLineKind(kind))
        return visit(span.Start(), kFirstPoint) && visit(span.End(), kLastPoint);
    if (IsArcKind(kind) && tolerance > 0.0) {
        const auto& arc = static_cast<const vdArcSpan&>(span);
        const vdArcSpan::Flattening f = arc.FlattenAt(tolerance);
        if (!visit(span.Start(), kFirstPoint))
            return false;
        // The inner points are made a batch at a time and visited after:
        // with no call between them, the visits keep their sums in
        // registers.
        constexpr int kBatch = 32;
        gePoint3 batch[kBatch];
        for (int i = 1; i < f.chords;) {
            const int n = std::min(kBatch, f.chords - i);
            arc.InnerFlatPoints(f, i, n, batch);
            for (int k = 0; k < n; ++k)
                if (!visit(batch[k], kInnerPoint))
                    return false;
            i += n;
        }
        return visit(span.End(), kLastPoint);
    }
    return span.ForEachPoint([&visit](const gePoint3& p, int position, const vdSpan&, int) { return visit(p, position); },
                             false, tolerance);
}

template <class Visit>
bool ForEachFlatPoint(const vdContour& contour, double tolerance, Visit&& visit)
{
    if (!(tolerance > 0.0) || contour.IsEmpty() || contour.IsSinglePoint())
        return false;
    try {
        for (const auto& span : contour.Spans())
            if (!ForEachFlatPoint(*span, tolerance, visit))
                return false;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace dz::geometry
