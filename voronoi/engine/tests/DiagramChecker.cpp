/*
 * Checks the diagram held by the global engine and gathers the faults as text instead of stopping
 * at the first one. CheckDiagram tests the links at both ends of the edges, then walks the rings
 * round the nodes and the cells along the half-edges, and at last compares distances. The walks
 * follow the links as they stand, so a fault in the link pass ends the check early. For the
 * distances, two bucket grids, one over points and one over segments, are filled from the engine
 * once per call, so the engine must not change while a check runs.
 */
#include "voronoi/engine/tests/DiagramChecker.h"

#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace vd::engine {

namespace {

// The far nodes of the initial diagram stand for points at infinity.
bool IsFarNode(const VDNode& node)
{
    // One large coordinate of either sign is enough. CheckDiagram leaves such nodes out of the
    // distance checks, but they still count in the rings and in the Euler relation.
    return std::fabs(node.x) > 1e100 || std::fabs(node.y) > 1e100;
}

// The range is tested before the status is read, so an index taken straight from an edge, -1
// included, can be passed in.
bool LiveNode(int index)
{
    const vdEngineContext& engine = Engine();
    return index >= 0 && index < engine.nodes.Count() && engine.nodes[index].status != NodeStatus::Freed;
}

// Nearest-point queries over the point sites through a bucket grid, so that
// large diagrams stay fast.
class PointIndex {
public:
    PointIndex()
    {
        const vdEngineContext& engine = Engine();
        for (int i = 0; i < engine.points.Count(); ++i)
            if (!engine.points[i].duplicate)
                points_.push_back(i);
        minX_ = minY_ = DBL_MAX;
        double maxX = -DBL_MAX, maxY = -DBL_MAX;
        for (const int i : points_) {
            minX_ = std::min(minX_, engine.points[i].x);
            minY_ = std::min(minY_, engine.points[i].y);
            maxX = std::max(maxX, engine.points[i].x);
            maxY = std::max(maxY, engine.points[i].y);
        }
        // The square root of the count as cells per axis gives about one point per bucket: 100
        // points make a 10 by 10 grid. The lower bound of 1 keeps the divisions below valid when
        // there are no points.
        const int cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(points_.size()))));
        n_ = cells;
        // Points on one vertical line have no width; the tiny floor keeps Col from dividing by
        // zero and puts them all in column 0.
        cellW_ = std::max((maxX - minX_) / n_, 1e-300);
        cellH_ = std::max((maxY - minY_) / n_, 1e-300);
        buckets_.assign(static_cast<std::size_t>(n_) * n_, {});
        for (const int i : points_)
            buckets_[Cell(Col(engine.points[i].x), Row(engine.points[i].y))].push_back(i);
    }

    // Smallest distance from (x, y) to a point site.
    double Nearest(double x, double y) const
    {
        const vdEngineContext& engine = Engine();
        const int c = Col(x), r = Row(y);
        double best = DBL_MAX;
        // Scans square rings of cells outwards from the query's own cell. That cell lies inside
        // the grid, so ring n_ already reaches past the farthest corner, and the loop ends even if
        // the early stop does not apply.
        for (int ring = 0; ring <= n_; ++ring) {
            for (int i = c - ring; i <= c + ring; ++i)
                for (int j = r - ring; j <= r + ring; ++j) {
                    // Takes just the border of the square, as its inner cells belonged to smaller
                    // rings: in ring 2 the cell (c + 1, r) is skipped, having been read in ring 1.
                    // Cells beyond the grid must be dropped before buckets_ is indexed.
                    if (std::max(std::abs(i - c), std::abs(j - r)) != ring || i < 0 || j < 0 || i >= n_ || j >= n_)
                        continue;
                    for (const int p : buckets_[Cell(i, j)])
                        best = std::min(best, std::hypot(engine.points[p].x - x, engine.points[p].y - y));
                }
            // A point in a ring not yet scanned is at least this far away.
            if (best <= ring * std::min(cellW_, cellH_))
                break;
        }
        return best;
    }

