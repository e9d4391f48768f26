#include "voronoi/engine/segments/vdSegmentPrefetch.h"

#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

namespace {

// One step of the walk around point `site`'s cell (WalkCell): the edge's
// record, asked for one insertion ago, is read; the node the walk reaches
// on it and the edge it takes next are asked for, and the walk moves on.
void StepAlongCell(int site, int& edge, int& from)
{
    vdEngineContext& engine = Engine();
    if (edge < 0 || edge >= engine.edges.Count()) {
        edge = -1;
        return;
    }
    const VDEdge& e = engine.edges[edge];
    int node = e.startNode == from ? e.endNode : e.startNode;
    if (from == kRingStartHint)
        node = e.rightSite == site && e.rightKind == SiteKind::Point ? e.endNode : e.startNode;
    engine.nodes.Prefetch(node);
    edge = e.startNode == node ? e.startCcw : e.endCcw;
    from = node;
    engine.edges.Prefetch(edge);
}

} // namespace

void PrefetchSegmentQueries(const int* upcoming, int count)
{
    vdEngineContext& engine = Engine();
    const int segments = engine.segments.Count();
    const int points = engine.points.Count();
    // The stages below name the hints of one to eight insertions ahead.
    static_assert(kSegmentQueryLookahead == 8);
    // What was learnt of each segment one insertion ago moves one stage on.
    SegmentQueryHint* hints = engine.segmentInsertion.queryHints;
    for (int k = 0; k < kSegmentQueryLookahead; ++k) {
        const int site = k < count && upcoming[k] >= 0 && upcoming[k] < segments ? upcoming[k] : -1;
        if (k + 1 < kSegmentQueryLookahead && hints[k + 1].segment == site && site >= 0)
            hints[k] = hints[k + 1];
        else
            hints[k] = SegmentQueryHint{site};
    }
    // Eight insertions ahead: the segment's record.
    engine.segments.Prefetch(hints[7].segment);
    // Seven ahead: its end points' records.
    if (SegmentQueryHint& h = hints[6]; h.segment >= 0) {
        const SegmentSite& s = engine.segments[h.segment];
        h.start = s.start;
        h.end = s.end;
        engine.points.Prefetch(h.start);
        engine.points.Prefetch(h.end);
    }
    // Six ahead: the edges the end points refer to.
    if (SegmentQueryHint& h = hints[5]; h.segment >= 0) {
        if (h.start >= 0 && h.start < points) {
            h.startEdge = engine.points[h.start].vdEdge;
            h.startFrom = kRingStartHint;
            engine.edges.Prefetch(h.startEdge);
        }
        if (h.end >= 0 && h.end < points) {
            h.endEdge = engine.points[h.end].vdEdge;
            h.endFrom = kRingStartHint;
            engine.edges.Prefetch(h.endEdge);
        }
    }
    // Five ahead to the next: one step further around each end point's
    // cell, which the insertion walks to find its start node.
    for (int k = 4; k >= 0; --k) {
        SegmentQueryHint& h = hints[k];
        StepAlongCell(h.start, h.startEdge, h.startFrom);
        StepAlongCell(h.end, h.endEdge, h.endFrom);
    }
}

void ResetSegmentQueryHints()
{
    for (SegmentQueryHint& hint : Engine().segmentInsertion.queryHints)
        hint = SegmentQueryHint{};
}

} // namespace vd::engine
