#include "geometry/geArcBezier.h"

#include <cmath>

namespace {

// Points at which a piece's radial error is measured: its largest error
// lies near a fifth of the way from each end, where the curve is smooth
// enough that this many samples find it to a small fraction.
constexpr int kErrorSamples = 256;
constexpr double kQuarterTurn = 1.5707963267948966;

geBezierPolygon StraightPiece(const gePoint2& start, const gePoint2& end)
{
    const geVector2 d = end - start;
    return {start, start + d / 3.0, start + d * (2.0 / 3.0), end};
}

} // namespace

double dz::geometry::ArcBezierRelativeError(double angle)
{
    const double k = 4.0 / 3.0 * std::tan(angle / 4.0);
    const geBezierPolygon unit = {gePoint2(1.0, 0.0), gePoint2(1.0, k),
                                  gePoint2(std::cos(angle) + k * std::sin(angle), std::sin(angle) - k * std::cos(angle)),
                                  gePoint2(std::cos(angle), std::sin(angle))};
    double worst = 0.0;
    for (int i = 1; i < kErrorSamples; ++i) {
        const gePoint2 p = dz::geometry::EvaluateCubicBezier(unit, static_cast<double>(i) / kErrorSamples);
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 1.0));
    }
    return worst;
}

std::vector<geBezierPolygon> dz::geometry::ArcAsBezierPieces(const gePoint2& start, const gePoint2& end, double bulge,
                                               double radialTolerance)
{
    const geVector2 chord = end - start;
    if (bulge == 0.0 || chord.LengthSq() == 0.0 || !std::isfinite(bulge))
        return {StraightPiece(start, end)};
    // Centre and radius from the chord's half h and the bulge b: the
    // centre lies (1/b - b) / 2 half-chords to the left of the chord's
    // middle.
    const gePoint2 middle = start + chord * 0.5;
    const geVector2 left{-chord.y * 0.5, chord.x * 0.5};
    const gePoint2 centre = middle + left * ((1.0 / bulge - bulge) * 0.5);
    const double radius = (start - centre).Length();
    const double sweep = 4.0 * std::atan(bulge);
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn - 1e-12)));
    while (n < kMaxArcBezierPieces && radius * dz::geometry::ArcBezierRelativeError(std::fabs(sweep) / n) > radialTolerance)
        ++n;
    const double step = sweep / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    const auto at = [&](double a) { return centre + geVector2{std::cos(a), std::sin(a)} * radius; };
    const auto tangent = [&](double a) { return geVector2{-std::sin(a), std::cos(a)} * radius; };
    std::vector<geBezierPolygon> pieces;
    pieces.reserve(static_cast<std::size_t>(n));
    gePoint2 from = start;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + step * i;
        const double b = a0 + step * (i + 1);
        const gePoint2 to = i + 1 == n ? end : at(b);
        pieces.push_back({from, from + tangent(a) * k, to - tangent(b) * k, to});
        from = to;
    }
    return pieces;
}