private:
    // The point with the largest x divides to n_ itself and is clamped into the last column: over
    // 0 to 10 with five cells of width 2, x = 10 gives 5 and becomes 4.
    int Col(double x) const { return std::clamp(static_cast<int>((x - minX_) / cellW_), 0, n_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - minY_) / cellH_), 0, n_ - 1); }
    // Column-major index: with n_ = 5 the cell (2, 3) is bucket 13. The cast comes first so that
    // the product is not computed in int.
    std::size_t Cell(int i, int j) const { return static_cast<std::size_t>(i) * n_ + j; }

    // Indices into engine.points, not copies, so the index holds for as long as the engine's
    // points stay as they were.
    std::vector<int> points_;
    std::vector<std::vector<int>> buckets_;
    double minX_ = 0, minY_ = 0, cellW_ = 1, cellH_ = 1;
    int n_ = 1;
};

// Projects the point on the segment's line and clamps the parameter to the segment. From (0, 0) to
// (10, 0) the point (13, 4) gives t = 1.3, clamped to 1, and so the distance 5 to the end point. A
// segment of length zero takes t = 0 and is measured as its start point.
double DistanceToSegment(const SegmentSite& segment, double x, double y)
{
    const vdEngineContext& engine = Engine();
    const PointSite& a = engine.points[segment.start];
    const PointSite& b = engine.points[segment.end];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

// Segment sites bucketed by their bounding boxes, so that the segments a
// circle may reach are found without looking at all of them.
class SegmentIndex {
public:
    SegmentIndex()
    {
        const vdEngineContext& engine = Engine();
        const int count = engine.segments.Count();
        // Leaves buckets_ empty, which Nearest takes as the sign that there are no segments.
        if (count == 0)
            return;
        minX_ = minY_ = DBL_MAX;
        double maxX = -DBL_MAX, maxY = -DBL_MAX;
        for (int s = 0; s < count; ++s)
            for (const int p : {engine.segments[s].start, engine.segments[s].end}) {
                minX_ = std::min(minX_, engine.points[p].x);
                minY_ = std::min(minY_, engine.points[p].y);
                maxX = std::max(maxX, engine.points[p].x);
                maxY = std::max(maxY, engine.points[p].y);
            }
        n_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
        cellW_ = std::max((maxX - minX_) / n_, 1e-300);
        cellH_ = std::max((maxY - minY_) / n_, 1e-300);
        buckets_.assign(static_cast<std::size_t>(n_) * n_, {});
        // Query numbers start at 1, so -1 marks a segment that no query has measured yet.
        seen_.assign(static_cast<std::size_t>(count), -1);
        for (int s = 0; s < count; ++s) {
            const PointSite& a = engine.points[engine.segments[s].start];
            const PointSite& b = engine.points[engine.segments[s].end];
            // Fills the whole bounding box rather than just the cells the segment crosses: a
            // diagonal across a 3 by 3 grid lands in all nine buckets. This costs extra candidates
            // but cannot miss a segment.
            for (int i = Col(std::min(a.x, b.x)); i <= Col(std::max(a.x, b.x)); ++i)
                for (int j = Row(std::min(a.y, b.y)); j <= Row(std::max(a.y, b.y)); ++j)
                    buckets_[Cell(i, j)].push_back(s);
        }
    }

    // Smallest distance from (x, y) to a segment site whose bounding box
    // comes within `reach`; DBL_MAX when none does.
    double Nearest(double x, double y, double reach)
    {
        if (buckets_.empty() || reach <= 0)
            return DBL_MAX;
        ++query_;
        const vdEngineContext& engine = Engine();
        double best = DBL_MAX;
        // Clamping folds a box that lies beyond the grid onto the border cells. With a grid over 0
        // to 10, x = 50 and reach 5 would read the last column, hence the test that follows.
        const int i0 = Col(x - reach), i1 = Col(x + reach), j0 = Row(y - reach), j1 = Row(y + reach);
        // A box that misses the grid on one side holds no segment.
        if (x + reach < minX_ || y + reach < minY_ || x - reach > minX_ + n_ * cellW_ || y - reach > minY_ + n_ * cellH_)
            return DBL_MAX;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                for (const int s : buckets_[Cell(i, j)]) {
                    if (seen_[static_cast<std::size_t>(s)] == query_)
                        continue;
                    // Stamping with the query's number measures a segment once though it sits in
                    // several buckets, and needs no clearing between queries. This is why Nearest
                    // is not const.
                    seen_[static_cast<std::size_t>(s)] = query_;
                    best = std::min(best, DistanceToSegment(engine.segments[s], x, y));
                }
        return best;
    }

private:
    int Col(double x) const
    {
        // The clamp is done in double before the cast, because x - reach and x + reach can exceed
        // the range of int, where the conversion is undefined.
        return static_cast<int>(std::clamp((x - minX_) / cellW_, 0.0, static_cast<double>(n_ - 1)));
    }
    int Row(double y) const
    {
        return static_cast<int>(std::clamp((y - minY_) / cellH_, 0.0, static_cast<double>(n_ - 1)));
    }
    std::size_t Cell(int i, int j) const { return static_cast<std::size_t>(i) * n_ + j; }

    std::vector<std::vector<int>> buckets_;
    std::vector<long> seen_;
    long query_ = 0;
    double minX_ = 0, minY_ = 0, cellW_ = 1, cellH_ = 1;
    int n_ = 1;
};

// Returns -1 for a kind that is neither point nor segment; the caller takes a negative distance as
// nothing to compare.
double DistanceToSite(int site, SiteKind kind, double x, double y)
{
    const vdEngineContext& engine = Engine();
    if (kind == SiteKind::Point)
        return std::hypot(engine.points[site].x - x, engine.points[site].y - y);
    if (kind == SiteKind::Segment)
        return DistanceToSegment(engine.segments[site], x, y);
    return -1.0;
}

} // namespace

