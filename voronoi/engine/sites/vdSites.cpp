/*
 * Collects the input sites in the shared engine context and brings them into the coordinates the
 * diagram is built in. After ResetEngine the Add functions append records that refer to points by
 * index; the bounding box, the normalisation and the corner points then follow in that order, each
 * reading the box the previous step left. Two point slots at either end of the array belong to the
 * corners, a layout that AddPoint, AddCornerPoints and IsInputPoint all depend on. The saved
 * counts and restart fields are bookkeeping in the same context.
 */
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vd::engine {

// The bounding box, the far distance and the restart fields are not touched here; ClearRestart
// handles the last of these. Clearing firstPointStored makes the next AddPoint lay out the leading
// corner slots again.
void ResetEngine()
{
    vdEngineContext& engine = Engine();
    engine.points.Clear();
    engine.segments.Clear();
    engine.arcs.Clear();
    engine.insertionOrder.Clear();
    engine.insertionRemaining = 0;
    engine.insertionSpatial = 0;
    engine.scale = 1.0;
    engine.shiftX = 0.0;
    engine.shiftY = 0.0;
    engine.scaled = 0;
    engine.cornersPlaced = 0;
    // The far corners belong to the corner slots too: left set, the next
    // cleaning pass would take the first real points for corners.
    engine.sorting.farCornersPlaced = false;
    engine.sorting.pointsSorted = false;
    engine.firstPointStored = 0;
    engine.savedNumPoints = 0;
    engine.savedNumSegments = 0;
    engine.savedNumArcs = 0;
    engine.segmentsRemoved = 0;
    engine.arcsRemoved = 0;
}

int AddPoint(double x, double y)
{
    vdEngineContext& engine = Engine();
    PointSite point;
    point.x = x;
    point.y = y;
    // The first input point therefore gets index 2. Until the corners are placed, slots 0 and 1
    // hold copies of it, which cannot widen the bounding box.
    if (!engine.firstPointStored) {
        // The first point also fills the two leading corner slots.
        engine.points.Clear();
        engine.points.Append(point);
        engine.points.Append(point);
        engine.firstPointStored = 1;
    }
    return engine.points.Append(point);
}

void ReservePoints(int n)
{
    // Covers the two corner slots at each end and one further record.
    Engine().points.Reserve(n + 5);
}

int AddSegment(int start, int end)
{
    SegmentSite segment;
    segment.start = start;
    segment.end = end;
    return Engine().segments.Append(segment);
}

int AddArcSite(int start, int end, double centreX, double centreY, bool ccw)
{
    vdEngineContext& engine = Engine();
    ArcSite arc;
    arc.start = start;
    arc.end = end;
    arc.centreX = centreX;
    arc.centreY = centreY;
    arc.ccw = ccw ? 1 : 0;
    const PointSite& s = engine.points[start];
    const PointSite& e = engine.points[end];
    // The two end distances may differ slightly in the input, so the mean is stored: 4.9 and 5.1
    // give 5.0. Both points must already be stored, and RepairArcs computes the radius anew.
    arc.radius = 0.5 * (std::hypot(s.x - centreX, s.y - centreY) + std::hypot(e.x - centreX, e.y - centreY));
    return engine.arcs.Append(arc);
}

int AddChainedSegment(int& previous, double x, double y)
{
    const int point = AddPoint(x, y);
    const int segment = AddSegment(previous, point);
    previous = point;
    return segment;
}

int AddClosingArc(int a, int b, double centreX, double centreY, int direction)
{
    // The record always runs counter-clockwise, so a clockwise arc is stored with its ends swapped
    // and ccw at 0. RepairArcs reads that flag to recover the entered direction. Any direction
    // other than 1 counts as clockwise.
    if (direction == 1)
        return AddArcSite(a, b, centreX, centreY, true);
    return AddArcSite(b, a, centreX, centreY, false);
}

int AddChainedArc(int& previous, double x, double y, double centreX, double centreY, int direction)
{
    // The new point becomes the start of the next link, so the caller passes the same variable
    // along the whole chain.
    const int point = AddPoint(x, y);
    const int arc = AddClosingArc(previous, point, centreX, centreY, direction);
    previous = point;
    return arc;
}

int AddClosingSegment(int a, int b)
{
    return AddSegment(a, b);
}

// Corner slots are included, so this has to run before AddCornerPoints moves them outwards.
// Without points the old box stays as it was.
void ComputeBoundingBox()
{
    vdEngineContext& engine = Engine();
    if (engine.points.Empty())
        return;
    engine.minX = engine.maxX = engine.points[0].x;
    engine.minY = engine.maxY = engine.points[0].y;
    for (int i = 1; i < engine.points.Count(); ++i) {
        const PointSite& p = engine.points[i];
        engine.minX = std::min(engine.minX, p.x);
        engine.maxX = std::max(engine.maxX, p.x);
        engine.minY = std::min(engine.minY, p.y);
        engine.maxY = std::max(engine.maxY, p.y);
    }
}

namespace {

// The box alone cannot show this: std::min and std::max keep their first argument when the second
// is not a number, so such a point after the first leaves the box finite. Segments have no
// coordinates of their own to test.
bool SitesAreFinite()
{
    const vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.points.Count(); ++i)
        if (!std::isfinite(engine.points[i].x) || !std::isfinite(engine.points[i].y))
            return false;
    for (int i = 0; i < engine.arcs.Count(); ++i)
        if (!std::isfinite(engine.arcs[i].centreX) || !std::isfinite(engine.arcs[i].centreY))
            return false;
    return true;
}

} // namespace

