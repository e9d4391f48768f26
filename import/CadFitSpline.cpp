#include "import/CadFitSpline.h"

#include "geometry/vdContour.h"

#include <algorithm>
#include <cmath>

namespace {

// The cubic through the points with derivatives d (with respect to the
// normalised chord parameter) at the points; h[k] is the parameter step
// from point k to point k + 1.
std::unique_ptr<vdContour> HermitePath(const std::vector<gePoint2>& q, const std::vector<geVector2>& d,
                                       const std::vector<double>& h, double tolerance)
{
    auto path = std::make_unique<vdContour>(-1, tolerance);
    for (std::size_t k = 0; k + 1 < q.size(); ++k) {
        const gePoint2 c1 = q[k] + d[k] * (h[k] / 3.0);
        const gePoint2 c2 = q[k + 1] - d[k + 1] * (h[k] / 3.0);
        if (!path->AddBezier2D(q[k], q[k + 1], c1, c2))
            return nullptr;
    }
    return path;
}

// The right-hand side of the continuity of the second derivative at point
// k, between the steps before (a) and after (b) it.
geVector2 ContinuityRight(const gePoint2& before, const gePoint2& at, const gePoint2& after, double a, double b)
{
    return ((at - before) * (b / a) + (after - at) * (a / b)) * 3.0;
}

// Solves the tridiagonal system lower[k] x[k-1] + diagonal[k] x[k] +
// upper[k] x[k+1] = right[k] (Thomas' algorithm: the systems here are
// diagonally dominant).
std::vector<geVector2> SolveTridiagonal(std::vector<double> lower, std::vector<double> diagonal,
                                        std::vector<double> upper, std::vector<geVector2> right)
{
    const std::size_t n = diagonal.size();
    for (std::size_t k = 1; k < n; ++k) {
        const double m = lower[k] / diagonal[k - 1];
        diagonal[k] -= m * upper[k - 1];
        right[k] -= right[k - 1] * m;
    }
    std::vector<geVector2> x(n);
    x[n - 1] = right[n - 1] / diagonal[n - 1];
    for (std::size_t k = n - 1; k-- > 0;)
        x[k] = (right[k] - x[k + 1] * upper[k]) / diagonal[k];
    return x;
}

std::vector<double> ChordSteps(const std::vector<gePoint2>& q, double& total)
{
    std::vector<double> h;
    total = 0.0;
    for (std::size_t k = 0; k + 1 < q.size(); ++k) {
        h.push_back((q[k + 1] - q[k]).Length());
        total += h.back();
    }
    for (double& step : h)
        step /= total;
    return h;
}

// Divided by its larger component first, so that neither a huge nor a
// tiny vector over- or underflows on its way to unit length.
geVector2 Unit(geVector2 v)
{
    const double largest = std::max(std::fabs(v.x), std::fabs(v.y));
    v /= largest;
    return v.Normalize();
}

std::unique_ptr<vdContour> OpenSpline(const std::vector<gePoint2>& q, const CadFitSplineData& spline,
                                      double tolerance)
{
    const std::size_t n = q.size() - 1;
    double total = 0.0;
    const std::vector<double> h = ChordSteps(q, total);
    if (n == 1 && !spline.startTangent && !spline.endTangent)
        return HermitePath(q, {q[1] - q[0], q[1] - q[0]}, h, tolerance);

    // Each end takes its stored tangent; an end without one takes the
    // estimate, or with a single chord that chord's direction.
    geVector2 start = q[1] - q[0], end = q[n] - q[n - 1];
    if (spline.startTangent)
        start = *spline.startTangent;
    else if (n >= 2)
        start = (q[1] - q[0]) * 1.5 - (q[2] - q[1]) * 0.5;
    if (spline.endTangent)
        end = *spline.endTangent;
    else if (n >= 2)
        end = (q[n] - q[n - 1]) * 1.5 - (q[n - 1] - q[n - 2]) * 0.5;
    std::vector<geVector2> d(n + 1);
    d[0] = Unit(start) * total;
    d[n] = Unit(end) * total;
    if (n >= 2) {
        // Interior derivatives from the continuity of the second derivative.
        const std::size_t m = n - 1;
        std::vector<double> lower(m), diagonal(m), upper(m);
        std::vector<geVector2> right(m);
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = i + 1;
            lower[i] = h[k];
            diagonal[i] = 2.0 * (h[k - 1] + h[k]);
            upper[i] = h[k - 1];
            right[i] = ContinuityRight(q[k - 1], q[k], q[k + 1], h[k - 1], h[k]);
        }
        right[0] -= d[0] * lower[0];
        right[m - 1] -= d[n] * upper[m - 1];
        const std::vector<geVector2> inner = SolveTridiagonal(lower, diagonal, upper, right);
        for (std::size_t i = 0; i < m; ++i)
            d[i + 1] = inner[i];
    }
    return HermitePath(q, d, h, tolerance);
}

