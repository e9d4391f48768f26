/*
 * Serves one shared hook table and a site check that tolerates an empty slot.
 */
#include "voronoi/engine/vdPhaseHooks.h"

vdPhaseHooks& PhaseHooks()
{
    // Built on first use, so registration at load time finds it ready.
    static vdPhaseHooks hooks;
    return hooks;
}

bool CheckSiteIntersectionsIfPresent(int site, int kind, int unused)
{
    if (PhaseHooks().checkSiteIntersections == nullptr)
        return false;
    return PhaseHooks().checkSiteIntersections(site, kind, unused);
}
