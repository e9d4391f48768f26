/*
 * Finds the point equally far from three segment lines, or from two lines and a point, as the new
 * node of an edge. Lines are first oriented so that signed distance is positive on the side where
 * the node is sought; when a site lies on a line, the engine's restart flag is set and no node is
 * returned. Three segments go through a direct linear solve, then the crossing of two bisectors,
 * then both again with the inserted line turned round. With a point, candidates come from a
 * segment's normal or from a quadratic along the bisector, and ChooseCandidate decides between
 * two.
 */
#include "voronoi/engine/nodes/vdNodeThreeSegments.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/nodes/vdIsOnEdge.h"
#include "voronoi/engine/nodes/vdNodeGeometry.h"
#include "voronoi/engine/nodes/vdRootFinder.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vd::engine {

using namespace vdNode;

namespace {

// Normals this close to opposite (1 + cos within it) face each other.
constexpr double kNearlyOpposite = 1.0 / 128.0;
// Below this sine the lines are nearly parallel.
constexpr double kNearlyParallel = 1.0 / 128.0;
// Each widening triples the bracket, so the limit is reached only when the lines are parallel for
// practical purposes.
constexpr int kMaxWidenings = 50;

// Keeps the position and point site in the result although found is false, so a caller can still
// see where the failure happened.
NodeSolution Failed(Vec x, double clearance, int pointSite = -1)
{
    NodeSolution node = Found(x, clearance, pointSite);
    node.found = false;
    return node;
}

// Returns a copy, so that turning the line round leaves the stored segment untouched.
OrientedLine LineOf(const SegmentSite& s)
{
    return {s.a, s.b, s.c};
}

double Value(const OrientedLine& line, Vec x)
{
    return line.nx * x.x + line.ny * x.y + line.c;
}

// All three coefficients change sign together: the line stays where it is and only its positive
// side swaps.
void Flip(OrientedLine& line)
{
    line.nx = -line.nx, line.ny = -line.ny, line.c = -line.c;
}

Vec Normal(const OrientedLine& line)
{
    return {line.nx, line.ny};
}

// Deviation is zero or negative inside the range and grows outside it. For the range 2 to 5, a
// clearance of 4 gives -1, 7 gives 2 and 1 gives 1. Only comparisons between deviations matter,
// the smaller being the better fit.
struct ClearanceRange {
    double min = 0.0;
    double max = 0.0;
    bool Accepts(double clearance) const { return clearance >= min - kNodeAcceptance && clearance <= max + kNodeAcceptance; }
    double Deviation(double clearance) const { return clearance >= min ? clearance - max : min - clearance; }
};

// The edge's end nodes may come with either clearance larger, so the two are put in order here.
ClearanceRange RangeOf(int edge)
{
    const vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    const double c1 = engine.nodes[e.startNode].clearance, c2 = engine.nodes[e.endNode].clearance;
    return {std::min(c1, c2), std::max(c1, c2)};
}

Vec NodeAt(int node)
{
    const VDNode& n = Engine().nodes[node];
    return {n.x, n.y};
}

// Orients a line towards a position that lies off it; false when none of
// the given positions does.
bool OrientTowards(OrientedLine& line, std::initializer_list<Vec> positions)
{
    // The first position clearly off the line decides, so the order of the list is an order of
    // preference.
    for (const Vec x : positions) {
        const double v = Value(line, x);
        if (std::fabs(v) > kCoincident) {
            if (v < 0.0)
                Flip(line);
            return true;
        }
    }
    return false;
}

// Orients a line by the segments whose both end points lie strictly on
// one side of it; the first that does decides. Returns the last value
// looked at when none decides.
bool OrientByEndPoints(OrientedLine& line, std::initializer_list<const SegmentSite*> others, double& lastValue)
{
    // An end point exactly on the line gives the value 0 and leaves its segment undecided, which
    // is the normal case for a segment sharing a corner with this line.
    for (const SegmentSite* other : others) {
        const double v1 = Value(line, PointAt(other->start));
        const double v2 = Value(line, PointAt(other->end));
        lastValue = v2;
        if (v1 < 0.0 && v2 < 0.0) {
            Flip(line);
            return true;
        }
        if (v1 > 0.0 && v2 > 0.0)
            return true;
    }
    return false;
}

// A node found by one of the constructions, with the clearance it has.
struct Candidate {
    Vec x;
    double clearance = 0.0;
};

// The position is already solved by the caller; this only adds the clearance, measured to the one
// line given. It equals the distance to the other lines as far as the solve was accurate.
Candidate Intersect(const OrientedLine& a, Vec x)
{
    return {x, std::fabs(Value(a, x))};
}

// Both tests are needed: a point can have a fitting clearance and lie off the edge, or lie on it
// with a clearance outside the range of its end nodes.
bool Accepted(const Candidate& c, const ClearanceRange& range, int edge)
{
    return range.Accepts(c.clearance) && IsOnEdge(edge, c.x.x, c.x.y, false, kNodeAcceptance);
}

// The values index the cosines array in NodeFromThreeSegments, so the order here and there must
// stay the same.
enum Pair { PairAC, PairAB, PairBC };

} // namespace

