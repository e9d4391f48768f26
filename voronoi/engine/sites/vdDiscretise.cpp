/*
 * Turns arcs into chains of segments, tangent to the arc or inscribed in it, or samples segments
 * and arcs into bare points. The work is done on the site arrays of the shared engine context: new
 * sites are appended, then the replaced arrays are emptied. ArcAngles first gives an arc's range,
 * from which a step or a number of pieces follows. Steps that depend on the drawing's size take it
 * once, before the loop, because the points added there can widen the box it is measured from.
 */
#include "voronoi/engine/sites/vdDiscretise.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vd::engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Expects a box whose minimum does not exceed its maximum: a coordinate beyond one side then needs
// no test against the other.
int AddPointWideningBox(double x, double y)
{
    vdEngineContext& engine = Engine();
    if (x > engine.maxX)
        engine.maxX = x;
    else if (x < engine.minX)
        engine.minX = x;
    if (y > engine.maxY)
        engine.maxY = y;
    else if (y < engine.minY)
        engine.minY = y;
    return AddPoint(x, y);
}

// The arc's angular range, anticlockwise from its stored start.
void ArcAngles(const ArcSite& arc, double& start, double& end)
{
    const vdEngineContext& engine = Engine();
    const PointSite& s = engine.points[arc.start];
    const PointSite& e = engine.points[arc.end];
    start = std::atan2(s.y - arc.centreY, s.x - arc.centreX);
    end = std::atan2(e.y - arc.centreY, e.x - arc.centreX);
    if (start < 0)
        start += kTwoPi;
    if (end < 0)
        end += kTwoPi;
    // Keeps end - start usable as the sweep: 270 and 90 degrees become 270 and 450, a sweep of
    // 180. Equal angles give a sweep of zero, not a full circle.
    if (start > end)
        end += kTwoPi;
}

double DataSize()
{
    const vdEngineContext& engine = Engine();
    const double size = std::max(engine.maxX - engine.minX, engine.maxY - engine.minY);
    // A box without extent would otherwise give steps of zero.
    return std::fabs(size) <= kCoincident ? 1.0 : size;
}

// Points on the arc from `from` towards `to` (either direction) at `step`
// while short of the last step, one more halfway to it, chained by
// segments from `first` to `last`.
void ChainAlongArc(const ArcSite& arc, double from, double to, double step, int first, int last)
{
    const double direction = to >= from ? 1.0 : -1.0;
    const double limit = to - direction * step;
    int previous = first;
    double angle = from + direction * step;
    while (direction * (limit - angle) > 0) {
        const int point =
            AddPointWideningBox(arc.centreX + arc.radius * std::cos(angle), arc.centreY + arc.radius * std::sin(angle));
        AddSegment(previous, point);
        previous = point;
        angle += direction * step;
    }
    // The loop stops with one to two steps left to go, and this point halves that rest, so the
    // last two pieces are no shorter than half a step. From 0 to 1.0 at step 0.3: points at 0.3
    // and 0.6, then angle is 0.9, limit 0.7 and the extra point 0.8.
    const double extra = 0.5 * (angle + limit);
    const int point =
        AddPointWideningBox(arc.centreX + arc.radius * std::cos(extra), arc.centreY + arc.radius * std::sin(extra));
    AddSegment(previous, point);
    AddSegment(point, last);
}

} // namespace

void ApproximateArcsByPolylines(double tolerance, double ratio)
{
    vdEngineContext& engine = Engine();
    SaveSegmentCount();
    SavePointCount();
    RepairArcs();

    double halfAngle = std::numbers::pi / 4;
    if (ratio > 0) {
        // A corner lies at radius / cos(half-angle), so this angle puts it ratio times the radius
        // outside the arc. At sqrt(2) - 1 the angle reaches pi / 4, which stays the limit for
        // larger ratios.
        if (ratio <= 0.41421356237309515)
            halfAngle = std::acos(1.0 / (1.0 + ratio));
        tolerance = 0.0;
    } else {
        if (tolerance <= 0)
            return;
        if (engine.scaled)
            tolerance *= engine.scale;
    }

    const int arcCount = engine.arcs.Count();
    std::vector<double> vertexAngles;
    for (int k = 0; k < arcCount; ++k) {
        const ArcSite arc = engine.arcs[k];
        double start = 0.0, end = 0.0;
        ArcAngles(arc, start, end);
        double h = halfAngle;
        // The half-angle whose corner lies exactly the tolerance outside this arc; larger radii
        // get smaller angles and more pieces.
        if (tolerance > 0)
            h = std::acos(arc.radius / (tolerance + arc.radius));
        const double sweep = end - start;
        // Rounding up keeps each half piece within h. A sweep of 2.0 with h = pi / 4 gives n = 2
        // and pieces of 1.0: corners at 0.5 and 1.5 from the start, about 1.14 radii from the
        // centre.
        const int n = h > 0 ? static_cast<int>(std::ceil(sweep / (2 * h))) : 0;
        const double piece = n > 0 ? sweep / n : 0.0;
        const double outer = n > 0 ? arc.radius / std::cos(piece / 2) : arc.radius;
        const bool anticlockwise = arc.ccw != 0;
        int previous = anticlockwise ? arc.start : arc.end;
        const int last = anticlockwise ? arc.end : arc.start;
        vertexAngles.clear();
        for (int i = 0; i < n; ++i)
            vertexAngles.push_back(anticlockwise ? start + piece / 2 + i * piece : end - piece / 2 - i * piece);
        for (const double angle : vertexAngles) {
            const int point = AddPointWideningBox(arc.centreX + outer * std::cos(angle),
                                                  arc.centreY + outer * std::sin(angle));
            engine.points[point].sourceArc = k;
            const int segment = AddSegment(previous, point);
            engine.segments[segment].sourceArc = k;
            previous = point;
        }
        // With n == 0 this is the arc's whole replacement, a straight chord.
        const int segment = AddSegment(previous, last);
        engine.segments[segment].sourceArc = k;
    }
    SaveArcCount();
    engine.arcs.SetCount(0);
}