// The periodic spline: the chord back to the start closes the polygon and
// every point, the first included, has the continuity condition.
std::unique_ptr<vdContour> ClosedSpline(std::vector<gePoint2> q, double tolerance)
{
    q.push_back(q.front());
    const std::size_t n = q.size() - 1;  // points on the loop
    double total = 0.0;
    const std::vector<double> h = ChordSteps(q, total);
    const auto before = [&](std::size_t k) { return k == 0 ? n - 1 : k - 1; };
    // Cyclic tridiagonal system, solved through the plain one by the
    // Sherman-Morrison correction of its two corner entries.
    std::vector<double> lower(n), diagonal(n), upper(n);
    std::vector<geVector2> right(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double a = h[before(k)], b = h[k];
        lower[k] = b;
        diagonal[k] = 2.0 * (a + b);
        upper[k] = a;
        right[k] = ContinuityRight(q[before(k)], q[k], q[k + 1], a, b);
    }
    const double corner1 = lower[0];      // row 0, column n - 1
    const double corner2 = upper[n - 1];  // row n - 1, column 0
    const double gamma = -diagonal[0];
    std::vector<double> mainDiagonal = diagonal;
    mainDiagonal[0] -= gamma;
    mainDiagonal[n - 1] -= corner1 * corner2 / gamma;
    const std::vector<geVector2> y = SolveTridiagonal(lower, mainDiagonal, upper, right);
    std::vector<geVector2> u(n, geVector2{0.0, 0.0});
    u[0] = {gamma, 0.0};
    u[n - 1] = {corner2, 0.0};
    std::vector<double> z(n);
    {
        const std::vector<geVector2> zz = SolveTridiagonal(lower, mainDiagonal, upper, u);
        for (std::size_t k = 0; k < n; ++k)
            z[k] = zz[k].x;
    }
    const double vFactor = corner1 / gamma;
    const geVector2 vy = y[0] + y[n - 1] * vFactor;
    const double vz = z[0] + z[n - 1] * vFactor;
    std::vector<geVector2> d(n + 1);
    for (std::size_t k = 0; k < n; ++k)
        d[k] = y[k] - vy * (z[k] / (1.0 + vz));
    d[n] = d[0];
    return HermitePath(q, d, h, tolerance);
}

} // namespace

std::unique_ptr<vdContour> dz::import::InterpolateFitPoints(const CadFitSplineData& spline, double tolerance)
{
    std::vector<gePoint2> q;
    for (const gePoint2& p : spline.points)
        if (q.empty() || !(p == q.back()))
            q.push_back(p);
    if (spline.closed && q.size() > 2 && q.front() == q.back())
        q.pop_back();
    if (q.size() < 2)
        return nullptr;
    if (spline.closed && q.size() > 2)
        return ClosedSpline(q, tolerance);
    CadFitSplineData open = spline;
    const auto isZero = [](const std::optional<geVector2>& v) { return v && v->x == 0.0 && v->y == 0.0; };
    if (isZero(open.startTangent))
        open.startTangent.reset();
    if (isZero(open.endTangent))
        open.endTangent.reset();
    return OpenSpline(q, open, tolerance);
}