// Gets the direction from the two normals and then looks for one point on the bisector, trying
// exact points first (a shared corner, an arc centre) and computed crossings after them. The
// result depends on how the lines are oriented: turning one of them round selects the other
// bisector of the pair.
BisectorLine SegmentLineBisector(int s1, int s2, const OrientedLine& line1, const OrientedLine& line2)
{
    const vdEngineContext& engine = Engine();
    const SegmentSite& first = engine.segments[s1];
    const SegmentSite& second = engine.segments[s2];
    const Vec n1 = Normal(line1), n2 = Normal(line2);
    const double cosine = Dot(n1, n2);
    const bool facing = std::fabs(1.0 + cosine) <= kNearlyOpposite;

    BisectorLine bisector;
    bisector.found = true;
    // The sum of two unit normals runs along the bisector but shrinks to nothing when they are
    // opposite. Facing lines therefore use the difference turned by a right angle: normals (0, 1)
    // and (0, -1) add up to zero, while this form gives (1, 0).
    const Vec d = facing ? Vec{0.5 * (n1.y - n2.y), 0.5 * (n2.x - n1.x)} : 0.5 * (n1 + n2);
    bisector.dx = d.x, bisector.dy = d.y;
    auto at = [&](Vec x) {
        bisector.x = x.x, bisector.y = x.y;
        return bisector;
    };

    // A shared corner has distance 0 from both lines, so it is on the bisector whichever way they
    // are oriented.
    if (IsEndOf(second, first.start))
        return at(PointAt(first.start));
    if (IsEndOf(second, first.end))
        return at(PointAt(first.end));
    if (first.sourceArc != -1 && first.sourceArc == second.sourceArc) {
        const ArcSite& arc = engine.arcs[first.sourceArc];
        return at({arc.centreX, arc.centreY});
    }

    const Vec p = PointAt(first.start);
    const Vec t1{first.b, -first.a}; // the segment's direction
    if (facing) {
        // Between two lines that face each other: from P and from the point
        // of line 2 across from it, at the same slant, the two lines meet
        // half way.
        const Vec q = p + (-(Dot(n2, p) + line2.c) / cosine) * n1;
        const Vec u = n1 + t1, w = n2 + t1;
        const LinearSolution s = SolveTwoByTwo(u.x, -w.x, u.y, -w.y, q.x - p.x, q.y - p.y);
        if (s.singular) {
            bisector.found = false;
            return bisector;
        }
        return at(p + s.x.x * u);
    }
    const double sine = Cross(n1, n2);
    // The divisor equals the sine up to its sign, so this test also keeps the division away from
    // zero. The point found is where the two lines cross.
    if (std::fabs(sine) > kNearlyParallel)
        return at(p - ((Dot(n2, p) + line2.c) / Dot(n2, t1)) * t1);

    // Nearly parallel, facing the same way: find where line 1 crosses line 2
    // by widening a bracket along the segment.
    double lo = 0.0, hi = first.length;
    auto valueAt = [&](double along) { return Value(line2, p + along * t1); };
    double vLo = valueAt(lo), vHi = valueAt(hi);
    // Stops once the ends have opposite signs or one of them is exactly zero. With a length of 4
    // the bracket goes from 0..4 to -4..8 and then to -16..20.
    for (int i = 0; i < kMaxWidenings && vLo != 0.0 && vHi != 0.0 && (vLo > 0.0) == (vHi > 0.0); ++i) {
        const double width = hi - lo;
        lo -= width, hi += width;
        vLo = valueAt(lo), vHi = valueAt(hi);
    }
    if (vLo == 0.0)
        return at(p + lo * t1);
    if (vHi == 0.0)
        return at(p + hi * t1);
    if ((vLo > 0.0) != (vHi > 0.0)) {
        RootTarget target;
        target.a = line2.nx, target.b = line2.ny, target.c = line2.c;
        RootCurve curve;
        curve.x = p.x, curve.y = p.y, curve.dx = t1.x, curve.dy = t1.y;
        const RootResult root = FindRootOnLineOrCircle(target, curve, lo, hi, 0.5 * (lo + hi));
        if (root.found)
            return at({root.x, root.y});
    }
    // No crossing found: the middle of the nearest pair of end points.
    const Vec start1 = PointAt(first.start), end1 = PointAt(first.end);
    const Vec start2 = PointAt(second.start), end2 = PointAt(second.end);
    const Vec pairs[4][2] = {{start1, end2}, {start1, start2}, {end1, end2}, {end1, start2}};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (LengthSq(pairs[i][0] - pairs[i][1]) < LengthSq(pairs[best][0] - pairs[best][1]))
            best = i;
    return at(0.5 * (pairs[best][0] + pairs[best][1]));
}

