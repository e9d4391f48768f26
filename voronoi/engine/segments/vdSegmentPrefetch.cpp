#include "voronoi/engine/segments/vdSegmentPrefetch.h"

#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

namespace {

// Asks for both nodes of an edge and the edges that follow it at each end.
void PrefetchEdgeEnds(int edge)
{
    vdEngineContext& engine = Engine();
    if (edge < 0 || edge >= engine.edges.Count())
        return;
    const VDEdge& e = engine.edges[edge];
    engine.nodes.Prefetch(e.startNode);
    engine.nodes.Prefetch(e.endNode);
    engine.edges.Prefetch(e.startCcw);
    engine.edges.Prefetch(e.endCcw);
}

} // namespace

void PrefetchSegmentQueries(const int* upcoming, int count)
{
    vdEngineContext& engine = Engine();
    const int segments = engine.segments.Count();
    const int points = engine.points.Count();
    // The stages below name the hints of one to four insertions ahead.
    static_assert(kSegmentQueryLookahead == 4);
    // What was learnt of each segment one insertion ago moves one stage on.
    SegmentQueryHint* hints = engine.segmentInsertion.queryHints;
    for (int k = 0; k < kSegmentQueryLookahead; ++k) {
        const int site = k < count && upcoming[k] >= 0 && upcoming[k] < segments ? upcoming[k] : -1;
        if (k + 1 < kSegmentQueryLookahead && hints[k + 1].segment == site && site >= 0)
            hints[k] = hints[k + 1];
        else
            hints[k] = SegmentQueryHint{site};
    }
    // Four insertions ahead: the segment's record.
    engine.segments.Prefetch(hints[3].segment);
    // Three ahead: its end points' records.
    if (SegmentQueryHint& h = hints[2]; h.segment >= 0) {
        const SegmentSite& s = engine.segments[h.segment];
        h.start = s.start;
        h.end = s.end;
        engine.points.Prefetch(h.start);
        engine.points.Prefetch(h.end);
    }
    // Two ahead: the edges the end points refer to.
    if (SegmentQueryHint& h = hints[1]; h.segment >= 0) {
        if (h.start >= 0 && h.start < points) {
            h.startEdge = engine.points[h.start].vdEdge;
            engine.edges.Prefetch(h.startEdge);
        }
        if (h.end >= 0 && h.end < points) {
            h.endEdge = engine.points[h.end].vdEdge;
            engine.edges.Prefetch(h.endEdge);
        }
    }
    // Next: the nodes of those edges and the edges that follow them.
    PrefetchEdgeEnds(hints[0].startEdge);
    PrefetchEdgeEnds(hints[0].endEdge);
}

void ResetSegmentQueryHints()
{
    for (SegmentQueryHint& hint : Engine().segmentInsertion.queryHints)
        hint = SegmentQueryHint{};
}

} // namespace vd::engine
