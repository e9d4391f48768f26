#include "voronoi/engine/vdCellWalk.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"

namespace vd::engine {

int CellStartEdge(int site, SiteKind kind)
{
    vdEngineContext& engine = Engine();
    int edge = -1;
    switch (kind) {
    case SiteKind::Point:
        edge = engine.points[site].vdEdge;
        break;
    case SiteKind::Segment:
        edge = engine.segments[site].vdEdge;
        break;
    case SiteKind::Arc:
        edge = engine.arcs[site].vdEdge;
        break;
    default:
        break;
    }
    if (edge < 0)
        CellWalkFault(site, kind);
    return edge;
}

void CellWalkFault(int site, SiteKind kind)
{
    vdPrintErr("error in WalkCell() - the cell of site %d (kind %d) does not close\n", site, static_cast<int>(kind));
    VoronoiAbort(kVoronoiAbortCode);
}

} // namespace vd::engine
