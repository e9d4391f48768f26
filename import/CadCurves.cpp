#include "import/CadCurves.h"

#include "import/CadAngles.h"
#include "import/CadFitSpline.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace dz::import;

namespace {

// Degrees above this are not B-splines any drawing program writes; the
// piece arithmetic stays small.
constexpr int kMaxDegree = 11;
// An approximated piece halves at most this often (4096 pieces for one
// span of the curve).
constexpr int kMaxFitDepth = 12;
// Points at which a piece's deviation from the curve is measured.
constexpr int kErrorSamples = 8;
// An arc or ellipse is cut into at most this many Bezier pieces.
constexpr int kMaxArcPieces = 4096;
// Relative tolerance of the similarity test (rounding of composed
// rotations and scales).
constexpr double kSimilarityRelative = 1e-9;

constexpr double kPi = 3.14159265358979323846;

// A point in homogeneous coordinates (x and y multiplied by the weight).
struct Homogeneous {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;

    gePoint2 Point() const { return {x / w, y / w}; }
};

Homogeneous Mix(const Homogeneous& a, const Homogeneous& b, double t)
{
    // Written so that t = 0 and t = 1 give a and b exactly.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t};
}

Homogeneous MixAffine(const Homogeneous& a, const Homogeneous& b, double alpha)
{
    if (alpha == 0.0)
        return a;
    if (alpha == 1.0)
        return b;
    return {(1.0 - alpha) * a.x + alpha * b.x, (1.0 - alpha) * a.y + alpha * b.y, (1.0 - alpha) * a.w + alpha * b.w};
}

// The polar form of span i of the spline at the p arguments: with the
// span's ends a and b, a repeated p - k times and b k times gives Bezier
// point k of the span (de Boor's scheme with a different argument per
// level).
Homogeneous Blossom(const std::vector<Homogeneous>& points, const std::vector<double>& knots, int p, int i,
                    const double* args)
{
    std::array<Homogeneous, kMaxDegree + 1> d;
    for (int j = 0; j <= p; ++j)
        d[static_cast<std::size_t>(j)] = points[static_cast<std::size_t>(i - p + j)];
    for (int r = 1; r <= p; ++r) {
        const double u = args[r - 1];
        for (int j = i; j >= i - p + r; --j) {
            const double t0 = knots[static_cast<std::size_t>(j)];
            const double t1 = knots[static_cast<std::size_t>(j + p + 1 - r)];
            const double alpha = (u - t0) / (t1 - t0);
            const std::size_t k = static_cast<std::size_t>(j - (i - p));
            d[k] = MixAffine(d[k - 1], d[k], alpha);
        }
    }
    return d[static_cast<std::size_t>(p)];
}

gePoint2 BezierPoint(const std::array<gePoint2, 4>& c, double s)
{
    const double r = 1.0 - s;
    const double a = r * r * r, b = 3 * r * r * s, e = 3 * r * s * s, f = s * s * s;
    return {a * c[0].x + b * c[1].x + e * c[2].x + f * c[3].x, a * c[0].y + b * c[1].y + e * c[2].y + f * c[3].y};
}

Homogeneous CasteljauPoint(std::vector<Homogeneous> b, double s)
{
    for (std::size_t level = 1; level < b.size(); ++level)
        for (std::size_t k = 0; k + level < b.size(); ++k)
            b[k] = Mix(b[k], b[k + 1], s);
    return b[0];
}

void SplitHomogeneous(const std::vector<Homogeneous>& b, std::vector<Homogeneous>& left,
                      std::vector<Homogeneous>& right)
{
    const std::size_t n = b.size();
    std::vector<Homogeneous> work = b;
    left.assign(n, {});
    right.assign(n, {});
    for (std::size_t level = 0; level < n; ++level) {
        left[level] = work[0];
        right[n - 1 - level] = work[n - 1 - level];
        for (std::size_t k = 0; k + level + 1 < n; ++k)
            work[k] = Mix(work[k], work[k + 1], 0.5);
    }
}

// Cubic pieces within the tolerance of a rational or high-degree Bezier
// piece: the cubic that matches the ends and their derivatives, halved
// until it stays within the tolerance at the sample points.
bool FitPiece(const std::vector<Homogeneous>& b, double tolerance, vdContour& contour, int depth)
{
    const int p = static_cast<int>(b.size()) - 1;
    const gePoint2 p0 = b.front().Point(), p3 = b.back().Point();
    const geVector2 d0 = (b[1].Point() - p0) * (p * b[1].w / b[0].w);
    const geVector2 d1 = (p3 - b[static_cast<std::size_t>(p - 1)].Point()) *
                         (p * b[static_cast<std::size_t>(p - 1)].w / b.back().w);
    const std::array<gePoint2, 4> cubic{p0, p0 + d0 / 3.0, p3 - d1 / 3.0, p3};
    bool close = true;
    for (int k = 1; k < kErrorSamples && close; ++k) {
        const double s = static_cast<double>(k) / kErrorSamples;
        close = BezierPoint(cubic, s).IsCoincident(CasteljauPoint(b, s).Point(), tolerance);
    }
    if (close || depth >= kMaxFitDepth)
        return contour.AddBezier2D(cubic[0], cubic[3], cubic[1], cubic[2]);
    std::vector<Homogeneous> left, right;
    SplitHomogeneous(b, left, right);
    return FitPiece(left, tolerance, contour, depth + 1) && FitPiece(right, tolerance, contour, depth + 1);
}

bool AddPolynomialPiece(const std::vector<Homogeneous>& b, vdContour& contour)
{
    const gePoint2 p0 = b.front().Point(), p1 = b.back().Point();
    switch (b.size()) {
    case 2:
        return contour.AddLine2D(p0, p1, 1);
    case 3: {
        // A quadratic is the cubic with its middle point raised by two
        // thirds towards each end's neighbour.
        const gePoint2 q = b[1].Point();
        return contour.AddBezier2D(p0, p1, p0 + (q - p0) * (2.0 / 3.0), p1 + (q - p1) * (2.0 / 3.0));
    }
    default:
        return contour.AddBezier2D(p0, p1, b[1].Point(), b[2].Point());
    }
}

bool ValidSpline(const CadSplineData& s)
{
    const int p = s.degree;
    const std::size_t n = s.controlPoints.size();
    if (p < 1 || p > kMaxDegree || n < static_cast<std::size_t>(p) + 1 ||
        s.knots.size() != n + static_cast<std::size_t>(p) + 1)
        return false;
    if (!std::is_sorted(s.knots.begin(), s.knots.end()))
        return false;
    if (!(s.knots[n] > s.knots[static_cast<std::size_t>(p)]))
        return false;
    if (!s.weights.empty()) {
        if (s.weights.size() != n)
            return false;
        for (double w : s.weights)
            if (!(w > 0.0))
                return false;
    }
    return true;
}

// Knots whose spread is no number (from -1e308 to 1e308) halved, so that
// every difference of two of them is finite. Only their ratios shape the
// curve, and halving keeps them exactly.
std::vector<double> WithinSpread(std::vector<double> knots)
{
    if (!knots.empty() && !std::isfinite(knots.back() - knots.front()))
        for (double& k : knots)
            k *= 0.5;
    return knots;
}

// Largest distance from the unit circle of the cubic that stands for a unit
// arc of the given angle.
double UnitArcError(double angle)
{
    const double k = 4.0 / 3.0 * std::tan(angle / 4.0);
    const std::array<gePoint2, 4> c{gePoint2(1.0, 0.0), gePoint2(1.0, k),
                                    gePoint2(std::cos(angle) + k * std::sin(angle),
                                             std::sin(angle) - k * std::cos(angle)),
                                    gePoint2(std::cos(angle), std::sin(angle))};
    double worst = 0.0;
    for (int i = 1; i < 4 * kErrorSamples; ++i) {
        const gePoint2 p = BezierPoint(c, static_cast<double>(i) / (4 * kErrorSamples));
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 1.0));
    }
    return worst;
}

