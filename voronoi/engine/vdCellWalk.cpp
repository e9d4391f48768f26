#include "voronoi/engine/vdCellWalk.h"

#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagnostics.h"

int CellStartEdge(int site, int kind)
{
    vdEngineContext& engine = Engine();
    int edge = -1;
    switch (kind) {
    case SitePoint:
        edge = engine.points[site].vdEdge;
        break;
    case SiteSegment:
        edge = engine.segments[site].vdEdge;
        break;
    case SiteArc:
        edge = engine.arcs[site].vdEdge;
        break;
    default:
        break;
    }
    if (edge < 0)
        CellWalkFault(site, kind);
    return edge;
}

void CellWalkFault(int site, int kind)
{
    vdPrintErr("error in WalkCell() - the cell of site %d (kind %d) does not close\n", site, kind);
    VoronoiAbort(kVoronoiAbortCode);
}
