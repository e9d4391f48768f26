#include "voronoi/engine/segments/vdBoundaryNodes.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/nodes/vdNodeSampling.h"
#include "voronoi/engine/nodes/vdNodeThreeSegments.h"
#include "voronoi/engine/nodes/vdNodeTwoPointsSegment.h"
#include "voronoi/engine/segments/vdSegmentGeometry.h"
#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/vdCellWalk.h"
#include "voronoi/engine/vdDiagram.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>

namespace vd::engine {

namespace {

// The site checks repair what they find and ask for a restart.
bool InputCrosses(int site, SiteKind kind)
{
    if (!CheckSiteIntersections(site, kind))
        return false;
    Engine().restartRequested = 1;
    return true;
}

// Puts `added` counter-clockwise right after `ref` at `node`, before ref's
// former clockwise neighbour.
void LinkCcwAfter(int added, int node, int ref)
{
    const int former = NextCw(ref, node);
    SetNextCcw(ref, node, added);
    SetNextCw(added, node, ref);
    const int other = former >= 0 ? former : ref;
    SetNextCcw(added, node, other);
    SetNextCw(other, node, added);
}

// Puts `added` clockwise right after `ref` at `node`, before ref's former
// counter-clockwise neighbour.
void LinkCwAfter(int added, int node, int ref)
{
    const int former = NextCcw(ref, node);
    SetNextCw(ref, node, added);
    SetNextCcw(added, node, ref);
    const int other = former >= 0 ? former : ref;
    SetNextCw(added, node, other);
    SetNextCcw(other, node, added);
}

// The kept end of a tree edge: a new node on it, and the edge cut there.
// False when the node could not be computed because the input crosses.
bool CutAtNewNode(int site, SiteKind kind, int from, int edge, BranchEnds& ends)
{
    vdEngineContext& engine = Engine();
    NodeSolution node = ComputeNode(edge, site, kind);
    if (node.found && node.doubtful && InputCrosses(site, kind))
        return false;
    if (!node.found) {
        if (InputCrosses(site, kind))
            return false;
        vdPrintOut("warning in InsertBoundaryNodes() - segment %d: the node on edge %d comes from sampling!\n", site,
                   edge);
        node = NodeBySampling(edge, site);
        if (engine.restartRequested)
            return false;
    }
    const int added = AddNode(node.x, node.y, node.clearance);
    if (node.pointSite != -1)
        engine.nodes[added].pointSite = node.pointSite;
    VDEdge& e = engine.edges[edge];
    if (e.startNode == from) {
        e.startNode = added;
        e.startCcw = e.startCw = -1;
    } else {
        e.endNode = added;
        e.endCcw = e.endCw = -1;
    }
    engine.nodes[added].edge = edge;
    ends = {edge, edge, added, added};
    return true;
}

// How many edges ahead of the scan for end crossings its memory hints go.
constexpr int kEndScanLookahead = 16;

// The segment and the nodes of an edge between a segment and a point: the
// only edges whose other records the scan reads.
void PrefetchEndLineRecords(const VDEdge& e)
{
    const bool segmentLeft = e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Point;
    const bool segmentRight = e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Segment;
    if (segmentLeft || segmentRight) {
        vdEngineContext& engine = Engine();
        engine.segments.Prefetch(segmentLeft ? e.leftSite : e.rightSite);
        engine.nodes.Prefetch(e.startNode);
        engine.nodes.Prefetch(e.endNode);
    }
}

bool IsSegment(int site, SiteKind kind)
{
    return kind == SiteKind::Segment && site >= 0 && site < Engine().segments.Count();
}

// An edge between segment `segment` and one of its own end points that
// crosses the segment's line away from any zero-clearance node: it passes
// through the end point, where the offsets' walks need a node.
bool CrossesOwnEndLine(const VDEdge& e, int segment, int other, SiteKind otherKind)
{
    vdEngineContext& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    if (otherKind != SiteKind::Point || (other != s.start && other != s.end))
        return false;
    const VDNode& a = engine.nodes[e.startNode];
    const VDNode& b = engine.nodes[e.endNode];
    return !(a.clearance <= 0 || b.clearance <= 0 ||
             SegmentLineDistance(s, a.x, a.y) * SegmentLineDistance(s, b.x, b.y) >= 0);
}

} // namespace

NodeSolution ComputeNode(int edge, int site, SiteKind kind)
{
    const VDEdge e = Engine().edges[edge];
    if (kind != SiteKind::Segment)
        return {};
    if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Point)
        return NodeFromTwoPointsAndSegment(site, e.leftSite, e.rightSite, edge);
    if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Segment)
        return NodeFromTwoSegmentsAndPoint(e.rightSite, site, e.leftSite, edge);
    if (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Point)
        return NodeFromTwoSegmentsAndPoint(e.leftSite, site, e.rightSite, edge);
    if (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Segment)
        return NodeFromThreeSegments(e.leftSite, e.rightSite, site, edge);
    return {};
}

