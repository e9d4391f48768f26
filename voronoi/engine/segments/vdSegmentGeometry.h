#pragma once
// Distances between diagram nodes and a segment site, as the segment
// insertion measures them. All in engine coordinates.

#include "voronoi/engine/vdEngine.h"

#include <cmath>

namespace vd::engine {

// Signed distance of (x, y) from the segment's supporting line, positive on
// its left.
inline double SegmentLineDistance(const SegmentSite& s, double x, double y) { return s.a * x + s.b * y + s.c; }

// Position of (x, y) along the segment: 0 at its start, its length at its end.
inline double SegmentProjection(const SegmentSite& s, double x, double y)
{
    const PointSite& start = Engine().points[s.start];
    return s.b * (x - start.x) - s.a * (y - start.y);
}

// Distance of (x, y) from the segment: the distance from its line where the
// projection lies within the span widened by `tolerance`, else the far
// distance, so that nodes beside the segment's ends never count as near.
inline double SegmentDistance(int segment, double x, double y, double tolerance)
{
    const SegmentSite& s = Engine().segments[segment];
    const double along = SegmentProjection(s, x, y);
    if (along >= -tolerance && along <= s.length + tolerance)
        return std::fabs(SegmentLineDistance(s, x, y));
    return Engine().farDistance;
}

// How far a node's empty circle is from reaching the segment: negative when
// the segment enters the circle.
inline double NodeClearanceGap(int segment, int node, double tolerance)
{
    const VDNode& n = Engine().nodes[node];
    return SegmentDistance(segment, n.x, n.y, tolerance) - n.clearance;
}

// NodeClearanceGap for many nodes against one segment, as the walks of an
// insertion ask it: the segment, its start point and the far distance are
// read once instead of at every node. The same operations in the same
// order, so the same results.
class SegmentGapTest {
public:
    explicit SegmentGapTest(int segment)
        : s_(Engine().segments[segment]), startX_(Engine().points[s_.start].x),
          startY_(Engine().points[s_.start].y), far_(Engine().farDistance)
    {
    }
    double Gap(const VDNode& n, double tolerance) const
    {
        const double along = s_.b * (n.x - startX_) - s_.a * (n.y - startY_);
        const double distance =
            along >= -tolerance && along <= s_.length + tolerance ? std::fabs(SegmentLineDistance(s_, n.x, n.y)) : far_;
        return distance - n.clearance;
    }

private:
    SegmentSite s_;
    double startX_;
    double startY_;
    double far_;
};

// Sign with a zero band of +-band.
inline int BandSign(double v, double band) { return v > band ? 1 : (v < -band ? -1 : 0); }

} // namespace vd::engine
