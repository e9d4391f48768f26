#pragma once
// Helpers shared by the node computations: distances to a segment's line,
// its span, the quadratic of a node on a bisector, and the choice between
// two candidate nodes of an edge. Engine coordinates throughout, which is
// why the tolerances are absolute.

#include "voronoi/engine/nodes/vdNodeSolution.h"
#include "voronoi/engine/segments/vdSegmentGeometry.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdRecords.h"
#include "voronoi/engine/vdTolerances.h"

#include <cmath>

namespace vd::engine {

namespace vdNode {

struct Vec {
    double x = 0.0;
    double y = 0.0;
};
inline Vec operator+(Vec p, Vec q) { return {p.x + q.x, p.y + q.y}; }
inline Vec operator-(Vec p, Vec q) { return {p.x - q.x, p.y - q.y}; }
inline Vec operator*(double s, Vec v) { return {s * v.x, s * v.y}; }
inline double Dot(Vec p, Vec q) { return p.x * q.x + p.y * q.y; }
inline double Cross(Vec p, Vec q) { return p.x * q.y - p.y * q.x; }
inline double LengthSq(Vec v) { return Dot(v, v); }


// PointAt and Found are inline: every candidate node of the solvers passes
// through them.
inline Vec PointAt(int point)
{
    const PointSite& p = Engine().points[point];
    return {p.x, p.y};
}
// A found node at x; the clearance may come signed and is kept without it.
inline NodeSolution Found(Vec x, double clearance, int pointSite = -1)
{
    NodeSolution node;
    node.found = true;
    node.x = x.x;
    node.y = x.y;
    node.clearance = std::fabs(clearance);
    node.pointSite = pointSite;
    return node;
}
inline bool IsEndOf(const SegmentSite& segment, int point)
{
    return segment.start == point || segment.end == point;
}
inline bool ShareEndPoint(const SegmentSite& s, const SegmentSite& t)
{
    return IsEndOf(t, s.start) || IsEndOf(t, s.end);
}

// Signed distance from the segment's line, positive on its left.
inline double Dist(const SegmentSite& s, Vec x)
{
    return SegmentLineDistance(s, x.x, x.y);
}
// Position along the segment: 0 at its start, its length at its end.
inline double Along(const SegmentSite& s, Vec x)
{
    return SegmentProjection(s, x.x, x.y);
}
inline bool InSpan(const SegmentSite& s, Vec x, double tolerance)
{
    const double along = Along(s, x);
    return along >= -tolerance && along <= s.length + tolerance;
}

// The roots of A·σ² + B·σ + C = 0, with the coefficients scaled up by 128
// while all are small, solved without cancellation. count 0: no root.
struct QuadraticRoots {
    int count = 0;
    double first = 0.0;
    double second = 0.0;
};
QuadraticRoots SolveNodeQuadratic(double a, double b, double c);

// Which of two candidates passes a test, tried with a tolerance growing
// through kCandidateTolerances until one of them does.
enum class Verdict { First, Second, Both, Neither };
Verdict SpanVerdict(const SegmentSite& s, Vec first, Vec second);
Verdict EdgeVerdict(int edge, Vec first, Vec second);

// The verdict of two span tests that must agree: theirs when they do;
// Neither when one admits neither candidate; else Both (no decision).
Verdict AgreeingVerdict(Verdict a, Verdict b);

// The end node of the edge that its segment insertion removes (marked by
// the last cycle search): the start node when both ends are marked, the end
// node when neither is. And the node kept.
int RemovedNode(int edge);
int KeptNode(int edge);

// The candidate nearer to the edge's removed node; the second on a tie.
bool FirstIsNearerToRemovedNode(int edge, Vec first, Vec second);

// The choice between the two candidate nodes of an edge that both node
// solvers make: the one the span test alone admits; else the one that alone
// lies on the edge; else the one nearer to the edge's removed node, and
// then doubtful when neither test admitted either candidate.
struct CandidateChoice {
    bool first = true;
    bool doubtful = false;
};
CandidateChoice ChooseCandidate(Verdict span, int edge, Vec first, Vec second);

// Solves the 2-by-2 system m·X = r by elimination with partial pivoting.
// singular: a pivot or reduced entry within 1e-50 of zero. illConditioned:
// a reduced entry within kIllConditioned of zero.
struct LinearSolution {
    bool singular = true;
    bool illConditioned = false;
    Vec x;
};
LinearSolution SolveTwoByTwo(double m00, double m01, double m10, double m11, double r0, double r1);

} // namespace vdNode

} // namespace vd::engine