// Settles arcs, shared corners and coinciding segments first, since these need no solving or have
// no unique answer. What remains is solved in up to two passes, one for each side of the inserted
// segment's line.
NodeSolution NodeFromThreeSegments(int s1, int s2, int s3, int edge)
{
    vdEngineContext& engine = Engine();
    if (s1 == s2 || s2 == s3)
        return Failed(PointAt(engine.segments[s1].start), 0.0);
    const SegmentSite& seg1 = engine.segments[s1];
    const SegmentSite& seg2 = engine.segments[s2];
    const SegmentSite& seg3 = engine.segments[s3];

    // Three pieces of one arc all answer to its centre, so the node is the centre and the
    // clearance the radius.
    if (seg1.sourceArc != -1 && seg1.sourceArc == seg2.sourceArc && seg2.sourceArc == seg3.sourceArc) {
        const ArcSite& arc = engine.arcs[seg1.sourceArc];
        return Found({arc.centreX, arc.centreY}, arc.radius);
    }

    // Shared end points: a node on a common corner, or coinciding segments.
    const int start3 = seg3.start, end3 = seg3.end;
    if (IsEndOf(seg1, start3)) {
        if (IsEndOf(seg2, start3)) {
            const bool coincide = IsEndOf(seg1, end3) || IsEndOf(seg2, end3);
            // If the inserted segment also shares its other end with one of the two, they cover
            // the same stretch and the corner is reported as a failure.
            return coincide ? Failed(PointAt(start3), 0.0, start3) : Found(PointAt(start3), 0.0, start3);
        }
        if (IsEndOf(seg1, end3))
            return {};
    } else if (IsEndOf(seg1, end3)) {
        if (IsEndOf(seg2, end3))
            return IsEndOf(seg2, start3) ? Failed(PointAt(end3), 0.0, end3) : Found(PointAt(end3), 0.0, end3);
    } else if (IsEndOf(seg2, start3) && IsEndOf(seg2, end3)) {
        return {};
    }

    int index[3] = {s1, s2, s3};
    // Sorting makes the order of the arithmetic depend on the three indices and not on which
    // argument each came in.
    std::sort(index, index + 3);
    const ClearanceRange range = RangeOf(edge);
    const Vec removed = NodeAt(RemovedNode(edge)), kept = NodeAt(KeptNode(edge));

    // Each line oriented towards the edge (the side the node lies on).
    OrientedLine lines[3];
    for (int i = 0; i < 3; ++i) {
        const SegmentSite& s = engine.segments[index[i]];
        lines[i] = LineOf(s);
        // The edge's own sites look at the removed node first, the inserted segment at the kept
        // node. The other node is used only when the first one lies on the line.
        const bool own = index[i] != s3;
        if (OrientTowards(lines[i], own ? std::initializer_list<Vec>{removed, kept}
                                        : std::initializer_list<Vec>{kept, removed}))
            continue;
        // Both nodes on the line: the input touches itself here.
        engine.restartRequested = 1;
        // The other two segments, in index order.
        const SegmentSite& o1 = engine.segments[index[i == 0 ? 1 : 0]];
        const SegmentSite& o2 = engine.segments[index[i == 2 ? 1 : 2]];
        double last = 0.0;
        if (!OrientByEndPoints(lines[i], {&o1, &o2}, last)) {
            engine.restartRequested = 1;
            if (last < 0.0)
                Flip(lines[i]);
        }
    }
    // The flag is engine state, so a request raised before this call ends the computation here as
    // well.
    if (engine.restartRequested)
        return {};

    // Position of the inserted segment after sorting; the second pass needs it to know which line
    // to turn round.
    const int inserted = index[0] == s3 ? 0 : (index[1] == s3 ? 1 : 2);
    const SegmentSite& a = engine.segments[index[0]];
    const SegmentSite& b = engine.segments[index[1]];
    const SegmentSite& c = engine.segments[index[2]];
    // Corners shared between the three segments.
    const bool sharedAB = ShareEndPoint(a, b);
    int abCorner = -1;
    if (sharedAB)
        abCorner = IsEndOf(b, a.start) ? a.start : a.end;
    const bool sharedAC = (IsEndOf(c, a.start) && a.start != abCorner) || (IsEndOf(c, a.end) && a.end != abCorner);
    const bool sharedBC = ShareEndPoint(b, c);

    std::optional<Candidate> firstPass;
    for (int pass = 0; pass < 2; ++pass) {
        const OrientedLine& la = lines[0];
        const OrientedLine& lb = lines[1];
        const OrientedLine& lc = lines[2];
        // Reserve holds an accepted but ill-conditioned solution, used only if the bisectors give
        // nothing better. Current is the pass's latest candidate, accepted or not.
        std::optional<Candidate> reserve, current;

        // Equal distance from all three lines.
        const LinearSolution three = SolveTwoByTwo(la.nx - lb.nx, la.ny - lb.ny, la.nx - lc.nx, la.ny - lc.ny,
                                                   lb.c - la.c, lc.c - la.c);
        // The two rows state that line a is as far as line b and as far as line c. For y = 0, x =
        // 0 and y = 4 with normals (0, 1), (1, 0) and (0, -1), they read -x + y = 0 and 2y = 4, so
        // the node is (2, 2) with clearance 2.
        if (!three.singular) {
            current = Intersect(la, three.x);
            if (Accepted(*current, range, edge)) {
                if (!three.illConditioned)
                    return Found(current->x, current->clearance);
                reserve = current;
            }
        }

        // Two bisectors: of the pair whose normals agree most and of the
        // pair whose normals agree least; shared corners count as agreeing.
        double cosAB = Dot(Normal(la), Normal(lb));
        double cosAC = Dot(Normal(la), Normal(lc));
        double cosBC = Dot(Normal(lb), Normal(lc));
        // A pair sharing a corner gets its bisector point from that corner without any solving.
        // With two such pairs, setting one to 1 and the other to -1 makes them the most and the
        // least agreeing pair, so both bisectors start from a corner.
        if (!(sharedAB && sharedAC && sharedBC)) {
            if (sharedAB) {
                cosAB = 1.0;
                if (sharedAC)
                    cosAC = -1.0;
                if (sharedBC)
                    cosBC = -1.0;
            } else if (sharedAC) {
                cosAC = 1.0;
                if (sharedBC)
                    cosBC = -1.0;
            } else if (sharedBC) {
                cosBC = 1.0;
            }
        }
        const double cosines[3] = {cosAC, cosAB, cosBC}; // tie order: ac, ab, bc
        int most = 0, least = 0;
        // Strict comparisons keep the earlier entry on a tie. Cosines of 0.2, 0.9 and -0.5 select
        // ab as most and bc as least.
        for (int i = 1; i < 3; ++i) {
            if (cosines[i] > cosines[most])
                most = i;
            if (cosines[i] < cosines[least])
                least = i;
        }
        auto bisectorOf = [&](int pair) {
            const int p1 = pair == PairBC ? 1 : 0;
            const int p2 = pair == PairAB ? 1 : 2;
            return SegmentLineBisector(index[p1], index[p2], lines[p1], lines[p2]);
        };
        const BisectorLine first = bisectorOf(most), second = bisectorOf(least);
        // A missing bisector ends the search in either pass, with the reserve if there is one.
        if (!first.found || !second.found) {
            if (reserve)
                return Found(reserve->x, reserve->clearance);
            return {};
        }
        const LinearSolution meet =
            SolveTwoByTwo(first.dx, -second.dx, first.dy, -second.dy, second.x - first.x, second.y - first.y);
        if (!meet.singular) {
            // The first unknown of the solution is the position along the first bisector, in
            // multiples of its direction, which is not of unit length.
            current = Intersect(la, Vec{first.x, first.y} + meet.x.x * Vec{first.dx, first.dy});
            if (Accepted(*current, range, edge))
                return Found(current->x, current->clearance);
        }
        if (reserve)
            return Found(reserve->x, reserve->clearance);

        if (pass == 1) {
            // Neither side gave an accepted node: the one whose clearance
            // fits the edge best.
            std::optional<Candidate> chosen = current;
            // The first pass wins only with a strictly smaller deviation. For a range of 2 to 5,
            // its clearance 5.5 (deviation 0.5) beats a second-pass 7 (deviation 2).
            if (firstPass && (!chosen || range.Deviation(firstPass->clearance) < range.Deviation(chosen->clearance)))
                chosen = firstPass;
            if (!chosen)
                return {};
            return Found(chosen->x, chosen->clearance);
        }
        // Try the other side of the inserted segment.
        firstPass = current;
        // Only the inserted line turns; the edge's own lines keep their side. The references at
        // the top of the loop then see the new normal, and the next pass recomputes everything
        // from it.
        Flip(lines[inserted]);
    }
    return {};
}

