#include "voronoi/engine/points/vdPointDiagram.h"
#include "voronoi/engine/vdLength.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/points/vdCircles.h"
#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/points/vdPointGrid.h"
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/sites/vdSiteEdits.h"
#include "voronoi/engine/sites/vdSortMerge.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace vd::engine {

namespace {

// A walk around a cell or a node ring never needs more steps than there
// are edges; a broken ring ends the computation instead of looping.
int RingWalkBound()
{
    return 2 * Engine().edges.Count() + 16;
}

void Touch(int node)
{
    Engine().nodes[node].status = NodeStatus::Visited;
    Engine().pointGrid.touchedNodes.Append(node);
}

void Collect(int site)
{
    vdEngineContext& engine = Engine();
    vdPointGridState& g = engine.pointGrid;
    // A collected site is one of the new cell's neighbours: its coordinates
    // are read when the cell's nodes are cut.
    if (g.walkHints)
        engine.points.Prefetch(site);
    g.collectedMarks[site] = 1;
    g.collectedSites.Append(site);
}

// The conflict tree's membership is asked of the far nodes of every node
// that joins it, whose records were only just asked for and are mostly
// still on their way from memory. While the tree is short its nodes are
// listed as they join it and struck off as they are freed, and the list
// answers instead; the mark in the node, which the list mirrors, answers
// for a tree that outgrew it (degenerate input).
void StartConflictTree()
{
    vdPointGridState& g = Engine().pointGrid;
    g.conflictCount = 0;
    g.conflictListFull = false;
}

void JoinConflictTree(int node)
{
    vdEngineContext& engine = Engine();
    vdPointGridState& g = engine.pointGrid;
    engine.nodes[node].status = NodeStatus::InConflict;
    if (g.conflictListFull)
        return;
    if (g.conflictCount < vdPointGridState::kConflictListSize)
        g.conflictNodes[g.conflictCount++] = node;
    else
        g.conflictListFull = true;
}

void LeaveConflictTree(int node)
{
    vdPointGridState& g = Engine().pointGrid;
    FreeNode(node);
    if (g.conflictListFull)
        return;
    for (int i = 0; i < g.conflictCount; ++i) {
        if (g.conflictNodes[i] == node) {
            g.conflictNodes[i] = g.conflictNodes[--g.conflictCount];
            return;
        }
    }
}

bool InConflictTree(int node)
{
    const vdEngineContext& engine = Engine();
    const vdPointGridState& g = engine.pointGrid;
    if (g.conflictListFull || static_cast<unsigned>(node) >= static_cast<unsigned>(engine.nodes.Capacity()))
        return engine.nodes[node].status == NodeStatus::InConflict;
    for (int i = 0; i < g.conflictCount; ++i)
        if (g.conflictNodes[i] == node)
            return true;
    return false;
}

void ClearInsertionScratch()
{
    vdEngineContext& engine = Engine();
    vdPointGridState& g = engine.pointGrid;
    for (int i = 0; i < g.collectedSites.Count(); ++i)
        g.collectedMarks[g.collectedSites[i]] = 0;
    g.collectedSites.Clear();
    for (int i = 0; i < g.touchedNodes.Count(); ++i) {
        VDNode& node = engine.nodes[g.touchedNodes[i]];
        if (node.status == NodeStatus::Visited)
            node.status = NodeStatus::Untouched;
    }
    g.touchedNodes.Clear();
}

// Links a new cell edge running from node `from` to node `to` (p on its
// left) into the rings of both nodes. Each new node carries three edges:
// its cut edge `e` pointing away from p, the cell edge leaving it (the
// next node counter-clockwise around p) and the cell edge arriving (from
// the previous one); counter-clockwise around the node they run e,
// leaving, arriving. The cut edge's links at the node hold the two cell
// edges as they are added, so whichever comes second closes the ring.
void LinkCellEdge(int edge, int from, int to)
{
    vdEngineContext& engine = Engine();
    const int cutAtFrom = engine.nodes[from].edge;
    SetNextCcw(cutAtFrom, from, edge);
    SetNextCw(edge, from, cutAtFrom);
    const int arriving = NextCw(cutAtFrom, from);
    if (arriving != -1) {
        SetNextCcw(edge, from, arriving);
        SetNextCw(arriving, from, edge);
    }

    const int cutAtTo = engine.nodes[to].edge;
    SetNextCw(cutAtTo, to, edge);
    SetNextCcw(edge, to, cutAtTo);
    const int leaving = NextCcw(cutAtTo, to);
    if (leaving != -1) {
        SetNextCw(edge, to, leaving);
        SetNextCcw(leaving, to, edge);
    }
}


// Puts a new node on `edge` between p and the edge's two sites and cuts
// the edge there (its end at `parent` moves to the new node). False when a
// repair of the input was made instead.
bool CutWithNewNode(int p, int parent, int edge, int& newNode)
{
    vdEngineContext& engine = Engine();
    const VDEdge e = engine.edges[edge];
    if (e.leftSite < 0 || e.rightSite < 0)
        VoronoiAbort(kVoronoiAbortCode);
    double cx = 0.0, cy = 0.0, r2 = 0.0;
    if (!NodeOfThreePoints(p, e.leftSite, e.rightSite, cx, cy, r2)) {
        if (CheckSiteIntersections(p, SiteKind::Point)
            || CheckSiteIntersections(e.leftSite, SiteKind::Point)
            || CheckSiteIntersections(e.rightSite, SiteKind::Point))
            return false;
    }
    newNode = AddNode(cx, cy, r2);
    Touch(newNode);
    VDEdge& cut = engine.edges[edge];
    if (cut.startNode == parent) {
        cut.startNode = newNode;
        cut.startCcw = cut.startCw = -1;
    } else {
        cut.endNode = newNode;
        cut.endCcw = cut.endCw = -1;
    }
    engine.nodes[newNode].edge = edge;
    return true;
}

// The node in conflict with the new point (x, y) nearest to it relative to
// its clearance, among the nodes weighed; the first of equals wins.
struct ConflictChoice {
    const vdEngineContext& engine;
    double x;
    double y;
    int best = -1;
    double bestRatio = DBL_MAX;

