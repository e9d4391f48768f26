/*
 * Carves the selected closed contours with a V-bit and, when the record asks for a flat bottom,
 * clears the flat areas with a second tool. CalculateToolpath cleans the selection and splits it
 * into regions; CreateKerfexToolpath builds one Voronoi diagram for each region, takes both tools'
 * moves from it, asks its questions and only then hands the parts to the manager. The two parts
 * share a group id and the same stored record, and a type key tells them apart.
 * ReadToolpathParameters relies on this to gather both tools from either part, and Recalculate
 * feeds the result back into the same calculation.
 */
#include "forms/toolpath/core/uiKerfexCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "geometry/geBox3.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/vdContourTree.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcPocketClearing.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTextCharacterGroups.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/UnitFactors.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdProgress.h"
#include "util/LocaleNumberFormat.h"

#include <algorithm>
#include <cfloat>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;
using namespace dz::project;

namespace {

constexpr int kNothingSelected = 102;
constexpr int kDroppedVectors = 229;
constexpr int kNothingMade = 285;
constexpr int kTooDeep = 127;
constexpr int kFlatNotReached = 270;
constexpr int kFlatToolTooLarge = 272;
constexpr int kFlatAreaEnding = 263;
// "The carving is deeper than the V-bit's cone" (OK goes on).
constexpr int kDeeperThanCone = 44170;
// Depths this close to the cone's height still cut with the cone alone.
constexpr double kConeSlackMM = 0.001;
// Added to the cone's height before the comparison: with a 6 mm cone, a carving 6.0005 mm deep
// raises no question and one 6.01 mm deep does.
constexpr double kConeSlackInch = 0.00004;
// OK and Cancel with Cancel the default, the program's icon.
constexpr unsigned kWarningType = 0x181;
// The engine's automatic ordering.
constexpr int kAutomaticOrder = 3;
// Duplicates lie within this distance.
constexpr double kDuplicateToleranceMM = 0.05;
// 0.05 mm divided by 25.4.
constexpr double kDuplicateToleranceInch = 0.001968503937;

const QString kEditingDialog = QStringLiteral("EditingDialog");
const QString kToolpathType = QStringLiteral("ToolpathType");
const QString kInMM = QStringLiteral("InMM");

// Only formats: the value has to be in document units already, as the unit text is chosen by the
// document and nothing is converted.
QString Length(double value)
{
    return FormatUserLength(value) + QStringLiteral(" ") + ResourceString(IsMetricUnits() ? 125 : 126);
}

// Both parts get the whole record, so an edit can start from either one; the type is what
// ReadToolpathParameters later uses to tell which tool is which.
void SetToolpathKeys(mcToolpath& part, const mcKerfexParameterData& record, const char* type)
{
    part.SetString(kEditingDialog, QString::fromLatin1(uiKerfexCalculation::kEditingKey));
    part.SetString(kToolpathType, QString::fromLatin1(type));
    part.SetBool(kInMM, IsMetricUnits());
    record.WriteParameters(&part);
}

// The lowest Z of a part.
double LowestZ(mcToolpath& part)
{
    // The box is computed anew on each call, since children are added to a part after it is made.
    // Call it for parts with children only; an empty part has no meaningful lowest point.
    part.ComputeBoundingBox();
    return part.GetBoundingBox().minZ;
}

// Hands a part to the manager and shows it: the 2D preview when one was
// made, else the 3D view.
void AddPartToManager(KorvaneCadDoc* document, uiCalculationFeedback& feedback, std::unique_ptr<mcToolpath> part, const mcKerfexParameterData& record, bool replace,
                      bool removeGroup, std::unique_ptr<vdContourGroup> preview, double width)
{
    mcToolpathManager& manager = ToolpathManagerOf(document);
    // The id is taken first, because the part is given away below and its pointer can no longer be
    // relied on for the preview.
    const GUID id = part->GetId();
    // A nil record id means a new toolpath, so there is nothing to replace even when the caller
    // asks for it.
    if (!replace || IsNilUuid(record.ToolpathId)) {
        manager.AddToolpath(part);
    } else {
        if (document != nullptr)
            document->RemoveToolpathPreview(id, false);
        manager.AddOrReplaceToolpath(part, removeGroup);
    }
    if (document == nullptr)
        return;
    if (!preview) {
        feedback.ShowSimulation(*document);
        return;
    }
    feedback.PrepareSimulation(*document);
    // A width of 0 marks the V-bit's preview, whose strokes carry widths of their own from
    // SetPreviewWidths; the flat tool's preview is drawn as lines of one width.
    const int kind = width <= 0.0 ? vcCadToolpathPreview::kVBitBand : vcCadToolpathPreview::kLines;
    document->AddToolpathPreview(std::move(preview), id, kind, width, IsMetricUnits(),
                                 {.showStart = false, .rotate = true});
}

} // namespace

