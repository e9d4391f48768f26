#pragma once
// Small diagrams entered straight into the engine, for testing what reads a
// finished diagram without running the computation. The builder starts from
// a fresh engine context, current on this thread while the builder lives,
// with the four frame edges (0 to 3, deleted) and the two leading corner
// points; Finish appends the two trailing corner points. TakeContext hands
// the context to a VoronoiDiagram, which must then outlive further building.

#include "voronoi/engine/vdEngine.h"

#include <cmath>
#include <memory>
#include <vector>

namespace vd::engine {

// A single node or edge appended as given, for tests that need no more.
inline int PlaceNode(double x, double y, double clearance, NodeStatus status = NodeStatus::Untouched)
{
    VDNode node;
    node.x = x;
    node.y = y;
    node.clearance = clearance;
    node.status = status;
    return Engine().nodes.Append(node);
}

inline int PlaceEdge(int startNode, int endNode, int left, SiteKind leftKind, int right, SiteKind rightKind)
{
    VDEdge edge;
    edge.startNode = startNode;
    edge.endNode = endNode;
    edge.leftSite = left;
    edge.leftKind = leftKind;
    edge.rightSite = right;
    edge.rightKind = rightKind;
    return Engine().edges.Append(edge);
}

class HandBuiltDiagram {
public:
    HandBuiltDiagram() : owned_(std::make_unique<vdEngineContext>()), scope_(*owned_)
    {
        auto& engine = Engine();
        engine.clearancesSquared = 0;
        engine.midpointNodesAdded = 1;
        engine.points.Append();
        engine.points.Append();
        for (int i = 0; i < 4; ++i) {
            VDEdge frame;
            frame.deleted = 1;
            engine.edges.Append(frame);
        }
    }

    int Point(double x, double y)
    {
        PointSite p;
        p.x = x;
        p.y = y;
        return Engine().points.Append(p);
    }
    // The segment's unit normal form is positive on its left.
    int Segment(int start, int end)
    {
        auto& engine = Engine();
        const PointSite& a = engine.points[start];
        const PointSite& b = engine.points[end];
        SegmentSite s;
        s.start = start;
        s.end = end;
        s.length = std::hypot(b.x - a.x, b.y - a.y);
        s.a = -(b.y - a.y) / s.length;
        s.b = (b.x - a.x) / s.length;
        s.c = -(s.a * a.x + s.b * a.y);
        return engine.segments.Append(s);
    }
    int Node(double x, double y, double clearance, int pointSite = -1)
    {
        const int n = PlaceNode(x, y, clearance);
        Engine().nodes[n].pointSite = pointSite;
        return n;
    }
    int Edge(int start, int end, int left, SiteKind leftKind, int right, SiteKind rightKind)
    {
        return PlaceEdge(start, end, left, leftKind, right, rightKind);
    }
    // Links the edges around the node in the counter-clockwise order given.
    void Ring(int node, const std::vector<int>& ccwOrder)
    {
        auto& engine = Engine();
        const int n = static_cast<int>(ccwOrder.size());
        engine.nodes[node].edge = ccwOrder.front();
        for (int i = 0; i < n; ++i) {
            VDEdge& e = engine.edges[ccwOrder[static_cast<std::size_t>(i)]];
            const int ccw = n == 1 ? -1 : ccwOrder[static_cast<std::size_t>((i + 1) % n)];
            const int cw = n == 1 ? -1 : ccwOrder[static_cast<std::size_t>((i + n - 1) % n)];
            if (e.startNode == node) {
                e.startCcw = ccw;
                e.startCw = cw;
            } else {
                e.endCcw = ccw;
                e.endCw = cw;
            }
        }
        engine.nodes[node].degreeTwo = n == 2 ? 1 : 0;
    }
    void Finish()
    {
        Engine().points.Append();
        Engine().points.Append();
    }

    // A record to change by hand (a broken ring, for example).
    VDEdge& EdgeRecord(int edge) { return Engine().edges[edge]; }
    // Engine coordinates are `scale` times the document's.
    void SetScale(double scale) { Engine().scale = scale; }

    // The context for a diagram: VoronoiDiagram(d.TakeContext(), metric, side).
    std::unique_ptr<vdEngineContext> TakeContext() { return std::move(owned_); }

private:
    std::unique_ptr<vdEngineContext> owned_;
    EngineContextScope scope_;
};

// The inside of the square (0, 0)-(side, side), counter-clockwise: the four
// corner bisectors meeting at the centre. Edges 4 to 7 run from the corners
// (0,0), (side,0), (side,side), (0,side) to the centre.
struct SquareInside {
    int corner[4];
    int centre;
    int edge[4];
    int segment[4];
};

inline SquareInside BuildSquareInside(HandBuiltDiagram& d, double side)
{
    SquareInside s{};
    const double xs[4] = {0, side, side, 0};
    const double ys[4] = {0, 0, side, side};
    int points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = d.Point(xs[i], ys[i]);
    for (int i = 0; i < 4; ++i)
        s.segment[i] = d.Segment(points[i], points[(i + 1) % 4]);
    d.Finish();
    for (int i = 0; i < 4; ++i)
        s.corner[i] = d.Node(xs[i], ys[i], 0.0, points[i]);
    s.centre = d.Node(side / 2, side / 2, side / 2);
    // Walking from corner i to the centre, the segment arriving at the
    // corner lies on the left and the one leaving it on the right.
    for (int i = 0; i < 4; ++i)
        s.edge[i] = d.Edge(s.corner[i], s.centre, s.segment[(i + 3) % 4], SiteKind::Segment, s.segment[i], SiteKind::Segment);
    for (int i = 0; i < 4; ++i)
        d.Ring(s.corner[i], {s.edge[i]});
    // Seen from the centre the corners lie at 225, 315, 45 and 135 degrees.
    d.Ring(s.centre, {s.edge[0], s.edge[1], s.edge[2], s.edge[3]});
    return s;
}

// The bisector of the points (0, 0) and (6, 0), the only edge: from the
// node (3, 0) between them up to the node (3, 4).
inline int BuildPointPointEdge(HandBuiltDiagram& d)
{
    const int p = d.Point(0, 0);
    const int q = d.Point(6, 0);
    d.Finish();
    const int a = d.Node(3, 0, 3.0);
    const int b = d.Node(3, 4, 5.0);
    const int e = d.Edge(a, b, q, SiteKind::Point, p, SiteKind::Point);
    d.Ring(a, {e});
    d.Ring(b, {e});
    return e;
}

} // namespace vd::engine