    // Whether a node wins depends on the data alone: the choice is made
    // without a branch the processor would guess wrong half the time. The
    // ratio of a node out of conflict is worked out and never used.
    void Weigh(int node)
    {
        const VDNode& n = engine.nodes[node];
        const double d2 = (n.x - x) * (n.x - x) + (n.y - y) * (n.y - y);
        const double ratio = d2 / n.clearance;
        const bool better = (d2 < n.clearance) & (ratio < bestRatio);
        bestRatio = better ? ratio : bestRatio;
        best = better ? node : best;
    }
};

// The node of the cell whose circle holds (x, y) with the smallest ratio of
// squared distance to squared radius, the first one counter-clockwise from
// `firstNode` among equals (-1 when no circle holds it). The cell's edges
// are a chain of dependent loads, each mostly a miss: walking the ring both
// ways at once, forwards by the counter-clockwise links and backwards by
// the clockwise ones, waits for half as many of them in a row. Every
// backward step is checked to be the exact reverse of a forward one, and
// the walks stop where they meet, so the nodes seen are those of the
// forward walk alone. The nodes are only asked for during the walk and
// weighed after it, in the forward walk's order: a test on a node still on
// its way would hold the walk up. False when the links do not read the
// same both ways, or the cell is too large for the lists: the caller's
// single walk then decides.
bool FindConflictBothWays(int first, int firstNode, double x, double y, int& best)
{
    constexpr int kMostSteps = 32;
    const vdEngineContext& engine = Engine();
    const int edgeCount = engine.edges.Count();
    const int nodeCount = engine.nodes.Count();
    auto inRange = [](int index, int count) { return static_cast<unsigned>(index) < static_cast<unsigned>(count); };
    if (!inRange(firstNode, nodeCount))
        return false;
    engine.nodes.Prefetch(firstNode);
    // The nodes in the order each walk meets them.
    int forward[kMostSteps];
    int backward[kMostSteps];
    int forwardCount = 0;
    int backwardCount = 0;
    // Forward: the next node to visit and the edge that reached it.
    int forwardEdge = first;
    int forwardNode = firstNode;
    // Backward: the last node visited and the edge that leaves it forwards.
    int backwardEdge = first;
    int backwardNode = firstNode;
    for (;;) {
        if (forwardCount == kMostSteps)
            return false;
        forward[forwardCount++] = forwardNode;
        const int nextEdge = NextCcw(forwardEdge, forwardNode);
        if (!inRange(nextEdge, edgeCount))
            return false;
        const int nextNode = OtherNode(nextEdge, forwardNode);
        if (!inRange(nextNode, nodeCount))
            return false;
        engine.nodes.Prefetch(nextNode);
        forwardEdge = nextEdge;
        forwardNode = nextNode;
        if (forwardEdge == backwardEdge && forwardNode == backwardNode)
            break;
        if (forwardEdge == first)
            return false;

        const int node = OtherNode(backwardEdge, backwardNode);
        if (!inRange(node, nodeCount))
            return false;
        engine.nodes.Prefetch(node);
        const int previous = NextCw(backwardEdge, node);
        if (!inRange(previous, edgeCount) || previous == first || NextCcw(previous, node) != backwardEdge
            || OtherNode(backwardEdge, node) != backwardNode)
            return false;
        if (backwardCount == kMostSteps)
            return false;
        backward[backwardCount++] = node;
        backwardEdge = previous;
        backwardNode = node;
        if (forwardEdge == backwardEdge && forwardNode == backwardNode)
            break;
    }
    ConflictChoice choice{engine, x, y};
    for (int i = 0; i < forwardCount; ++i)
        choice.Weigh(forward[i]);
    for (int i = backwardCount - 1; i >= 0; --i)
        choice.Weigh(backward[i]);
    best = choice.best;
    return true;
}

bool ContainsStrictly(int node, int p)
{
    const vdEngineContext& engine = Engine();
    const VDNode& n = engine.nodes[node];
    const PointSite& q = engine.points[p];
    const double d2 = (n.x - q.x) * (n.x - q.x) + (n.y - q.y) * (n.y - q.y);
    return d2 < n.clearance;
}

} // namespace

