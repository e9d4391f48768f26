/*
 * Finds nodes equally far from a segment's line and from points, either two point sites or one
 * point and a given ray. Each function writes the node as a start position plus an unknown
 * multiple of a direction and solves for equal distances. NodeFromTwoPointsAndSegment is the
 * dispatcher: it hands a repeated point and a pair not ending the segment to the two functions
 * after it, and solves the shared end point itself.
 */
#include "voronoi/engine/nodes/vdNodeTwoPointsSegment.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/nodes/vdNodeGeometry.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vd::engine {

using namespace vdNode;

namespace {

double Sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

} // namespace

NodeSolution NodeFromTwoPointsAndSegment(int segment, int p, int q, int edge)
{
    const SegmentSite& s = Engine().segments[segment];
    if (p == q) {
        const Vec at = PointAt(p);
        return NodeFromPointAndSegmentFoot(segment, at.x, at.y);
    }
    // Afterwards Q is an end of the segment if either point is, so the code below handles only one
    // arrangement.
    if (!IsEndOf(s, q))
        std::swap(p, q);
    if (!IsEndOf(s, q)) {
        // Ordered by index, so the arithmetic is the same whichever way round the points were
        // passed.
        const Vec p1 = PointAt(std::min(p, q)), p2 = PointAt(std::max(p, q));
        return NodeFromPointPairAndSegment(segment, p1.x, p1.y, p2.x, p2.y, edge);
    }

    // Q ends the segment: the node lies on the segment's normal through Q.
    const Vec pp = PointAt(p), qq = PointAt(q);
    const double g = Dist(s, pp);
    if (std::fabs(g) <= kCoincident && InSpan(s, pp, kCoincident)) {
        if (!IsEndOf(s, p))
            return {}; // P lies on the segment: the checks will split it
        // P and Q are the two ends of the segment, so the middle of the segment stands in with
        // clearance 0 and is marked doubtful.
        NodeSolution node = Found(0.5 * (pp + qq), 0.0);
        node.doubtful = true;
        return node;
    }
    const Vec qp = qq - pp;
    if (LengthSq(qp) <= kCoincidentSq)
        return {};
    const Vec n = g > 0.0 ? Vec{-s.a, -s.b} : Vec{s.a, s.b};
    const double k = Dot(qp, n);
    if (std::fabs(k) <= kCoincident)
        return {};
    // Follows from |X - P| = |X - Q| for X = Q + l·n. With the segment on y = 0, Q the origin and
    // P = (2, 2), n is (0, -1), k is 2 and l is -2, so X is (0, 2), 2 away from both. As n points
    // away from P, l is negative and the node falls on P's side.
    const double l = -0.5 * LengthSq(qp) / k;
    return Found(qq + l * n, l);
}

NodeSolution NodeFromPointAndSegmentFoot(int segment, double px, double py)
{
    const SegmentSite& s = Engine().segments[segment];
    const Vec p{px, py};
    if (!InSpan(s, p, kCoincident))
        return {};
    // Half the signed distance puts the node midway between P and its foot on the line.
    const double t = 0.5 * Dist(s, p);
    return Found(p - t * Vec{s.a, s.b}, t);
}

NodeSolution NodeFromPointPairAndSegment(int segment, double p1x, double p1y, double p2x, double p2y, int edge)
{
    const SegmentSite& s = Engine().segments[segment];
    const Vec p1{p1x, p1y}, p2{p2x, p2y};
    for (const Vec p : {p1, p2}) {
        const double along = Along(s, p);
        if (std::fabs(Dist(s, p)) <= kCoincident && along > 0.0 && along < s.length)
            return {}; // a point inside the segment: the checks will split it
    }

    // Candidates M + σ·v on the perpendicular bisector of P1 P2, as far from
    // the segment's line as from P1.
    const Vec m = 0.5 * (p1 + p2);
    const Vec v{-0.5 * (p2.y - p1.y), 0.5 * (p2.x - p1.x)};
    const double h = 0.25 * LengthSq(p2 - p1);
    const double o = 0.5 * (Dist(s, p1) + Dist(s, p2));
    const double w = s.a * v.x + s.b * v.y;
    // V is half as long as P1 P2, so the squared distance to P1 is h + h·σ², set equal to (o +
    // σ·w)². For (-1, 2) and (1, 2) above y = 0 this leaves 4σ + 3 = 0, and X = (0, 1.25) is 1.25
    // from all three.
    const QuadraticRoots roots = SolveNodeQuadratic(w * w - h, 2.0 * o * w, o * o - h);
    if (roots.count == 0)
        return {};
    Vec x = m + roots.first * v;
    bool doubtful = false;
    if (roots.count == 2) {
        const Vec x1 = x, x2 = m + roots.second * v;
        const CandidateChoice choice = ChooseCandidate(SpanVerdict(s, x1, x2), edge, x1, x2);
        x = choice.first ? x1 : x2;
        doubtful = choice.doubtful;
    }
    NodeSolution node = Found(x, Dist(s, x));
    node.doubtful = doubtful;
    return node;
}

// The direction must have unit length, because the parameter u is also used as the clearance. If
// the edge's left site is not the given point, the right one is taken to be it.
NodeSolution NodeOnPointRay(int point, double dx, double dy, int edge)
{
    vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    const bool leftIsPoint = e.leftKind == SiteKind::Point && e.leftSite == point;
    const int other = leftIsPoint ? e.rightSite : e.leftSite;
    const SiteKind otherKind = leftIsPoint ? e.rightKind : e.leftKind;
    const Vec p = PointAt(point), d{dx, dy};

    if (otherKind == SiteKind::Segment) {
        const SegmentSite& s = engine.segments[other];
        if (IsEndOf(s, point)) {
            NodeSolution node = Found(p, 0.0);
            node.pointSite = point;
            return node;
        }
        const double o = Dist(s, p);
        if (std::fabs(o) <= kCoincident) {
            engine.restartRequested = 1; // the point lies on the segment's line
            return {};
        }
        const double k = s.a * d.x + s.b * d.y - Sign(o);
        if (std::fabs(k) <= kCoincident)
            return {};
        const double u = -o / k;
        if (u < -kCoincident)
            return {};
        return Found(p + u * d, u);
    }
    if (otherKind == SiteKind::Point) {
        const Vec qp = PointAt(other) - p;
        const double k = Dot(qp, d);
        if (std::fabs(k) <= kCoincident)
            return {};
        // A negative u would put the node behind the ray's start, so it is refused beyond the
        // tolerance.
        const double u = LengthSq(qp) / (2.0 * k);
        if (u < -kCoincident)
            return {};
        return Found(p + u * d, u);
    }
    return {};
}

} // namespace vd::engine