QString uiKerfexCalculation::BaseName(const QString& toolpathName)
{
    // Undoes the ending that CreateKerfexToolpath gives the flat part, so that a recalculation
    // started from that part does not add it a second time. The ending in the current language is
    // tried first, then the English one of 8 characters: "Rose (Pocket)" becomes "Rose". At most
    // one ending is taken off.
    QString name = toolpathName.trimmed();
    const QString ending = ResourceString(kFlatAreaEnding).trimmed();
    if (!ending.isEmpty() && name.endsWith(ending))
        name.chop(ending.size());
    else if (name.endsWith(QStringLiteral("(Pocket)")))
        name.chop(8);
    return name.trimmed();
}

mcToolpath* uiKerfexCalculation::CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcKerfexParameterData& record,
                                                   const mcToolpathPosData& posData, const mcTool* vbit,
                                                   const mcTool* flatTool, vdProgress* progress, bool createPreviews)
{
    if (document == nullptr || vbit == nullptr)
        return nullptr;
    const veEntityGroup sources(*document);
    if (sources.GetCount() == 0) {
        feedback.Tell(uiCalculationNotice::FromString(kNothingSelected));
        return nullptr;
    }
    bool sourceFlag = true;
    std::unique_ptr<vdContourGroup> contours = document->CreateContourGroup(&sources, &sourceFlag, true);
    if (!contours)
        return nullptr;
    // Open vectors go first, so an open vector that also has a twin is counted as open and not
    // twice. From 10 contours with 2 open and 1 duplicate the notice gets 2, 1 and 7; the last
    // number is counted after both steps.
    const int open = contours->DeleteOpenVectors();
    const int duplicates =
        contours->RemoveDuplicates(IsMetricUnits() ? kDuplicateToleranceMM : kDuplicateToleranceInch);
    if (open > 0 || duplicates > 0)
        feedback.Tell(uiCalculationNotice::FromString(
            kDroppedVectors, MB_USERICON,
            {QString::number(open), QString::number(duplicates), QString::number(contours->Count())}));
    if (contours->IsEmpty())
        return nullptr;

    std::unique_ptr<vdContourGroupList> groups = GetTextCharacterGroups();
    int groupCount = 0;
    std::unique_ptr<vdContourTree> tree;
    // Text brings its own regions, one group for each character, so no tree is needed to find out
    // which contours belong together.
    if (groups) {
        // The characters come from the text itself, as drawn: they are
        // carved where the other contours are, in toolpath space.
        for (const std::unique_ptr<vdContourGroup>& character : *groups)
            document->TurnIntoToolpathSpace(*character);
        groupCount = groups->Count();
    } else {
        // Without text the nesting decides the regions: the tree puts contours inside others under
        // them, and the number of top-level contours is the region count. A failed tree ends the
        // calculation without a notice.
        tree = std::make_unique<vdContourTree>(*contours, vdContourTree::OrientSwitches{}, record.Tolerance, progress);
        if (tree->Failed())
            return nullptr;
        groups = tree->CreateGroupList();
        groupCount = tree->GetTopLevelCount();
        if (!groups)
            return nullptr;
    }
    mcToolpath* made = CreateKerfexToolpath(document, feedback, record.ToolpathName, groups.get(), groupCount, *contours,
                                            sources, sourceFlag, record, posData, *vbit, flatTool, progress,
                                            createPreviews);
    // A cancelled calculation is the user's own doing and gets no notice.
    if (made == nullptr && !(progress != nullptr && progress->IsCancelled()))
        feedback.Tell(uiCalculationNotice::FromString(kNothingMade));
    return made;
}

