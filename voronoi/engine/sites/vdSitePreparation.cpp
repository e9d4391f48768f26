#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/vdLength.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/sites/vdSiteEdits.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>

namespace vd::engine {

namespace {

// 1 - cos of the arc's angle within this of 0 or 2 means a (nearly) full
// or a (nearly) half circle; 2^-7 is about 9 degrees.
constexpr double kAngleBand = 1.0 / 128.0;
// An arc is re-examined after each split; two splits always make it small.
constexpr int kMaxSplitsOfOneArc = 8;
// The bulge of a (nearly) full circle, whose minor-arc bulge vanishes.
constexpr double kFullCircleBulge = 2147483648.0;

double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

// The unit normal form of the line from S to E, with c corrected to the
// mean of the values that put S and E exactly on the line when the first
// one misses E.
void LineThrough(const PointSite& s, const PointSite& e, double length, double& a, double& b, double& c)
{
    const double dx = e.x - s.x, dy = e.y - s.y;
    a = -dy / length;
    b = dx / length;
    c = (s.x * dy - s.y * dx) / length;
    if (std::fabs(a * e.x + b * e.y + c) > kCoincident)
        c = 0.5 * (c + (e.x * dy - e.y * dx) / length);
}

// Splits arc j where it should be split, or answers false.
bool SplitLargeArc(int j)
{
    vdEngineContext& engine = Engine();
    const ArcSite& arc = engine.arcs[j];
    const PointSite& s = engine.points[arc.start];
    const PointSite& e = engine.points[arc.end];
    const double cx = arc.centreX, cy = arc.centreY, r = arc.radius;
    const double ux = s.x - cx, uy = s.y - cy;
    const double f = 1.0 - (ux * (e.x - cx) + uy * (e.y - cy)) / (r * r);
    // A centre on the right of the chord: the counter-clockwise arc spans
    // more than a half circle.
    const bool longArc = Cross(e.x - s.x, e.y - s.y, cx - s.x, cy - s.y) < 0.0;

    if (std::fabs(f) > kAngleBand) {
        if (std::fabs(2.0 - f) <= kAngleBand) {
            SplitArc(j, AddPoint(cx - uy, cy + ux)); // a quarter turn on
            return true;
        }
        if (longArc) {
            const double chord = std::hypot(e.x - s.x, e.y - s.y);
            const double nx = (e.y - s.y) / chord, ny = -(e.x - s.x) / chord;
            SplitArc(j, AddPoint(cx + r * nx, cy + r * ny)); // the arc's middle
            return true;
        }
        return false;
    }
    if (!longArc)
        return false;
    // Almost a full circle: quarters, arc j keeping the first.
    SplitArc(j, AddPoint(cx + uy, cy - ux));
    SplitArc(j, AddPoint(cx - ux, cy - uy));
    SplitArc(j, AddPoint(cx - uy, cy + ux));
    return true;
}

void StoreArcData(ArcSite& arc)
{
    vdEngineContext& engine = Engine();
    const PointSite& s = engine.points[arc.start];
    const PointSite& e = engine.points[arc.end];
    arc.startDirX = (s.x - arc.centreX) / arc.radius;
    arc.startDirY = (s.y - arc.centreY) / arc.radius;
    arc.endDirX = (e.x - arc.centreX) / arc.radius;
    arc.endDirY = (e.y - arc.centreY) / arc.radius;
    LineThrough(s, e, std::hypot(e.x - s.x, e.y - s.y), arc.chordA, arc.chordB, arc.chordC);
}

int Quadrant(double x, double y, double cx, double cy)
{
    if (x >= cx)
        return y >= cy ? 0 : 3;
    return y >= cy ? 1 : 2;
}

} // namespace

void PrepareSegments()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.segments.Count();) {
        SegmentSite& segment = engine.segments[i];
        const PointSite& s = engine.points[segment.start];
        const PointSite& e = engine.points[segment.end];
        const double length = Length(e.x - s.x, e.y - s.y);
        if (length <= kCoincident) {
            if (s.x != e.x || s.y != e.y)
                MergePoints(segment.start, segment.end);
            RemoveSegment(i); // the last segment moved here: look again
            continue;
        }
        LineThrough(s, e, length, segment.a, segment.b, segment.c);
        segment.length = length;
        ++i;
    }
}

