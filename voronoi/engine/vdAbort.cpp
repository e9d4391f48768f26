/*
 * Both functions leave by the same throw with the one fixed code, and an index fault prints its
 * numbers first.
 */
#include "voronoi/engine/vdAbort.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"

namespace vd::engine {

void VoronoiAbort(int /*code*/)
{
    throw VoronoiAbortError(kVoronoiAbortCode);
}

void VoronoiIndexFault(int index, int capacity)
{
    vdPrintErr("Voronoi engine: index %d outside an array of %d records\n", index, capacity);
    VoronoiAbort(kVoronoiAbortCode);
}

} // namespace vd::engine
