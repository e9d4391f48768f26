#include "machining/mcKerfexCarving.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupSorter.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathDepths.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"
#include "machining/VBitDepthPlanner.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdOffsetCreator.h"
#include "voronoi/vdProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dz::util;

namespace {

// The automatic mode of the ordering engine.
constexpr int kAutomaticOrder = 3;
// A point above the surface gets no width.
constexpr double kAboveSurface = 1e-6;
constexpr double kNoWidth = -1.0;
// The band next to the walls walks at most this many medial-axis rings.
constexpr int kMaxBandRings = 1000000;
// Where the carving replaces a curve by chords (an arc of a ring round an
// inside corner, a curved piece of the carving path), the cone cutting the
// chord reaches past the outline by as much as the chord runs inside the
// curve: chords keep within this (millimetres). With the coordinates'
// rounding to single precision in the move list the cutter stays within
// 0.005 mm of the outline.
constexpr double kChordReachMm = 0.004;

double ChordReach(bool metric)
{
    return metric ? kChordReachMm : kChordReachMm * kInchPerMm;
}

// Depth per unit of radius of the V-bit's cone: how much deeper than the
// surface a carving path runs for each unit its clearance is too large.
double ConeSlope(const mcTool& vbit, bool metric)
{
    const double flat = vbit.GetFlatRadius(metric);
    const double radius = vbit.GetRadius(metric);
    if (!(radius > flat))
        return 0.0;
    return (vbit.GetHeightAtRadius(static_cast<float>(radius), metric) -
            vbit.GetHeightAtRadius(static_cast<float>(flat), metric)) /
           (radius - flat);
}

// How closely the carving follows its curves. Two things put a carving
// path off the exact surface between its points: the chords of its curved
// pieces, whose clearance (as their depth, through the cone) runs above the
// exact clearance by at most `limits.clearance`, so that the cone reaches
// past the outline by as much and cuts deeper by that times the slope; and
// the toleranced copy, which replaces a run of lines by one line within
// `merge` (in 3D) of the run's points: deeper by at most merge x
// sqrt(1 + slope^2), past the outline by at most merge x sqrt(1 + 1/slope^2)
// (a distance tilted into depth and plan). Half of each budget (the
// tolerance in depth, the chord reach past the outline) goes to the chords,
// the rest to the copy.
struct CarveBudget {
    vdOffsetCreator::CarveLimits limits;
    double merge = 0.0;
};

CarveBudget CarveBudgetFor(const mcTool& vbit, double tolerance, bool metric)
{
    CarveBudget budget;
    const double reach = ChordReach(metric);
    budget.limits.reach = reach;
    const double slope = ConeSlope(vbit, metric);
    if (!(slope > 0.0)) {
        budget.limits.clearance = budget.merge = reach / 2;
        return budget;
    }
    const double clearance = std::min(reach, tolerance / slope) / 2;
    budget.limits.clearance = clearance;
    budget.merge = std::min((reach - clearance) / std::sqrt(1.0 + 1.0 / (slope * slope)),
                            (tolerance - clearance * slope) / std::sqrt(1.0 + slope * slope));
    return budget;
}

bool IsNullOrEmpty(const std::unique_ptr<vdContourGroup>& group)
{
    return !group || group->IsEmpty();
}

bool Cancelled(const vdOffsetCreator& offsetter, vdProgress* progress)
{
    return offsetter.failed && progress && progress->IsCancelled();
}

// The last-pass distance of the repeated offsets: the clearance tool's flat
// radius (its radius without one), or the V-bit's flat radius.
double RepeatedLastPass(const mcTool& vbit, const mcTool* clearTool, bool metric)
{
    if (!clearTool)
        return vbit.GetFlatRadius(metric);
    const double flat = clearTool->GetFlatRadius(metric);
    return flat > 0.0 ? flat : clearTool->GetRadius(metric);
}

// Sorts for machining at the tolerance and takes the toleranced copy at
// `merge`; false when the sort failed under a cancel.
bool SortAndTolerance(std::unique_ptr<vdContourGroup>& group, double tolerance, double merge, double stepover,
                      vdProgress* progress)
{
    vdContourGroupSorter sorter;
    if (!sorter.SortGroups(*group, false, tolerance, stepover, progress) && progress && progress->IsCancelled())
        return false;
    // The offsets are an owning group: it becomes its toleranced copy in
    // place, or stays as it is where the copy fails.
    group->BecomeTolerancedCopy(merge);
    return true;
}

void ConvertPoint(gePoint3& p, const mcTool& vbit, bool metric)
{
    if (p.z > kAboveSurface)
        p.z = kNoWidth;
    else
        p.z = vbit.GetRadiusAtHeight(static_cast<float>(std::fabs(p.z)), metric);
}

// The parts of one pass, in the order they are cut.
struct PassParts {
    std::unique_ptr<vdContourGroup> repeated;
    std::unique_ptr<vdContourGroup> single;
    std::unique_ptr<vdContourGroup> band;

