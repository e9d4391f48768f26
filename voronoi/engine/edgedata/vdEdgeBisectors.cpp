// The three bisector records of an edge and the point of an edge at a given
// clearance. Two segments: a straight edge with linear clearance. A point
// and a segment: a parabola with the point as focus and the segment's line
// as directrix. Two points: the perpendicular bisector, along which the
// clearance grows hyperbolically.

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdTolerances.h"

#include <algorithm>
#include <cmath>

namespace vd::engine {

namespace {


gePoint2 NodePoint(int node)
{
    const VDNode& n = Engine().nodes[node];
    return {n.x, n.y};
}

double Clearance(int node)
{
    return Engine().nodes[node].clearance;
}

gePoint2 Midpoint(const VDEdge& e)
{
    const gePoint2 a = NodePoint(e.startNode);
    const gePoint2 b = NodePoint(e.endNode);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

bool ClearancesEqual(const VDEdge& e)
{
    return std::fabs(Clearance(e.startNode) - Clearance(e.endNode)) <= kEqualClearance;
}

// The node of lower clearance first; the start node is lower on a tie.
struct OrderedNodes {
    int low;
    int high;
};

OrderedNodes ByClearance(const VDEdge& e)
{
    if (Clearance(e.endNode) < Clearance(e.startNode))
        return {e.endNode, e.startNode};
    return {e.startNode, e.endNode};
}

// The node of higher clearance; the end node on a tie.
int HigherNodeEndOnTie(const VDEdge& e)
{
    return Clearance(e.startNode) > Clearance(e.endNode) ? e.startNode : e.endNode;
}

void SetFlat(int edge, bool flat)
{
    Engine().edgeData.visitFlags[edge].flat = flat ? 1 : 0;
}

bool IsFlat(int edge)
{
    return Engine().edgeData.visitFlags[edge].flat != 0;
}

} // namespace

void CreatePointPointData(int edge)
{
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    EdgeData& record = engine.edgeData.records[edge];
    record.notComputed = 0;
    const gePoint2 a = NodePoint(e.startNode);
    const gePoint2 b = NodePoint(e.endNode);
    const bool flat = ClearancesEqual(e) || (b - a).Length() <= kEqualClearance;
    SetFlat(edge, flat);
    if (flat)
        return;
    const OrderedNodes order = ByClearance(e);
    geVector2 direction = NodePoint(order.high) - NodePoint(order.low);
    direction.Normalize();
    const PointSite& p = engine.points[e.leftSite];
    const PointSite& q = engine.points[e.rightSite];
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    record.p1 = direction.x;
    record.p2 = direction.y;
    record.p3 = (dx * dx + dy * dy) / 4;
}

gePoint2 PointOnPointPointEdge(int edge, double clearance)
{
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    if (IsFlat(edge))
        return Midpoint(e);
    const EdgeData& record = engine.edgeData.records[edge];
    const OrderedNodes order = ByClearance(e);
    const double low = Clearance(order.low);
    // Along the bisector, the distance from the sites' midpoint at
    // clearance x is sqrt(x² - (|PQ|/2)²).
    const double along = std::sqrt(std::max(0.0, clearance * clearance - record.p3)) -
                         std::sqrt(std::max(0.0, low * low - record.p3));
    return NodePoint(order.low) + geVector2(record.p1, record.p2) * along;
}

void CreateLineLineData(int edge)
{
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    EdgeData& record = engine.edgeData.records[edge];
    record.notComputed = 0;
    const bool flat = ClearancesEqual(e);
    SetFlat(edge, flat);
    if (flat)
        return;
    const OrderedNodes order = ByClearance(e);
    const geVector2 span = NodePoint(order.high) - NodePoint(order.low);
    record.p1 = span.x;
    record.p2 = span.y;
}

gePoint2 PointOnLineLineEdge(int edge, double clearance)
{
    if (IsFlat(edge))
        return PointOnFlatEdge(edge, clearance);
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    const EdgeData& record = engine.edgeData.records[edge];
    const OrderedNodes order = ByClearance(e);
    const double low = Clearance(order.low);
    const double high = Clearance(order.high);
    return NodePoint(order.low) + geVector2(record.p1, record.p2) * ((clearance - low) / (high - low));
}

namespace {

gePoint2 PointOnFlatSpan(const gePoint2& start, const gePoint2& end, double startClearance, double endClearance,
                         double clearance)
{
    if (clearance == startClearance)
        return start;
    if (clearance == endClearance)
        return end;
    // The clearance hardly changes along a flat edge, so the point is only
    // placed to a tenth of the edge: the middle of the tenth that holds it.
    // The start node is the lower one on a tie.
    const bool endLower = endClearance < startClearance;
    const double low = endLower ? endClearance : startClearance;
    const double high = endLower ? startClearance : endClearance;
    const double step = (high - low) / 10;
    int tenth = 11;
    for (int i = 1; i <= 11; ++i) {
        if (low + i * step >= clearance) {
            tenth = i;
            break;
        }
    }
    const double v = (tenth - 0.5) / 10;
    const gePoint2& l = endLower ? end : start;
    const gePoint2& h = endLower ? start : end;
    return l + (h - l) * v;
}

} // namespace

gePoint2 PointOnFlatEdge(int edge, double clearance)
{
    const VDEdge& e = Engine().edges[edge];
    return PointOnFlatSpan(NodePoint(e.startNode), NodePoint(e.endNode), Clearance(e.startNode),
                           Clearance(e.endNode), clearance);
}

gePoint2 PointOnStraightEdge(const gePoint2& start, const gePoint2& end, double startClearance, double endClearance,
                             double clearance)
{
    if (std::fabs(startClearance - endClearance) <= kEqualClearance)
        return PointOnFlatSpan(start, end, startClearance, endClearance, clearance);
    const bool endLower = endClearance < startClearance;
    const gePoint2& l = endLower ? end : start;
    const gePoint2& h = endLower ? start : end;
    const double low = endLower ? endClearance : startClearance;
    const double high = endLower ? startClearance : endClearance;
    return l + (h - l) * ((clearance - low) / (high - low));
}

void CreateParabolaData(int edge)
{
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    EdgeData& record = engine.edgeData.records[edge];
    record.notComputed = 0;
    int point = e.rightSite;
    int segment = e.leftSite;
    if (e.leftKind == SiteKind::Point) {
        vdPrintErr("CreateParabolaData(): in else branch!\n");
        point = e.leftSite;
        segment = e.rightSite;
    }
    SetFlat(edge, ClearancesEqual(e));
    const PointSite& p = engine.points[point];
    const SegmentSite& s = engine.segments[segment];
    const double distance = s.a * p.x + s.b * p.y + s.c;
    const int higher = HigherNodeEndOnTie(e);
    double towardsPoint = distance;
    if (std::fabs(distance) <= kOnLine) {
        // The point lies on the line: the edge leaves it on the side of
        // the higher node.
        const VDNode& n = engine.nodes[higher];
        towardsPoint = s.a * n.x + s.b * n.y + s.c;
    }
    const geVector2 normal = towardsPoint < 0 ? geVector2(-s.a, -s.b) : geVector2(s.a, s.b);
    record.p1 = p.x - distance * s.a;
    record.p2 = p.y - distance * s.b;
    // p3 carries the distance with the sign of the chosen normal, so that
    // the normal is the same when the point lies on the line.
    record.p3 = towardsPoint < 0 ? -std::fabs(distance) : std::fabs(distance);
    const geVector2 tangent = normal.NormalTo();
    const gePoint2 n = NodePoint(higher);
    record.sign = (n - gePoint2(p.x, p.y)).Dot(tangent) > 0 ? 1 : 0;
}

gePoint2 PointOnParabola(int edge, int segment, double clearance)
{
    auto& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    if (IsFlat(edge))
        return Midpoint(e);
    const EdgeData& record = engine.edgeData.records[edge];
    const SegmentSite& s = engine.segments[segment];
    const double h = std::fabs(record.p3);
    const geVector2 normal = std::signbit(record.p3) ? geVector2(-s.a, -s.b) : geVector2(s.a, s.b);
    const geVector2 tangent = normal.NormalTo();
    const double side = record.sign == 1 ? 1.0 : -1.0;
    const gePoint2 foot(record.p1, record.p2);
    // A point at distance x from both the focus and the line lies x above
    // the line along the normal and sqrt(2xh - h²) to the side of the foot.
    const double m = h * (2 * clearance - h);
    if (m < 0)
        return foot + normal * (h / 2);
    return foot + normal * clearance + tangent * (side * std::sqrt(m));
}

} // namespace vd::engine