// Separates three cases by how the point relates to the segments: the end of both (the node is the
// point itself), the end of one (the node is on that segment's normal), or the end of neither (a
// quadratic along the bisector).
NodeSolution NodeFromTwoSegmentsAndPoint(int s1, int s2, int point, int edge)
{
    vdEngineContext& engine = Engine();
    const SegmentSite& seg1 = engine.segments[s1];
    const SegmentSite& seg2 = engine.segments[s2];
    if (s1 == s2 || (IsEndOf(seg2, seg1.start) && IsEndOf(seg2, seg1.end)))
        return {};
    const Vec p = PointAt(point);
    const bool endOf1 = IsEndOf(seg1, point), endOf2 = IsEndOf(seg2, point);
    if (endOf1 && endOf2)
        return Found(p, 0.0, point);

    if (endOf1 || endOf2) {
        // The node lies on the normal of T through its end point P.
        const SegmentSite& t = endOf1 ? seg1 : seg2;
        const SegmentSite& u = endOf1 ? seg2 : seg1;
        const Vec nT{t.a, t.b};
        const double g = Dist(u, p);
        if (std::fabs(g) <= kCoincident)
            return {};
        // For X = P + r·nT the distance to T is |r| and the signed distance to U's line is g +
        // k·r. Setting that to -r or +r in turn gives the two roots. With g = 4 and k = 0.6 they
        // are -2.5 and 10, where U's line is 2.5 and 10 away.
        const double k = u.a * t.a + u.b * t.b;
        double roots[2];
        int count = 0;
        if (std::fabs(k) > kCoincident) {
            const double sg = g > 0.0 ? 1.0 : (g < 0.0 ? -1.0 : 0.0);
            // A vanishing divisor means U's line is parallel to T, and this root lies at infinity.
            if (std::fabs(k + sg) > kCoincident)
                roots[count++] = -g / (k + sg);
            if (std::fabs(sg - k) > kCoincident)
                roots[count++] = g / (sg - k);
        } else {
            roots[count++] = -g;
            roots[count++] = g;
        }
        if (count == 0)
            return {};
        if (count == 1)
            return Found(p + roots[0] * nT, roots[0]);
        const Vec x1 = p + roots[0] * nT, x2 = p + roots[1] * nT;
        const CandidateChoice choice = ChooseCandidate(SpanVerdict(u, x1, x2), edge, x1, x2);
        // The root's sign only tells the side of T; Found keeps its size as the clearance.
        NodeSolution node = choice.first ? Found(x1, roots[0]) : Found(x2, roots[1]);
        node.doubtful = choice.doubtful;
        return node;
    }

    // General case: on the bisector of the two lines, as far from P as from
    // the lines.
    const int lowIndex = std::min(s1, s2), highIndex = std::max(s1, s2);
    const SegmentSite& low = engine.segments[lowIndex];
    const SegmentSite& high = engine.segments[highIndex];
    const Vec kept = NodeAt(KeptNode(edge));
    // Turns a line towards P, because the node must be on the same side of both lines as P. If P
    // is on the line, the restart request is raised and the result is dropped below.
    auto orient = [&](const SegmentSite& s, const SegmentSite& other) {
        OrientedLine line = LineOf(s);
        if (OrientTowards(line, {p}))
            return line;
        engine.restartRequested = 1; // P lies on the line
        if (OrientTowards(line, {kept}))
            return line;
        double last = 0.0;
        if (!OrientByEndPoints(line, {&other}, last) && Value(line, kept) < 0.0)
            Flip(line);
        return line;
    };
    const OrientedLine line1 = orient(low, high);
    const OrientedLine line2 = orient(high, low);
    if (engine.restartRequested)
        return {};
    const BisectorLine bisector = SegmentLineBisector(lowIndex, highIndex, line1, line2);
    if (!bisector.found)
        return {};

    const Vec q{bisector.x, bisector.y}, d{bisector.dx, bisector.dy};
    const Vec w = q - p;
    const double g = Value(line1, q);
    const double k = Dot(Normal(line1), d);
    const QuadraticRoots roots =
        SolveNodeQuadratic(LengthSq(d) - k * k, 2.0 * (Dot(w, d) - k * g), LengthSq(w) - g * g);
    if (roots.count == 0)
        return {};
    Vec x = q + roots.first * d;
    bool doubtful = false;
    if (roots.count == 2) {
        const Vec x1 = x, x2 = q + roots.second * d;
        // A node must face both segments, so both span tests have a say before the edge is
        // consulted.
        const Verdict span = AgreeingVerdict(SpanVerdict(low, x1, x2), SpanVerdict(high, x1, x2));
        const CandidateChoice choice = ChooseCandidate(span, edge, x1, x2);
        x = choice.first ? x1 : x2;
        doubtful = choice.doubtful;
    }
    NodeSolution node = Found(x, Value(line1, x));
    node.doubtful = doubtful;
    return node;
}

} // namespace vd::engine
