/*
 * Turns the selected closed vectors into a pocket toolpath, hands it to the toolpath manager and
 * reads such a toolpath back. CalculateToolpath collects and flattens the contours,
 * CreatePocketToolpath splits them into regions and fills one composite through AddRegion, and the
 * manager takes the result over before the preview is attached to it. Recalculate runs the same
 * path from the values stored on a toolpath. What SetToolpathKeys writes is what a later read
 * depends on, so the two must change together.
 */
#include "forms/toolpath/core/uiPocketCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcPocketClearing.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdProgress.h"

#include <algorithm>
#include <cmath>

using namespace dz::util;

namespace {

constexpr int kNothingMade = 285;
// The ordering engine's automatic mode.
constexpr int kAutomaticOrder = 3;
// A cut deeper than the material by more than this is worth the warning.
constexpr double kCutThroughMargin = 0.00099;

const QString kEditingDialog = QStringLiteral("EditingDialog");
const QString kToolpathTypeKey = QStringLiteral("ToolpathType");

bool Cancelled(vdProgress* progress)
{
    // Without a progress object there is nothing to cancel, so null counts as not cancelled.
    return progress != nullptr && progress->IsCancelled();
}

// One region's pocket part; false ends the whole calculation (a failed
// diagram, or nothing made under a cancel).
bool AddRegion(vdContourGroup& region, const mcTool& tool, const mcPocketParameterData& record,
               const mcRampingData& ramping, const mcToolpathPosData& posData, const mcMaterialBlock& material,
               vdProgress* progress,
               std::unique_ptr<vdContourGroup>* preview, mcCompositeToolpath& composite)
{
    VoronoiDiagram diagram;
    diagram.Build(&region, {.metric = IsMetricUnits(), .keepArcs = record.PreserveArcs}, nullptr);
    if (diagram.failed)
        return false;
    std::unique_ptr<mcContourGroupToolpath> part =
        dz::machining::CalculatePocketToolpath(&diagram, &tool, nullptr, record, ramping, posData, material, preview);
    // A region that gives no part is skipped and the others go on. The same result under a cancel
    // ends everything, so that a half-finished composite is not taken for a whole one.
    if (!part)
        return !Cancelled(progress);
    composite.AddToolpath(std::move(part));
    return true;
}

} // namespace

std::unique_ptr<mcToolpath> uiPocketCalculation::CreatePocketToolpath(
    uiCalculationFeedback& feedback, vdContourGroup* contours, const veEntityGroup& sources, bool sourceFlag, const mcTool* tool,
    const mcPocketParameterData& record, const mcToolpathPosData& posData, const mcMaterialBlock& material,
    vdProgress* progress,
    std::unique_ptr<vdContourGroup>* preview)
{
    if (contours == nullptr || contours->IsEmpty() || tool == nullptr)
        return nullptr;
    // Ramping keeps its defaults unless the record both asks for it and gives a distance above
    // zero; the flag with a distance of 0 changes nothing.
    mcRampingData ramping;
    if (record.DoRamping && record.RampDistance > 0.0) {
        ramping.DoRamping = true;
        ramping.RampingType = mcRampingData::kZigZag;
        ramping.RampingConstraint = mcRampingData::kByDistance;
        ramping.RampingDistance = record.RampDistance;
    }
    // The tree sorts the contours into outer boundaries with their islands: a plate outline with
    // two holes is one region, two plates side by side are two.
    vdContourTree tree(*contours, {}, record.Tolerance, nullptr);
    if (tree.Failed())
        return nullptr;
    std::unique_ptr<vdContourGroupList> regions = tree.CreateGroupList();
    if (!regions)
        return nullptr;
    // Tool and sources are cloned, so the composite does not depend on the caller's objects living
    // on; Recalculate's tool, for one, dies when it returns.
    auto composite =
        std::make_unique<mcCompositeToolpath>(record.ToolpathName, tool->Clone(tool->InMM()), &posData, sources.Clone());
    // With one outer boundary the contours already are the region, so they are used directly and
    // there is nothing to order. With more, each region gets its own diagram and part, and the
    // first one to fail drops the whole composite.
    if (tree.GetTopLevelCount() <= 1) {
        if (!AddRegion(*contours, *tool, record, ramping, posData, material, progress, preview, *composite))
            return nullptr;
    } else {
        for (const std::unique_ptr<vdContourGroup>& region : *regions)
            if (!AddRegion(*region, *tool, record, ramping, posData, material, progress, preview, *composite))
                return nullptr;
        // Ordering works on the parts already added, so it has to follow the loop.
        composite->OrderToolpaths(kAutomaticOrder, {});
    }
    // AddRegion passes over regions without a part, so the steps above can succeed with nothing
    // added.
    if (composite->HasNoChildren())
        return nullptr;

    if (tool->GetType() != mcToolType::DiamondDrag) {
        // The depth is taken from the finished composite, which is why this check comes after the
        // calculation. With a thickness of 18, a depth of 18.0005 stays within the margin and
        // 18.01 brings up the question.
        double depth = uiCalculation::DeepestCut(*composite, material);
        // A nose cone's depth counts from the start depth and replaces the measured one: a start
        // depth of 1 and a nose cone depth of 2 give 3.
        if (record.DoEngraving && record.UseNoseCone)
            depth = record.NoseConeDepth + record.StartDepth;
        const double thickness = uiCalculation::MaterialThickness(material);
        if (depth - thickness > kCutThroughMargin && !feedback.Ask(uiCalculation::CutThroughQuestion(thickness, depth)))
            return nullptr;
    }
    composite->SetSourceFlag(sourceFlag);
    SetToolpathKeys(QString::fromLatin1(kToolpathType), *composite, record);
    return composite;
}

