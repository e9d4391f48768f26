#include "voronoi/engine/sites/vdIntersectionChecks.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/nodes/vdRootFinder.h"
#include "voronoi/engine/sites/vdSiteEdits.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vd::engine {

namespace {

struct SegmentBox {
    double minX, minY, maxX, maxY;
};

// The grid cells a segment's box covers: columns i0 to i1, rows j0 to j1.
struct CellRange {
    int i0, i1, j0, j1;
};

// The crossing check's working arrays, kept by each thread between
// diagrams: sized to the segments, fresh ones would fault their pages in
// again for every diagram once the C library maps such blocks afresh.
// The grid's cells are one array of segment indices, cell after cell.
struct CrossingScratch {
    std::vector<SegmentBox> boxes;
    std::vector<CellRange> ranges;
    // The end of each cell's entries (its start is the previous cell's end).
    std::vector<int> cellEnds;
    std::vector<int> entries;
    std::vector<char> repaired;
};

CrossingScratch& Scratch()
{
    thread_local CrossingScratch scratch;
    return scratch;
}


void WarnIntersection(const char* kind1, int site1, const char* kind2, int site2)
{
    vdPrintOut("\nwarning in ComputeVD() - the %s %d and the %s %d intersect!\n", kind1, site1, kind2, site2);
}

// The segment's end points in document coordinates.
void PrintSegment(int segment)
{
    const vdEngineContext& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    const PointSite& p = engine.points[s.start];
    const PointSite& q = engine.points[s.end];
    vdPrintOut("(%f,%f) to (%f,%f)\n", p.x / engine.scale + engine.shiftX, p.y / engine.scale + engine.shiftY,
               q.x / engine.scale + engine.shiftX, q.y / engine.scale + engine.shiftY);
}

double LineValue(const SegmentSite& s, const PointSite& p)
{
    return s.a * p.x + s.b * p.y + s.c;
}

int SideOf(const SegmentSite& line, const SegmentSite& other, int point)
{
    if (point == line.start || point == line.end)
        return 0; // shared end point
    const double v = LineValue(line, Engine().points[point]);
    return v > kOnSegmentLine ? 1 : (v < -kOnSegmentLine ? -1 : 0);
}

bool StraddlesLine(const SegmentSite& line, const SegmentSite& other)
{
    return SideOf(line, other, other.start) * SideOf(line, other, other.end) == -1;
}

// Removes one of two segments with the same end points; a piece of an
// arc's polyline is kept over a plain segment.
void RemoveDuplicateSegment(int first, int second)
{
    vdEngineContext& engine = Engine();
    SegmentSite& s1 = engine.segments[first];
    SegmentSite& s2 = engine.segments[second];
    if (s2.sourceArc != -1 && s1.sourceArc != -1) {
        engine.points[s2.start].sourceArc = -1;
        engine.points[s2.end].sourceArc = -1;
        s1.sourceArc = -1;
        RemoveSegment(second);
    } else if (s2.sourceArc != -1) {
        RemoveSegment(first);
    } else {
        RemoveSegment(second);
    }
}

} // namespace

bool CheckPointPoint(int i, int j)
{
    if (i == j)
        return false;
    if (j < i)
        std::swap(i, j);
    const vdEngineContext& engine = Engine();
    const PointSite& p = engine.points[i];
    const PointSite& q = engine.points[j];
    if (std::hypot(p.x - q.x, p.y - q.y) > kTouching)
        return false;
    WarnIntersection("pnt", i, "pnt", j);
    MergePoints(i, j);
    return true;
}

bool CheckSegmentPoint(int segment, int point)
{
    const vdEngineContext& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    if (point == s.start || point == s.end)
        return false;
    const PointSite& p = engine.points[point];
    if (std::fabs(LineValue(s, p)) > kTouching)
        return false;
    const PointSite& start = engine.points[s.start];
    const PointSite& end = engine.points[s.end];
    const double along = s.b * (p.x - start.x) - s.a * (p.y - start.y);
    if (along > s.length + kCoincident || along < -kCoincident)
        return false;
    for (const int endPoint : {s.start, s.end}) {
        const PointSite& q = endPoint == s.start ? start : end;
        if (std::hypot(p.x - q.x, p.y - q.y) <= kTouching) {
            WarnIntersection("pnt", endPoint, "pnt", point);
            MergePoints(endPoint, point);
            return true;
        }
    }
    WarnIntersection("seg", segment, "pnt", point);
    PrintSegment(segment);
    SplitSegment(segment, point);
    return true;
}