void BuildInitialDiagram()
{
    vdEngineContext& engine = Engine();
    ++engine.generation;
    const int sites = std::max(engine.segments.Count(), engine.points.Count());
    ResetNodes(4 * sites);
    ResetEdges(6 * sites);
    const int n = engine.points.Count();
    vdArray<std::uint8_t>& marks = engine.pointGrid.collectedMarks;
    marks.SetCount(n);
    std::memset(marks.Data(), 0, static_cast<std::size_t>(n));
    const int BL = 0, TL = 1, P = 2, BR = n - 2, TR = n - 1;
    double cx[4], cy[4], r2[4];
    NodeOfThreePoints(BL, TL, P, cx[0], cy[0], r2[0]);
    NodeOfThreePoints(TL, P, TR, cx[1], cy[1], r2[1]);
    NodeOfThreePoints(P, BR, TR, cx[2], cy[2], r2[2]);
    NodeOfThreePoints(BL, P, BR, cx[3], cy[3], r2[3]);
    const double big = std::sqrt(1.7976931348623158e307);
    AddNode(cx[0] - big, cy[0], 0.0);
    AddNode(cx[1], cy[1] + big, 0.0);
    AddNode(cx[2] + big, cy[2], 0.0);
    AddNode(cx[3], cy[3] - big, 0.0);
    for (int i = 0; i < 4; ++i)
        AddNode(cx[i], cy[i], r2[i]);

    struct InitialEdge {
        int start, end, left, right, startCcw, startCw, endCcw, endCw;
    };
    const int none = -1;
    const InitialEdge table[12] = {
        {0, 4, TL, BL, 8, 11, 7, 4},     {1, 5, TR, TL, 9, 8, 4, 5},     {2, 6, BR, TR, 10, 9, 5, 6},
        {3, 7, BL, BR, 11, 10, 6, 7},    {4, 5, TL, P, 0, 7, 5, 1},      {5, 6, TR, P, 1, 4, 6, 2},
        {6, 7, BR, P, 2, 5, 7, 3},       {7, 4, BL, P, 3, 6, 4, 0},      {0, 1, none, TL, 11, 0, 1, 9},
        {1, 2, none, TR, 8, 1, 2, 10},   {2, 3, none, BR, 9, 2, 3, 11},  {3, 0, none, BL, 10, 3, 0, 8},
    };
    for (const InitialEdge& t : table) {
        const int e = AddEdge(t.start, t.end, t.left, t.right, t.left == none ? SiteKind::None : SiteKind::Point, SiteKind::Point);
        VDEdge& edge = engine.edges[e];
        edge.startCcw = t.startCcw;
        edge.startCw = t.startCw;
        edge.endCcw = t.endCcw;
        edge.endCw = t.endCw;
    }
    for (int i = 0; i < 4; ++i) {
        engine.nodes[i].edge = i;
        engine.nodes[4 + i].edge = i;
    }
    engine.points[BL].vdEdge = 11;
    engine.points[TL].vdEdge = 8;
    engine.points[P].vdEdge = 4;
    engine.points[TR].vdEdge = 9;
    engine.points[BR].vdEdge = 10;
    double unused = 0.0;
    if (PointGridActive())
        FindNearestInCell(P, unused);
}