    std::unique_ptr<vdContourGroup> Gather()
    {
        auto all = std::make_unique<vdContourGroup>();
        for (std::unique_ptr<vdContourGroup>* part : {&repeated, &single, &band})
            if (!IsNullOrEmpty(*part))
                all->AppendGroup(std::move(*part));
        return all;
    }
};

} // namespace

std::unique_ptr<mcContourGroupToolpath> dz::machining::CalculateKerfexToolpath(VoronoiDiagram* diagram,
                                                                const mcKerfexParameterData& p,
                                                                const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                                const mcTool& vbit, const mcTool* clearTool,
                                                                vdProgress* progress,
                                                                std::unique_ptr<vdContourGroup>* preview)
{
    if (!diagram || diagram->failed)
        return nullptr;
    const bool metric = IsMetricUnits();
    vdOffsetCreator offsetter(metric, p.Tolerance);
    const CarveBudget budget = CarveBudgetFor(vbit, p.Tolerance, metric);
    offsetter.carveLimits = budget.limits;
    // Rings and bands run level at their distance from the walls; a line
    // that replaces a run of them runs inside the run's points by up to
    // the copy's tolerance, and the cone with it past the outline.
    const double wallMerge = std::min(p.Tolerance, budget.limits.reach);
    const double flatDepth = p.DoFlatBottom ? p.FlatDepth : 0.0;
    VBitDepthPlanner planner(diagram, flatDepth, &vbit, clearTool);
    const int count = planner.PassCount();
    if (count <= 0)
        return nullptr;

    auto result = std::make_unique<vdContourGroup>();
    std::unique_ptr<vdContourGroup> lastContribution;
    for (int i = 0; i < count; ++i) {
        double depth = 0.0, offset = 0.0, stepover = 0.0, q = 0.0, margin = 0.0;
        int n = 0;
        bool last = false;
        if (!planner.GetPass(i, depth, offset, stepover, n, q, margin, last))
            return nullptr;
        if (!(stepover > 0.0) || !std::isfinite(stepover))
            return nullptr;
        PassParts parts;

        // The single offset: the carving paths on the last pass.
        if (last || n <= 0) {
            parts.single = offsetter.CreateOffset(offset, last, *diagram, last ? &vbit : nullptr);
            if (IsNullOrEmpty(parts.single)) {
                if (Cancelled(offsetter, progress))
                    return nullptr;
                continue;
            }
            parts.single->OrderContours(kAutomaticOrder, gePoint3{0.0, 0.0, 0.0});
            if (last)
                if (std::unique_ptr<vdContourGroup> copy =
                        parts.single->CreateTolerancedCopy(std::min(p.Tolerance, budget.merge));
                    !IsNullOrEmpty(copy))
                    parts.single = std::move(copy);
        }

        // The repeated offsets that clear the flat bottom or the pass.
        if (n > 0) {
            vdOffsetCreator::Passes passes;
            passes.first = offset + (last ? stepover : 0.0);
            passes.stepover = stepover;
            passes.z = depth;
            passes.passes = n;
            passes.lastPass = RepeatedLastPass(vbit, clearTool, metric);
            passes.bandOnFirst = clearTool == nullptr;
            parts.repeated = offsetter.CreateOffsets(passes, *diagram);
            if (Cancelled(offsetter, progress))
                return nullptr;
            if (IsNullOrEmpty(parts.repeated))
                parts.repeated.reset();
            else if (!SortAndTolerance(parts.repeated, p.Tolerance, wallMerge, stepover, progress))
                return nullptr;
        }

        // The band next to the walls that the clearance tool cannot reach.
        if (q > 0.0) {
            const double r = n * stepover + offset + (last ? stepover : 0.0);
            if ((q - r) / stepover > kMaxBandRings)
                return nullptr;
            double w = q - r;
            auto band = std::make_unique<vdContourGroup>();
            for (double d = r; d < q; d += stepover) {
                std::unique_ptr<vdContourGroup> axis = offsetter.CreateMedialAxis(d, d, q, depth, *diagram);
                if (Cancelled(offsetter, progress))
                    return nullptr;
                if (!axis)
                    break;
                axis->RemoveDegenerateCarvePieces();
                axis->TidyCarvePaths(w);
                w += stepover;
                if (axis->IsEmpty())
                    continue;
                if (std::unique_ptr<vdContourGroup> copy = axis->CreateTolerancedCopy(wallMerge);
                    !IsNullOrEmpty(copy))
                    axis = std::move(copy);
                band->AppendGroup(std::move(axis));
            }
            if (!band->IsEmpty()) {
                if (!SortAndTolerance(band, p.Tolerance, wallMerge, stepover, progress))
                    return nullptr;
                parts.band = std::move(band);
            }
        }

        std::unique_ptr<vdContourGroup> gathered = parts.Gather();
        if (gathered->IsEmpty())
            continue;
        if (preview)
            lastContribution = gathered->Clone();
        result->AppendGroup(std::move(gathered));
    }
    if (result->IsEmpty())
        return nullptr;
    std::unique_ptr<mcContourGroupToolpath> toolpath =
        dz::machining::MakeKerfexContourToolpath(*result, p.ToolpathName, p, posData, material, vbit);
    if (preview && lastContribution) {
        if (!*preview)
            *preview = std::move(lastContribution);
        else
            (*preview)->AppendGroup(std::move(lastContribution));
    }
    return toolpath;
}

