// The second half of a boundary fit: each polygon vertex becomes a corner
// or a curve between the midpoints of its edges, and runs of curves that
// turn the same way are joined into single Beziers where the joined curve
// stays within the pixel tolerance of the polygon.

#include "import/imgFitPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace imgfit {

namespace {

// The smoothness value of a vertex never exceeds 4/3 (the value of a
// vertex whose edges do not move off the line); above the corner limit it
// is a corner.
constexpr double kSharpestAlpha = 4.0 / 3.0;
// Curve parameters are kept within these bounds.
constexpr double kLeastAlpha = 0.55;
constexpr double kMostAlpha = 1.0;
// A curve whose middle lies further than this from its vertex (pixels)
// becomes a corner.
constexpr double kCornerDistance = 3.0;
// A run whose edges bend back by more than 179 degrees is not joined.
constexpr double kCos179 = -0.999847695156;
// A joined curve's area factor: alpha = 2 - sqrt(4 - (area / A) / 0.3).
constexpr double kAreaFactor = 0.3;
// Parallel points before this curve parameter do not count.
constexpr double kLeastTangentParameter = -0.5;

// The remainder operator keeps the sign of a, so a negative result is lifted by m: Mod(-1, 5) is
// 4.
int Mod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

int Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double Cross(const geVector2& a, const geVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

double Dot(const geVector2& a, const geVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

double Length(const geVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Twice the signed area of the triangle p, q, r.
double T(const gePoint2& p, const gePoint2& q, const gePoint2& r)
{
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}

gePoint2 Between(double f, const gePoint2& a, const gePoint2& b)
{
    return gePoint2{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

double Distance(const gePoint2& a, const gePoint2& b)
{
    return Length(b - a);
}

} // namespace

gePoint2 BezierPointAt(double t, const gePoint2& p0, const gePoint2& p1, const gePoint2& p2, const gePoint2& p3)
{
    const double s = 1 - t;
    const double a = s * s * s;
    const double b = 3 * t * s * s;
    const double c = 3 * t * t * s;
    const double d = t * t * t;
    return gePoint2{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Sets the cross product of the curve's derivative with q to zero. In Bernstein form that is A(1 -
// t)^2 + 2Bt(1 - t) + Ct^2 = 0, regrouped below by powers of t.
double BezierTangentParameter(const gePoint2& p0, const gePoint2& p1, const gePoint2& p2, const gePoint2& p3,
                              const gePoint2& q0, const gePoint2& q1)
{
    const geVector2 q = q1 - q0;
    const double A = Cross(p1 - p0, q);
    const double B = Cross(p2 - p1, q);
    const double C = Cross(p3 - p2, q);
    const double a = A - 2 * B + C;
    const double b = 2 * B - 2 * A;
    const double c = A;
    const double discriminant = b * b - 4 * a * c;
    if (a == 0.0 || discriminant < 0.0)
        return -1.0;
    const double root = std::sqrt(discriminant);
    const double plus = (-b + root) / (2 * a);
    const double minus = (-b - root) / (2 * a);
    if (plus >= 0 && plus <= 1)
        return plus;
    if (minus >= 0 && minus <= 1)
        return minus;
    return -1.0;
}

// Writes segment j from vertex j and its two neighbours; it ends at the midpoint of the edge to
// vertex j + 1, where the next segment begins. A hole's vertices are first reversed in place, so a
// second call on the same path would turn them back.
void SmoothCurve(imgFitPath& path, double cornerLimit)
{
    const int m = path.m();
    auto& curve = path.curve;
    if (!path.outer) {
        for (int i = 0, j = m - 1; i < j; ++i, --j)
            std::swap(curve[static_cast<std::size_t>(i)].vertex, curve[static_cast<std::size_t>(j)].vertex);
    }
    for (int j = 0; j < m; ++j) {
        const gePoint2 vi = curve[static_cast<std::size_t>(Mod(j - 1, m))].vertex;
        const gePoint2 vj = curve[static_cast<std::size_t>(j)].vertex;
        const gePoint2 vk = curve[static_cast<std::size_t>(Mod(j + 1, m))].vertex;
        imgCurveSegment& segment = curve[static_cast<std::size_t>(j)];
        const gePoint2 p4 = Between(0.5, vj, vk);

        // denom works out as |dx| + |dy| of the line from vi to vk, so it is zero just when the
        // two neighbours coincide; alpha then stays at its largest value.
        const double rx = -Sign(vk.y - vi.y);
        const double ry = Sign(vk.x - vi.x);
        const double denom = ry * (vk.x - vi.x) - rx * (vk.y - vi.y);
        double alpha = kSharpestAlpha;
        if (denom != 0.0) {
            // Twice the triangle's area over denom measures how far vj stands off the line. With
            // vi (0,0), vj (2,3) and vk (4,0), dd is 12 / 4 = 3 and alpha about 0.89.
            const double dd = std::fabs(((vj.x - vi.x) * (vk.y - vi.y) - (vk.x - vi.x) * (vj.y - vi.y)) / denom);
            // Up to dd = 1 alpha is 0, which also keeps a zero dd out of the division.
            alpha = dd > 1 ? (1 - 1 / dd) / 0.75 : 0.0;
        }
        segment.alpha0 = alpha;

        if (alpha > cornerLimit) {
            segment.tag = imgCurveSegment::corner;
            segment.c1 = vj;
            segment.c2 = p4;
            segment.alpha = alpha;
        } else {
            alpha = std::clamp(alpha, kLeastAlpha, kMostAlpha);
            // Maps alpha to a place on the edge from neighbour to vertex: 0 would be the midpoint,
            // 0.55 gives 0.775 and 1 the vertex itself.
            const double f = 0.5 + 0.5 * alpha;
            const gePoint2 p2 = Between(f, vi, vj);
            const gePoint2 p3 = Between(f, vk, vj);
            if (Distance(BezierPointAt(0.5, vi, p2, p3, p4), vj) > kCornerDistance) {
                segment.tag = imgCurveSegment::corner;
                segment.c1 = vj;
            } else {
                segment.tag = imgCurveSegment::curve;
                segment.c0 = p2;
                segment.c1 = p3;
            }
            segment.c2 = p4;
            segment.alpha = alpha;
        }
        segment.beta = 0.5;
    }
}

// Tries to replace segments i + 1 to j, counted cyclically, by one Bezier with the same ends, end
// tangents and area. It needs the convexity and area arrays that OptimiseCurve fills first. After
// a false return join may hold partial values.
bool CurveJoinPenalty(const imgFitPath& path, int i, int j, double pixelTolerance, imgCurveJoin& join)
{
    const int m = path.m();
    const auto& curve = path.curve;
    const auto vertex = [&](int k) { return curve[static_cast<std::size_t>(Mod(k, m))].vertex; };
    const auto end = [&](int k) { return curve[static_cast<std::size_t>(Mod(k, m))].c2; };
    // A join of the full loop arrives here as i == j, since OptimiseCurve passes m as 0, and is
    // refused.
    if (i == j)
        return false;

    const int i1 = Mod(i + 1, m);
    const int convexity = path.convexity[static_cast<std::size_t>(i1)];
    if (convexity == 0)
        return false;
    const geVector2 first = vertex(i1) - vertex(i);
    const double firstLength = Length(first);
    for (int k = i1; k != j;) {
        const int k1 = Mod(k + 1, m);
        const int k2 = Mod(k + 2, m);
        if (path.convexity[static_cast<std::size_t>(k1)] != convexity)
            return false;
        const geVector2 edge = vertex(k2) - vertex(k1);
        // Each edge is compared with the first one, which limits the whole turn. After (1,0) and
        // (0,1), an edge (-1,0) gives a cross product of 0 and ends the attempt.
        if (Sign(Cross(first, edge)) != convexity)
            return false;
        if (Dot(first, edge) < firstLength * Length(edge) * kCos179)
            return false;
        k = k1;
    }

    const gePoint2 p0 = end(i);
    const gePoint2 p1 = vertex(i1);
    const gePoint2 p2 = vertex(j);
    const gePoint2 p3 = end(j);
    // The running areas are fans of triangles from vertex 0. Taking off the triangle to the two
    // ends leaves the area between the curves and the chord p0-p3.
    double area = path.area[static_cast<std::size_t>(j)] - path.area[static_cast<std::size_t>(i)] -
                  T(vertex(0), end(i), end(j)) / 2;
    // The run passes the array's end, so the sum of the full loop is added. For j = m, passed as
    // 0, area[0] is 0 and this supplies the missing total.
    if (i >= j)
        area += path.area[static_cast<std::size_t>(m)];
    const double A1 = T(p0, p1, p2);
    const double A2 = T(p0, p1, p3);
    const double A3 = T(p0, p2, p3);
    const double A4 = A1 + A3 - A2;
    // A3 - A4 equals A2 - A1, so this one test guards both divisions below; the difference is zero
    // when the end tangents are parallel.
    if (A2 == A1)
        return false;
    // The lines p0-p1 and p3-p2 meet at a point O, t times the first step from p0 and s times the
    // second from p3. For (0,0), (1,0), (2,1), (2,2) the values A1 to A4 are 1, 2, 2, 1, so t = s
    // = 2, O is (2,0) and A, the area of p0, O, p3, is 2.
    const double t = A3 / (A3 - A4);
    const double s = A2 / (A2 - A1);
    const double A = A2 * t / 2;
    if (A == 0.0)
        return false;
    // Above area / A = 1.2 the root has no value: no curve of this family
    // holds that much area, so the run is not joined.
    const double root = 4 - (area / A) / kAreaFactor;
    if (!(root >= 0.0))
        return false;
    // Of the two solutions the smaller is taken. An area of 0.9 A gives root 1 and alpha 1, which
    // puts both control points on the meeting point O.
    const double alpha = 2 - std::sqrt(root);
    join.c0 = Between(t * alpha, p0, p1);
    join.c1 = Between(s * alpha, p3, p2);
    if (!std::isfinite(join.c0.x) || !std::isfinite(join.c0.y) || !std::isfinite(join.c1.x) ||
        !std::isfinite(join.c1.y))
        return false;
    join.alpha = alpha;
    join.t = t;
    join.s = s;
    join.penalty = 0.0;

    // Where the curve runs parallel to q0-q1, its signed distance from that
    // line; false when it never does or the line has no length.
    const auto distanceWhereParallel = [&](const gePoint2& q0, const gePoint2& q1, gePoint2& point, double& d) {
        const double at = BezierTangentParameter(p0, p1, p2, p3, q0, q1);
        if (at < kLeastTangentParameter)
            return false;
        point = BezierPointAt(at, p0, p1, p2, p3);
        const double length = Distance(q0, q1);
        if (length == 0.0)
            return false;
        d = T(q0, q1, point) / length;
        return true;
    };
    // The curve must follow every polygon edge it replaces ...
    for (int k = i1; k != j; k = Mod(k + 1, m)) {
        const gePoint2 q0 = vertex(k);
        const gePoint2 q1 = vertex(k + 1);
        gePoint2 point;
        double d = 0;
        if (!distanceWhereParallel(q0, q1, point, d) || std::fabs(d) > pixelTolerance)
            return false;
        // The parallel point must also project between the edge's ends; beyond them, a small
        // distance to the edge's line proves nothing.
        if (Dot(q1 - q0, point - q0) < 0 || Dot(q0 - q1, point - q1) < 0)
            return false;
        join.penalty += d * d;
    }
    // ... and keep to the outside of every chord between segment ends.
    for (int k = i; k != j; k = Mod(k + 1, m)) {
        const gePoint2 q0 = end(k);
        const gePoint2 q1 = end(k + 1);
        gePoint2 point;
        double d1 = 0;
        if (!distanceWhereParallel(q0, q1, point, d1))
            return false;
        const double alpha1 = curve[static_cast<std::size_t>(Mod(k + 1, m))].alpha;
        // The bulge of the original curve over its chord: a vertex 4 pixels off with alpha 1 gives
        // 3. At a tolerance of 0.2 a joined curve reaching 2.9 passes with a penalty of 0.01,
        // while 2.7 fails.
        double d2 = T(q0, q1, vertex(k + 1)) / Distance(q0, q1) * 0.75 * alpha1;
        if (d2 < 0) {
            d1 = -d1;
            d2 = -d2;
        }
        if (d1 < d2 - pixelTolerance)
            return false;
        if (d1 < d2)
            join.penalty += (d1 - d2) * (d1 - d2);
    }
    return true;
}

// Finds the cheapest chain of joins by dynamic programming and writes it to path.optimised,
// leaving path.curve as it was. SmoothCurve must have run, and m must be at least 1. The chain
// starts and finishes at the end of segment 0, so no join reaches across that point.
void OptimiseCurve(imgFitPath& path, double pixelTolerance)
{
    const int m = path.m();
    const auto& curve = path.curve;
    path.convexity.assign(static_cast<std::size_t>(m), 0);
    for (int i = 0; i < m; ++i) {
        // Corners keep convexity 0, which stops a join from passing through them.
        if (curve[static_cast<std::size_t>(i)].tag != imgCurveSegment::curve)
            continue;
        const gePoint2 h = curve[static_cast<std::size_t>(Mod(i - 1, m))].vertex;
        const gePoint2 v = curve[static_cast<std::size_t>(i)].vertex;
        const gePoint2 j = curve[static_cast<std::size_t>(Mod(i + 1, m))].vertex;
        path.convexity[static_cast<std::size_t>(i)] = Sign((v.x - h.x) * (j.y - h.y) - (j.x - h.x) * (v.y - h.y));
    }

    path.area.assign(static_cast<std::size_t>(m) + 1, 0.0);
    const gePoint2 v0 = curve[0].vertex;
    double total = 0.0;
    for (int i = 0; i < m; ++i) {
        const int i1 = Mod(i + 1, m);
        const imgCurveSegment& next = curve[static_cast<std::size_t>(i1)];
        if (next.tag == imgCurveSegment::curve) {
            const imgCurveSegment& here = curve[static_cast<std::size_t>(i)];
            // The curve's area over its chord, as a part of the triangle at the vertex: alpha 1
            // gives 0.3 * 1 * 3 = 0.9 of it.
            total += kAreaFactor * next.alpha * (4 - next.alpha) * T(here.c2, next.vertex, next.c2) / 2;
            total += T(v0, here.c2, next.c2) / 2;
        }
        path.area[static_cast<std::size_t>(i) + 1] = total;
    }

    // best(j): the fewest segments (then least penalty) for segments 1 to j.
    std::vector<int> from(static_cast<std::size_t>(m) + 1, 0);
    std::vector<int> count(static_cast<std::size_t>(m) + 1, 0);
    std::vector<double> penalty(static_cast<std::size_t>(m) + 1, 0.0);
    std::vector<imgCurveJoin> joins(static_cast<std::size_t>(m) + 1);
    for (int j = 1; j <= m; ++j) {
        from[static_cast<std::size_t>(j)] = j - 1;
        penalty[static_cast<std::size_t>(j)] = penalty[static_cast<std::size_t>(j) - 1];
        count[static_cast<std::size_t>(j)] = count[static_cast<std::size_t>(j) - 1] + 1;
        // Starts move back from the shortest join, and the first that fails ends the search, so
        // longer runs to this j are not tried.
        for (int i = j - 2; i >= 0; --i) {
            imgCurveJoin join;
            if (!CurveJoinPenalty(path, i, Mod(j, m), pixelTolerance, join))
                break;
            const int c = count[static_cast<std::size_t>(i)] + 1;
            const double p = penalty[static_cast<std::size_t>(i)] + join.penalty;
            // Count comes first: two segments with penalty 0.3 beat three with none. On a full tie
            // the shorter join, found earlier, stays.
            if (count[static_cast<std::size_t>(j)] > c ||
                (count[static_cast<std::size_t>(j)] == c && penalty[static_cast<std::size_t>(j)] > p)) {
                from[static_cast<std::size_t>(j)] = i;
                penalty[static_cast<std::size_t>(j)] = p;
                count[static_cast<std::size_t>(j)] = c;
                joins[static_cast<std::size_t>(j)] = join;
            }
        }
    }

    const int om = count[static_cast<std::size_t>(m)];
    std::vector<imgCurveSegment> result(static_cast<std::size_t>(om));
    std::vector<double> s(static_cast<std::size_t>(om), 1.0);
    std::vector<double> t(static_cast<std::size_t>(om), 1.0);
    int j = m;
    for (int i = om - 1; i >= 0; --i) {
        const imgCurveSegment& last = curve[static_cast<std::size_t>(Mod(j, m))];
        imgCurveSegment& out = result[static_cast<std::size_t>(i)];
        if (from[static_cast<std::size_t>(j)] == j - 1) {
            out = last;
        } else {
            const imgCurveJoin& join = joins[static_cast<std::size_t>(j)];
            out.tag = imgCurveSegment::curve;
            out.c0 = join.c0;
            out.c1 = join.c1;
            out.c2 = last.c2;
            // The point where the joined curve's end tangents meet serves as its vertex.
            out.vertex = Between(join.s, last.c2, last.vertex);
            out.alpha = join.alpha;
            out.alpha0 = join.alpha;
            s[static_cast<std::size_t>(i)] = join.s;
            t[static_cast<std::size_t>(i)] = join.t;
        }
        j = from[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < om; ++i) {
        const double si = s[static_cast<std::size_t>(i)];
        // The share of the way from this vertex to the next at which the segment ends; s and t
        // measure the two parts in equal half edges. Two unjoined segments give 1 / 2, and s = 2
        // before an unjoined one gives 2 / 3.
        result[static_cast<std::size_t>(i)].beta = si / (si + t[static_cast<std::size_t>((i + 1) % om)]);
    }
    path.optimised = std::move(result);
}

} // namespace imgfit