int FindConflictNode(int nearest, double x, double y)
{
    vdEngineContext& engine = Engine();
    const int first = engine.points[nearest].vdEdge;
    if (first < 0)
        VoronoiAbort(kVoronoiAbortCode);
    const VDEdge& firstEdge = engine.edges[first];
    const int firstNode = firstEdge.rightSite == nearest && firstEdge.rightKind == SiteKind::Point
                              ? firstEdge.endNode
                              : firstEdge.startNode;

    // Visits the nodes of the cell in counter-clockwise order.
    auto walk = [&](auto&& visit) {
        int edge = first;
        int node = firstNode;
        const int bound = RingWalkBound();
        for (int steps = 0;; ++steps) {
            if (steps > bound) {
                vdPrintErr("FindConflictNode() - cell of point %d does not close\n", nearest);
                VoronoiAbort(kVoronoiAbortCode);
            }
            visit(node);
            edge = NextCcw(edge, node);
            if (edge < 0)
                VoronoiAbort(kVoronoiAbortCode);
            if (edge == first)
                break;
            node = OtherNode(edge, node);
        }
    };

    int best = -1;
    if (FindConflictBothWays(first, firstNode, x, y, best)) {
        if (best != -1)
            return best;
    } else {
        ConflictChoice choice{engine, x, y};
        walk([&](int node) { choice.Weigh(node); });
        best = choice.best;
        if (best != -1)
            return best;
    }

    // Only rounding leaves no node in conflict.
    if (CheckSiteIntersections(nearest, SiteKind::Point))
        return -1;
    double bestMargin = -DBL_MAX;
    walk([&](int node) {
        const VDNode& n = engine.nodes[node];
        const double d2 = (n.x - x) * (n.x - x) + (n.y - y) * (n.y - y);
        const double margin = std::sqrt(n.clearance) - std::sqrt(d2);
        if (best == -1 || margin > bestMargin) {
            bestMargin = margin;
            best = node;
        }
    });
    return best;
}