mcToolpath* uiKerfexCalculation::CreateKerfexToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, const QString& name,
                                                      vdContourGroupList* groups, int groupCount,
                                                      vdContourGroup& contours, const veEntityGroup& sources,
                                                      bool sourceFlag, mcKerfexParameterData& record,
                                                      const mcToolpathPosData& posData, const mcTool& vbit,
                                                      const mcTool* flatTool, vdProgress* progress,
                                                      bool createPreviews)
{
    // Either a positive count or a non-empty list is enough to go on; with neither there is
    // nothing to carve.
    if (groupCount < 1 && (groups == nullptr || groups->IsEmpty()))
        return nullptr;
    const bool metric = IsMetricUnits();
    const mcMaterialBlock& block = uiCalculation::JobMaterial(document);
    auto vbitPart = std::make_unique<mcCompositeToolpath>(name, vbit.Clone(vbit.InMM()), &posData, sources.Clone());
    if (sourceFlag)
        vbitPart->SetSourceFlag(true);

    std::unique_ptr<mcCompositeToolpath> flatPart;
    double flatWidth = 0.0;
    // All three are needed for a flat part. Later code tests flatPart and not the record's switch,
    // so a flat tool that was passed in with the switch off has no effect.
    if (record.DoFlatBottom && flatTool != nullptr && record.FlatDepth > 0.0) {
        const double radius = flatTool->GetRadius(metric);
        const double atDepth = flatTool->GetRadiusAtDepth(static_cast<float>(record.FlatDepth), metric);
        // The width the flat tool clears at its depth, used for its preview: a radius of 3 that is
        // 2.5 at the flat depth gives 5.
        flatWidth = 2.0 * std::min(radius, atDepth);
        flatPart = std::make_unique<mcCompositeToolpath>(name + ResourceString(kFlatAreaEnding),
                                                         flatTool->Clone(flatTool->InMM()), &posData, sources.Clone());
    }
    // The clearing starts at the carving's start depth and goes down by the flat depth, so that
    // its floor agrees with the level where the V-bit stops.
    mcPocketParameterData pocket;
    pocket.StartDepth = record.StartDepth;
    pocket.CutDepth = record.FlatDepth;
    pocket.Tolerance = record.Tolerance;
    pocket.CutDirection = 0;
    pocket.ToolpathName = name;
    const mcRampingData ramping;

    // Declared outside the loop over the regions, since each region's calculation is given the
    // same two groups for its preview.
    std::unique_ptr<vdContourGroup> vbitPreview;
    std::unique_ptr<vdContourGroup> flatPreview;
    vdBuildOptions build;
    build.metric = metric;
    build.keepArcs = record.PreserveArcs;
    const auto cancelled = [progress] { return progress != nullptr && progress->IsCancelled(); };
    // Handles one region for both tools. False ends the whole calculation; a region that merely
    // yields no moves returns true and adds no child.
    const auto carve = [&](vdContourGroup& region, vdProgress* regionProgress) {
        VoronoiDiagram diagram;
        diagram.Build(&region, build, regionProgress);
        if (diagram.failed)
            return false;
        // The flat tool is passed only when a flat part is being made, so the carving does not
        // count on a clearing that will not happen.
        std::unique_ptr<mcContourGroupToolpath> child =
            CalculateKerfexToolpath(&diagram, record, posData, block, vbit, flatPart ? flatTool : nullptr, regionProgress,
                                    createPreviews ? &vbitPreview : nullptr);
        // A null child has two meanings, and the progress tells them apart: cancelled, which stops
        // everything, or nothing to cut in this region, which is fine.
        if (!child && cancelled())
            return false;
        if (child)
            vbitPart->AddToolpath(std::move(child));
        if (flatPart) {
            // Uses the diagram of the V-bit carving again, so both parts are worked out from the
            // same geometry and the diagram is built once for the region.
            std::unique_ptr<mcContourGroupToolpath> clearing = CalculatePocketToolpath(
                &diagram, flatTool, &vbit, pocket, ramping, posData, block, createPreviews ? &flatPreview : nullptr);
            if (!clearing && cancelled())
                return false;
            if (clearing)
                flatPart->AddToolpath(std::move(clearing));
        }
        return true;
    };
    // With fewer than two regions the full contour set is carved in one go and reports its
    // progress. Several regions are carved one by one without a progress of their own.
    if (groupCount < 2 || groups == nullptr) {
        if (!carve(contours, progress))
            return nullptr;
    } else {
        for (const std::unique_ptr<vdContourGroup>& region : *groups) {
            if (!carve(*region, nullptr))
                return nullptr;
        }
    }
    // With a single region the flat part has at most one child, so there is no order to choose.
    if (flatPart && groupCount >= 2)
        flatPart->OrderToolpaths(kAutomaticOrder, {});
    // From here on a null vbitPart means that no region gave V-bit moves, and the tests below rely
    // on that.
    if (vbitPart->HasNoChildren())
        vbitPart.reset();

    const double topAboveZero = block.GetTopZ();
    if (flatPart && flatPart->HasNoChildren()) {
        if (vbitPart) {
            // The depth reached below the start depth tells why no area was cleared. With the top
            // at 0, start depth 1 and lowest Z -5, the V-bit reached 4: a flat depth of 6 was not
            // reached, while one of 3 was, which leaves the flat tool's size as the reason.
            const double reached = topAboveZero - LowestZ(*vbitPart) - record.StartDepth;
            if (record.FlatDepth > reached)
                feedback.Warn(uiCalculationNotice::FromString(kFlatNotReached, MB_USERICON,
                                                              {Length(record.FlatDepth), Length(reached)}));
            else
                feedback.Warn(uiCalculationNotice::FromString(kFlatToolTooLarge));
        }
        flatPart.reset();
    }
    if (!vbitPart && !flatPart)
        return nullptr;

    if (!createPreviews && document != nullptr)
        feedback.ShowSimulation(*document);

    // At least one part exists here, so DBL_MAX is always replaced by a real height.
    double lowest = DBL_MAX;
    for (mcCompositeToolpath* part : {vbitPart.get(), flatPart.get()}) {
        if (part != nullptr)
            lowest = std::min(lowest, LowestZ(*part));
    }
    const double cutDepth = topAboveZero - lowest;
    // Deeper than its cone, the bit's straight side cuts too and widens
    // every stroke: the carving no longer follows the outlines.
    if (vbitPart) {
        const double carved = topAboveZero - LowestZ(*vbitPart);
        const double cone = vbit.GetConeHeight(metric);
        // A cone height of 0 or less switches this check off. The question comes last in the
        // condition, so it is asked only when the carving is too deep; Cancel drops both parts
        // before the manager has either.
        if (cone > 0.0 && carved > cone + (metric ? kConeSlackMM : kConeSlackInch)
            && !feedback.Confirm(uiCalculationNotice::FromString(
                kDeeperThanCone, kWarningType, {Length(carved), vbit.GetName().toHtmlEscaped(), Length(cone)})))
            return nullptr;
    }
    const double thickness = block.IsDefined() ? block.GetThickness() : 0.0;
    // The thickness counts only for a defined block. A depth equal to the thickness passes; 12.5
    // in a 12 thick block asks.
    if (block.IsDefined() && thickness < cutDepth) {
        if (!feedback.Confirm(uiCalculationNotice::FromString(kTooDeep, kWarningType,
                                                              {FormatUserFixed(thickness, 3), FormatUserFixed(cutDepth, 3)})))
            return nullptr;
    }

    bool flatAdded = false;
    // The flat part goes first and takes on the replacing of the old group. The V-bit part is then
    // handed over with both switches off, because it carries the same group id as the flat part
    // just added.
    if (flatPart) {
        flatPart->SetGroupId(record.GroupId);
        SetToolpathKeys(*flatPart, record, kFlatAreaType);
        AddPartToManager(document, feedback, std::move(flatPart), record, true, true, std::move(flatPreview), flatWidth);
        flatAdded = true;
    }
    if (!vbitPart)
        return nullptr;
    vbitPart->OrderToolpaths(kAutomaticOrder, {.recurse = true});
    // The V-bit part takes over the id of the toolpath being recalculated. This has to happen
    // before the hand-over, which reads the id for the manager and the preview.
    if (!IsNilUuid(record.ToolpathId))
        vbitPart->SetId(record.ToolpathId);
    vbitPart->SetGroupId(record.GroupId);
    // The widths have to be set while the preview is still owned here; the call below gives it
    // away.
    if (vbitPreview)
        SetPreviewWidths(*vbitPreview, vbit);
    SetToolpathKeys(*vbitPart, record, kVBitType);
    mcToolpath* made = vbitPart.get();
    AddPartToManager(document, feedback, std::move(vbitPart), record, !flatAdded, !flatAdded, std::move(vbitPreview), 0.0);
    return ToolpathManagerOf(document).FindToolpath(made->GetId()) == made ? made : nullptr;
}