// Prints at most eight faults, while the count in the first line covers all those stored.
std::string DiagramCheckResult::Summary() const
{
    std::ostringstream text;
    text << nodes << " nodes, " << edges << " edges, " << faces << " faces; " << faults.size() << " faults";
    for (std::size_t i = 0; i < faults.size() && i < 8; ++i)
        text << "\n  " << faults[i];
    return text.str();
}

DiagramCheckResult CheckDiagram(const DiagramCheckOptions& options)
{
    const vdEngineContext& engine = Engine();
    DiagramCheckResult result;
    // Stops storing at 1000, so one broken link that upsets many walks cannot flood the result. A
    // count of 1000 therefore means at least that many.
    auto fault = [&](const std::string& text) {
        if (result.faults.size() < 1000)
            result.faults.push_back(text);
    };
    const int edgeCount = engine.edges.Count();
    const int nodeCount = engine.nodes.Count();
    // Step limit for the walks. A cell walk that closes passes each half-edge at most once, so
    // with 12 edges it takes at most 24 steps, well under the limit of 40.
    const int bound = 2 * edgeCount + 16;

    // Edges, their nodes and the inverse links at both ends.
    std::vector<int> incidence(static_cast<std::size_t>(nodeCount), 0);
    for (int e = 0; e < edgeCount; ++e) {
        const VDEdge& edge = engine.edges[e];
        if (edge.deleted)
            continue;
        ++result.edges;
        for (const int node : {edge.startNode, edge.endNode}) {
            if (!LiveNode(node)) {
                fault("edge " + std::to_string(e) + " ends in a dead node " + std::to_string(node));
                continue;
            }
            ++incidence[static_cast<std::size_t>(node)];
            const int ccw = NextCcw(e, node);
            const int cw = NextCw(e, node);
            for (const int other : {ccw, cw}) {
                // -1 means no neighbour, as at a node of degree one.
                if (other == -1)
                    continue;
                if (other < 0 || other >= edgeCount || engine.edges[other].deleted
                    || (engine.edges[other].startNode != node && engine.edges[other].endNode != node)) {
                    fault("edge " + std::to_string(e) + " links to edge " + std::to_string(other)
                          + " that is not at node " + std::to_string(node));
                }
            }
            // The two directions must undo each other: if edge 7 follows edge 4 counterclockwise
            // at a node, edge 4 must follow edge 7 clockwise there. The range is tested again
            // because a bad link was merely reported above.
            if (ccw >= 0 && ccw < edgeCount && NextCw(ccw, node) != e)
                fault("ccw/cw not inverse at node " + std::to_string(node) + " for edge " + std::to_string(e));
            if (cw >= 0 && cw < edgeCount && NextCcw(cw, node) != e)
                fault("cw/ccw not inverse at node " + std::to_string(node) + " for edge " + std::to_string(e));
        }
    }
    // The walks below use links as indices without testing their upper range, so they run only
    // when this pass found nothing.
    if (!result.Ok())
        return result;

    // Node rings and degrees.
    for (int n = 0; n < nodeCount; ++n) {
        if (!LiveNode(n))
            continue;
        const VDNode& node = engine.nodes[n];
        if (node.edge < 0) {
            fault("live node " + std::to_string(n) + " without an edge");
            continue;
        }
        ++result.nodes;
        int degree = 0;
        int edge = node.edge;
        do {
            ++degree;
            edge = NextCcw(edge, n);
        } while (edge != -1 && edge != node.edge && degree <= bound);
        // A ring that ends in -1 counts as degree one. If it broke off halfway at a node of three
        // edges, the comparison with incidence reports 1 of 3.
        if (edge == -1)
            degree = 1;
        if (degree > bound) {
            fault("ring of node " + std::to_string(n) + " does not close");
            continue;
        }
        if (degree != incidence[static_cast<std::size_t>(n)])
            fault("ring of node " + std::to_string(n) + " holds " + std::to_string(degree) + " of its "
                  + std::to_string(incidence[static_cast<std::size_t>(n)]) + " edges");
        // The flag must be set exactly when the degree is 2, so both a missing and a stray flag
        // are faults.
        if (node.degreeTwo ? degree != 2 : degree == 2)
            fault("node " + std::to_string(n) + " of degree " + std::to_string(degree) + " with degreeTwo "
                  + std::to_string(node.degreeTwo));
    }

    // Faces: every half-edge lies on one closed walk with one site.
    std::vector<char> walked(static_cast<std::size_t>(edgeCount) * 2, 0);
    for (int e = 0; e < edgeCount; ++e) {
        if (engine.edges[e].deleted)
            continue;
        for (int side = 0; side < 2; ++side) {
            // A half-edge is an edge seen from one of its ends, stored at 2 * edge for the start
            // node and 2 * edge + 1 for the end node. One already walked belongs to a cell that
            // has been counted.
            if (walked[static_cast<std::size_t>(e) * 2 + side])
                continue;
            const int startNode = side == 0 ? engine.edges[e].startNode : engine.edges[e].endNode;
            const int site = SiteCcwOf(e, startNode);
            const SiteKind kind = SiteKindCcwOf(e, startNode);
            int edge = e, node = startNode, steps = 0;
            bool closed = false;
            while (steps++ <= bound) {
                const int half = engine.edges[edge].startNode == node ? 0 : 1;
                walked[static_cast<std::size_t>(edge) * 2 + half] = 1;
                if (SiteCcwOf(edge, node) != site || SiteKindCcwOf(edge, node) != kind) {
                    fault("cell of site " + std::to_string(site) + " meets edge " + std::to_string(edge)
                          + " of another site");
                    break;
                }
                // The cell lies between this edge and the next one counterclockwise. Seen from the
                // far end of that next edge, the same cell is again on the counterclockwise side,
                // so the site compared above must stay the same.
                const int next = NextCcw(edge, node);
                if (next < 0) {
                    // A node of degree one: the walk turns back along the edge.
                    node = OtherNode(edge, node);
                } else {
                    edge = next;
                    node = OtherNode(edge, node);
                }
                if (edge == e && node == startNode) {
                    closed = true;
                    break;
                }
            }
            // Tells a walk that ran out of steps from one that broke off at a foreign site, which
            // has its fault already.
            if (!closed && steps > bound)
                fault("cell of site " + std::to_string(site) + " does not close");
            ++result.faces;
        }
    }
    // Holds for a connected planar graph. Walks are counted as faces, so a second separate
    // component would add another 2 and show up here.
    if (result.nodes - result.edges + result.faces != 2)
        fault("Euler relation: V - E + F = " + std::to_string(result.nodes - result.edges + result.faces));

    if (!options.checkGeometry)
        return result;

    // Distances to the sites, and empty circles.
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    // Leaves the first two and last two points out of the extent. With five points just index 2
    // counts, size drops to its floor of 1e-300, and the tolerance below rests on the radius.
    for (int i = 2; i < engine.points.Count() - 2; ++i) {
        minX = std::min(minX, engine.points[i].x);
        maxX = std::max(maxX, engine.points[i].x);
        minY = std::min(minY, engine.points[i].y);
        maxY = std::max(maxY, engine.points[i].y);
    }
    const double size = std::max({maxX - minX, maxY - minY, 1e-300});
    const PointIndex index;
    SegmentIndex segments;
    for (int n = 0; n < nodeCount; ++n) {
        if (!LiveNode(n) || engine.nodes[n].edge < 0)
            continue;
        const VDNode& node = engine.nodes[n];
        if (IsFarNode(node))
            continue;
        // Brings both ways of storing the clearance to a plain distance: a squared 25 gives the
        // radius 5.
        const double radius = engine.clearancesSquared ? std::sqrt(node.clearance) : node.clearance;
        const double tolerance = options.relativeTolerance * std::max(size, radius);
        int edge = node.edge, steps = 0;
        do {
            for (const int half : {0, 1}) {
                const VDEdge& ed = engine.edges[edge];
                const int site = half == 0 ? ed.leftSite : ed.rightSite;
                const SiteKind kind = half == 0 ? ed.leftKind : ed.rightKind;
                if (site < 0 || kind == SiteKind::None)
                    continue;
                const double d = DistanceToSite(site, kind, node.x, node.y);
                // Sites on both sides of the edges at a node must lie on its circle. With size 10
                // and the default 1e-8, a difference of up to 1e-7 passes.
                if (d >= 0 && std::fabs(d - radius) > tolerance)
                    fault("node " + std::to_string(n) + " at distance " + std::to_string(d) + " from a site, radius "
                          + std::to_string(radius));
            }
            edge = NextCcw(edge, n);
        } while (edge >= 0 && edge != node.edge && ++steps <= bound);
        // Asks all points, not just the node's own sites, since a wrong diagram can have a closer
        // point that no edge here names.
        const double nearest = index.Nearest(node.x, node.y);
        if (nearest < radius - tolerance)
            fault("circle of node " + std::to_string(n) + " (radius " + std::to_string(radius)
                  + ") holds a point at " + std::to_string(nearest));
        // The reach equals the limit tested next, so segments left out by the grid could not have
        // been a fault anyway.
        const double nearestSegment = segments.Nearest(node.x, node.y, radius - tolerance);
        if (nearestSegment < radius - tolerance)
            fault("circle of node " + std::to_string(n) + " (radius " + std::to_string(radius)
                  + ") reaches a segment at " + std::to_string(nearestSegment));
    }
    return result;
}

} // namespace vd::engine
