/*
 * Carries a toolpath calculation from the selection to the manager: the selected objects become a
 * group, the group becomes contours rid of unwanted vectors, and the finished toolpath is checked
 * and handed over. Messages leave through the feedback passed in, and a null pointer in a result
 * tells the caller there is nothing to go on with. RefuseUnstorableToolpath belongs before
 * HandToManager, which takes the toolpath's ownership from the caller. Tolerances follow the
 * metric setting at the moment of each call.
 */
#include "forms/toolpath/core/uiCalculationSteps.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "geometry/geBox3.h"
#include "geometry/vdContourGroup.h"
#include "cad/vcDrawingReach.h"
#include "cad/veEntityGroup.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathParameterData.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/LocaleNumberFormat.h"

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;

namespace uiCalculation {

namespace {

constexpr int kNothingSelected = 102;
constexpr int kDroppedVectors = 229;
constexpr int kCutThrough = 127;
constexpr int kUnstorableToolpath = 3467;
// OK and Cancel with Cancel the default, the program's icon.
constexpr unsigned kWarningType = 0x181;
constexpr double kDuplicateToleranceMM = 0.05;
// 0.05 mm divided by 25.4, so both units drop the same duplicates.
constexpr double kDuplicateToleranceInch = 0.001968503937;
constexpr double kDefaultToleranceMM = 0.001;
// A rounded value, not an exact conversion: 0.00004 in is 0.001016 mm.
constexpr double kDefaultToleranceInch = 0.00004;

} // namespace

std::unique_ptr<veEntityGroup> SelectedSources(KorvaneCadDoc* document, uiCalculationFeedback& feedback)
{
    if (document == nullptr)
        return nullptr;
    auto sources = std::make_unique<veEntityGroup>(*document);
    // An empty selection is told here, while a missing document returns null without a notice, so
    // a caller cannot take null to mean that the user was told.
    if (sources->GetCount() == 0) {
        feedback.Tell(uiCalculationNotice::FromString(kNothingSelected));
        return nullptr;
    }
    return sources;
}

SourceContours ContoursOfSources(KorvaneCadDoc* document, std::unique_ptr<veEntityGroup> sources, uiCalculationFeedback& feedback,
                                 OpenVectors open)
{
    SourceContours result;
    if (document == nullptr || !sources)
        return result;
    std::unique_ptr<vdContourGroup> contours = document->CreateContourGroup(sources.get(), &result.sourceFlag, true);
    // The group moves into the result only after the contours were made from its raw pointer. From
    // here on the caller gets the sources back even when the contours stay null.
    result.sources = std::move(sources);
    if (!contours)
        return result;
    int openCount = 0;
    if (open == OpenVectors::kDrop) {
        openCount = contours->DeleteOpenVectors();
    } else if (open == OpenVectors::kDropWhenMixed) {
        // With 2 open among 5 contours the 2 go; with 5 open among 5 all stay, since nothing
        // closed is there to prefer.
        const int openFound = contours->OpenCount();
        if (openFound > 0 && openFound < contours->Count())
            openCount = contours->DeleteOpenVectors();
    }
    // Runs after the open vectors have gone, so none of them counts as a duplicate too. Of 10
    // contours with 2 open and 1 duplicate, the notice gives 2, 1 and 7.
    const int duplicates = contours->RemoveDuplicates(DuplicateTolerance());
    if (openCount > 0 || duplicates > 0)
        feedback.Tell(DroppedVectorsNotice(openCount, duplicates, contours->Count()));
    // A group left empty is dropped, so callers need to test only the pointer.
    if (!contours->IsEmpty())
        result.contours = std::move(contours);
    return result;
}

SourceContours SelectedContours(KorvaneCadDoc* document, uiCalculationFeedback& feedback, OpenVectors open)
{
    std::unique_ptr<veEntityGroup> sources = SelectedSources(document, feedback);
    if (!sources)
        return {};
    return ContoursOfSources(document, std::move(sources), feedback, open);
}

uiCalculationNotice DroppedVectorsNotice(int open, int duplicates, int remaining)
{
    return uiCalculationNotice::FromString(
        kDroppedVectors, MB_USERICON, {QString::number(open), QString::number(duplicates), QString::number(remaining)});
}

uiCalculationNotice CutThroughQuestion(double thickness, double depth)
{
    return uiCalculationNotice::FromString(kCutThrough, kWarningType, {FormatUserFixed(thickness, 3), FormatUserFixed(depth, 3)});
}

const mcMaterialBlock& JobMaterial(const KorvaneCadDoc* document)
{
    // Static because a reference to it is returned and has to outlive the call.
    static const mcMaterialBlock none;
    return document != nullptr ? document->MaterialBlock() : none;
}

double DeepestCut(mcToolpath& toolpath, const mcMaterialBlock& material)
{
    // The box is computed anew so that the depth matches the toolpath's present moves.
    toolpath.ComputeBoundingBox();
    const geBox3& box = toolpath.GetBoundingBox();
    if (box.IsInvalid())
        return 0.0;
    return material.ZToDepth(box.minZ);
}

double MaterialThickness(const mcMaterialBlock& material)
{
    return material.IsDefined() ? material.GetThickness() : 0.0;
}

mcToolpath* HandToManager(KorvaneCadDoc* document, std::unique_ptr<mcToolpath> toolpath, const GUID& recordId)
{
    mcToolpathManager& manager = dz::project::ToolpathManagerOf(document);
    // Kept because the unique_ptr is given to the manager below, and the result is checked against
    // this address.
    mcToolpath* made = toolpath.get();
    if (IsNilUuid(recordId)) {
        manager.AddToolpath(toolpath);
        return manager.FindToolpath(made->GetId()) == made ? made : nullptr;
    }
    // The preview is filed under the toolpath's own id, so it has to be found before SetId
    // replaces that id; it then takes the record's id as well.
    vcCadToolpathPreview* preview = document != nullptr ? document->FindToolpathPreview(made->GetId()) : nullptr;
    made->SetId(recordId);
    manager.AddOrReplaceToolpath(toolpath, false);
    if (preview != nullptr)
        preview->SetToolpathId(recordId);
    // Comparing addresses, not just ids, tells this toolpath from another one held under the same
    // id.
    return manager.FindToolpath(recordId) == made ? made : nullptr;
}

bool RefuseUnstorableToolpath(uiCalculationFeedback& feedback, const mcToolpath& toolpath, const GUID& recordId)
{
    if (dz::cad::IsRecordStorable(toolpath))
        return false;
    // A nil id means a new toolpath, so there is no earlier one to report as failed.
    if (!IsNilUuid(recordId))
        feedback.ReplacementFailed(recordId);
    feedback.Tell(uiCalculationNotice::FromString(kUnstorableToolpath, MB_USERICON,
                                                  {toolpath.GetName(), dz::cad::DrawingReachText()}));
    return true;
}

QString LengthWithUnits(double value)
{
    const bool metric = IsMetricUnits();
    return FormatUserLength(value) + QStringLiteral(" ") + dz::resources::ResourceString(metric ? 125 : 126);
}

double DuplicateTolerance()
{
    return IsMetricUnits() ? kDuplicateToleranceMM : kDuplicateToleranceInch;
}

double DefaultTolerance()
{
    return IsMetricUnits() ? kDefaultToleranceMM : kDefaultToleranceInch;
}

double StoredLengthFactorOf(utParameterObject& object)
{
    // An object without the key passes the same flag twice: its lengths count as already in the
    // document's units.
    return StoredLengthFactor(object.GetBool(QStringLiteral("InMM"), IsMetricUnits()), IsMetricUnits());
}

bool ReadToolpathIdentity(KorvaneCadDoc* document, mcToolpath& toolpath, QString& name, GUID& id, std::unique_ptr<mcTool>& tool)
{
    // Cleared first, so a false return never leaves the caller with an earlier tool. The name is
    // overwritten even then, and the id too when only the tool is missing.
    tool.reset();
    name = toolpath.GetName().trimmed();
    if (const veEntityGroup* sources = toolpath.GetEntityGroup()) {
        if (document == nullptr)
            return false;
        document->SelectEntityGroup(sources);
    }
    id = toolpath.GetId();
    const mcTool* own = toolpath.GetTool();
    if (own == nullptr)
        return false;
    tool = own->Clone(own->InMM());
    return tool != nullptr;
}

bool MakesPreviews()
{
    return GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("Create2dToolpathPreviews"), true);
}

} // namespace uiCalculation