bool AppendArcPieces(vdContour& contour, const gePoint2& centre, const geVector2& u, const geVector2& v, double t0,
                     double t1, double tolerance, const gePoint2* exactStart, const gePoint2* exactEnd)
{
    const double sweep = t1 - t0;
    if (sweep == 0.0)
        return true;
    // The affine image of the unit circle strays at most |u| + |v| times
    // as far as the circle's approximation.
    const double reach = u.Length() + v.Length();
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    while (n < kMaxArcPieces && reach * UnitArcError(std::fabs(sweep) / n) > tolerance)
        ++n;
    const double step = sweep / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto at = [&](double t) { return centre + u * std::cos(t) + v * std::sin(t); };
    auto derivative = [&](double t) { return u * -std::sin(t) + v * std::cos(t); };
    gePoint2 start = exactStart ? *exactStart : at(t0);
    for (int i = 0; i < n; ++i) {
        const double a = t0 + step * i;
        const double b = i + 1 == n ? t1 : t0 + step * (i + 1);
        const gePoint2 end = i + 1 == n && exactEnd ? *exactEnd : at(b);
        if (!contour.AddBezier2D(start, end, start + derivative(a) * k, end - derivative(b) * k))
            return false;
        start = end;
    }
    return true;
}

} // namespace

std::unique_ptr<vdContour> dz::import::SplineToContour(const CadSplineData& spline, double tolerance)
{
    if (spline.controlPoints.empty())
        return InterpolateFitPoints({spline.fitPoints, spline.startTangent, spline.endTangent, spline.closed},
                                    tolerance);
    if (!ValidSpline(spline))
        return nullptr;
    const std::vector<double> knots = WithinSpread(spline.knots);
    const int p = spline.degree;
    bool rational = false;
    std::vector<Homogeneous> points;
    points.reserve(spline.controlPoints.size());
    for (std::size_t i = 0; i < spline.controlPoints.size(); ++i) {
        const double w = spline.weights.empty() ? 1.0 : spline.weights[i];
        rational = rational || w != 1.0;
        points.push_back({spline.controlPoints[i].x * w, spline.controlPoints[i].y * w, w});
    }
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    const int last = static_cast<int>(spline.controlPoints.size()) - 1;
    std::array<double, kMaxDegree> args{};
    for (int i = p; i <= last; ++i) {
        const double a = knots[static_cast<std::size_t>(i)];
        const double b = knots[static_cast<std::size_t>(i + 1)];
        if (!(b > a))
            continue;
        std::vector<Homogeneous> bezier(static_cast<std::size_t>(p) + 1);
        for (int k = 0; k <= p; ++k) {
            for (int r = 0; r < p; ++r)
                args[static_cast<std::size_t>(r)] = r < k ? b : a;
            bezier[static_cast<std::size_t>(k)] = Blossom(points, knots, p, i, args.data());
        }
        const bool ok = !rational && p <= 3 ? AddPolynomialPiece(bezier, *contour)
                                            : FitPiece(bezier, tolerance, *contour, 0);
        if (!ok)
            return nullptr;
    }
    if (contour->IsEmpty())
        return nullptr;
    return contour;
}

