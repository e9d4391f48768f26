#pragma once
// Runs a calculation region by region as the pocket and V-bit carving forms
// do: the contours' containment tree splits them into outer boundaries with
// their islands, each region gets its own Voronoi diagram and calculation,
// and the parts are gathered in a composite toolpath whose children are
// ordered in the automatic mode. Tests and benchmarks share it.

#include "geometry/gePoint3.h"

#include <QString>

#include <functional>
#include <memory>

class VoronoiDiagram;
class mcCompositeToolpath;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class vdContourGroup;
class vdProgress;

struct RegionOptions {
    QString name = QStringLiteral("Regions");
    // The tree's tolerance.
    double tolerance = 0.01;
    // Arcs reach the Voronoi engine whole.
    bool keepArcs = true;
    // Passed to the tree and to every calculation (may be null).
    vdProgress* progress = nullptr;
    // Order nested composites and their children too.
    bool recurse = false;
};

struct RegionResult {
    // Null when nothing resulted, a diagram failed, or the calculation of a
    // region gave nothing under a cancel.
    std::unique_ptr<mcCompositeToolpath> toolpath;
    int regions = 0;
    bool cancelled = false;
};

// The calculation of one region: the region's diagram; a null result skips
// the region unless the progress reports a cancel.
using RegionCalculation = std::function<std::unique_ptr<mcToolpath>(VoronoiDiagram& diagram)>;

RegionResult RunRegions(vdContourGroup& contours, const mcTool& tool, const mcToolpathPosData& posData,
                        const RegionCalculation& calculate, const RegionOptions& options = {});
