/*
 * Clears the inside of a region, given as a Voronoi diagram, by raster lines, by successive
 * offsets or by flat passes planned for a V-bit and a clearing tool. CalculatePocketToolpath
 * chooses the way; each makes its contours, puts them in order and builds a toolpath from them.
 * Raster and offset contours lie at z 0 and are repeated at calculated depths, while the flat
 * passes carry their own z. A null result means there was nothing to cut or a step failed, and the
 * preview is then left as it was.
 */
#include "machining/mcPocketClearing.h"

#include "geometry/vdArcSetUpMemo.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupSorter.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcDepthPasses.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathDepths.h"
#include "machining/vrRasterHatch.h"
#include "util/MetricUnits.h"
#include "machining/VBitDepthPlanner.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdOffsetCreator.h"

#include <cmath>

using namespace dz::util;
using namespace dz::machining;

namespace {

// The raster boundary is flattened ten times coarser than the offsets: the
// hatch only needs the band pieces.
constexpr double kHatchToleranceFactor = 10.0;
constexpr double kSecondRasterTurn = 90.0;

// How far the tool's centre stays inside the boundary. Engraving runs on the boundary itself,
// hence 0; otherwise the radius at the cut depth counts, but never more than the tool's own
// radius.
double CuttingRadius(const mcTool& tool, const mcPocketParameterData& p, bool metric)
{
    if (p.DoEngraving)
        return 0.0;
    const double atDepth = tool.GetRadiusAtDepth(static_cast<float>(p.CutDepth), metric);
    return std::min(atDepth, static_cast<double>(tool.GetRadius(metric)));
}

// An engraving stepover of zero or less counts as not given, and the tool's own is used.
double Stepover(const mcTool& tool, const mcPocketParameterData& p, bool metric)
{
    if (p.DoEngraving && p.EngravingStepover > 0.0)
        return p.EngravingStepover;
    return tool.GetStepover(metric);
}

bool IsNullOrEmpty(const std::unique_ptr<vdContourGroup>& group)
{
    return !group || group->IsEmpty();
}

// Orders the offsets for machining and replaces them by their toleranced
// copy when one is made.
void SortAndTolerance(std::unique_ptr<vdContourGroup>& contours, double tolerance, double stepover)
{
    // Dereferences the group, so callers rule out a null or empty one first. They also reverse for
    // the cut direction only afterwards, on the sorted result.
    vdContourGroupSorter sorter;
    sorter.SortGroups(*contours, false, tolerance, stepover, nullptr);
    // The offsets are an owning group: it becomes its toleranced copy in
    // place, or stays as it is where the copy fails.
    contours->BecomeTolerancedCopy(tolerance);
}

// The toolpath of raster and offset clearing: all contours at one depth
// before the next.
std::unique_ptr<mcContourGroupToolpath> MakePocketToolpath(const vdContourGroup& contours, const mcTool& tool,
                                                           const mcPocketParameterData& p,
                                                           const mcRampingData& ramping,
                                                           const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                           std::unique_ptr<vdContourGroup>* preview, bool metric)
{
    // Callers reach this point after their last early return, so the preview gains only contours
    // that go into a toolpath.
    AddPreviewCopy(contours, preview);
    mcToolpathDepths depths;
    CalculateDepthPasses(depths, p, tool, metric);
    return std::make_unique<mcContourGroupToolpath>(
        p.ToolpathName, tool.Clone(tool.InMM()), depths,
        mcContourGroupToolpath::PassOrder{.groupPasses = true, .levelByLevel = true}, &posData, material, &ramping, &contours,
        nullptr);
}

std::unique_ptr<mcContourGroupToolpath> CalculateRasterPocket(VoronoiDiagram& diagram, const mcTool& tool,
                                                              const mcPocketParameterData& p,
                                                              const mcRampingData& ramping,
                                                              const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                              std::unique_ptr<vdContourGroup>* preview, bool metric)
{
    vdOffsetCreator offsetter(metric, p.Tolerance);
    const double radius = CuttingRadius(tool, p, metric);
    double b = radius;
    // The raster stays clear of the wall by the allowance, whose sign is ignored. With radius 3
    // and allowance 0.5 it is bounded at 3.5, and the profile pass is later cut at 3.
    if (p.HasProfilePass() && p.ProfileAllowance != 0.0)
        b += std::fabs(p.ProfileAllowance);
    std::unique_ptr<vdContourGroup> boundary = offsetter.CreateOffset(b, false, diagram, nullptr);
    if (IsNullOrEmpty(boundary))
        return nullptr;
    boundary->SetZHeight(0.0);

    // The hatch works from the boundary's address, so both Compute calls come before the boundary
    // is handed on as the profile and perhaps reversed.
    vrRasterHatch hatch(boundary.get(), kHatchToleranceFactor * p.Tolerance);
    const double spacing = Stepover(tool, p, metric);
    std::unique_ptr<vdContourGroup> raster = hatch.Compute(spacing, p.RasterAngle, p.Unidirectional);
    if (!raster)
        return nullptr;
    // The second set crosses the first at a right angle: raster angle 30 gives 120. If it yields
    // nothing, the first set is still used.
    if (p.Do2ndRaster) {
        if (std::unique_ptr<vdContourGroup> second =
                hatch.Compute(spacing, p.RasterAngle + kSecondRasterTurn, p.Unidirectional))
            raster->AppendGroup(std::move(second));
    }

    std::unique_ptr<vdContourGroup> cut;
    if (!p.HasProfilePass()) {
        cut = std::move(raster);
    } else {
        std::unique_ptr<vdContourGroup> profile;
        // With an allowance the boundary lies too far in to serve as the profile, so a new offset
        // is made at the cutting radius. Without one the boundary already lies there and is
        // reused.
        if (p.ProfileAllowance != 0.0) {
            profile = offsetter.CreateOffset(radius, false, diagram, nullptr);
            if (IsNullOrEmpty(profile))
                return nullptr;
            profile->SetZHeight(0.0);
        } else {
            profile = std::move(boundary);
        }
        // Only the profile follows the cut direction here; the raster lines were given theirs by
        // the Unidirectional setting.
        if (p.CutDirection != 0)
            profile->Reverse();
        // The group that is to come first takes in the other, so the order of appending sets
        // whether profile or raster leads.
        if (p.ProfileType == mcPocketParameterData::kProfileBeforeRaster) {
            profile->AppendGroup(std::move(raster));
            cut = std::move(profile);
        } else {
            raster->AppendGroup(std::move(profile));
            cut = std::move(raster);
        }
    }
    return MakePocketToolpath(*cut, tool, p, ramping, posData, material, preview, metric);
}

std::unique_ptr<mcContourGroupToolpath> CalculateOffsetPocket(VoronoiDiagram& diagram, const mcTool& tool,
                                                              const mcPocketParameterData& p,
                                                              const mcRampingData& ramping,
                                                              const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                              std::unique_ptr<vdContourGroup>* preview, bool metric)
{
    vdOffsetCreator offsetter(metric, p.Tolerance);
    const double stepover = Stepover(tool, p, metric);
    // The last pass is measured by the tool's flat part. A tool without one falls back to its full
    // radius, except a diamond drag, which keeps the value it has.
    double lastPass = tool.GetFlatRadius(metric);
    if (!(lastPass > 0.0) && tool.GetType() != mcToolType::DiamondDrag)
        lastPass = tool.GetRadius(metric);
    std::unique_ptr<vdContourGroup> contours =
        offsetter.CreateOffsets({.first = CuttingRadius(tool, p, metric), .stepover = stepover, .z = 0.0,
                                 .passes = 0, .lastPass = lastPass, .bandOnFirst = false},
                                diagram);
    if (IsNullOrEmpty(contours))
        return nullptr;
    // Sorting comes before the reversal, so a cut direction of 0 leaves the contours as the sorter
    // and the toleranced copy made them.
    SortAndTolerance(contours, p.Tolerance, stepover);
    if (p.CutDirection != 0)
        contours->Reverse();
    return MakePocketToolpath(*contours, tool, p, ramping, posData, material, preview, metric);
}

std::unique_ptr<mcContourGroupToolpath> CalculateVBitAreaClearance(VoronoiDiagram& diagram, const mcTool& tool,
                                                                   const mcTool& vbit,
                                                                   const mcPocketParameterData& p,
                                                                   const mcRampingData& ramping,
                                                                   const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                                   std::unique_ptr<vdContourGroup>* preview,
                                                                   bool metric)
{
    vdOffsetCreator offsetter(metric, p.Tolerance);
    double lastPass = tool.GetFlatRadius(metric);
    if (!(lastPass > 0.0))
        lastPass = tool.GetRadius(metric);
    // The planner decides how many flat passes there are and gives each its depth, first offset
    // and stepover, so the tool's cutting radius and stepover are not asked for here.
    VBitDepthPlanner planner(&diagram, p.CutDepth, &vbit, &tool);
    const int count = planner.FlatPassCount();
    if (count <= 0)
        return nullptr;
    auto gathered = std::make_unique<vdContourGroup>();
    std::unique_ptr<vdContourGroup> lastContours;
    for (int i = 0; i < count; ++i) {
        double depth = 0.0;
        double first = 0.0;
        double stepover = 0.0;
        if (!planner.GetFlatPass(i, depth, first, stepover))
            return nullptr;
        // Each pass is offset from the same diagram but at its own z. The contours gathered from
        // all passes therefore already hold their depths, and the toolpath needs no depth passes
        // on top.
        std::unique_ptr<vdContourGroup> contours = offsetter.CreateOffsets(
            {.first = first, .stepover = stepover, .z = depth, .passes = 0, .lastPass = lastPass,
             .bandOnFirst = false},
            diagram);
        // A pass with nothing to clear (or a cancel) leaves the region
        // without a clearing toolpath.
        if (offsetter.failed || IsNullOrEmpty(contours))
            return nullptr;
        SortAndTolerance(contours, p.Tolerance, stepover);
        if (p.CutDirection != 0)
            contours->Reverse();
        // Only the last pass is shown, as the passes would otherwise be drawn over each other. It
        // is cloned before the group is moved into the gathered one.
        if (i == count - 1 && preview)
            lastContours = contours->Clone();
        gathered->AppendGroup(std::move(contours));
    }
    // Added only once every pass has succeeded, so a region given up halfway leaves nothing in the
    // preview.
    if (lastContours)
        AddPreviewCopy(*lastContours, preview);
    // The preview is passed as null because it has been filled already; passing it on would add
    // the contours of all passes as well.
    return MakeClearanceToolpath(*gathered, p.ToolpathName, tool, p.StartDepth, ramping, posData, material, nullptr);
}

} // namespace

