/*
 * Reads the editable values off a toolpath and writes changed ones back without calculating any
 * moves anew. Read keeps the start depth twice, as the value to edit and as the value loaded, and
 * Apply takes the Z shift from the difference of the two. Apply finds its toolpath by id in the
 * manager, so the one that was read may have gone in between.
 */
#include "forms/toolpath/core/uiImportedToolpathEdit.h"

#include "forms/toolpath/core/uiCalculationSteps.h"
#include "geometry/geBox3.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathParameterData.h"
#include "util/MetricUnits.h"

#include <cmath>

using namespace dz::util;

namespace uiImportedToolpath {

namespace {

// Start depths closer than this are the same.
constexpr double kSameDepthMM = 0.001;
constexpr double kSameDepthInch = 0.0001;

} // namespace

bool Read(KorvaneCadDoc* document, mcToolpath& toolpath, uiImportedToolpathValues& values, std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, values.name, values.toolpathId, tool))
        return false;
    const double factor = uiCalculation::StoredLengthFactorOf(toolpath);
    values.startDepth = toolpath.GetDouble(QStringLiteral("StartDepth"), values.startDepth) * factor;
    values.loadedStartDepth = values.startDepth;
    toolpath.ComputeBoundingBox();
    const geBox3& box = toolpath.GetBoundingBox();
    if (!box.IsInvalid()) {
        const double depth = uiCalculation::JobMaterial(document).ZToDepth(box.minZ);
        // The lowest point is measured from the material top: 10 deep with a start depth of 2
        // gives a cut depth of 8. A toolpath without a valid box, or one that stays above the top,
        // leaves cutDepth as it came in.
        if (depth > 0.0)
            values.cutDepth = depth - values.startDepth;
    }
    values.shownPosition = toolpath.GetPosData();
    return true;
}

bool PositionsDiffer(const mcToolpathPosData& a, const mcToolpathPosData& b)
{
    return !a.IsEqual(b, uiCalculation::DefaultTolerance());
}

bool Apply(mcToolpathManager& toolpaths, const uiImportedToolpathValues& values, const mcToolpathPosData& position,
           const Edits& edits)
{
    mcToolpath* toolpath = toolpaths.FindToolpath(values.toolpathId);
    if (toolpath == nullptr)
        return false;
    bool changed = false;
    if (edits.newTool != nullptr) {
        toolpath->SetToolCopy(edits.newTool);
        changed = true;
    }
    const double same = IsMetricUnits() ? kSameDepthMM : kSameDepthInch;
    // Loaded 2 and new 5 give -3, which moves the cuts down by 3. The values are not updated here,
    // so they have to be read again before a second Apply, or the same shift is made twice.
    const double difference = values.loadedStartDepth - values.startDepth;
    const bool shifted = std::fabs(difference) > same;
    // The comparison has to come before ApplyPositionData, which gives the toolpath the new
    // position data.
    changed = changed || shifted || PositionsDiffer(toolpath->GetPosData(), position);
    mcToolpathPosData data = position;
    toolpath->ApplyPositionData(&data, shifted ? difference : 0.0, toolpaths.Material());
    if (edits.renamed && !values.name.isEmpty())
        toolpaths.RenameToolpath(values.toolpathId, values.name);
    toolpath->SetString(QStringLiteral("EditingDialog"), QString::fromLatin1(kEditingKey));
    toolpath->SetString(QStringLiteral("ToolpathType"), QString::fromLatin1(kToolpathType));
    // Stored in document units, so InMM has to be written along with it: Read takes its conversion
    // factor from that switch.
    toolpath->SetDouble(QStringLiteral("StartDepth"), values.startDepth);
    toolpath->SetBool(QStringLiteral("InMM"), IsMetricUnits());
    toolpath->Redraw();
    if (changed)
        toolpaths.ToolpathEdited(values.toolpathId);
    // Runs also when nothing counts as changed, unlike ToolpathEdited.
    toolpaths.NotifyListChanged();
    return true;
}

} // namespace uiImportedToolpath
