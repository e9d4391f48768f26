#include "voronoi/engine/vdCircleThroughThreePoints.h"

#include <cmath>

namespace {

// Sides shorter than this make the triangle degenerate.
constexpr double kCoincident = 1e-11;
// A pivot this small counts as zero.
constexpr double kZeroPivot = 1e-50;

struct Vec {
    double x, y;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Len(Vec a) { return std::hypot(a.x, a.y); }

CircleThroughPoints CentreAt(double x, double y, Vec onCircle, bool defined)
{
    const double dx = x - onCircle.x, dy = y - onCircle.y;
    return {defined, x, y, dx * dx + dy * dy};
}

// The perpendicular bisector of side PQ as the row d·X = d·(P + Q)/2.
struct Row {
    double a, b, r;
};
Row Bisector(Vec p, Vec q)
{
    const Vec d = Sub(q, p);
    return {d.x, d.y, d.x * 0.5 * (p.x + q.x) + d.y * 0.5 * (p.y + q.y)};
}

// Solves two rows by elimination, larger pivot of the first column first.
bool Solve(Row r1, Row r2, double& x, double& y)
{
    if (std::fabs(r2.a) > std::fabs(r1.a)) {
        const Row t = r1;
        r1 = r2;
        r2 = t;
    }
    if (std::fabs(r1.a) <= kZeroPivot)
        return false;
    const double f = r2.a / r1.a;
    const double b2 = r2.b - f * r1.b;
    const double c2 = r2.r - f * r1.r;
    if (std::fabs(b2) <= kZeroPivot)
        return false;
    y = c2 / b2;
    x = (r1.r - r1.b * y) / r1.a;
    return true;
}

} // namespace

CircleThroughPoints CircleThroughThreePoints(double ax, double ay, double bx, double by, double cx, double cy)
{
    const Vec a{ax, ay}, b{bx, by}, c{cx, cy};
    const double ab = Len(Sub(b, a)), bc = Len(Sub(c, b)), ca = Len(Sub(a, c));

    // Two points (nearly) coincide: a centre between the pair and the third.
    const Vec sides[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
    const double lengths[3] = {ab, bc, ca};
    for (int i = 0; i < 3; ++i) {
        if (lengths[i] <= kCoincident) {
            const Vec p = sides[i][0], q = sides[i][1], r = sides[i][2];
            return CentreAt(0.25 * (p.x + q.x) + 0.5 * r.x, 0.25 * (p.y + q.y) + 0.5 * r.y, p, false);
        }
    }

    // The two bisectors that meet at the widest angle.
    const Vec u1{(b.x - a.x) / ab, (b.y - a.y) / ab};
    const Vec u2{(c.x - b.x) / bc, (c.y - b.y) / bc};
    const Vec u3{(a.x - c.x) / ca, (a.y - c.y) / ca};
    const double d12 = std::fabs(Dot(u1, u2)), d23 = std::fabs(Dot(u2, u3)), d31 = std::fabs(Dot(u3, u1));
    Row first, second;
    if (d12 <= d23 && d12 <= d31)
        first = Bisector(a, b), second = Bisector(c, a);
    else if (d23 <= d31)
        first = Bisector(a, b), second = Bisector(b, c);
    else
        first = Bisector(b, c), second = Bisector(c, a);
    double x = 0.0, y = 0.0;
    if (Solve(first, second, x, y))
        return CentreAt(x, y, a, true);

    // Singular: walk the bisector of AB to equal distance from C.
    const Vec m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    const Vec n{-u1.y, u1.x};
    const Vec mc = Sub(m, c);
    const double d = 2.0 * Dot(n, mc);
    if (std::fabs(d) > kCoincident) {
        const double quarter = 0.25 * ab * ab;
        const double s = (quarter - Dot(mc, mc)) / d;
        return {true, m.x + s * n.x, m.y + s * n.y, quarter + s * s};
    }
    return CentreAt((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, a, false);
}
