/*
 * Turns the selected closed contours into one drilling toolpath and puts it into the document's
 * toolpath manager. CalculateToolpath is the spine: it collects the contours, has
 * CreateDrillingToolpath build, order and key the toolpath, checks that the project can store it,
 * hands it over and then draws the circles or shows the simulation. The hole points travel beside
 * the toolpath, because the preview is drawn from them. Recalculate runs the same path after
 * reading record and tool back from an existing toolpath, whose id in the record makes the result
 * a replacement.
 */
#include "forms/toolpath/core/uiDrillCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "geometry/gePoint3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcDrillingParameterData.h"
#include "machining/mcDrillingToolpath.h"
#include "machining/mcToolpathParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace dz::util;

namespace {

constexpr int kNothingMade = 285;
constexpr int kNoHole = 435;
// Without pecks a hole is one plunge: a peck longer than any hole.
constexpr double kOnePlunge = 99999.9;
constexpr int kAutomaticOrder = 3;
// The depth may pass the thickness by this much without a question: with a thickness of 12, a
// depth of 12.0005 passes silently and 12.001 asks.
constexpr double kCutThroughMargin = 0.00099;

const QString kEditingDialog = QStringLiteral("EditingDialog");
const QString kToolpathTypeKey = QStringLiteral("ToolpathType");

} // namespace

std::unique_ptr<mcToolpath> uiDrillCalculation::CreateDrillingToolpath(uiCalculationFeedback& feedback,
                                                                       const vdContourGroup* contours,
                                                                       const veEntityGroup& sources, bool sourceFlag,
                                                                       const mcDrillingParameterData& record,
                                                                       const mcToolpathPosData& posData,
                                                                       const mcTool* tool,
                                                                       const mcMaterialBlock& material,
                                                                       std::vector<gePoint3>* holesOut)
{
    if (contours == nullptr || contours->IsEmpty() || tool == nullptr)
        return nullptr;
    const bool metric = IsMetricUnits();
    // The cut depth counts from the start depth, not from the material top: start 2 and cut 10 put
    // the bottom 12 below the top, Z -12 when the top is Z 0.
    const double bottom = material.ZAboveTop(-std::fabs(record.CutDepth + record.StartDepth));
    double safe = posData.GetSafeZ(material);
    double peck = tool->GetStepdown(metric);
    // With pecks the lower of the two heights is used: with the top at Z 0, start depth 0, a gap
    // of 1 and a safe Z of 5, the retract height 1 wins. Without pecks the safe Z of the position
    // data stays.
    if (record.PeckDrill) {
        const double retract = material.ZAboveTop(-std::fabs(record.StartDepth)) + std::fabs(record.RetractGap);
        safe = std::min(safe, retract);
    } else {
        peck = kOnePlunge;
    }
    std::vector<gePoint3> holes;
    for (const vdContour* contour : *contours) {
        const gePoint2 centre = contour->CentreOfGravity();
        // DBL_MAX in a coordinate marks a contour without a usable centre. Such a contour gets no
        // hole, and the others are still drilled.
        if (centre.x != DBL_MAX && centre.y != DBL_MAX)
            holes.emplace_back(centre.x, centre.y, bottom);
    }
    if (holes.empty()) {
        feedback.Warn(uiCalculationNotice::FromString(kNoHole));
        return nullptr;
    }
    auto toolpath = std::make_unique<mcDrillingToolpath>(record.ToolpathName, tool->Clone(tool->InMM()), holes,
                                                         &posData, material, material.ZAboveTop(-record.StartDepth), peck,
                                                         safe, sources.Clone());
    if (toolpath->IsEmpty())
        return nullptr;
    {
        mcTPO_ToolpathSorter sorter(*toolpath, kAutomaticOrder);
        // A sorter that is not ready leaves the holes in the order of the contours; the toolpath
        // is still good without the reordering.
        if (sorter.IsReady())
            sorter.Apply(*toolpath);
    }
    toolpath->SetSourceFlag(sourceFlag);
    // The keys go on before the hand-over, so that the toolpath in the manager can be read back by
    // ReadToolpathParameters.
    SetToolpathKeys(*toolpath, record);
    // The warning is given also when recalculating: the result goes through
    // the material.
    const double depth = uiCalculation::DeepestCut(*toolpath, material);
    const double thickness = uiCalculation::MaterialThickness(material);
    // The subtraction is tested first, so the question comes up only for a cut that is too deep.
    // Cancel drops the toolpath here, before the manager has seen it.
    if (depth - thickness > kCutThroughMargin && !feedback.Confirm(uiCalculation::CutThroughQuestion(thickness, depth)))
        return nullptr;
    // Filled only on success and as the last use of holes, which is empty after the move.
    if (holesOut != nullptr)
        *holesOut = std::move(holes);
    return toolpath;
}