std::unique_ptr<mcContourGroupToolpath> dz::machining::MakeKerfexContourToolpath(const vdContourGroup& contours, const QString& name,
                                                                  const mcKerfexParameterData& p,
                                                                  const mcToolpathPosData& posData, const mcMaterialBlock& material, const mcTool& vbit)
{
    mcToolpathDepths depths;
    depths.AddDepth(0.0);
    if (std::fabs(p.StartDepth) > 0.0)
        depths.SetStartOffset(std::fabs(p.StartDepth));
    const mcRampingData ramping;
    return std::make_unique<mcContourGroupToolpath>(name, vbit.Clone(vbit.InMM()), depths,
                                                    mcContourGroupToolpath::PassOrder{.groupPasses = true}, &posData, material,
                                                    &ramping, &contours, nullptr, ChordReach(IsMetricUnits()));
}

void dz::machining::SetPreviewWidths(vdContourGroup& preview, const mcTool& vbit)
{
    const bool metric = IsMetricUnits();
    for (vdContour* contour : preview) {
        if (!contour || contour->IsEmpty())
            continue;
        const bool closed = contour->IsClosed();
        for (const auto& span : contour->Spans()) {
            gePoint3 s = span->Start();
            ConvertPoint(s, vbit, metric);
            span->SetStartPoint3D(s);
        }
        vdSpan* last = contour->GetLastSpan();
        gePoint3 e = last->End();
        if (closed)
            e = contour->GetFirstSpan()->Start();
        else
            ConvertPoint(e, vbit, metric);
        last->SetEndPoint3D(e);
        // The end of every other span is the start of the next one.
        for (auto it = contour->Spans().begin(); it != contour->Spans().end(); ++it) {
            auto next = std::next(it);
            if (next != contour->Spans().end())
                (*it)->SetEndPoint3D((*next)->Start());
        }
        contour->InvalidateBoundingBox();
    }
}
