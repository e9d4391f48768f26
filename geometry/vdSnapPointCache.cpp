/*
 * Lists a contour's snap points once and answers nearest-point searches from that list. The first
 * search builds it while valid_ is unset. Slot 0 holds the centre and the other points follow in
 * span order, which the search relies on.
 */
#include "geometry/vdSnapPointCache.h"

#include "geometry/vdContour.h"

namespace {
// Span snap points are asked for at this multiple of the contour tolerance.
constexpr double kSnapToleranceFactor = 10.0;
} // namespace

bool vdSnapPointCache::Build()
{
    const vdContour& c = owner_;
    std::size_t size = 1;
    if (!c.IsSinglePoint()) {
        // Must match the filling loop below, which writes by index: an open contour of 3 spans
        // with one snap point each needs 1 + 3 + 1 + 3 = 8 slots.
        size += c.Spans().size() + (c.IsOpen() ? 1 : 0);
        for (const auto& span : c.Spans())
            size += static_cast<std::size_t>(span->GetSnapPointCount());
    }
    points_.assign(size, vdSnapPoint{});
    points_[0] = {vdSnapKind::contourCentre, c.CentreOfGravity()};
    if (!c.IsSinglePoint()) {
        std::size_t at = 1;
        const double tolerance = kSnapToleranceFactor * c.Tolerance();
        for (const auto& span : c.Spans()) {
            points_[at++] = {vdSnapKind::spanNode, span->Start().XY()};
            for (int i = 0; i < span->GetSnapPointCount(); ++i)
                span->GetSnapPoint(i, tolerance, points_[at++]);
        }
        // A closed contour ends at its first span's start, which is already listed.
        if (c.IsOpen())
            points_[at++] = {vdSnapKind::spanNode, c.EndPoint2D()};
    }
    valid_ = true;
    return true;
}

const vdSnapPoint* vdSnapPointCache::FindNearest(const gePoint2& p, double radius, const vdSnapSearch& search)
{
    if (!valid_ && !Build())
        return nullptr;
    if (points_.empty())
        return nullptr;
    const double limit = radius * radius;
    if (search.objectCentre && !points_[0].position.IsInvalid() && DistBetweenPointsSq(points_[0].position, p) < limit)
        return &points_[0];
    const vdSnapPoint* best = nullptr;
    double bestDist = limit;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const vdSnapPoint& s = points_[i];
        if ((s.kind == vdSnapKind::spanNode && !search.nodes) ||
            (s.kind == vdSnapKind::spanMidpoint && !search.midPoints) ||
            (s.kind == vdSnapKind::arcCentre && !search.arcCentres))
            continue;
        const double d = DistBetweenPointsSq(s.position, p);
        // The strict comparison leaves out a point exactly at the radius, and of equally near
        // points the first listed wins.
        if (d < bestDist) {
            bestDist = d;
            best = &s;
        }
    }
    return best;
}