void SplitArcsByCount(int count)
{
    vdEngineContext& engine = Engine();
    const double size = DataSize();
    const int arcCount = engine.arcs.Count();
    for (int k = 0; k < arcCount; ++k) {
        const ArcSite arc = engine.arcs[k];
        double start = 0.0, end = 0.0;
        ArcAngles(arc, start, end);
        // Pieces get about the same length on all arcs, size * 2 pi / count: with size 10 and
        // count 100, a full circle of radius 5 gets about 50.
        const double byCount = arc.radius <= kCoincident ? kTwoPi : size * kTwoPi / (count * arc.radius);
        // At 2.99 rather than 3, the second step clearly passes the limit in ChainAlongArc, so
        // rounding cannot add a fourth piece to the shortest chains.
        const double step = std::min(byCount, (end - start) / 2.99);
        if (arc.ccw)
            ChainAlongArc(arc, start, end, step, arc.start, arc.end);
        else
            ChainAlongArc(arc, end, start, step, arc.end, arc.start);
    }
    engine.arcs.SetCount(0);
}

void SampleSitesAsPoints(int density)
{
    vdEngineContext& engine = Engine();
    const double step = DataSize() * 0.1 / density;
    const int segmentCount = engine.segments.Count();
    for (int k = 0; k < segmentCount; ++k) {
        const SegmentSite segment = engine.segments[k];
        const PointSite s = engine.points[segment.start];
        const PointSite e = engine.points[segment.end];
        const double length = std::hypot(e.x - s.x, e.y - s.y);
        if (length <= kCoincident || length <= step)
            continue;
        const double ux = (e.x - s.x) / length;
        const double uy = (e.y - s.y) / length;
        double distance = step;
        for (; distance < length - step; distance += step)
            AddPointWideningBox(s.x + ux * distance, s.y + uy * distance);
        // Midway between the last sampled point and the segment's end. Length 5 at step 3 gives
        // only the midpoint, 2.5; length 10 gives 3, 6 and 8.
        const double extra = 0.5 * (distance + length - step);
        AddPointWideningBox(s.x + ux * extra, s.y + uy * extra);
    }
    const int arcCount = engine.arcs.Count();
    for (int k = 0; k < arcCount; ++k) {
        const ArcSite arc = engine.arcs[k];
        double start = 0.0, end = 0.0;
        ArcAngles(arc, start, end);
        double angleStep = kTwoPi;
        if (arc.radius > kCoincident) {
            // The angle whose chord is step long; a chord of the diameter or more has no such
            // angle below pi.
            const double half = step / (2 * arc.radius);
            angleStep = half >= 1.0 ? std::numbers::pi : 2 * std::asin(half);
        }
        angleStep = std::min(angleStep, (end - start) / 2.99);
        // A zero step would never advance the loop below; the negated test also stops a NaN.
        if (!(angleStep > 0))
            continue;
        double angle = start + angleStep;
        for (; angle < end - angleStep; angle += angleStep)
            AddPointWideningBox(arc.centreX + arc.radius * std::cos(angle), arc.centreY + arc.radius * std::sin(angle));
        const double extra = 0.5 * (angle + end - angleStep);
        AddPointWideningBox(arc.centreX + arc.radius * std::cos(extra), arc.centreY + arc.radius * std::sin(extra));
    }
    engine.segments.SetCount(0);
    engine.arcs.SetCount(0);
}

} // namespace vd::engine
