/*
 * Answers questions about a computed diagram: its largest clearance, points on its edges, edge
 * marks, and the change from engine units back to document units. Lengths are divided by the
 * engine's scale; positions also get its shift added. The two edge point queries fill in an edge's
 * data record the first time it is needed.
 */
#include "voronoi/VoronoiDiagram.h"

#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/engine/edgedata/vdEdgeData.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/vdDiagramView.h"

#include <algorithm>

// The engine routines and records this file uses.
using vd::engine::CreateLineLineData;
using vd::engine::CreatePointPointData;
using vd::engine::EngineContextScope;
using vd::engine::VDEdge;
using vd::engine::vdEngineContext;

double VoronoiDiagram::MaxClearance() const
{
    if (failed)
        return 0.0;
    const vdDiagramView view = View();
    double largest = 0.0;
    for (int i = 0; i < view.ListedEdgeCount(); ++i) {
        const VDEdge& e = view.Edge(view.ListedEdge(i));
        // A negative site index means that side has no site, so the edge does not count.
        if (e.deleted || e.leftSite < 0 || e.rightSite < 0)
            continue;
        largest = std::max({largest, view.Node(e.startNode).clearance, view.Node(e.endNode).clearance});
    }
    return largest / view.Scale();
}

gePoint2 VoronoiDiagram::EngineToWorld(const gePoint2& point) const
{
    const vdEngineContext& engine = *context_;
    // With scale 2 and shiftX 10, an engine x of 6 becomes 6 / 2 + 10 = 13.
    return {point.x / engine.scale + engine.shiftX, point.y / engine.scale + engine.shiftY};
}

gePoint3 VoronoiDiagram::EngineToWorld3(const gePoint3& point) const
{
    const vdEngineContext& engine = *context_;
    // z is scaled but never shifted.
    return {point.x / engine.scale + engine.shiftX, point.y / engine.scale + engine.shiftY, point.z / engine.scale};
}

vdDiagramView VoronoiDiagram::View() const
{
    return vdDiagramView(*context_);
}

gePoint2 VoronoiDiagram::PointOnStraightEdge(int edge, double clearance)
{
    EngineContextScope scope(*context_);
    if (context_->edgeData.records[edge].notComputed)
        CreateLineLineData(edge);
    return vd::engine::PointOnLineLineEdge(edge, clearance);
}

gePoint2 VoronoiDiagram::PointOnPointPointEdge(int edge, double clearance)
{
    EngineContextScope scope(*context_);
    if (context_->edgeData.records[edge].notComputed)
        CreatePointPointData(edge);
    return vd::engine::PointOnPointPointEdge(edge, clearance);
}

void VoronoiDiagram::CancelWalks()
{
    context_->restartRequested = 1;
    // The count is already past any restart limit, so the request ends in giving up, not in
    // another attempt.
    context_->restartCount = kVoronoiCancelledRestartCount;
}

bool VoronoiDiagram::IsMarked(int edge) const
{
    if (!edgeFlags)
        return false;
    // Marks may still be pending, so they are made before the flag is read.
    MakePromisedMarks();
    return edgeFlags->IsMarked(edge);
}