bool uiDrillCalculation::AddDrillPreview(KorvaneCadDoc* document, const std::vector<gePoint3>& holes, const mcToolpath& toolpath,
                                         double startZ, const mcTool& tool)
{
    if (holes.empty() || document == nullptr)
        return false;
    const bool metric = IsMetricUnits();
    auto group = std::make_unique<vdContourGroup>();
    for (const gePoint3& hole : holes) {
        const float depth = static_cast<float>(std::fabs(hole.z - startZ));
        // The smaller radius is drawn: a bit of radius 6 that is only 2 in radius at the hole's
        // depth gives a circle of radius 2, while a deep hole stays at the full 6.
        const double radius = std::min<double>(tool.GetRadiusAtDepth(depth, metric), tool.GetRadius(metric));
        std::unique_ptr<vdContour> circle =
            vdContour::CreateCircle(hole.x, hole.y, radius, uiCalculation::DefaultTolerance(), 0.0);
        // One circle that cannot be made drops the whole group; nothing has reached the document
        // yet, so no partial preview is left.
        if (!circle)
            return false;
        group->AddTail(std::move(circle));
    }
    document->AddToolpathPreview(std::move(group), toolpath.GetId(), vcCadToolpathPreview::kDrillHoles, 0.0, metric,
                                 {.showStart = true, .rotate = true});
    return true;
}

bool uiDrillCalculation::CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcDrillingParameterData& record,
                                           const mcToolpathPosData& posData, const mcTool* tool, bool makePreview)
{
    if (document == nullptr)
        return false;
    // Works on the document's current selection, which is why a recalculation has to select the
    // toolpath's source vectors first.
    uiCalculation::SourceContours source =
        uiCalculation::SelectedContours(document, feedback, uiCalculation::OpenVectors::kDrop);
    std::unique_ptr<mcToolpath> made;
    std::vector<gePoint3> holes;
    if (source.contours)
        made = CreateDrillingToolpath(feedback, source.contours.get(), *source.sources, source.sourceFlag, record, posData, tool,
                                      uiCalculation::JobMaterial(document), &holes);
    if (!made) {
        // A failed recalculation keeps its toolpath, so that the manager
        // can list it as failed.
        if (!IsNilUuid(record.ToolpathId))
            feedback.ReplacementFailed(record.ToolpathId);
        // Without contours the selection step may already have told the reason, so this notice is
        // kept for contours that gave no toolpath.
        if (source.contours)
            feedback.Tell(uiCalculationNotice::FromString(kNothingMade));
        return false;
    }
    // Has to come before the hand-over, while the toolpath is still owned here: returning drops
    // it, and the refusal has reported itself to the feedback.
    if (uiCalculation::RefuseUnstorableToolpath(feedback, *made, record.ToolpathId))
        return false;
    mcToolpath* added = uiCalculation::HandToManager(document, std::move(made), record.ToolpathId);
    if (added == nullptr)
        return false;
    if (makePreview) {
        // The tool can be dereferenced here, since CreateDrillingToolpath makes nothing without
        // one. The start height is the one the toolpath was built with, so the circles match its
        // depths.
        AddDrillPreview(document, holes, *added, uiCalculation::JobMaterial(document).ZAboveTop(-record.StartDepth), *tool);
    } else {
        feedback.ShowSimulation(*document);
    }
    return true;
}

void uiDrillCalculation::SetToolpathKeys(mcToolpath& toolpath, const mcDrillingParameterData& record)
{
    toolpath.SetString(kEditingDialog, QString::fromLatin1(kEditingKey));
    toolpath.SetString(kToolpathTypeKey, QString::fromLatin1(kToolpathType));
    record.WriteParameters(&toolpath);
}

bool uiDrillCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcDrillingParameterData& record,
                                                std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, record.ToolpathName, record.ToolpathId, tool))
        return false;
    ReadToolpathValues(toolpath, record);
    return true;
}

void uiDrillCalculation::ReadToolpathValues(mcToolpath& toolpath, mcDrillingParameterData& record)
{
    if (mcDrillingParameterData::IsStoredIn(&toolpath)) {
        record.ReadParameters(&toolpath);
        return;
    }
    // Brings plain lengths into the document's units: 0.5 stored in inches becomes 12.7 in a
    // millimetre document. PeckDrill is a switch and takes no factor.
    const double factor = uiCalculation::StoredLengthFactorOf(toolpath);
    record.StartDepth = toolpath.GetDouble(QStringLiteral("StartDepth"), record.StartDepth) * factor;
    record.CutDepth = toolpath.GetDouble(QStringLiteral("CutDepth"), record.CutDepth) * factor;
    record.RetractGap = toolpath.GetDouble(QStringLiteral("RetractGap"), record.RetractGap) * factor;
    record.PeckDrill = toolpath.GetBool(QStringLiteral("PeckDrill"), record.PeckDrill);
}

bool uiDrillCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData)
{
    mcDrillingParameterData record;
    std::unique_ptr<mcTool> tool;
    // Besides filling record and tool this selects the toolpath's sources in the document, so a
    // recalculation changes the user's selection.
    if (!ReadToolpathParameters(document, toolpath, record, tool))
        return false;
    uiUnattendedFeedback unattended;
    // The tool is a local copy that has to outlive the call only, as the new toolpath gets its own
    // clone. The 2D preview is made here whatever the preference says.
    return CalculateToolpath(document, unattended, record, posData, tool.get(), true);
}
