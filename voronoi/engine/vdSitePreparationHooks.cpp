// Hands the site preparation, the intersection checks and the point merge
// to the computation phases.

#include "voronoi/engine/vdIntersectionChecks.h"
#include "voronoi/engine/vdPhaseHooks.h"
#include "voronoi/engine/vdSiteEdits.h"
#include "voronoi/engine/vdSitePreparation.h"

namespace {

const bool kSitePreparationRegistered = [] {
    vdPhaseHooks& hooks = PhaseHooks();
    hooks.prepareSegments = &PrepareSegments;
    hooks.prepareArcs = &PrepareArcs;
    hooks.extendBoxByArcs = &ExtendBoxByArcs;
    hooks.repairArcs = &RepairArcs;
    hooks.checkSiteIntersections = [](int site, int kind, int) { return CheckSiteIntersections(site, kind); };
    hooks.mergePoints = &MergePoints;
    return true;
}();

} // namespace
