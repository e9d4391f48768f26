#include "voronoi/engine/vdDiagramAudit.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vd::engine {

namespace {

// The nodes of the initial frame stand for points at infinity.
constexpr double kFarCoordinate = 1e100;
// A ring longer than this is broken (no node has so many edges).
constexpr int kMaxRing = 64;

bool LiveNode(const vdEngineContext& engine, int node)
{
    return node >= 0 && node < engine.nodes.Count() && engine.nodes[node].status != NodeStatus::Freed;
}

bool LiveEdgeAt(const vdEngineContext& engine, int edge, int node)
{
    if (edge < 0 || edge >= engine.edges.Count() || engine.edges[edge].deleted)
        return false;
    const VDEdge& e = engine.edges[edge];
    return e.startNode == node || e.endNode == node;
}

// The distance from (x, y) to a site; negative for a site that has none
// here (an arc, or no site).
double DistanceToSite(const vdEngineContext& engine, int site, SiteKind kind, double x, double y)
{
    if (site < 0)
        return -1.0;
    if (kind == SiteKind::Point) {
        const PointSite& p = engine.points[site];
        return std::hypot(p.x - x, p.y - y);
    }
    if (kind != SiteKind::Segment)
        return -1.0;
    const SegmentSite& s = engine.segments[site];
    const PointSite& a = engine.points[s.start];
    const PointSite& b = engine.points[s.end];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    const double t = lengthSq > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / lengthSq, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

class Auditor {
public:
    Auditor() : engine_(Engine())
    {
        extent_ = std::max({engine_.maxX - engine_.minX, engine_.maxY - engine_.minY, kCoincident});
    }

    vdAuditResult Run()
    {
        const int edgeCount = engine_.edges.Count();
        for (int e = 0; e < edgeCount; ++e) {
            const VDEdge& edge = engine_.edges[e];
            if (edge.deleted)
                continue;
            if (!LiveNode(engine_, edge.startNode) || !LiveNode(engine_, edge.endNode)) {
                Fault("edge %d ends in a dead node", e);
                continue;
            }
            for (const int node : {edge.startNode, edge.endNode}) {
                if (!RingSound(e, node))
                    continue;
                AuditNodeOfEdge(e, node);
            }
        }
        return result_;
    }

private:
    template <typename... Args>
    void Fault(const char* format, Args... args)
    {
        if (result_.faults++ == 0) {
            char text[160];
            std::snprintf(text, sizeof text, format, args...);
            result_.first = text;
        }
    }

    bool RingSound(int edge, int node)
    {
        const int ccw = NextCcw(edge, node);
        const int cw = NextCw(edge, node);
        if ((ccw != -1 && !LiveEdgeAt(engine_, ccw, node)) || (cw != -1 && !LiveEdgeAt(engine_, cw, node))) {
            Fault("edge %d links to an edge not at node %d", edge, node);
            return false;
        }
        if ((ccw != -1 && NextCw(ccw, node) != edge) || (cw != -1 && NextCcw(cw, node) != edge)) {
            Fault("the ring of node %d is not inverse at edge %d", node, edge);
            return false;
        }
        return true;
    }

    double Radius(const VDNode& node) const
    {
        return engine_.clearancesSquared ? std::sqrt(std::max(node.clearance, 0.0)) : node.clearance;
    }

    // The node at one end of the edge: at its clearance from the edge's
    // two sites, and no site around the node at the other end inside its
    // circle.
    void AuditNodeOfEdge(int edge, int node)
    {
        const VDNode& n = engine_.nodes[node];
        if (std::fabs(n.x) > kFarCoordinate || std::fabs(n.y) > kFarCoordinate)
            return;
        const double radius = Radius(n);
        const double tolerance = kAuditTolerance * std::max(extent_, radius);
        const VDEdge& e = engine_.edges[edge];
        for (const auto& [site, kind] : {std::pair{e.leftSite, e.leftKind}, std::pair{e.rightSite, e.rightKind}}) {
            const double d = DistanceToSite(engine_, site, kind, n.x, n.y);
            if (d >= 0.0 && std::fabs(d - radius) > tolerance) {
                Fault("node %d lies %g from a site of edge %d, its clearance is %g", node, d, edge, radius);
                return;
            }
        }
        const int other = OtherNode(edge, node);
        int around = edge;
        for (int steps = 0; steps < kMaxRing; ++steps) {
            const double d = DistanceToSite(engine_, SiteCcwOf(around, other), SiteKindCcwOf(around, other), n.x, n.y);
            if (d >= 0.0 && d < radius - tolerance) {
                Fault("the circle of node %d (clearance %g) holds a site at %g", node, radius, d);
                return;
            }
            around = NextCcw(around, other);
            if (around == -1 || around == edge)
                return;
        }
        Fault("the ring of node %d does not close", other);
    }

    const vdEngineContext& engine_;
    double extent_ = 1.0;
    vdAuditResult result_;
};

} // namespace

vdAuditResult AuditDiagram()
{
    return Auditor().Run();
}

} // namespace vd::engine
