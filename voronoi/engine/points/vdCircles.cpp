#include "voronoi/engine/points/vdCircles.h"
#include "voronoi/engine/vdLength.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>

namespace vd::engine {

namespace {

// The perpendicular bisector of PQ as a row u·X = u·(P + Q)/2 with u the
// unit direction of PQ.
struct Row {
    double a, b, c;
};

// The bisector of PQ from its unit direction (ux, uy).
Row Bisector(double px, double py, double qx, double qy, double ux, double uy)
{
    return Row{ux, uy, ux * 0.5 * (px + qx) + uy * 0.5 * (py + qy)};
}

// Solves rows[i] and rows[j] together, pivoting on the larger first
// coefficient. Which rows meet, and in which order, depends on the data
// from one circle to the next: the choices are made as indices, not as
// branches the processor would mostly guess wrong.
bool Solve(const Row (&rows)[3], int i, int j, double& x, double& y)
{
    const bool swap = std::fabs(rows[j].a) > std::fabs(rows[i].a);
    const Row& first = rows[swap ? j : i];
    const Row& second = rows[swap ? i : j];
    if (std::fabs(first.a) <= 1e-50)
        return false;
    const double factor = second.a / first.a;
    const double b = second.b - factor * first.b;
    const double c = second.c - factor * first.c;
    // first.a * b is the cross product of the two unit directions, the
    // sine of the angle between them.
    if (std::fabs(first.a * b) <= kParallelChords)
        return false;
    y = c / b;
    x = (first.c - first.b * y) / first.a;
    return true;
}

// The circumcentre in closed form, with one division, when the three
// points are clearly off one line: every pair of chords then meets at a
// sine well above kParallelChords, and the bisector elimination below
// could not fail. It is taken relative to the corner opposite the longest
// side: the two sides from there are the shortest, and a short side is
// the exact difference of close coordinates, while the long sides from a
// far corner would cancel in the cross product. False otherwise.
bool WellShapedCircle(const double (&x)[3], const double (&y)[3], double& centreX, double& centreY,
                      double& squaredRadius)
{
    // side[i] is the squared length of the side opposite corner i.
    double side[3];
    for (int i = 0; i < 3; ++i) {
        const double dx = x[(i + 2) % 3] - x[(i + 1) % 3];
        const double dy = y[(i + 2) % 3] - y[(i + 1) % 3];
        side[i] = dx * dx + dy * dy;
    }
    if (!(side[0] > kCoincidentSq && side[1] > kCoincidentSq && side[2] > kCoincidentSq))
        return false;
    // Which side is longest changes from one circle to the next: chosen as
    // an index, not by branches the processor would often guess wrong.
    const bool first = (side[0] >= side[1]) & (side[0] >= side[2]);
    const bool second = !first & (side[1] >= side[2]);
    const int o = first ? 0 : (second ? 1 : 2);
    static constexpr int kNext[3] = {1, 2, 0};
    const int p = kNext[o];
    const int q = kNext[p];
    const double ux = x[p] - x[o], uy = y[p] - y[o];
    const double vx = x[q] - x[o], vy = y[q] - y[o];
    const double up = side[q];
    const double vq = side[p];
    // The cross product is the same for every pair of sides: the sine
    // between two is its size over their lengths' product, the smallest
    // sine that over the two longest.
    const double cross = ux * vy - uy * vx;
    constexpr double margin = 4 * kParallelChords * kParallelChords;
    if (!(cross * cross > margin * side[o] * std::max(up, vq)))
        return false;
    const double half = 0.5 / cross;
    const double dx = (vy * up - uy * vq) * half;
    const double dy = (ux * vq - vx * up) * half;
    centreX = x[o] + dx;
    centreY = y[o] + dy;
    squaredRadius = dx * dx + dy * dy;
    return true;
}

} // namespace

bool CircleThroughThreePoints(double ax, double ay, double bx, double by, double cx, double cy, double& centreX,
                              double& centreY, double& squaredRadius)
{
    if (WellShapedCircle({ax, bx, cx}, {ay, by, cy}, centreX, centreY, squaredRadius))
        return true;
    const double ab = Length(bx - ax, by - ay);
    const double bc = Length(cx - bx, cy - by);
    const double ca = Length(ax - cx, ay - cy);
    auto shortSide = [&](double px, double py, double qx, double qy, double rx, double ry) {
        centreX = (px + qx) / 4 + rx / 2;
        centreY = (py + qy) / 4 + ry / 2;
        squaredRadius = (centreX - px) * (centreX - px) + (centreY - py) * (centreY - py);
        return false;
    };
    if (ab <= kCoincident)
        return shortSide(ax, ay, bx, by, cx, cy);
    if (bc <= kCoincident)
        return shortSide(bx, by, cx, cy, ax, ay);
    if (ca <= kCoincident)
        return shortSide(cx, cy, ax, ay, bx, by);

    const double u1x = (bx - ax) / ab, u1y = (by - ay) / ab;
    const double u2x = (cx - bx) / bc, u2y = (cy - by) / bc;
    const double u3x = (ax - cx) / ca, u3y = (ay - cy) / ca;
    const double m12 = std::fabs(u1x * u2x + u1y * u2y);
    const double m23 = std::fabs(u2x * u3x + u2y * u3y);
    const double m31 = std::fabs(u3x * u1x + u3y * u1y);
    const Row rows[3] = {Bisector(ax, ay, bx, by, u1x, u1y), Bisector(bx, by, cx, cy, u2x, u2y),
                         Bisector(cx, cy, ax, ay, u3x, u3y)};
    // AB and CA when AB and BC are the nearest to perpendicular, else AB and
    // BC when BC and CA are, else BC and CA.
    const bool abAndCa = (m12 <= m23) & (m12 <= m31);
    const bool abAndBc = !abAndCa & (m23 <= m31);
    const int firstRow = !abAndCa & !abAndBc;
    const int secondRow = 2 - abAndBc;
    if (Solve(rows, firstRow, secondRow, centreX, centreY)) {
        squaredRadius = (centreX - ax) * (centreX - ax) + (centreY - ay) * (centreY - ay);
        return true;
    }

    const double mx = 0.5 * (ax + bx);
    const double my = 0.5 * (ay + by);
    const double nx = -u1y;
    const double ny = u1x;
    const double d = 2.0 * (nx * (mx - cx) + ny * (my - cy));
    const double quarter = ab * ab / 4;
    if (std::fabs(d) > kOnLine) {
        const double mc2 = (mx - cx) * (mx - cx) + (my - cy) * (my - cy);
        const double s = (quarter - mc2) / d;
        centreX = mx + s * nx;
        centreY = my + s * ny;
        squaredRadius = quarter + s * s;
        return true;
    }
    centreX = (ax + bx + cx) / 3;
    centreY = (ay + by + cy) / 3;
    squaredRadius = (centreX - ax) * (centreX - ax) + (centreY - ay) * (centreY - ay);
    return false;
}

bool NodeOfThreePoints(int i, int j, int k, double& centreX, double& centreY, double& squaredRadius)
{
    // b the largest index, c the smallest, a the middle one.
    int b = std::max({i, j, k});
    int c = std::min({i, j, k});
    int a = i + j + k - b - c;
    const vdEngineContext& engine = Engine();
    const PointSite& pb = engine.points[b];
    const PointSite& pc = engine.points[c];
    if (b == c) {
        centreX = pc.x;
        centreY = pc.y;
        squaredRadius = 0.0;
        return true;
    }
    if (a == b || a == c) {
        centreX = 0.5 * (pc.x + pb.x);
        centreY = 0.5 * (pc.y + pb.y);
        const double half = 0.5 * Length(pb.x - pc.x, pb.y - pc.y);
        squaredRadius = half * half;
        return true;
    }
    const PointSite& pa = engine.points[a];
    if (pa.sourceArc != -1 && pa.sourceArc == pb.sourceArc && pa.sourceArc == pc.sourceArc) {
        const ArcSite& arc = engine.arcs[pa.sourceArc];
        centreX = arc.centreX;
        centreY = arc.centreY;
        squaredRadius = (pc.x - centreX) * (pc.x - centreX) + (pc.y - centreY) * (pc.y - centreY);
        return true;
    }
    return CircleThroughThreePoints(pc.x, pc.y, pa.x, pa.y, pb.x, pb.y, centreX, centreY, squaredRadius);
}

} // namespace vd::engine
