/*
 * Splits contours into regions through the containment tree, then builds a diagram and runs the
 * caller's calculation for each in turn. The parts collect in a composite that reaches the result
 * only at the end, after ordering, so an early return discards the parts already finished.
 */
#include "tests/support/RegionRunner.h"

#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcTool.h"
#include "util/MetricUnits.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdProgress.h"

using namespace dz::util;

namespace {

// The engine's automatic ordering mode.
constexpr int kAutomatic = 3;

} // namespace

RegionResult RunRegions(vdContourGroup& contours, const mcTool& tool, const mcToolpathPosData& posData,
                        const RegionCalculation& calculate, const RegionOptions& options)
{
    RegionResult result;
    vdContourTree tree(contours, {}, options.tolerance, options.progress);
    if (tree.Failed())
        return result;
    std::unique_ptr<vdContourGroupList> regions = tree.CreateGroupList();
    if (!regions)
        return result;
    auto composite = std::make_unique<mcCompositeToolpath>(options.name, tool.Clone(tool.InMM()), &posData, nullptr);
    vdBuildOptions build;
    build.metric = IsMetricUnits();
    build.keepArcs = options.keepArcs;
    for (const std::unique_ptr<vdContourGroup>& region : *regions) {
        // Counted before the build, so regions that fail or are skipped are included: if the
        // second of five fails, the count is 2.
        ++result.regions;
        VoronoiDiagram diagram;
        diagram.Build(region.get(), build, options.progress);
        if (diagram.failed) {
            // A failed diagram ends the run either way; the flag separates a cancel from a real
            // failure.
            result.cancelled = options.progress && options.progress->IsCancelled();
            return result;
        }
        std::unique_ptr<mcToolpath> part = calculate(diagram);
        if (!part) {
            if (options.progress && options.progress->IsCancelled()) {
                result.cancelled = true;
                return result;
            }
            // Without a cancel, an empty part means this region has nothing to cut, and the others
            // still run.
            continue;
        }
        composite->AddToolpath(std::move(part));
    }
    if (composite->HasNoChildren())
        return result;
    composite->OrderToolpaths(kAutomatic, {.recurse = options.recurse});
    result.toolpath = std::move(composite);
    return result;
}
