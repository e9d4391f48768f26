#include "voronoi/engine/vdDiagramAudit.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/vdCellWalk.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vd::engine {

namespace {

// The nodes of the initial frame stand for points at infinity.
constexpr double kFarCoordinate = 1e100;
// A ring longer than this is broken (no node has so many edges).
constexpr int kMaxRing = 64;
// The node this many places ahead has its ring fetched while the current
// one is audited: in the random order of insertion every node's ring lies
// elsewhere in memory, and waiting for it is most of the audit's time.
constexpr int kPrefetchAhead = 4;

// The audit reads the arrays directly: it runs on every diagram and must
// cost little beside its computation (squares throughout, no checked
// access; link indices are checked where they are followed).
class Auditor {
public:
    Auditor()
    {
        vdEngineContext& engine = Engine();
        nodes_ = engine.nodes.Data();
        edges_ = engine.edges.Data();
        points_ = engine.points.Data();
        segments_ = engine.segments.Data();
        nodeCount_ = engine.nodes.Count();
        edgeCount_ = engine.edges.Count();
        pointCount_ = engine.points.Count();
        segmentCount_ = engine.segments.Count();
        squared_ = engine.clearancesSquared != 0;
        extent_ = std::max({engine.maxX - engine.minX, engine.maxY - engine.minY, kCoincident});
    }

    // The nodes on the cells of the points marked fine (each once); their
    // checks reach the sites around their neighbours.
    vdAuditResult RunAroundFinePoints()
    {
        std::vector<char> seen(static_cast<std::size_t>(nodeCount_), 0);
        for (int p = 0; p < pointCount_ && result_.faults == 0; ++p) {
            if (!points_[p].fine || points_[p].vdEdge < 0)
                continue;
            WalkCell(p, SiteKind::Point, [&](int, int node) {
                if (node >= 0 && node < nodeCount_ && !seen[static_cast<std::size_t>(node)]) {
                    seen[static_cast<std::size_t>(node)] = 1;
                    const VDNode& n = nodes_[node];
                    if (n.status != NodeStatus::Freed && n.edge >= 0)
                        AuditNode(node, n);
                }
                return result_.faults == 0;
            });
        }
        return result_;
    }