mcToolpath* uiPocketCalculation::CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcPocketParameterData& record,
                                                   const mcToolpathPosData& posData, const mcTool* tool,
                                                   vdProgress* progress, bool makePreview)
{
    if (document == nullptr || tool == nullptr)
        return nullptr;
    // Open vectors are dropped, since a pocket needs boundaries that enclose an area.
    uiCalculation::SourceContours source =
        uiCalculation::SelectedContours(document, feedback, uiCalculation::OpenVectors::kDrop);
    if (!source.contours)
        return nullptr;
    // Brings vectors drawn at different heights into one plane before they are sorted into
    // regions.
    source.contours->SetZHeight(0.0);
    std::unique_ptr<vdContourGroup> outline;
    std::unique_ptr<mcToolpath> made =
        CreatePocketToolpath(feedback, source.contours.get(), *source.sources, source.sourceFlag, tool, record,
                             posData, uiCalculation::JobMaterial(document), progress, makePreview ? &outline : nullptr);
    if (!made) {
        // A failed recalculation keeps its toolpath, so that the manager
        // can list it as failed.
        if (!IsNilUuid(record.ToolpathId))
            feedback.ReplacementFailed(record.ToolpathId);
        if (!Cancelled(progress))
            feedback.Tell(uiCalculationNotice::FromString(kNothingMade));
        return nullptr;
    }
    // Checked while the toolpath is still owned here, so a refused one is destroyed on return and
    // does not reach the manager.
    if (uiCalculation::RefuseUnstorableToolpath(feedback, *made, record.ToolpathId))
        return nullptr;
    // Ownership passes on with this call. From here the toolpath is reached through the returned
    // pointer, which can be null.
    mcToolpath* added = uiCalculation::HandToManager(document, std::move(made), record.ToolpathId);
    if (added != nullptr && outline) {
        const bool metric = IsMetricUnits();
        const double radius = tool->GetRadius(metric);
        // The preview gets the width cut at depth, but no more than the full tool: with a radius
        // of 3, a radius at depth of 2 gives 4, and one of 5 gives 6.
        const double atDepth = tool->GetRadiusAtDepth(static_cast<float>(record.CutDepth), metric);
        document->AddToolpathPreview(std::move(outline), added->GetId(), vcCadToolpathPreview::kLines,
                                     2.0 * std::min(atDepth, radius), metric, {.showStart = false, .rotate = true});
    }
    return added;
}

void uiPocketCalculation::SetToolpathKeys(const QString& type, mcToolpath& toolpath,
                                          const mcPocketParameterData& record)
{
    toolpath.SetString(kEditingDialog, QString::fromLatin1(kEditingKey));
    toolpath.SetString(kToolpathTypeKey, type);
    // Written from a copy, so the caller's record stays as it is.
    mcPocketParameterData copy = record;
    copy.WriteParameters(&toolpath);
}

bool uiPocketCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcPocketParameterData& record,
                                                 std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, record.ToolpathName, record.ToolpathId, tool))
        return false;
    ReadToolpathValues(toolpath, record);
    return true;
}

void uiPocketCalculation::ReadToolpathValues(mcToolpath& toolpath, mcPocketParameterData& record)
{
    if (mcPocketParameterData::IsStoredIn(&toolpath)) {
        record.ReadParameters(&toolpath);
        return;
    }
    // The plain lengths are in the unit the toolpath was stored in: a cut depth of 12.7 stored in
    // millimetres becomes 0.5 in an inch document. The cut direction is a choice, not a length,
    // and is not scaled.
    const double factor = uiCalculation::StoredLengthFactorOf(toolpath);
    record.StartDepth = toolpath.GetDouble(QStringLiteral("StartDepth"), record.StartDepth) * factor;
    record.CutDepth = toolpath.GetDouble(QStringLiteral("CutDepth"), record.CutDepth) * factor;
    record.Allowance = toolpath.GetDouble(QStringLiteral("Allowance"), record.Allowance) * factor;
    record.Tolerance = toolpath.GetDouble(QStringLiteral("Tolerance"), record.Tolerance) * factor;
    record.CutDirection = toolpath.GetInt(QStringLiteral("CutDirection"), record.CutDirection);
}

bool uiPocketCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress)
{
    // The record read back carries the toolpath's GUID, which makes CalculateToolpath replace that
    // toolpath instead of adding a second one.
    mcPocketParameterData record;
    std::unique_ptr<mcTool> tool;
    if (!ReadToolpathParameters(document, toolpath, record, tool))
        return false;
    uiUnattendedFeedback unattended;
    return CalculateToolpath(document, unattended, record, posData, tool.get(), progress, true) != nullptr;
}