// The outputs count only when this returns true: the selection, the record and a tool may already
// have been changed when a later check fails.
bool uiKerfexCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcKerfexParameterData& record,
                                                 std::unique_ptr<mcTool>& vbit, std::unique_ptr<mcTool>& flatTool)
{
    // The group id is the only link to the other part, so a toolpath without one cannot be read.
    if (!toolpath.HasGroupId())
        return false;
    record.ToolpathName = BaseName(toolpath.GetName());
    // A document is needed here only for toolpaths that keep their sources; these are selected
    // because the calculation starts from the selection.
    if (const veEntityGroup* sources = toolpath.GetEntityGroup()) {
        if (document == nullptr)
            return false;
        document->SelectEntityGroup(sources);
    }
    record.ToolpathId = toolpath.GetId();
    record.GroupId = toolpath.GetGroupId();
    const mcToolpathManager& manager = ToolpathManagerOf(document);
    const int count = manager.CountToolpathsInGroup(record.GroupId);
    // A group holds the V-bit part, the flat part or both. Any other count is not a group this
    // calculation made.
    if (count != 1 && count != 2)
        return false;
    for (int i = 0; i < count; ++i) {
        mcToolpath* part = manager.GetToolpathInGroup(record.GroupId, i);
        if (part == nullptr || !part->Has(kToolpathType, utp_String) || part->GetTool() == nullptr)
            return false;
        const QString type = part->GetString(kToolpathType, QString());
        const mcTool& tool = *part->GetTool();
        // A part of an unknown type fails the whole read. A group of one part fills one tool and
        // leaves the other pointer as it came in, and CalculateToolpath makes nothing without a
        // V-bit.
        if (type == QLatin1String(kVBitType))
            vbit = tool.Clone(tool.InMM());
        else if (type == QLatin1String(kFlatAreaType))
            flatTool = tool.Clone(tool.InMM());
        else
            return false;
        // Both parts were written from one record, so reading the second one normally repeats the
        // values of the first; where they differ, the part read last counts.
        ReadToolpathValues(*part, record);
    }
    return true;
}

