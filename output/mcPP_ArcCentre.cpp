#include "output/mcPP_ArcCentre.h"

#include "output/mcPP_NumberFormat.h"

#include <cmath>

namespace {

// Written offsets this many steps either way of the bisector point are
// tried: within two steps a lattice point lies close to any bisector that
// is not parallel to an axis, and the arc's shape moves by no more than
// the rounding already moved it.
constexpr int kWindow = 2;

// The point of the perpendicular bisector of start and end nearest the
// true centre (the true centre itself for a full circle).
gePoint2 CentreOnBisector(const gePoint2& start, const gePoint2& end, const gePoint2& centre)
{
    const geVector2 chord = end - start;
    const double length = chord.Length();
    if (!(length > 0.0))
        return centre;
    const gePoint2 middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const geVector2 normal{-chord.y / length, chord.x / length};
    return middle + normal * (centre - middle).Dot(normal);
}

} // namespace

double dz::output::WrittenRadiusDifference(const gePoint2& start, const gePoint2& end, const gePoint2& offsets)
{
    const gePoint2 centre{start.x + offsets.x, start.y + offsets.y};
    return std::fabs((start - centre).Length() - (end - centre).Length());
}

std::optional<gePoint2> dz::output::ChooseWrittenArcOffsets(const gePoint2& start, const gePoint2& end, const gePoint2& offsets,
                                                const gePoint2& centre, const mcPP_NumberFormat& iFormat,
                                                const mcPP_NumberFormat& jFormat, double limit)
{
    const gePoint2 usual{iFormat.WrittenValue(offsets.x), jFormat.WrittenValue(offsets.y)};
    if (dz::output::WrittenRadiusDifference(start, end, usual) <= limit)
        return usual;
    const gePoint2 target = CentreOnBisector(start, end, centre);
    const double stepI = iFormat.Resolution();
    const double stepJ = jFormat.Resolution();
    const double baseI = iFormat.WrittenValue(target.x - start.x);
    const double baseJ = jFormat.WrittenValue(target.y - start.y);
    std::optional<gePoint2> best;
    double bestDifference = 0.0;
    double bestAway = 0.0;
    for (int i = -kWindow; i <= kWindow; ++i)
        for (int j = -kWindow; j <= kWindow; ++j) {
            const gePoint2 tried{iFormat.WrittenValue(baseI + i * stepI), jFormat.WrittenValue(baseJ + j * stepJ)};
            const double difference = dz::output::WrittenRadiusDifference(start, end, tried);
            const double away = (gePoint2{start.x + tried.x, start.y + tried.y} - target).Length();
            if (!best || difference < bestDifference || (difference == bestDifference && away < bestAway)) {
                best = tried;
                bestDifference = difference;
                bestAway = away;
            }
        }
    if (!best || bestDifference > limit)
        return std::nullopt;
    return best;
}
