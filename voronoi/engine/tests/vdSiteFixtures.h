#pragma once
// Hand-built sites for the engine's geometry tests: points, segments and
// arcs placed straight into a fresh engine context, in engine coordinates.

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdSitePreparation.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/tests/HandBuiltDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vd::engine {

// Hand-placed points have no corner slots; the engine's own AddPoint,
// which later splits use, appends after them.
inline int PlacePoint(double x, double y)
{
    Engine().firstPointStored = 1;
    PointSite point;
    point.x = x;
    point.y = y;
    return Engine().points.Append(point);
}

inline int PlaceSegment(int start, int end)
{
    SegmentSite segment;
    segment.start = start;
    segment.end = end;
    return Engine().segments.Append(segment);
}

inline int PlaceSegment(double x1, double y1, double x2, double y2)
{
    const int start = PlacePoint(x1, y1);
    return PlaceSegment(start, PlacePoint(x2, y2));
}

// A counter-clockwise arc from start to end around the centre.
inline int PlaceArc(int start, int end, double cx, double cy)
{
    ArcSite arc;
    arc.start = start;
    arc.end = end;
    arc.centreX = cx;
    arc.centreY = cy;
    const PointSite& s = Engine().points[start];
    const PointSite& e = Engine().points[end];
    arc.radius = 0.5 * (std::hypot(s.x - cx, s.y - cy) + std::hypot(e.x - cx, e.y - cy));
    return Engine().arcs.Append(arc);
}

// The point at an angle in degrees on a circle.
inline int PlacePointOnCircle(double cx, double cy, double r, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    return PlacePoint(cx + r * std::cos(t), cy + r * std::sin(t));
}

// A clean engine with a diagnostics sink that collects the output text.
class EngineSitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineContext();
        SetVoronoiDiagnosticSink([this](vdStream, const std::string& text) { output += text; });
    }
    void TearDown() override
    {
        SetVoronoiDiagnosticSink({});
        ResetEngineContext();
    }

    const PointSite& Point(int i) { return Engine().points[i]; }
    const SegmentSite& Segment(int i) { return Engine().segments[i]; }
    double SignedDistance(int segment, double x, double y)
    {
        const SegmentSite& s = Segment(segment);
        return s.a * x + s.b * y + s.c;
    }

    std::string output;
};

// The true distance from a position to a segment (not its line).
inline double DistanceToSegment(int segment, double x, double y)
{
    const SegmentSite& s = Engine().segments[segment];
    const PointSite& p = Engine().points[s.start];
    const PointSite& q = Engine().points[s.end];
    const double dx = q.x - p.x, dy = q.y - p.y;
    double t = ((x - p.x) * dx + (y - p.y) * dy) / (dx * dx + dy * dy);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(x - p.x - t * dx, y - p.y - t * dy);
}

inline double DistanceToPoint(int point, double x, double y)
{
    const PointSite& p = Engine().points[point];
    return std::hypot(x - p.x, y - p.y);
}

} // namespace vd::engine
