#include "voronoi/engine/nodes/vdIsOnEdge.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/vdEngine.h"

#include <cmath>

namespace vd::engine {

namespace {


int SignBeyond(double v, double t)
{
    return v > t ? 1 : (v < -t ? -1 : 0);
}

// The axis along which an edge's span is measured, chosen by its sites.
struct SpanAxis {
    enum Mode { SideOfLine, AlongSegment } mode = SideOfLine;
    double px = 0.0, py = 0.0; // SideOfLine: cross(P - Q, Y - Q)
    double qx = 0.0, qy = 0.0;
    bool zeroAtBoundaryNode = false;
    double sx = 0.0, sy = 0.0, a = 0.0, b = 0.0; // AlongSegment: projection from S

    double At(double x, double y) const
    {
        if (mode == SideOfLine)
            return (px - qx) * (y - qy) - (py - qy) * (x - qx);
        return b * (x - sx) - a * (y - sy);
    }
    double AtNode(const VDNode& node) const
    {
        if (zeroAtBoundaryNode && std::fabs(node.clearance) <= kOnInputClearance)
            return 0.0;
        return At(node.x, node.y);
    }
};

bool AxisOfEdge(const VDEdge& e, SpanAxis& axis)
{
    vdEngineContext& engine = Engine();
    if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Point) {
        const PointSite& p = engine.points[e.leftSite];
        const PointSite& q = engine.points[e.rightSite];
        axis = {SpanAxis::SideOfLine, p.x, p.y, q.x, q.y};
        return true;
    }
    const bool leftSegment = e.leftKind == SiteKind::Segment, rightSegment = e.rightKind == SiteKind::Segment;
    if (!(leftSegment && (rightSegment || e.rightKind == SiteKind::Point)) && !(rightSegment && e.leftKind == SiteKind::Point))
        return false;
    int segment = leftSegment ? e.leftSite : e.rightSite;
    if (leftSegment && rightSegment && e.rightSite < e.leftSite)
        segment = e.rightSite;
    const int point = e.leftKind == SiteKind::Point ? e.leftSite : (e.rightKind == SiteKind::Point ? e.rightSite : -1);
    const SegmentSite& s = engine.segments[segment];
    const PointSite& sp = engine.points[s.start];
    const PointSite& ep = engine.points[s.end];
    if (point >= 0 && (s.start == point || s.end == point)) {
        // The edge leaves the segment at its own end point: measure across
        // the segment's line, the node on the end point at 0.
        axis = {SpanAxis::SideOfLine, sp.x, sp.y, ep.x, ep.y, true};
        return true;
    }
    axis.mode = SpanAxis::AlongSegment;
    axis.sx = sp.x, axis.sy = sp.y, axis.a = s.a, axis.b = s.b;
    return true;
}

} // namespace

bool IsOnEdge(int edge, double x, double y, bool strict, double tolerance)
{
    vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    SpanAxis axis;
    if (!AxisOfEdge(e, axis))
        return false; // edges with arc sites do not reach the node search
    const double at = axis.At(x, y);
    const int signStart = SignBeyond(axis.AtNode(engine.nodes[e.startNode]) - at, tolerance);
    const int signEnd = SignBeyond(axis.AtNode(engine.nodes[e.endNode]) - at, tolerance);
    const int product = signStart * signEnd;
    return strict ? product < 0 : product <= 0;
}

} // namespace vd::engine