bool CheckArcPoint(int arc, int point)
{
    const vdEngineContext& engine = Engine();
    const ArcSite& a = engine.arcs[arc];
    if (point == a.start || point == a.end)
        return false;
    const PointSite& p = engine.points[point];
    const double px = p.x - a.centreX, py = p.y - a.centreY;
    const bool withinAngle = a.startDirX * py - a.startDirY * px >= -kTouching &&
                             px * a.endDirY - py * a.endDirX >= -kTouching;
    if (!withinAngle || std::fabs(std::hypot(px, py) - a.radius) > kCoincident)
        return false;
    WarnIntersection("arc", arc, "pnt", point);
    SplitArc(arc, point);
    return true;
}

bool CheckSegmentSegment(int i, int j)
{
    if (i == j)
        return false;
    const int first = std::min(i, j), second = std::max(i, j);
    vdEngineContext& engine = Engine();
    const SegmentSite s1 = engine.segments[first];
    const SegmentSite s2 = engine.segments[second];

    const bool startShared = s2.start == s1.start || s2.start == s1.end;
    const bool endShared = s2.end == s1.start || s2.end == s1.end;
    if (startShared && endShared) {
        WarnIntersection("seg", first, "seg", second);
        PrintSegment(first);
        PrintSegment(second);
        RemoveDuplicateSegment(first, second);
        return true;
    }
    if (!StraddlesLine(s1, s2) || !StraddlesLine(s2, s1))
        return false;

    // The crossing, interpolated from the distances of s1's ends to s2's
    // line and refined along s1 when that is not close enough.
    const PointSite& start = engine.points[s1.start];
    const double d1 = std::fabs(LineValue(s2, start));
    const double d2 = std::fabs(LineValue(s2, engine.points[s1.end]));
    const double along = s1.length * d1 / (d1 + d2);
    double x = start.x + along * s1.b;
    double y = start.y - along * s1.a;
    if (std::fabs(s2.a * x + s2.b * y + s2.c) > kOnSegmentLine) {
        RootTarget target;
        target.a = s2.a, target.b = s2.b, target.c = s2.c;
        RootCurve curve;
        curve.x = start.x, curve.y = start.y, curve.dx = s1.b, curve.dy = -s1.a;
        const RootResult root = FindRootOnLineOrCircle(target, curve, 0.0, s1.length, 0.5 * s1.length);
        x = root.x, y = root.y;
    }
    const int crossing = AddPoint(x, y);
    SplitSegment(first, crossing);
    SplitSegment(second, crossing);
    WarnIntersection("seg", first, "seg", second);
    PrintSegment(first);
    PrintSegment(second);
    return true;
}

bool CheckSiteIntersections(int site, SiteKind kind)
{
    const vdEngineContext& engine = Engine();
    const int numPoints = engine.points.Count();
    switch (kind) {
    case SiteKind::Point:
        for (int i = 0; i < numPoints; ++i)
            if (i != site && !engine.points[i].duplicate && CheckPointPoint(site, i))
                return true;
        return false;
    case SiteKind::Segment:
        for (int i = 0; i < numPoints; ++i)
            if (!engine.points[i].duplicate && CheckSegmentPoint(site, i))
                return true;
        for (int i = 0; i < engine.segments.Count(); ++i)
            if (i != site && CheckSegmentSegment(site, i))
                return true;
        return false;
    case SiteKind::Arc:
        // Arcs are replaced by polylines before any insertion runs; only a
        // point on an arc is looked for.
        for (int i = 0; i < numPoints; ++i)
            if (!engine.points[i].duplicate && CheckArcPoint(site, i))
                return true;
        return false;
    default:
        return false;
    }
}

