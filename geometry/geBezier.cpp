#include "geometry/geBezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dz::geometry;

namespace {

// Root finding halves the parameter interval at most this often; the
// flatness test below is scaled to the resolution that gives.
constexpr int kMaxRootDepth = 64;
const double kRootFlatEpsilon = std::ldexp(1.0, -kMaxRootDepth - 1);

gePoint2 Lerp(const gePoint2& a, const gePoint2& b, double t)
{
    return {(1.0 - t) * a.x + t * b.x, (1.0 - t) * a.y + t * b.y};
}

gePoint2 Mid(const gePoint2& a, const gePoint2& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// Sign changes of the y values; a value below 0 is negative, anything else
// positive.
int CrossingCount(const gePoint2 (&v)[6])
{
    int count = 0;
    bool negative = v[0].y < 0.0;
    for (int i = 1; i < 6; ++i) {
        const bool n = v[i].y < 0.0;
        if (n != negative)
            ++count;
        negative = n;
    }
    return count;
}

// True when the control polygon lies so close to its chord that the chord's
// x-axis crossing is the root to machine resolution.
bool ControlPolygonFlat(const gePoint2 (&v)[6])
{
    const double a = v[0].y - v[5].y;
    const double b = v[5].x - v[0].x;
    const double c = v[0].x * v[5].y - v[5].x * v[0].y;
    double above = 0.0, below = 0.0;
    for (int i = 1; i < 5; ++i) {
        const double value = a * v[i].x + b * v[i].y + c;
        if (value > above)
            above = value;
        else if (value < below)
            below = value;
    }
    // Where the lines a·x + b·y + c - bound = 0 cross y = 0.
    const double det = -a;
    const double intercept1 = (c - above) / det;
    const double intercept2 = (c - below) / det;
    const double error = 0.5 * (std::max(intercept1, intercept2) - std::min(intercept1, intercept2));
    return error < kRootFlatEpsilon;
}

double ChordXIntercept(const gePoint2 (&v)[6])
{
    const double xnm = v[5].x - v[0].x;
    const double ynm = v[5].y - v[0].y;
    const double det = -ynm;
    const double s = (xnm * v[0].y - ynm * v[0].x) / det;
    return s;
}

void FindRoots(const gePoint2 (&v)[6], int depth, std::vector<double>& roots)
{
    const int crossings = CrossingCount(v);
    if (crossings == 0)
        return;
    // The depth bound holds for several crossings too: two roots closer than
    // the resolution would otherwise be halved without end.
    if (depth >= kMaxRootDepth) {
        roots.push_back((v[0].x + v[5].x) / 2.0);
        return;
    }
    if (crossings == 1) {
        if (ControlPolygonFlat(v)) {
            roots.push_back(ChordXIntercept(v));
            return;
        }
    }
    gePoint2 left[6], right[6];
    BezierDeCasteljau(v, 5, 0.5, left, right);
    FindRoots(left, depth + 1, roots);
    FindRoots(right, depth + 1, roots);
}

} // namespace

gePoint2 dz::geometry::BezierDeCasteljau(const gePoint2* polygon, int degree, double t, gePoint2* left, gePoint2* right)
{
    if (degree < 0 || degree > kMaxBezierDegree)
        return {};
    gePoint2 table[kMaxBezierDegree + 1][kMaxBezierDegree + 1];
    for (int j = 0; j <= degree; ++j)
        table[0][j] = polygon[j];
    for (int i = 1; i <= degree; ++i)
        for (int j = 0; j <= degree - i; ++j)
            table[i][j] = Lerp(table[i - 1][j], table[i - 1][j + 1], t);
    if (left)
        for (int j = 0; j <= degree; ++j)
            left[j] = table[j][0];
    if (right)
        for (int j = 0; j <= degree; ++j)
            right[j] = table[degree - j][j];
    return table[degree][0];
}

gePoint2 dz::geometry::EvaluateCubicBezier(const geBezierPolygon& polygon, double t)
{
    return BezierDeCasteljau(polygon.data(), 3, std::clamp(t, 0.0, 1.0), nullptr, nullptr);
}

bool dz::geometry::SplitCubicBezier(const geBezierPolygon& polygon, double t, geBezierPolygon& left, geBezierPolygon& right)
{
    BezierDeCasteljau(polygon.data(), 3, t, left.data(), right.data());
    return true;
}

void dz::geometry::SplitCubicBezierHalf(const geBezierPolygon& polygon, geBezierPolygon& left, geBezierPolygon& right)
{
    const gePoint2 a = Mid(polygon[0], polygon[1]);
    const gePoint2 b = Mid(polygon[1], polygon[2]);
    const gePoint2 c = Mid(polygon[2], polygon[3]);
    const gePoint2 d = Mid(a, b);
    const gePoint2 e = Mid(b, c);
    const gePoint2 m = Mid(d, e);
    const gePoint2 p0 = polygon[0], p3 = polygon[3];
    left = {p0, a, d, m};
    right = {m, e, c, p3};
}

double dz::geometry::BezierFlatness(const geBezierPolygon& polygon, double limit)
{
    geVector2 u = polygon[3] - polygon[0];
    u.Normalize();
    auto distSq = [&](const gePoint2& q) {
        const geVector2 w = q - polygon[0];
        const double along = DotProduct(w, u);
        return w.LengthSq() - along * along;
    };
    const double d1 = distSq(polygon[1]);
    const double d2 = distSq(polygon[2]);
    // A NaN (coinciding ends) must stay NaN so that callers halve the piece.
    const double worst = (std::isnan(d1) || std::isnan(d2)) ? NAN : std::max(d1, d2);
    return worst < limit ? 0.0 : worst;
}

gePoint2 dz::geometry::BezierClosestPoint(const gePoint2& point, const geBezierPolygon& polygon, double& t)
{
    // The degree-5 Bezier form of (B(t) - P)·B'(t).
    static constexpr double z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    geVector2 c[4], d[3];
    for (int i = 0; i < 4; ++i)
        c[i] = polygon[i] - point;
    for (int i = 0; i < 3; ++i)
        d[i] = (polygon[i + 1] - polygon[i]) * 3.0;
    gePoint2 w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = {i / 5.0, 0.0};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            w[r + k].y += z[r][k] * DotProduct(d[r], c[k]);

    std::vector<double> roots;
    roots.reserve(5);
    FindRoots(w, 0, roots);

    double bestT = 0.0;
    double best = DistBetweenPointsSq(point, polygon[0]);
    for (double root : roots) {
        const gePoint2 p = BezierDeCasteljau(polygon.data(), 3, root, nullptr, nullptr);
        const double dist = DistBetweenPointsSq(point, p);
        if (dist < best) {
            best = dist;
            bestT = root;
        }
    }
    if (DistBetweenPointsSq(point, polygon[3]) < best)
        bestT = 1.0;
    t = bestT;
    return BezierDeCasteljau(polygon.data(), 3, t, nullptr, nullptr);
}

namespace {

// Squared distance from the point to the segment from a to b.
double SegmentDistanceSq(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const geVector2 d = b - a;
    const double length = d.LengthSq();
    const double t = length > 0.0 ? std::clamp(DotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
    return DistBetweenPointsSq(p, a + d * t);
}

void FlattenWithin(const geBezierPolygon& q, double toleranceSq, int depth, std::vector<gePoint2>& points)
{
    // The curve lies in its control polygon's hull: with both inner points
    // near the chord, so is every point of the curve, and the chord (whose
    // ends are on the curve) is covered by it.
    if (depth >= kMaxWithinDepth || (SegmentDistanceSq(q[1], q[0], q[3]) <= toleranceSq &&
                                     SegmentDistanceSq(q[2], q[0], q[3]) <= toleranceSq)) {
        points.push_back(q[3]);
        return;
    }
    geBezierPolygon left, right;
    SplitCubicBezierHalf(q, left, right);
    FlattenWithin(left, toleranceSq, depth + 1, points);
    FlattenWithin(right, toleranceSq, depth + 1, points);
}

} // namespace

void dz::geometry::FlattenCubicBezierWithin(const geBezierPolygon& polygon, double tolerance, std::vector<gePoint2>& points)
{
    FlattenWithin(polygon, tolerance * tolerance, 0, points);
}
