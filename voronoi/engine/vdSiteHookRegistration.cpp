// The computation phases reach the site preparation and the intersection
// checks through the phase table.

#include "voronoi/engine/vdIntersectionChecks.h"
#include "voronoi/engine/vdPhaseHooks.h"
#include "voronoi/engine/vdSitePreparation.h"

namespace {

bool CheckSite(int site, int kind, int /*unused*/) { return CheckSiteIntersections(site, kind); }

const bool registered = [] {
    vdPhaseHooks& hooks = PhaseHooks();
    hooks.prepareSegments = PrepareSegments;
    hooks.prepareArcs = PrepareArcs;
    hooks.extendBoxByArcs = ExtendBoxByArcs;
    hooks.repairArcs = RepairArcs;
    hooks.checkSiteIntersections = CheckSite;
    return true;
}();

} // namespace