// Document coordinates are recovered as x / scale + shift. Segment lines and lengths and the arcs'
// chord lines are not converted here, so they must be computed afterwards.
void NormaliseInput()
{
    vdEngineContext& engine = Engine();
    const double width = engine.maxX - engine.minX;
    const double height = engine.maxY - engine.minY;
    // A coordinate that is infinite or not a number has no place in the unit
    // square (and an extent that overflows cannot be halved into it).
    if (!SitesAreFinite() || !std::isfinite(width) || !std::isfinite(height)) {
        vdPrintErr("NormaliseInput() - coordinates that are not finite numbers\n");
        VoronoiAbort(kVoronoiAbortCode);
    }
    // The lower bound keeps the doubling loop finite when all points coincide.
    const double extent = std::max({width, height, kCoincident});
    // The factor is a power of two, so multiplying by it adds no rounding in the normal range. An
    // extent of 3 is halved to 1.5 and 0.75, giving factor 0.25; an extent of 0.2 is doubled to
    // 0.4 and 0.8, giving factor 4.
    double factor = 1.0;
    if (extent > 1.0 + kUnitSquareSlack) {
        while (extent * factor > 1.0 + kUnitSquareSlack)
            factor *= 0.5;
        engine.scaled = 1;
    } else if (extent < 0.5) {
        while (extent * factor < 0.5)
            factor *= 2.0;
        engine.scaled = 1;
    } else {
        // The size already fits, so the factor stays 1 and the sites are at most shifted. Input
        // inside the unit square is left alone unless the scaled flag was already set.
        if (engine.maxX > 1.0 + kUnitSquareSlack || engine.maxY > 1.0 + kUnitSquareSlack || engine.minX < -kUnitSquareSlack
            || engine.minY < -kUnitSquareSlack)
            engine.scaled = 1;
        else if (!engine.scaled) {
            engine.shiftX = 0.0;
            engine.shiftY = 0.0;
            engine.scale = 1.0;
            return;
        }
    }
    const double shiftX = engine.minX;
    const double shiftY = engine.minY;
    for (int i = 0; i < engine.points.Count(); ++i) {
        PointSite& p = engine.points[i];
        p.x = (p.x - shiftX) * factor;
        p.y = (p.y - shiftY) * factor;
    }
    for (int i = 0; i < engine.arcs.Count(); ++i) {
        ArcSite& a = engine.arcs[i];
        a.centreX = (a.centreX - shiftX) * factor;
        a.centreY = (a.centreY - shiftY) * factor;
        a.radius *= factor;
    }
    engine.shiftX = shiftX;
    engine.shiftY = shiftY;
    engine.scale = factor;
    engine.maxX = factor * (engine.maxX - shiftX);
    engine.maxY = factor * (engine.maxY - shiftY);
    engine.minX = 0.0;
    engine.minY = 0.0;
}