bool CheckSegmentCrossings()
{
    vdEngineContext& engine = Engine();
    const int count = engine.segments.Count();
    if (count < 2)
        return false;

    using Box = SegmentBox;
    CrossingScratch& scratch = Scratch();
    std::vector<Box>& boxes = scratch.boxes;
    boxes.resize(static_cast<std::size_t>(count));
    Box all{engine.points[engine.segments[0].start].x, engine.points[engine.segments[0].start].y,
            engine.points[engine.segments[0].start].x, engine.points[engine.segments[0].start].y};
    for (int s = 0; s < count; ++s) {
        const PointSite& p = engine.points[engine.segments[s].start];
        const PointSite& q = engine.points[engine.segments[s].end];
        Box& box = boxes[static_cast<std::size_t>(s)];
        box = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
        all = {std::min(all.minX, box.minX), std::min(all.minY, box.minY), std::max(all.maxX, box.maxX),
               std::max(all.maxY, box.maxY)};
    }

    // About one cell per segment: a segment meets only the segments that
    // share a cell with it, so short segments cost a few pairs each.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(count))), 1, 1024);
    const double cellW = std::max((all.maxX - all.minX) / side, 1e-300);
    const double cellH = std::max((all.maxY - all.minY) / side, 1e-300);
    auto column = [&](double x) { return std::clamp(static_cast<int>((x - all.minX) / cellW), 0, side - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int>((y - all.minY) / cellH), 0, side - 1); };
    // Each cell lists its segments in increasing order: counted, then
    // placed segment by segment.
    // Each box's cells are found once: the placing and the pair test below
    // both read them.
    std::vector<CellRange>& ranges = scratch.ranges;
    ranges.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        const Box& box = boxes[static_cast<std::size_t>(s)];
        ranges[static_cast<std::size_t>(s)] = {column(box.minX), column(box.maxX), row(box.minY), row(box.maxY)};
    }
    std::vector<int>& cellEnds = scratch.cellEnds;
    cellEnds.assign(static_cast<std::size_t>(side) * side, 0);
    const auto forEachCell = [&](int s, auto&& visit) {
        const CellRange& range = ranges[static_cast<std::size_t>(s)];
        for (int i = range.i0; i <= range.i1; ++i)
            for (int j = range.j0; j <= range.j1; ++j)
                visit(static_cast<std::size_t>(i) * side + j);
    };
    for (int s = 0; s < count; ++s)
        forEachCell(s, [&](std::size_t cell) { ++cellEnds[cell]; });
    int placed = 0;
    for (int& end : cellEnds) {
        placed += end;
        end = placed - end;
    }
    std::vector<int>& entries = scratch.entries;
    entries.resize(static_cast<std::size_t>(placed));
    for (int s = 0; s < count; ++s)
        forEachCell(s, [&](std::size_t cell) { entries[static_cast<std::size_t>(cellEnds[cell]++)] = s; });

    // A split shortens both segments in place and appends the far pieces,
    // so the other indices stay valid and the pass goes on; the pieces are
    // checked in the next run. A removal moves the last segment, so the
    // pass ends there.
    std::vector<char>& repaired = scratch.repaired;
    repaired.assign(static_cast<std::size_t>(count), 0);
    bool any = false;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const std::size_t index = static_cast<std::size_t>(i) * side + j;
            const int begin = index == 0 ? 0 : cellEnds[index - 1];
            const int* cell = entries.data() + begin;
            const auto size = static_cast<std::size_t>(cellEnds[index] - begin);
            for (std::size_t m = 0; m < size; ++m)
                for (std::size_t n = m + 1; n < size; ++n) {
                    const int s1 = cell[m], s2 = cell[n];
                    if (repaired[static_cast<std::size_t>(s1)] || repaired[static_cast<std::size_t>(s2)])
                        continue;
                    const Box& b1 = boxes[static_cast<std::size_t>(s1)];
                    const Box& b2 = boxes[static_cast<std::size_t>(s2)];
                    if (b1.maxX < b2.minX || b2.maxX < b1.minX || b1.maxY < b2.minY || b2.maxY < b1.minY)
                        continue;
                    // Each pair once: in the cell of the lower left corner
                    // of the overlap of their boxes. The cell of a larger
                    // coordinate is never a smaller one, so that corner's
                    // cell is the larger of the boxes' first cells.
                    const CellRange& r1 = ranges[static_cast<std::size_t>(s1)];
                    const CellRange& r2 = ranges[static_cast<std::size_t>(s2)];
                    if (std::max(r1.i0, r2.i0) != i || std::max(r1.j0, r2.j0) != j)
                        continue;
                    const int before = engine.segments.Count();
                    if (!CheckSegmentSegment(s1, s2))
                        continue;
                    any = true;
                    if (engine.segments.Count() < before)
                        return true;
                    repaired[static_cast<std::size_t>(s1)] = repaired[static_cast<std::size_t>(s2)] = 1;
                }
        }
    return any;
}

} // namespace vd::engine