BranchEnds InsertBoundaryNodes(int site, SiteKind kind, int from, int edge)
{
    vdEngineContext& engine = Engine();
    // One frame per removed node on the way down: its branches are
    // completed in turn, then joined and the node released.
    vdArray<ClosingFrame>& frames = engine.segmentInsertion.closingFrames;
    frames.Clear();
    BranchEnds result;
    // A tree no cycle search passed carries the growth's marks: each node is
    // given the search's mark as the walk reaches it, before any edge of it
    // is cut.
    const bool unsearched = engine.segmentInsertion.treeUnsearched;
    // Either completes a kept end (true, `result` set) or opens a frame.
    auto enter = [&](int e, int f) {
        const int n = OtherNode(e, f);
        VDNode& node = engine.nodes[n];
        if (unsearched && node.status == NodeStatus::InConflict)
            node.status = NodeStatus::SeenByCycleSearch;
        if (node.status != NodeStatus::SeenByCycleSearch) {
            if (node.status != NodeStatus::PendingSplit)
                node.status = NodeStatus::Untouched;
            return CutAtNewNode(site, kind, f, e, result);
        }
        frames.Append(ClosingFrame{e, n, NextCcw(e, n), node.degreeTwo ? -1 : NextCw(e, n), 0, {}, {}});
        return false;
    };
    bool completed = enter(edge, from);
    while (!engine.restartRequested && !frames.Empty()) {
        ClosingFrame& top = frames.Back();
        if (completed) {
            (top.stage == 1 ? top.first : top.second) = result;
            completed = false;
        }
        if (top.stage == 0 || (top.stage == 1 && top.g2 >= 0)) {
            const int next = top.stage == 0 ? top.g1 : top.g2;
            const int node = top.node;
            ++top.stage;
            completed = enter(next, node);
            continue;
        }
        if (top.g2 < 0) {
            result = top.first;
        } else {
            AddCellEdge(site, kind, top.first, top.second);
            result = {top.first.firstEdge, top.second.lastEdge, top.first.firstNode, top.second.lastNode};
        }
        FreeEdge(top.edge);
        FreeNode(top.node);
        frames.Pop();
        completed = true;
    }
    return result;
}

int AddCellEdge(int site, SiteKind kind, const BranchEnds& before, const BranchEnds& after)
{
    vdEngineContext& engine = Engine();
    const VDEdge last = engine.edges[before.lastEdge];
    const bool endsThere = last.endNode == before.lastNode;
    const int neighbour = endsThere ? last.rightSite : last.leftSite;
    const SiteKind neighbourKind = endsThere ? last.rightKind : last.leftKind;
    const int added = AddEdge(before.lastNode, after.firstNode, site, neighbour, kind, neighbourKind);
    LinkCcwAfter(added, before.lastNode, before.lastEdge);
    LinkCwAfter(added, after.firstNode, after.firstEdge);
    SetVDPtr(neighbour, neighbourKind, added);
    return added;
}

