#pragma once
// Depth passes of V-bit carving. A V-bit's cutting radius grows with depth,
// so the pass at depth z is the offset of the shape at the V-bit's radius at
// z; a flat area deeper than the V-bit reaches at the shape's widest point
// is left to a clearance tool. The planner turns the tools and the flat
// depth into the passes' depths, offset distances, stepovers and ring
// counts. It holds no geometry: everything comes from the diagram's largest
// clearance and the tools' profiles.
//
// CONTRACT
// - The diagram and the tools are borrowed and must outlive the planner.
// - All lengths are in the diagram's units.
// - A stepdown or stepover that is not a finite number above 0, and a plan
//   of more than kMaxDepthPasses passes or rings, give no passes: the
//   queries answer false (or 0 passes) instead of dividing by zero or
//   looping for millions of passes.

#include "platform/Export.h"

#include <vector>

class VoronoiDiagram;
class mcTool;

class DZ_EXPORT VBitDepthPlanner {
public:
    // The most passes (or rings of one pass) a plan may hold.
    static constexpr int kMaxDepthPasses = 100000;

    VBitDepthPlanner(const VoronoiDiagram* diagram, double flatDepth, const mcTool* vbit, const mcTool* clearTool);

    bool PlanDepths();
    int PassCount() const { return static_cast<int>(depths.size()); }
    // Every output is written, also on false.
    bool GetPass(int i, double& depth, double& distance, double& stepover, int& rings, double& clearDistance,
                 double& clearStep, bool& isLast) const;

    int FlatPassCount() const;
    double FlatPassDepth(int i) const;
    bool GetFlatPass(int i, double& depth, double& distance, double& stepover) const;

    const VoronoiDiagram* diagram;
    bool metric;
    double maxClearance = 0.0;
    double flatDepth;
    const mcTool* vbit;
    const mcTool* clearTool;
    std::vector<double> depths;
};