void GrowPointConflictTree(int point, int removedNode, int edge, int& firstNode, int& lastNode)
{
    // The conflict tree is walked with an explicit stack: degenerate input
    // (many points on one circle) can make it as deep as the input is large.
    using Frame = PointConflictFrame;
    vdEngineContext& engine = Engine();
    std::vector<Frame>& stack = engine.pointGrid.conflictStack;
    stack.clear();
    stack.push_back(Frame{removedNode, edge, -1, -1, -1, -1, 0, -1, -1});
    int resultFirst = -1;
    int resultLast = -1;
    while (!stack.empty()) {
        const std::size_t top = stack.size() - 1;
        Frame frame = stack[top];
        if (frame.stage == 0) {
            const VDEdge& e = engine.edges[frame.edge];
            const int w = e.startNode == frame.parent ? e.endNode : e.startNode;
            bool grow = false;
            if (engine.nodes[w].status == NodeStatus::Untouched) {
                // The containment test needs only w, so it comes first: a
                // node whose circle does not hold p stays, whatever its
                // neighbours, and marking it visited is then harmless even
                // where the neighbour conditions fail, since they cannot
                // turn true again during this insertion. Only a node in
                // conflict reads its far edges, nodes and site; the edges
                // are asked for at once, while w itself is on its way, and
                // their far nodes together, so that the misses overlap.
                const int f1 = e.startNode == w ? e.startCcw : e.endCcw;
                const int f2 = e.startNode == w ? e.startCw : e.endCw;
                const bool walkHints = engine.pointGrid.walkHints;
                if (walkHints) {
                    engine.edges.Prefetch(f1);
                    engine.edges.Prefetch(f2);
                }
                if (ContainsStrictly(w, point)) {
                    if (f1 >= 0 && f2 >= 0) {
                        // Read (and range-checked) either way.
                        const int far1 = OtherNode(f1, w);
                        const int far2 = OtherNode(f2, w);
                        if (walkHints) {
                            engine.nodes.Prefetch(far1);
                            engine.nodes.Prefetch(far2);
                        }
                    }
                    const int s = f1 >= 0 ? SiteCcwOf(f1, w) : -1;
                    if (s >= 0 && SiteKindCcwOf(f1, w) == SiteKind::Point && !engine.pointGrid.collectedMarks[s] && f2 >= 0
                        && !InConflictTree(OtherNode(f1, w)) && !InConflictTree(OtherNode(f2, w))) {
                        Collect(s);
                        JoinConflictTree(w);
                        stack[top] = Frame{frame.parent, frame.edge, w, s, f1, f2, 1, -1, -1};
                        stack.push_back(Frame{w, f1, -1, -1, -1, -1, 0, -1, -1});
                        grow = true;
                    }
                } else {
                    Touch(w);
                }
            }
            if (!grow) {
                int added = -1;
                if (!CutWithNewNode(point, frame.parent, frame.edge, added))
                    return;
                resultFirst = resultLast = added;
                stack.pop_back();
            }
        } else if (frame.stage == 1) {
            stack[top].firstOfFirst = resultFirst;
            stack[top].lastOfFirst = resultLast;
            stack[top].stage = 2;
            stack.push_back(Frame{frame.node, frame.secondBranch, -1, -1, -1, -1, 0, -1, -1});
        } else {
            const int secondFirst = resultFirst;
            const int g = AddEdge(frame.lastOfFirst, secondFirst, point, frame.farSite, SiteKind::Point, SiteKind::Point);
            LinkCellEdge(g, frame.lastOfFirst, secondFirst);
            engine.points[frame.farSite].vdEdge = g;
            FreeEdge(frame.edge);
            LeaveConflictTree(frame.node);
            resultFirst = frame.firstOfFirst;
            stack.pop_back();
        }
    }
    firstNode = resultFirst;
    lastNode = resultLast;
}