void AddCornerPoints(int marginCount)
{
    vdEngineContext& engine = Engine();
    // The margin is a multiple of the box size, and neither direction gets less than half the
    // other's. With marginCount 1 and a box of 1 by 0.2, dx is 1.01 and dy rises from 0.202 to
    // 0.505. A box without width or height uses the factor itself as a length.
    const double f = marginCount + 0.01;
    const double w = engine.maxX - engine.minX;
    const double h = engine.maxY - engine.minY;
    double dx = std::fabs(w) <= kCoincident ? f : w * f;
    double dy = std::fabs(h) <= kCoincident ? f : h * f;
    if (dx < dy / 2)
        dx = dy / 2;
    else if (dy < dx / 2)
        dy = dx / 2;
    // The last two records are overwritten, so two spare points must have been appended before
    // this call.
    const int n = engine.points.Count();
    auto place = [&](int index, double x, double y) {
        engine.points[index].x = x;
        engine.points[index].y = y;
    };
    place(0, engine.minX - dx, engine.minY - dy);
    place(1, engine.minX - dx, engine.maxY + dy);
    place(n - 2, engine.maxX + dx, engine.minY - dy);
    place(n - 1, engine.maxX + dx, engine.maxY + dy);
    engine.cornersPlaced = 1;
}

void ResetSiteLinks()
{
    vdEngineContext& engine = Engine();
    for (int i = 0; i < engine.points.Count(); ++i) {
        PointSite& p = engine.points[i];
        p.vdEdge = -1;
        p.node = -1;
        p.hasNode = 0;
    }
    for (int i = 0; i < engine.segments.Count(); ++i)
        engine.segments[i].vdEdge = -1;
    // With no live arcs the saved count decides, so records still held behind an emptied array
    // lose their old links too.
    const int arcs = engine.arcs.Count() > 0 ? engine.arcs.Count() : engine.savedNumArcs;
    for (int i = 0; i < arcs; ++i)
        engine.arcs[i].vdEdge = -1;
}

void ClearSourceArcs()
{
    vdEngineContext& engine = Engine();
    // A saved arc count of zero means there are no marks to clear, and setting it to zero below
    // makes a second call do nothing.
    if (engine.savedNumArcs < 1)
        return;
    for (int i = 0; i < engine.points.Count(); ++i)
        engine.points[i].sourceArc = -1;
    for (int i = 0; i < engine.segments.Count(); ++i)
        engine.segments[i].sourceArc = -1;
    engine.savedNumArcs = 0;
}

void SavePointCount() { Engine().savedNumPoints = Engine().points.Count(); }
void SaveSegmentCount() { Engine().savedNumSegments = Engine().segments.Count(); }
// This count also steers ResetSiteLinks and ClearSourceArcs, and RemoveArc lowers it when arcs go.
void SaveArcCount() { Engine().savedNumArcs = Engine().arcs.Count(); }
int SavedPointCount() { return Engine().savedNumPoints; }
int SavedSegmentCount() { return Engine().savedNumSegments; }
int SavedArcCount() { return Engine().savedNumArcs; }

void SetFarDistance()
{
    // About 1.3e152, so its square, near 1.8e304, is still finite and leaves room for sums of such
    // squares.
    Engine().farDistance = std::sqrt(DBL_MAX) / 100.0;
}

void ClearRestart()
{
    Engine().restartCount = 0;
    Engine().restartRequested = 0;
}

// Unlike ClearRestart, this leaves a pending restart request standing.
void SetRestartCount(int n)
{
    Engine().restartCount = n;
}

bool IsInputPoint(int point)
{
    // Holds only once the two trailing corner slots exist; with 7 points, indices 2 to 4 are
    // input. Before that, the last two real points would be taken for corners.
    return point > 1 && point < Engine().points.Count() - 2;
}

} // namespace vd::engine
