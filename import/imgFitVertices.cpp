// Moving each polygon vertex to the point nearest the lines fitted to its
// two edges, kept within half a pixel of the boundary point it stands on.

#include "import/imgFitPath.h"

#include <array>
#include <cmath>

namespace imgfit {

namespace {

// A quadratic form over (x, y, 1): its value at a point is the sum of the
// squared distances from the lines it was made of.
using Form = std::array<std::array<double, 3>, 3>;

// A point no further than this from its boundary point, in each axis,
// keeps its place.
constexpr double kHalfPixel = 0.5;

void AddLineForm(Form& q, double a, double b, double c, double weight)
{
    const double v[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            q[r][k] += v[r] * v[k] / weight;
}

double FormValue(const Form& q, double x, double y)
{
    const double v[3] = {x, y, 1.0};
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            sum += v[r] * q[r][k] * v[k];
    return sum;
}

// The 2 x 2 system of the form's first two rows against minus its third
// column, by Gaussian elimination with row pivoting; false when singular.
bool SolveLinearSystem(const Form& q, gePoint2& w)
{
    double m[2][3] = {{q[0][0], q[0][1], -q[0][2]}, {q[1][0], q[1][1], -q[1][2]}};
    if (std::fabs(m[1][0]) > std::fabs(m[0][0]))
        std::swap(m[0], m[1]);
    if (m[0][0] == 0.0)
        return false;
    const double f = m[1][0] / m[0][0];
    m[1][1] -= f * m[0][1];
    m[1][2] -= f * m[0][2];
    if (m[1][1] == 0.0)
        return false;
    w.y = m[1][2] / m[1][1];
    w.x = (m[0][2] - m[0][1] * w.y) / m[0][0];
    return std::isfinite(w.x) && std::isfinite(w.y);
}

// The centre and direction of the points of the boundary from index i to
// index j inclusive (j may lie past the end, wrapping once).
void FitLineToPoints(const imgFitPath& path, int i, int j, gePoint2& centre, geVector2& direction)
{
    const int n = path.n;
    const int wraps = j >= n ? 1 : 0;
    const int jj = j - wraps * n;
    const auto at = [&](int index) -> const imgPathSum& { return path.sums[static_cast<std::size_t>(index)]; };
    const auto sum = [&](std::int64_t imgPathSum::*field) {
        return static_cast<double>(at(jj + 1).*field - at(i).*field + wraps * (at(n).*field));
    };
    const double k = j + 1 - i;
    const double x = sum(&imgPathSum::x) / k;
    const double y = sum(&imgPathSum::y) / k;
    const double a = sum(&imgPathSum::xx) / k - x * x;
    const double b = sum(&imgPathSum::xy) / k - x * y;
    const double c = sum(&imgPathSum::yy) / k - y * y;
    const double lambda = (a + c + std::sqrt((a - c) * (a - c) + 4 * b * b)) / 2;
    centre = gePoint2{x, y};
    const double p = a - lambda;
    const double r = c - lambda;
    geVector2 d = std::fabs(p) >= std::fabs(r) ? geVector2{-b, p} : geVector2{-r, b};
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    direction = length > 0.0 ? geVector2{d.x / length, d.y / length} : geVector2{0, 0};
}

} // namespace

void AdjustVertices(imgFitPath& path)
{
    const int n = path.n;
    const int m = path.m();
    path.curve.assign(static_cast<std::size_t>(m), imgCurveSegment{});
    const imgBoundaryPoint origin = path.points[0];

    std::vector<Form> forms(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
        const int from = path.polygon[static_cast<std::size_t>(i)];
        int to = path.polygon[static_cast<std::size_t>((i + 1) % m)];
        if (to <= from)
            to += n;
        gePoint2 centre;
        geVector2 direction;
        FitLineToPoints(path, from, to, centre, direction);
        Form& q = forms[static_cast<std::size_t>(i)];
        q = Form{};
        const double d2 = direction.x * direction.x + direction.y * direction.y;
        if (d2 > 0.0)
            AddLineForm(q, direction.y, -direction.x, direction.x * centre.y - direction.y * centre.x, d2);
    }

    for (int i = 0; i < m; ++i) {
        const imgBoundaryPoint& p = path.points[static_cast<std::size_t>(path.polygon[static_cast<std::size_t>(i)])];
        const gePoint2 s{double(p.x) - origin.x, double(p.y) - origin.y};
        Form q = forms[static_cast<std::size_t>((i + m - 1) % m)];
        const Form& next = forms[static_cast<std::size_t>(i)];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                q[r][k] += next[r][k];

        gePoint2 w{s.x, s.y};
        if (!SolveLinearSystem(q, w)) {
            // The two lines are parallel (or missing): add a line through
            // the boundary point across them and solve again.
            double a = 0, b = 0;
            if (q[0][0] > q[1][1]) {
                a = -q[0][1];
                b = q[0][0];
            } else if (q[1][1] == 0.0) {
                a = 1;
                b = 0;
            } else {
                a = -q[1][1];
                b = q[1][0];
            }
            AddLineForm(q, a, b, -b * s.y - a * s.x, a * a + b * b);
            if (!SolveLinearSystem(q, w))
                w = s;
        }

        gePoint2 vertex = w;
        if (std::fabs(w.x - s.x) > kHalfPixel || std::fabs(w.y - s.y) > kHalfPixel) {
            // The best point of the square around the boundary point: its
            // centre, the best of each side, and its corners.
            vertex = s;
            double best = FormValue(q, s.x, s.y);
            const auto consider = [&](double x, double y) {
                const double value = FormValue(q, x, y);
                if (value < best) {
                    best = value;
                    vertex = gePoint2{x, y};
                }
            };
            if (q[0][0] != 0.0) {
                for (double y : {s.y - kHalfPixel, s.y + kHalfPixel}) {
                    const double x = -(q[0][1] * y + q[0][2]) / q[0][0];
                    if (std::fabs(x - s.x) <= kHalfPixel)
                        consider(x, y);
                }
            }
            if (q[1][1] != 0.0) {
                for (double x : {s.x - kHalfPixel, s.x + kHalfPixel}) {
                    const double y = -(q[1][0] * x + q[1][2]) / q[1][1];
                    if (std::fabs(y - s.y) <= kHalfPixel)
                        consider(x, y);
                }
            }
            for (double x : {s.x - kHalfPixel, s.x + kHalfPixel})
                for (double y : {s.y - kHalfPixel, s.y + kHalfPixel})
                    consider(x, y);
        }
        path.curve[static_cast<std::size_t>(i)].vertex = gePoint2{vertex.x + origin.x, vertex.y + origin.y};
    }
}

} // namespace imgfit
