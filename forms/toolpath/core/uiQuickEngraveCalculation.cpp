/*
 * Runs a quick engrave job through one of two shared calculations, the profile chain for an
 * outline or the pocket chain for a fill, and then marks the resulting toolpath as its own. The
 * marks are the form key, the outline flag, the parameter record and, for some tools, a simulation
 * floor. Recalculation reads these back from an existing toolpath and goes through the same
 * calculation, so what one side writes the other must be able to read.
 */
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "voronoi/vdProgress.h"

using namespace dz::util;

namespace {

constexpr int kCalculating = 116;
// The floor of a diamond drag whose half line width lies beyond its
// profile.
constexpr double kDragFloorMM = 0.1;
constexpr double kDragFloorInch = 0.004;

} // namespace

mcToolpath* uiQuickEngraveCalculation::CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, bool doOutline,
                                                         mcPocketParameterData& record,
                                                         const mcToolpathPosData& posData, const mcTool* tool,
                                                         vdProgress* progress, bool makePreview)
{
    if (tool == nullptr)
        return nullptr;
    mcToolpath* made = nullptr;
    if (doOutline) {
        uiProfileRecords records;
        // The side is set after the copy, so nothing the copy brings along can move the outline
        // off the line.
        records.profile.CopyFrom(record);
        records.profile.ProfileType = mcProfileToolpathData::kOnTheLine;
        made = uiProfileCalculation::CalculateToolpath(document, feedback, records, posData, tool, makePreview);
    } else {
        // A progress made here is also closed here; one passed in by the caller is left open for
        // the caller to close.
        std::unique_ptr<vdProgress> own;
        if (progress == nullptr) {
            own = vdProgress::Create(dz::resources::ResourceString(kCalculating));
            progress = own.get();
        }
        made = uiPocketCalculation::CalculateToolpath(document, feedback, record, posData, tool, progress, makePreview);
        if (own)
            own->Close();
    }
    if (made == nullptr)
        return nullptr;
    // Written after the shared calculation, so this key replaces the profile form's own and the
    // toolpath reopens in the quick engrave form.
    made->SetString(QStringLiteral("EditingDialog"), QString::fromLatin1(kEditingKey));
    made->SetBool(QStringLiteral("DoOutline"), doOutline);
    record.WriteParameters(made);
    SetSimulationFloor(*made, record, *tool, uiCalculation::JobMaterial(document));
    if (!doOutline) {
        if (document != nullptr) {
            // The lookup may find nothing, for instance when no preview was asked for, and the
            // toolpath is still returned.
            if (vcCadToolpathPreview* preview = document->FindToolpathPreview(made->GetId())) {
                preview->SetKind(vcCadToolpathPreview::kPlainLines);
                preview->SetShowStart(false);
            }
        }
    }
    return made;
}

// The diamond drag test comes first, so such a tool takes its floor from its own shape even when
// nose-cone engraving is on. With neither, the key is not written.
void uiQuickEngraveCalculation::SetSimulationFloor(mcToolpath& toolpath, const mcPocketParameterData& record,
                                                   const mcTool& tool, const mcMaterialBlock& material)
{
    const bool metric = IsMetricUnits();
    double depth = 0.0;
    if (const auto* drag = dynamic_cast<const mcDiamondDragTool*>(&tool)) {
        depth = tool.GetDepthAtRadius(drag->GetLineWidth(metric) / 2.0f, metric);
        // A depth at or beyond kNoValue means the tool has no profile at that radius, so a small
        // fixed floor in the current units stands in.
        if (depth >= mcTool::kNoValue)
            depth = metric ? kDragFloorMM : kDragFloorInch;
    } else if (record.DoEngraving && record.UseNoseCone) {
        depth = record.NoseConeDepth;
    } else {
        return;
    }
    // Depths are positive downwards and negated here: a nose-cone depth of 2 gives the Z lying 2
    // below the material top.
    toolpath.SetDouble(QStringLiteral("_SimulationMinZ"), material.ZAboveTop(-depth));
}

bool uiQuickEngraveCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, bool& doOutline,
                                                       mcPocketParameterData& record, std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, record.ToolpathName, record.ToolpathId, tool))
        return false;
    if (mcPocketParameterData::IsStoredIn(&toolpath))
        record.ReadParameters(&toolpath);
    // Without the key the caller's value stays, so callers must initialise doOutline; Recalculate
    // starts with true, an outline.
    doOutline = toolpath.GetBool(QStringLiteral("DoOutline"), doOutline);
    return true;
}

bool uiQuickEngraveCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData,
                                            vdProgress* progress)
{
    bool doOutline = true;
    mcPocketParameterData record;
    std::unique_ptr<mcTool> tool;
    if (!ReadToolpathParameters(document, toolpath, doOutline, record, tool))
        return false;
    uiUnattendedFeedback unattended;
    return CalculateToolpath(document, unattended, doOutline, record, posData, tool.get(), progress, true) != nullptr;
}