void AddEndpointNode(int edge, int segment, int point)
{
    vdEngineContext& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    PointSite& p = engine.points[point];
    if (point == s.start || point == s.end) {
        if (p.hasNode)
            return;
        const int added = AddNode(p.x, p.y, 0.0);
        SplitEdge(edge, added, false);
        engine.nodes[added].pointSite = point;
        p.node = added;
        p.vdEdge = edge;
        p.hasNode = 1;
        return;
    }
    const VDEdge& e = engine.edges[edge];
    const VDNode& a = engine.nodes[e.startNode];
    const VDNode& b = engine.nodes[e.endNode];
    const double foot = SegmentProjection(s, p.x, p.y);
    const int signs = BandSign(SegmentProjection(s, a.x, a.y) - foot, kOnLine) *
                      BandSign(SegmentProjection(s, b.x, b.y) - foot, kOnLine);
    if (signs > 0 || (signs == 0 && (a.clearance <= kOnInputClearance || b.clearance <= kOnInputClearance)))
        return;
    // Midway between the point and its foot on the segment's line: where the
    // edge comes closest to both sites.
    const double half = SegmentLineDistance(s, p.x, p.y) / 2;
    if (signs < 0 || std::fabs(half) <= kOnLine) {
        const int added = AddNode(p.x - half * s.a, p.y - half * s.b, std::fabs(half));
        SplitEdge(edge, added, false);
    }
}

void AddSegmentEndNodes()
{
    vdEngineContext& engine = Engine();
    vdArray<int>& crossed = engine.segmentInsertion.endCrossings;
    crossed.Clear();
    // One pass over the edge records in memory order finds the few segments
    // with such an edge: walking every segment's cell to learn that most
    // have none costs a cache miss per edge and node of the ring. A ring
    // link that ends or turns back onto its own edge, or an edge without
    // both nodes, sends every segment through the checked walk, which ends
    // the computation at a broken ring.
    bool linksSound = true;
    const int count = engine.edges.Count();
    for (int edge = 0; edge < count; ++edge) {
        // The records the test below reads for an edge further on are asked
        // for now: the scan itself runs through memory in order, its node
        // reads do not.
        if (edge + kEndScanLookahead < count)
            PrefetchEndLineRecords(engine.edges[edge + kEndScanLookahead]);
        const VDEdge& e = engine.edges[edge];
        if (e.deleted)
            continue;
        for (int link : {e.startCcw, e.startCw, e.endCcw, e.endCw})
            linksSound = linksSound && link >= 0 && link != edge;
        if (!linksSound || e.startNode < 0 || e.endNode < 0) {
            linksSound = false;
            break;
        }
        if (IsSegment(e.leftSite, e.leftKind) && CrossesOwnEndLine(e, e.leftSite, e.rightSite, e.rightKind))
            crossed.Append(e.leftSite);
        if (IsSegment(e.rightSite, e.rightKind) && CrossesOwnEndLine(e, e.rightSite, e.leftSite, e.leftKind))
            crossed.Append(e.rightSite);
    }
    if (!linksSound) {
        crossed.Clear();
        for (int segment = 0; segment < engine.segments.Count(); ++segment)
            crossed.Append(segment);
    }
    // The segments in index order, each once, as the splits' records are
    // numbered in that order.
    std::sort(crossed.Data(), crossed.Data() + crossed.Count());
    vdArray<int>& edges = engine.segmentInsertion.cellEdges;
    for (int i = 0; i < crossed.Count(); ++i) {
        const int segment = crossed[i];
        if ((i > 0 && crossed[i - 1] == segment) || engine.segments[segment].vdEdge < 0)
            continue;
        edges.Clear();
        // The walk is finished before a node goes in: a split changes the
        // ring the walk follows.
        WalkCell(segment, SiteKind::Segment, [&](int edge, int) {
            edges.Append(edge);
            return true;
        });
        for (int k = 0; k < edges.Count(); ++k) {
            const int edge = edges[k];
            const VDEdge& e = engine.edges[edge];
            const bool segmentOnLeft = e.leftSite == segment && e.leftKind == SiteKind::Segment;
            const int other = segmentOnLeft ? e.rightSite : e.leftSite;
            const SiteKind otherKind = segmentOnLeft ? e.rightKind : e.leftKind;
            if (!CrossesOwnEndLine(e, segment, other, otherKind))
                continue;
            const PointSite& end = engine.points[other];
            const int added = AddNode(end.x, end.y, 0.0);
            SplitEdge(edge, added, false);
        }
    }
}

} // namespace vd::engine