void RepairArcs()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.arcs.Count();) {
        ArcSite& arc = engine.arcs[i];
        const PointSite& s = engine.points[arc.start];
        const PointSite& e = engine.points[arc.end];
        const double side = Cross(e.x - s.x, e.y - s.y, arc.centreX - s.x, arc.centreY - s.y);
        const double chord = std::hypot(e.x - s.x, e.y - s.y);
        if (chord <= kCoincident) {
            if (s.x != e.x || s.y != e.y)
                MergePoints(arc.start, arc.end);
            RemoveArc(i);
            continue;
        }
        const double u = std::hypot(s.x - arc.centreX, s.y - arc.centreY);
        const double v = std::hypot(e.x - arc.centreX, e.y - arc.centreY);
        double r = std::max(0.5 * (u + v), 0.5 * chord);
        if (r <= kCoincident) {
            // No room for a bulge: the chord, in the direction it was entered.
            if (arc.ccw)
                AddSegment(arc.start, arc.end);
            else
                AddSegment(arc.end, arc.start);
            RemoveArc(i);
            continue;
        }
        if (std::fabs(u - v) > kRadiusMismatch) {
            // Onto the perpendicular bisector of the chord, on the side the
            // given centre was on.
            const double radicand = r * r - 0.25 * chord * chord;
            const double h = radicand > 0.0 ? std::sqrt(radicand) : 0.0;
            const double nx = -(e.y - s.y) / chord, ny = (e.x - s.x) / chord;
            const double towards = side >= 0.0 ? h : -h;
            arc.centreX = 0.5 * (s.x + e.x) + towards * nx;
            arc.centreY = 0.5 * (s.y + e.y) + towards * ny;
            r = 0.5 * (std::hypot(s.x - arc.centreX, s.y - arc.centreY) +
                       std::hypot(e.x - arc.centreX, e.y - arc.centreY));
        }
        arc.radius = r;
        ++i;
    }
}

void PrepareArcs()
{
    RepairArcs();
    vdEngineContext& engine = Engine();
    for (int j = 0; j < engine.arcs.Count(); ++j) {
        // A split arc is looked at again: a long arc halved at its middle
        // may still be a near half circle.
        for (int split = 0; split < kMaxSplitsOfOneArc && SplitLargeArc(j); ++split) {
        }
        StoreArcData(engine.arcs[j]);
    }
}

void ExtendBoxByArcs()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.arcs.Count(); ++i) {
        const ArcSite& arc = engine.arcs[i];
        const PointSite& s = engine.points[arc.start];
        const PointSite& e = engine.points[arc.end];
        const double cx = arc.centreX, cy = arc.centreY, r = arc.radius;
        const int last = Quadrant(e.x, e.y, cx, cy);
        // Counter-clockwise from the start quadrant: leaving a quadrant passes
        // the extreme point on its far axis.
        for (int q = Quadrant(s.x, s.y, cx, cy), steps = 0; q != last && steps < 4; q = (q + 1) % 4, ++steps) {
            switch (q) {
            case 0: engine.maxY = std::max(engine.maxY, cy + r); break;
            case 1: engine.minX = std::min(engine.minX, cx - r); break;
            case 2: engine.minY = std::min(engine.minY, cy - r); break;
            default: engine.maxX = std::max(engine.maxX, cx + r); break;
            }
        }
    }
    engine.minX -= kCoincident;
    engine.minY -= kCoincident;
    engine.maxX += kCoincident;
    engine.maxY += kCoincident;
}

double ArcBulge(double startX, double startY, double endX, double endY, double centreX, double centreY,
                double radius, int orientation)
{
    if (orientation != 1 && orientation != -1)
        return 0.0;
    const double chordX = endX - startX, chordY = endY - startY;
    const double chord = Length(chordX, chordY);
    if (chord <= kCoincident)
        return 0.0;
    const double mx = 0.5 * (startX + endX), my = 0.5 * (startY + endY);
    const double d = Length(centreX - mx, centreY - my);
    const double minor = 2.0 * (radius - d) / chord;
    const double side = Cross(chordX, chordY, centreX - mx, centreY - my);
    // The arc on the far side of the chord from the centre is the minor one.
    const double minorInDirection = orientation == 1 ? minor : -minor;
    if ((orientation == 1 && side >= 0.0) || (orientation == -1 && side <= 0.0))
        return minorInDirection;
    if (std::fabs(minor) <= kCoincident)
        return orientation * kFullCircleBulge; // a full circle in the direction of travel
    return 1.0 / minorInDirection;
}

} // namespace vd::engine