void InsertPoint(int point)
{
    vdEngineContext& engine = Engine();
    double d2 = DBL_MAX;
    int nearest = -1;
    bool inGrid = false;
    if (PointGridActive()) {
        nearest = FindNearestInCell(point, d2);
        if (d2 > kCoincidentSq && PointGridActive()) {
            inGrid = true;
            nearest = FindNearestInRings(point, nearest, d2);
        }
    } else {
        nearest = FindNearestAndInsert(point, d2, false);
    }
    if (nearest < 0)
        VoronoiAbort(kVoronoiAbortCode);

    if (d2 <= kCoincidentSq) {
        if (inGrid)
            RemoveFromCell(point);
        const PointSite p = engine.points[point];
        const PointSite q = engine.points[nearest];
        if (p.x != q.x || p.y != q.y) {
            MergePoints(point, nearest);
            return;
        }
        engine.points[point].duplicate = 1;
        if (engine.segments.Count() > 0 || engine.arcs.Count() > 0)
            RedirectPointReferences(point, nearest);
        if (!engine.restartRequested)
            ++engine.phases.insertionDuplicates;
        return;
    }

    const PointSite p = engine.points[point];
    const int v = FindConflictNode(nearest, p.x, p.y);
    if (engine.restartRequested || v < 0)
        return;

    StartConflictTree();
    JoinConflictTree(v);
    int branch[3];
    int between[3];
    branch[0] = engine.nodes[v].edge;
    // The third edge is the first one's clockwise neighbour: asking for it
    // now overlaps its load with the second's.
    const bool walkHints = engine.pointGrid.walkHints;
    if (walkHints)
        engine.edges.Prefetch(NextCw(branch[0], v));
    branch[1] = NextCcw(branch[0], v);
    branch[2] = NextCcw(branch[1], v);
    for (int k = 0; k < 3; ++k) {
        if (branch[k] < 0)
            VoronoiAbort(kVoronoiAbortCode);
        // The conflict walks start at the far ends of the three edges, and
        // go on by the edges there.
        if (walkHints) {
            const int far = OtherNode(branch[k], v);
            engine.nodes.Prefetch(far);
            engine.edges.Prefetch(NextCcw(branch[k], far));
            engine.edges.Prefetch(NextCw(branch[k], far));
        }
        between[k] = SiteCcwOf(branch[k], v);
        if (between[k] < 0 || SiteKindCcwOf(branch[k], v) != SiteKind::Point)
            VoronoiAbort(kVoronoiAbortCode);
        Collect(between[k]);
    }
    int first[3];
    int last[3];
    for (int k = 0; k < 3; ++k) {
        GrowPointConflictTree(point, v, branch[k], first[k], last[k]);
        if (engine.restartRequested)
            return;
    }
    int closing = -1;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        closing = AddEdge(last[k], first[next], point, between[k], SiteKind::Point, SiteKind::Point);
        LinkCellEdge(closing, last[k], first[next]);
        // The site's old edge may have gone with the conflict tree.
        engine.points[between[k]].vdEdge = closing;
    }
    LeaveConflictTree(v);
    engine.points[point].vdEdge = closing;
    ClearInsertionScratch();
}

void AddMidpointNodes()
{
    vdEngineContext& engine = Engine();
    const int count = engine.edges.Count();
    for (int e = 0; e < count; ++e) {
        const VDEdge edge = engine.edges[e];
        if (edge.deleted || edge.leftKind != SiteKind::Point || edge.rightKind != SiteKind::Point || edge.leftSite < 0
            || edge.rightSite < 0)
            continue;
        if (engine.nodes[edge.startNode].degreeTwo || engine.nodes[edge.endNode].degreeTwo)
            continue;
        const PointSite P = engine.points[edge.leftSite];
        const PointSite Q = engine.points[edge.rightSite];
        auto side = [&](int node) {
            const VDNode& n = engine.nodes[node];
            return (P.x - Q.x) * (n.y - Q.y) - (P.y - Q.y) * (n.x - Q.x);
        };
        if (side(edge.startNode) > 0 && side(edge.endNode) < 0) {
            const int node =
                AddNode(0.5 * (P.x + Q.x), 0.5 * (P.y + Q.y), 0.5 * Length(P.x - Q.x, P.y - Q.y));
            SplitEdge(e, node, false);
        }
    }
    engine.midpointNodesAdded = 1;
}

} // namespace vd::engine