bool dz::import::AppendEllipticArc(vdContour& contour, const gePoint2& centre, const geVector2& u, const geVector2& v, double t0,
                       double t1, double tolerance)
{
    return AppendArcPieces(contour, centre, u, v, t0, t1, tolerance, nullptr, nullptr);
}

std::unique_ptr<vdContour> dz::import::EllipseToContour(const gePoint2& centre, const geVector2& major, double ratio,
                                            double startParameter, double endParameter, double normalSign,
                                            double tolerance)
{
    const geVector2 minor = geVector2{-major.y, major.x} * (ratio * (normalSign < 0.0 ? -1.0 : 1.0));
    // The file's parameters run counter-clockwise about the normal: the end
    // lies after the start, a whole turn when they meet (any number of
    // turns between them counts once). Each within a turn first, so that
    // the sweep between two parameters of 1e300 is not lost in rounding.
    const double start = OneTurnRadians(startParameter);
    double sweep = std::fmod(OneTurnRadians(endParameter) - start, 2 * kPi);
    if (!(sweep > 0.0))
        sweep += 2 * kPi;
    const double end = start + sweep;
    auto contour = std::make_unique<vdContour>(-1, tolerance);
    if (!AppendEllipticArc(*contour, centre, major, minor, start, end, tolerance) || contour->IsEmpty())
        return nullptr;
    return contour;
}

bool dz::import::IsSimilarity(const geMatrix3& m)
{
    const geVector2 a{m[0].x, m[1].x}, b{m[0].y, m[1].y};
    const double la = a.LengthSq(), lb = b.LengthSq();
    const double scale = std::max(la, lb);
    return std::fabs(la - lb) <= kSimilarityRelative * scale && std::fabs(DotProduct(a, b)) <= kSimilarityRelative * scale;
}

bool dz::import::TransformPath(vdContour& contour, const geMatrix3& m, double tolerance)
{
    if (!IsSimilarity(m)) {
        // The transform's stretch multiplies the pieces' deviation: cut
        // them finer by the larger column length.
        const double stretch = std::max(std::hypot(m[0].x, m[1].x), std::hypot(m[0].y, m[1].y));
        const double pieceTolerance = stretch > 0.0 ? tolerance / stretch : tolerance;
        for (auto position = contour.Begin(); position != contour.End();) {
            if (!(*position)->IsArcType()) {
                ++position;
                continue;
            }
            const auto& arc = static_cast<const vdArcSpan&>(**position);
            const gePoint2 s = arc.Start().XY(), e = arc.End().XY();
            gePoint3 centre3;
            const double radius = arc.RadiusAndCentre(centre3);
            vdContour pieces(-1, contour.Tolerance());
            if (radius == 0.0) {
                pieces.AddLine2D(s, e, 1);
            } else {
                const gePoint2 centre = centre3.XY();
                const geVector2 u = s - centre;
                const geVector2 v{-u.y, u.x};
                const double sweep = 4.0 * std::atan(arc.Bulge());
                if (!AppendArcPieces(pieces, centre, u, v, 0.0, sweep, pieceTolerance, &s, &e))
                    return false;
            }
            const auto next = std::next(position);
            contour.RemoveAt(position);
            while (std::unique_ptr<vdSpan> piece = pieces.RemoveHead())
                contour.InsertBefore(next, std::move(piece));
            position = next;
        }
        contour.InvalidateBoundingBox();
    }
    return contour.Transform(m);
}