    vdAuditResult Run()
    {
        for (int n = 0; n < nodeCount_ && result_.faults == 0; ++n) {
            if (n + kPrefetchAhead < nodeCount_) {
                const int ahead = nodes_[n + kPrefetchAhead].edge;
                if (ahead >= 0 && ahead < edgeCount_)
                    __builtin_prefetch(&edges_[ahead]);
            }
            const VDNode& node = nodes_[n];
            if (node.status == NodeStatus::Freed || node.edge < 0)
                continue;
            AuditNode(n, node);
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

    // Ring access at node n (see vdDiagram.h), on the raw array.
    int Ccw(int edge, int n) const
    {
        const VDEdge& e = edges_[edge];
        return e.startNode == n ? e.startCcw : e.endCcw;
    }
    int Cw(int edge, int n) const
    {
        const VDEdge& e = edges_[edge];
        return e.startNode == n ? e.startCw : e.endCw;
    }
    bool EdgeAt(int edge, int n) const
    {
        if (edge < 0 || edge >= edgeCount_ || edges_[edge].deleted)
            return false;
        return edges_[edge].startNode == n || edges_[edge].endNode == n;
    }

    // The squared distance from (x, y) to the site in the sector after
    // `edge` counter-clockwise at node n; negative for a site that has none
    // here (an arc, or no site).
    double SectorSiteDistanceSq(int edge, int n, double x, double y) const
    {
        const VDEdge& e = edges_[edge];
        const bool atStart = e.startNode == n;
        const int site = atStart ? e.leftSite : e.rightSite;
        const SiteKind kind = atStart ? e.leftKind : e.rightKind;
        if (kind == SiteKind::Point && site >= 0 && site < pointCount_) {
            const double dx = points_[site].x - x, dy = points_[site].y - y;
            return dx * dx + dy * dy;
        }
        if (kind != SiteKind::Segment || site < 0 || site >= segmentCount_)
            return -1.0;
        const PointSite& a = points_[segments_[site].start];
        const PointSite& b = points_[segments_[site].end];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSq = dx * dx + dy * dy;
        double t = (x - a.x) * dx + (y - a.y) * dy;
        t = t <= 0.0 || lengthSq <= 0.0 ? 0.0 : (t >= lengthSq ? 1.0 : t / lengthSq);
        const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
        return ex * ex + ey * ey;
    }

    // One node: its ring is sound, it lies at its clearance from the site
    // of every sector around it, and no site around a neighbouring node
    // (but for the two it shares with the node) lies inside its circle.
    void AuditNode(int n, const VDNode& node)
    {
        const bool far = std::fabs(node.x) > kFarCoordinate || std::fabs(node.y) > kFarCoordinate;
        double radiusSq = 0.0, radius = 0.0;
        if (squared_) {
            radiusSq = std::max(node.clearance, 0.0);
            radius = std::sqrt(radiusSq);
        } else {
            radius = node.clearance;
            radiusSq = radius * radius;
        }
        const double tolerance = kAuditTolerance * std::max(extent_, radius);
        // |d - r| <= t holds when |d^2 - r^2| <= t (2r + t); a site strictly
        // inside is nearer than r - t.
        const double onCircle = tolerance * (2.0 * radius + tolerance);
        const double inside = radius > tolerance ? (radius - tolerance) * (radius - tolerance) : -1.0;

        int edge = node.edge;
        if (!EdgeAt(edge, n)) {
            Fault("node %d refers to an edge not at it", n);
            return;
        }
        for (int steps = 0; steps < kMaxRing; ++steps) {
            // Round the ring counter-clockwise: each next edge lies at the
            // node and leads back clockwise.
            const int ccw = Ccw(edge, n);
            if (ccw != -1 && (!EdgeAt(ccw, n) || Cw(ccw, n) != edge)) {
                Fault("the ring of node %d is broken at edge %d", n, edge);
                return;
            }
            const VDEdge& e = edges_[edge];
            const int other = e.startNode == n ? e.endNode : e.startNode;
            if (other < 0 || other >= nodeCount_) {
                Fault("edge %d ends in no node", edge);
                return;
            }
            if (!far) {
                const double d = SectorSiteDistanceSq(edge, n, node.x, node.y);
                if (d >= 0.0 && std::fabs(d - radiusSq) > onCircle) {
                    Fault("node %d lies %g from a site, its clearance is %g", n, std::sqrt(d), radius);
                    return;
                }
                if (inside > 0.0 && !NeighbourSitesOutside(edge, other, node.x, node.y, inside, n))
                    return;
            }
            if (ccw == -1 || ccw == node.edge)
                return;
            edge = ccw;
        }
        Fault("the ring of node %d does not close", n);
    }

    // The sites around the node at the far end of `edge`, but for the two
    // that border the edge itself (they are the node's own), lie outside
    // the circle.
    bool NeighbourSitesOutside(int edge, int other, double x, double y, double inside, int n)
    {
        const int last = Cw(edge, other);
        int around = Ccw(edge, other);
        for (int steps = 0; around >= 0 && around < edgeCount_ && around != edge && around != last && steps < kMaxRing;
             ++steps) {
            const double d = SectorSiteDistanceSq(around, other, x, y);
            if (d >= 0.0 && d < inside) {
                Fault("the circle of node %d holds a site at %g", n, std::sqrt(d));
                return false;
            }
            around = Ccw(around, other);
        }
        return true;
    }

    const VDNode* nodes_ = nullptr;
    const VDEdge* edges_ = nullptr;
    const PointSite* points_ = nullptr;
    const SegmentSite* segments_ = nullptr;
    int nodeCount_ = 0;
    int edgeCount_ = 0;
    int pointCount_ = 0;
    int segmentCount_ = 0;
    bool squared_ = true;
    double extent_ = 1.0;
    vdAuditResult result_;
};

} // namespace

vdAuditResult AuditDiagram()
{
    return Auditor().Run();
}

vdAuditResult AuditAroundFinePoints()
{
    return Auditor().RunAroundFinePoints();
}

} // namespace vd::engine
