#pragma once
// The working state of one boundary fit and its steps, in the order
// FitBoundaryCurve runs them: straight runs of boundary points, the
// polygon through them, vertices moved within their pixel squares,
// smoothing into corners and curves, and joining runs of curves into
// single Beziers within the pixel tolerance. Internal to the tracer;
// exported only so that its tests can check the steps one by one.
//
// Conventions: boundary indices are taken modulo n and curve indices
// modulo m; the cyclic interval [a, b) holds a, a + 1, ... up to but not
// including b, wrapping past the end, and is empty for a == b.

#include "geometry/gePoint2.h"
#include "import/imgBoundary.h"
#include "platform/Export.h"

#include <cstdint>
#include <vector>

namespace imgfit {

// One segment of the smoothed or optimised curve. It runs from the
// previous segment's c2 to its own c2: a curve is the Bezier with control
// points c0 and c1, a corner the two lines to c1 (the vertex) and on to c2.
struct DZ_EXPORT imgCurveSegment {
    enum Tag : int { corner = 1, curve = 2 };
    int tag = corner;
    gePoint2 c0{0, 0}, c1{0, 0}, c2{0, 0};
    gePoint2 vertex{0, 0};
    double alpha = 0, alpha0 = 0, beta = 0;
};

// The five prefix sums of the points relative to the first point. 64-bit:
// long boundaries of large pictures overflow 32 bits.
struct DZ_EXPORT imgPathSum {
    std::int64_t x = 0, y = 0, xx = 0, xy = 0, yy = 0;
};

struct DZ_EXPORT imgFitPath {
    int n = 0;
    std::vector<imgBoundaryPoint> points;
    bool outer = true;
    // The end of the straight run from each point.
    std::vector<int> runEnd;
    // n + 1 entries; entry i + 1 adds point i.
    std::vector<imgPathSum> sums;
    // The polygon: m increasing point indices, the first 0.
    std::vector<int> polygon;
    // The smoothed curve (m segments) with its convexities and running
    // areas (m + 1 entries).
    std::vector<imgCurveSegment> curve;
    std::vector<int> convexity;
    std::vector<double> area;
    // The optimised curve.
    std::vector<imgCurveSegment> optimised;

    int m() const { return static_cast<int>(polygon.size()); }
};

// A join of curve segments i + 1 to j into one Bezier.
struct DZ_EXPORT imgCurveJoin {
    gePoint2 c0{0, 0}, c1{0, 0};
    double alpha = 0, s = 0, t = 0, penalty = 0;
};

// Whether b lies in the cyclic interval [a, c).
inline bool InCyclicInterval(int a, int b, int c)
{
    return a <= c ? (a <= b && b < c) : (a <= b || b < c);
}

DZ_EXPORT void CalcStraightRuns(imgFitPath& path);
DZ_EXPORT void CalcPathSums(imgFitPath& path);
DZ_EXPORT double PolygonEdgePenalty(const imgFitPath& path, int i, int j);
DZ_EXPORT void BestPolygon(imgFitPath& path);
DZ_EXPORT void AdjustVertices(imgFitPath& path);
DZ_EXPORT void SmoothCurve(imgFitPath& path, double cornerLimit);
DZ_EXPORT void OptimiseCurve(imgFitPath& path, double pixelTolerance);
// False when the segments cannot be joined.
DZ_EXPORT bool CurveJoinPenalty(const imgFitPath& path, int i, int j, double pixelTolerance, imgCurveJoin& join);

DZ_EXPORT gePoint2 BezierPointAt(double t, const gePoint2& p0, const gePoint2& p1, const gePoint2& p2,
                                 const gePoint2& p3);
// Where the Bezier runs parallel to q0-q1, in [0, 1]; -1 when nowhere.
DZ_EXPORT double BezierTangentParameter(const gePoint2& p0, const gePoint2& p1, const gePoint2& p2, const gePoint2& p3,
                                        const gePoint2& q0, const gePoint2& q1);

} // namespace imgfit