void uiKerfexCalculation::ReadToolpathValues(mcToolpath& toolpath, mcKerfexParameterData& record)
{
    // The complete record wins when the toolpath has it, and the plain keys below are then not
    // looked at.
    if (mcKerfexParameterData::IsStoredIn(&toolpath)) {
        record.ReadParameters(&toolpath);
        return;
    }
    double start = toolpath.GetDouble(QStringLiteral("StartDepth"), record.StartDepth);
    double flat = toolpath.GetDouble(QStringLiteral("FlatDepth"), record.FlatDepth);
    double tolerance = toolpath.GetDouble(QStringLiteral("Tolerance"), record.Tolerance);
    record.DoFlatBottom = toolpath.GetBool(QStringLiteral("DoFlatBottom"), record.DoFlatBottom);
    record.UseAreaClearTool = toolpath.GetBool(QStringLiteral("UseAreaClearTool"), record.UseAreaClearTool);
    // A toolpath without this key is taken to be in the document's units and is not converted.
    const bool storedInMM = toolpath.GetBool(kInMM, IsMetricUnits());
    if (storedInMM != IsMetricUnits()) {
        // Converts from the stored units into the document's: 12.7 stored in mm becomes 0.5 in an
        // inch document, and 2 stored in inches becomes 50.8 in a mm one. The switches need no
        // factor.
        const double factor = storedInMM ? kInchPerMm : kMmPerInch;
        start *= factor;
        flat *= factor;
        tolerance *= factor;
    }
    record.StartDepth = start;
    record.FlatDepth = flat;
    record.Tolerance = tolerance;
}

bool uiKerfexCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress)
{
    mcKerfexParameterData record;
    std::unique_ptr<mcTool> vbit;
    std::unique_ptr<mcTool> flatTool;
    if (!ReadToolpathParameters(document, toolpath, record, vbit, flatTool))
        return false;
    // A preference that was never set counts as on, so previews are made.
    const bool previews = GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("Create2dToolpathPreviews"), true);
    uiUnattendedFeedback unattended;
    // The record now carries the old toolpath's id and group, which makes the result a
    // replacement. Both tools are local copies; the new parts clone them, so nothing refers to
    // them after the call.
    return CalculateToolpath(document, unattended, record, posData, vbit.get(), flatTool.get(), progress, previews) != nullptr;
}
