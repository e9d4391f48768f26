/*
 * Prints the site and its kind before aborting, because the thrown error carries nothing but the
 * fixed code.
 */
#include "voronoi/engine/vdCellWalk.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"

namespace vd::engine {

void CellWalkFault(int site, SiteKind kind)
{
    vdPrintErr("error in WalkCell() - the cell of site %d (kind %d) does not close\n", site, static_cast<int>(kind));
    VoronoiAbort(kVoronoiAbortCode);
}

} // namespace vd::engine