// Null means no preview is wanted. The first call puts its copy into the empty pointer and later
// calls append to it, so one preview can gather several regions. The contours themselves stay with
// the caller.
void dz::machining::AddPreviewCopy(const vdContourGroup& contours, std::unique_ptr<vdContourGroup>* preview)
{
    if (!preview)
        return;
    std::unique_ptr<vdContourGroup> copy = contours.Clone();
    if (!*preview)
        *preview = std::move(copy);
    else
        (*preview)->AppendGroup(std::move(copy));
}

std::unique_ptr<mcContourGroupToolpath> dz::machining::CalculatePocketToolpath(VoronoiDiagram* diagram, const mcTool* tool,
                                                                const mcTool* vbit,
                                                                const mcPocketParameterData& parameters,
                                                                const mcRampingData& ramping,
                                                                const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                                std::unique_ptr<vdContourGroup>* preview)
{
    if (!tool || !diagram || diagram->failed)
        return nullptr;
    // Named so that it lives until the return and spans all the offsetting below; an unnamed
    // temporary would end on this line.
    const dz::geometry::ArcSetUpScope arcSetUps;
    // Read once and handed down, so that radii, stepovers and depths of one calculation are all in
    // the same unit.
    const bool metric = IsMetricUnits();
    if (parameters.DoRaster) {
        // A V-bit has no raster form of clearing, so the two together give no toolpath rather than
        // one that ignores a setting.
        if (vbit)
            return nullptr;
        return CalculateRasterPocket(*diagram, *tool, parameters, ramping, posData, material, preview, metric);
    }
    if (vbit)
        return CalculateVBitAreaClearance(*diagram, *tool, *vbit, parameters, ramping, posData, material, preview, metric);
    return CalculateOffsetPocket(*diagram, *tool, parameters, ramping, posData, material, preview, metric);
}

std::unique_ptr<mcContourGroupToolpath> dz::machining::MakeClearanceToolpath(const vdContourGroup& contours, const QString& name,
                                                              const mcTool& tool, double startDepth,
                                                              const mcRampingData& ramping,
                                                              const mcToolpathPosData& posData, const mcMaterialBlock& material,
                                                              std::unique_ptr<vdContourGroup>* preview)
{
    AddPreviewCopy(contours, preview);
    mcToolpathDepths depths;
    // The contours bring their own z, so a single depth of 0 cuts each of them once.
    depths.AddDepth(0.0);
    // The sign is dropped, so start depths of 3 and -3 both give an offset of 3; at zero no offset
    // is set.
    if (std::fabs(startDepth) > 0.0)
        depths.SetStartOffset(std::fabs(startDepth));
    return std::make_unique<mcContourGroupToolpath>(name, tool.Clone(tool.InMM()), depths,
                                                    mcContourGroupToolpath::PassOrder{.groupPasses = true}, &posData, material,
                                                    &ramping, &contours, nullptr);
}
