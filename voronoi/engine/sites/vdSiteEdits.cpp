/*
 * Rewrites site records in place and adds or drops records only at the end of the arrays, so an
 * edit renumbers at most one existing site. Split segments leave here with their line and lengths
 * up to date, while a split arc's end directions and chord line wait for the next preparation.
 */
#include "voronoi/engine/sites/vdSiteEdits.h"

#include "voronoi/engine/vdEngine.h"

#include <cmath>

namespace vd::engine {

int SplitSegment(int segment, int point)
{
    vdEngineContext& engine = Engine();
    // The old end is read before the append and the references are taken after it, so neither
    // depends on the records staying where they were.
    const int oldEnd = engine.segments[segment].end;
    const int added = engine.segments.Append();
    SegmentSite& first = engine.segments[segment];
    SegmentSite& second = engine.segments[added];
    second.start = point;
    second.end = oldEnd;
    // Both halves lie on the old line; the lengths follow the new ends.
    second.a = first.a;
    second.b = first.b;
    second.c = first.c;
    first.end = point;
    const PointSite& s = engine.points[first.start];
    const PointSite& p = engine.points[point];
    const PointSite& e = engine.points[oldEnd];
    first.length = std::hypot(p.x - s.x, p.y - s.y);
    second.length = std::hypot(e.x - p.x, e.y - p.y);
    // A split piece no longer matches its arc's polyline.
    first.sourceArc = -1;
    second.sourceArc = -1;
    engine.points[point].sourceArc = -1;
    engine.restartRequested = 1;
    return added;
}

// The first piece keeps its index, so a caller can cut the same arc repeatedly. SplitLargeArc
// relies on this and cuts quarters from the far end backwards.
int SplitArc(int arc, int point)
{
    vdEngineContext& engine = Engine();
    const int added = engine.arcs.Append();
    ArcSite& first = engine.arcs[arc];
    ArcSite& second = engine.arcs[added];
    second.start = point;
    second.end = first.end;
    second.centreX = first.centreX;
    second.centreY = first.centreY;
    second.radius = first.radius;
    second.ccw = first.ccw;
    first.end = point;
    engine.restartRequested = 1;
    return added;
}

// Both records stay, so the indices held by other sites remain valid. A segment joining the two
// now has zero length and is dropped by PrepareSegments.
void MergePoints(int i, int j)
{
    vdEngineContext& engine = Engine();
    PointSite& p = engine.points[i];
    PointSite& q = engine.points[j];
    const double mx = 0.5 * (p.x + q.x);
    const double my = 0.5 * (p.y + q.y);
    p.x = q.x = mx;
    p.y = q.y = my;
    engine.restartRequested = 1;
}

void RemoveSegment(int segment)
{
    vdEngineContext& engine = Engine();
    // The array must not be empty. The former last segment answers to this index afterwards, so a
    // loop has to look at the same index again.
    const int last = engine.segments.Count() - 1;
    engine.segments[segment] = engine.segments[last];
    engine.segments.SetCount(last);
    ++engine.segmentsRemoved;
    engine.restartRequested = 1;
}

void RemoveArc(int arc)
{
    vdEngineContext& engine = Engine();
    const int last = engine.arcs.Count() - 1;
    engine.arcs[arc] = engine.arcs[last];
    engine.arcs.SetCount(last);
    ++engine.arcsRemoved;
    // ResetSiteLinks may use the saved count as its loop bound, so it must not exceed the arcs
    // that remain.
    if (engine.savedNumArcs > last)
        engine.savedNumArcs = last;
    engine.restartRequested = 1;
}

} // namespace vd::engine
