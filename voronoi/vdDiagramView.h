#pragma once
// Read-only access to a diagram's records for the code that walks a finished
// diagram (the offset creator, the chain walk, the edge pieces): nodes,
// edges, sites, the normalisation and the edges listed for the selected
// side. The walkers read these and nothing else of the engine.
//
// CONTRACT
// - A view borrows its diagram's engine context and is valid while the
//   diagram lives; it sees every later change of the diagram (nodes added
//   when the edge flags are prepared, for example).
// - Engine coordinates throughout; Scale and Shift convert to document
//   units (document = engine / scale + shift).
// - Indices are checked: a bad one is an engine fault (VoronoiAbortError).

#include "platform/Export.h"
#include "voronoi/engine/vdEngine.h"

// The records a view hands out.
namespace vd {
using engine::ArcSite;
using engine::PointSite;
using engine::SegmentSite;
using engine::SiteKind;
using engine::VDEdge;
using engine::VDNode;
} // namespace vd

class DZ_EXPORT vdDiagramView {
public:
    using VDNode = vd::VDNode;
    using VDEdge = vd::VDEdge;
    using PointSite = vd::PointSite;
    using SegmentSite = vd::SegmentSite;
    using ArcSite = vd::ArcSite;

    explicit vdDiagramView(const vd::engine::vdEngineContext& context) : context_(&context) {}

    const VDNode& Node(int node) const { return context_->nodes[node]; }
    const VDEdge& Edge(int edge) const { return context_->edges[edge]; }
    const PointSite& Point(int point) const { return context_->points[point]; }
    const SegmentSite& Segment(int segment) const { return context_->segments[segment]; }
    const ArcSite& Arc(int arc) const { return context_->arcs[arc]; }
    int NodeCount() const { return context_->nodes.Count(); }
    int EdgeCount() const { return context_->edges.Count(); }
    int PointCount() const { return context_->points.Count(); }
    int SegmentCount() const { return context_->segments.Count(); }
    int ArcCount() const { return context_->arcs.Count(); }

    double Scale() const { return context_->scale; }
    double ShiftX() const { return context_->shiftX; }
    double ShiftY() const { return context_->shiftY; }

    // The edges of the selected side, listed when the edge flags were made.
    int ListedEdgeCount() const { return context_->edgeData.edgeList.Count(); }
    int ListedEdge(int i) const { return context_->edgeData.edgeList[i]; }

    // A walk was cancelled or the engine asked for a restart: walks refuse
    // to go on until the diagram is computed again.
    bool RestartRequested() const { return context_->restartRequested != 0; }
    int RestartCount() const { return context_->restartCount; }

private:
    const vd::engine::vdEngineContext* context_;
};
