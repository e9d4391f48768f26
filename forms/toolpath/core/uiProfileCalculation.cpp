/*
 * Turns the selected vectors into a profile toolpath that runs outside, inside or on them, and
 * carries its values to and from stored toolpaths and the dialog data. CalculateToolpath selects
 * the contours, makes the checks that need an answer or a message, and passes the contours to
 * CreateProfileToolpath, which offsets, orders and tabs them and builds the toolpath. The manager
 * then takes it over and the preview follows. Whether corners are sharpened is decided by
 * IsSharpening throughout, so that offset, tabs and reach agree. Recalculate reads the stored
 * values first and then takes the same path.
 */
#include "forms/toolpath/core/uiProfileCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiToolpathDialogData.h"
#include "geometry/geBox2.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupSorter.h"
#include "geometry/vdContourTree.h"
#include "cad/veEntityGroup.h"
#include "machining/mcDepthPasses.h"
#include "machining/mcProfileToolpath.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathDepths.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/StringFormat.h"
#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <algorithm>
#include <cmath>

using namespace dz::util;

namespace {

constexpr int kNothingMade = 285;
constexpr int kTooDeepToSharpen = 359;
constexpr int kLeadsCut = 440;
constexpr int kNoTabsOnSelection = 351;
constexpr int kBadTabSizes = 350;
// Yes places the tabs, No goes on without them, Cancel calculates nothing.
constexpr int kPlaceMissingTabsQuestion = 44010;
// The ordering engine's automatic mode.
constexpr int kAutomaticOrder = 3;
// Squared corners reach at most this many tool offsets out.
constexpr double kSquareReach = 5.0;
// The share of the tool radius whose depth message 359 gives.
constexpr double kSharpenRadiusShare = 0.99;

const QString kEditingDialog = QStringLiteral("EditingDialog");
const QString kToolpathTypeKey = QStringLiteral("ToolpathType");
// Stored beside the plain lengths to tell which unit they are in; without it a reader has to
// assume the document's.
const QString kInMM = QStringLiteral("InMM");

// The plain keys of older toolpaths and of the hand-over.
const QString kStartDepth = QStringLiteral("StartDepth");
const QString kCutDepth = QStringLiteral("CutDepth");
const QString kAllowance = QStringLiteral("Allowance");
const QString kTolerance = QStringLiteral("Tolerance");
const QString kKeepStartPoints = QStringLiteral("KeepStartPoints");
const QString kSquareCorners = QStringLiteral("SquareCorners");
const QString kCornerSharpen = QStringLiteral("CornerSharpen");
const QString kUseTabs = QStringLiteral("UseTabs");
const QString kTabLength = QStringLiteral("TabLength");
const QString kTabThickness = QStringLiteral("TabThickness");
const QString k3dTabs = QStringLiteral("3dTabs");
const QString kCutDirection = QStringLiteral("CutDirection");
const QString kProfileType = QStringLiteral("ProfileType");

// A profile on the line takes open vectors; on a side it drops them when
// closed ones are selected too.
uiCalculation::OpenVectors OpenVectorsKept(const mcProfileParameterData& profile)
{
    return profile.ProfileType == mcProfileToolpathData::kOnTheLine ? uiCalculation::OpenVectors::kKeep
                                                                   : uiCalculation::OpenVectors::kDropWhenMixed;
}

bool IsSharpening(const mcTool* tool, const mcProfileParameterData& profile)
{
    // The flag alone is not enough, as it can stay set while the tool or the side changes. With a
    // tool that cannot sharpen, the profile is calculated as an ordinary one, with allowance and
    // tabs.
    return profile.CornerSharpen && uiProfileCalculation::IsCornerSharpeningPossible(tool, profile);
}

// The plain keys, read with the record's values as defaults; lengths
// converted from the stored "InMM" (default: the document's).
void ReadPlainKeys(utParameterObject& object, mcProfileParameterData& p)
{
    // One factor serves all the lengths: 0.25 stored in inches becomes 6.35 in a metric document.
    // Flags, cut direction and profile type are not lengths and stay unscaled.
    const double factor = uiCalculation::StoredLengthFactorOf(object);
    p.StartDepth = object.GetDouble(kStartDepth, p.StartDepth) * factor;
    p.CutDepth = object.GetDouble(kCutDepth, p.CutDepth) * factor;
    p.Allowance = object.GetDouble(kAllowance, p.Allowance) * factor;
    p.Tolerance = object.GetDouble(kTolerance, p.Tolerance) * factor;
    p.KeepStartPoints = object.GetBool(kKeepStartPoints, p.KeepStartPoints);
    p.SquareCorners = object.GetBool(kSquareCorners, p.SquareCorners);
    p.CornerSharpen = object.GetBool(kCornerSharpen, p.CornerSharpen);
    p.UseTabs = object.GetBool(kUseTabs, p.UseTabs);
    p.TabLength = object.GetDouble(kTabLength, p.TabLength) * factor;
    p.TabThickness = object.GetDouble(kTabThickness, p.TabThickness) * factor;
    p.Tabs3D = object.GetBool(k3dTabs, p.Tabs3D);
    p.CutDirection = object.GetInt(kCutDirection, p.CutDirection);
    p.ProfileType = object.GetInt(kProfileType, p.ProfileType);
}

// The counterpart of ReadPlainKeys. Lengths go out unconverted in the document's unit with the
// unit flag beside them, so reading them in the same unit gives the same numbers. A key added here
// has to be added there too.
void WritePlainKeys(utParameterObject& object, const mcProfileParameterData& p)
{
    object.SetDouble(kStartDepth, p.StartDepth);
    object.SetDouble(kCutDepth, p.CutDepth);
    object.SetDouble(kAllowance, p.Allowance);
    object.SetDouble(kTolerance, p.Tolerance);
    object.SetBool(kKeepStartPoints, p.KeepStartPoints);
    object.SetBool(kSquareCorners, p.SquareCorners);
    object.SetBool(kCornerSharpen, p.CornerSharpen);
    object.SetBool(kUseTabs, p.UseTabs);
    object.SetDouble(kTabLength, p.TabLength);
    object.SetDouble(kTabThickness, p.TabThickness);
    object.SetBool(k3dTabs, p.Tabs3D);
    object.SetBool(kInMM, IsMetricUnits());
    object.SetInt(kCutDirection, p.CutDirection);
    object.SetInt(kProfileType, p.ProfileType);
}

// The contours offset to the side the tool cuts on, outside or inside;
// null when nothing results.
std::unique_ptr<vdContourGroup> OffsetToToolSide(std::unique_ptr<vdContourGroup> group, const mcTool& tool,
                                                 const mcProfileParameterData& p, bool sharpen, double& toolOffset)
{
    const bool inside = p.ProfileType == mcProfileToolpathData::kInside;
    // The sign turns a distance into a direction: positive moves the contour outwards, negative
    // inwards.
    const double sign = inside ? -1.0 : 1.0;
    const vdOffsetOptions matchedArcs{.keepArcs = true, .matchSources = true};
    // With square corners the allowance is a step of its own, squared before the tool's offset is
    // added. For a tool offset of 3 and an allowance of 0.5 the contour moves by 0.5 and then by
    // 3, and toolOffset stays 3. The reach of the corners is taken from the tool offset here too,
    // 15 in this case, not from the small allowance.
    if (!sharpen && p.Allowance > 0.0 && p.SquareCorners) {
        group = group->OffsetOpenAndClosed(sign * p.Allowance, 0.0, 1, matchedArcs, nullptr);
        if (!group || group->IsEmpty())
            return nullptr;
        group->MakeOffsetsSquare(p.Allowance, !inside, kSquareReach * toolOffset, 0.0);
    } else if (!sharpen) {
        // Otherwise both go into one offset: 3 and 0.5 move the contour by 3.5 at once. A negative
        // allowance lands here as well, so -0.5 gives 2.5 and the tool cuts into the line.
        // Sharpening takes neither branch and leaves the allowance out.
        toolOffset += p.Allowance;
    }
    // Sharpening passes the tool itself to the offset and keeps the points; the ordinary offset
    // needs just the distance. Both match the results to their source contours.
    std::unique_ptr<vdContourGroup> offset =
        sharpen ? group->OffsetClosed(sign * toolOffset, 0.0, 1,
                                      {.keepArcs = true, .matchSources = true, .keepPoints = true}, &tool, nullptr)
                : group->OffsetOpenAndClosed(sign * toolOffset, 0.0, 1, matchedArcs, nullptr);
    if (!offset || offset->IsEmpty())
        return nullptr;
    if (p.SquareCorners)
        offset->MakeOffsetsSquare(toolOffset, !inside, kSquareReach * toolOffset, 0.0);
    if (sharpen) {
        // A sharpened contour gets its depth here, in its own points, so the shift has to come
        // before the toleranced copy is made. If no copy results, the exact contours are used.
        offset->OffsetInZ(p.CutDepth);
        if (std::unique_ptr<vdContourGroup> toleranced = offset->CreateTolerancedCopy(p.Tolerance))
            offset = std::move(toleranced);
    }
    return offset;
}

} // namespace

QString uiProfileCalculation::TypeName(int profileType)
{
    // A value that is neither inside nor on the line is named as outside, in line with
    // OffsetToToolSide, which treats it that way.
    switch (profileType) {
    case mcProfileToolpathData::kInside: return QStringLiteral("Profile Inside");
    case mcProfileToolpathData::kOnTheLine: return QStringLiteral("Profile On");
    default: return QStringLiteral("Profile Outside");
    }
}

// Needs a tool, a side to cut on and a depth above zero. Written as a negated comparison, the
// depth test also turns away a value that is not a number.
bool uiProfileCalculation::IsCornerSharpeningPossible(const mcTool* tool, const mcProfileParameterData& profile)
{
    if (tool == nullptr || profile.ProfileType == mcProfileToolpathData::kOnTheLine || !(profile.CutDepth > 0.0))
        return false;
    // The listed types are those whose width changes with depth, so that rising into a corner
    // narrows the cut; other tools are turned down.
    switch (tool->GetType()) {
    case mcToolType::VBit:
    case mcToolType::Engraving:
    case mcToolType::RadiusedEngraving:
    case mcToolType::RadiusedFlatEngraving:
        return true;
    default:
        return false;
    }
}

// Takes the contours over and uses them up, whether it succeeds or not. Null means that nothing
// could be made; apart from the tab warnings no message is given here, so the caller has to tell
// the user.
std::unique_ptr<mcToolpath> uiProfileCalculation::CreateProfileToolpath(
    KorvaneCadDoc* document, uiCalculationFeedback& feedback, std::unique_ptr<vdContourGroup> contours, const veEntityGroup& sources, bool sourceFlag, const mcTool& tool,
    const uiProfileRecords& records, const mcToolpathPosData& posData, bool* leadsCut, double* toolOffsetOut,
    std::unique_ptr<vdContourGroup>* preview)
{
    if (document == nullptr || !contours)
        return nullptr;
    const mcProfileParameterData& p = records.profile;
    const bool metric = IsMetricUnits();
    const bool sharpen = IsSharpening(&tool, p);
    const double radius = tool.GetRadius(metric);
    const double atDepth = tool.GetRadiusAtDepth(static_cast<float>(std::fabs(p.CutDepth)), metric);
    // CalculateToolpath has explained this case to the user before it gets here; for other callers
    // it ends without a message.
    if (sharpen && radius < atDepth)
        return nullptr;

    // The radius that cuts at the surface, limited to the tool's own: a V-bit of radius 6 offsets
    // by 2 where its radius at depth is 2, and by 6 where that would be 8.
    double toolOffset = std::min(atDepth, radius);
    double tabDistance = 0.0;
    bool order = true;
    std::unique_ptr<vdContourGroup> group;
    if (p.ProfileType != mcProfileToolpathData::kOnTheLine) {
        // Taken before OffsetToToolSide, which may add the allowance to toolOffset itself. With 3
        // and 0.5 the distance is 3.5; computed afterwards it could count the allowance twice and
        // give 4. On the line the contours do not move and it stays 0.
        tabDistance = toolOffset + p.Allowance;
        group = OffsetToToolSide(std::move(contours), tool, p, sharpen, toolOffset);
    } else {
        group = std::move(contours);
        // On the line the contours are cut as drawn, so curves are broken up here within the
        // tolerance; if that fails there is no toolpath.
        if (group->ContainsBeziers() && !group->Smash(p.Tolerance, true))
            return nullptr;
        if (group->OpenCount() == 0) {
            // The tree is built for the orientation options it applies to the group; the object
            // itself is not used afterwards.
            const vdContourTree orient(*group, {.orientA = true, .orientB = true}, uiCalculation::DefaultTolerance(),
                                       nullptr);
        } else {
            // One open vector is enough to switch the whole group to the other route: no
            // orientation by the tree, and ordering left until the toolpath exists. Direction 0
            // then reverses the contours one by one, closed ones included.
            order = false;
            if (p.CutDirection == 0) {
                for (vdContour* contour : *group)
                    contour->Reverse();
            }
        }
    }
    if (!group || group->IsEmpty())
        return nullptr;
    // The contours are put in order starting from the home position before the toolpath is built
    // from them. A failure here ends the calculation.
    if (order) {
        vdContourGroupSorter sorter;
        const gePoint3 home(posData.HomeX, posData.HomeY, posData.HomeZ);
        if (!sorter.OrderFromPoint(*group, uiCalculation::DefaultTolerance(), home, nullptr))
            return nullptr;
    }
    // Tabs go onto the offset contours, so this follows the offset and comes before the toolpath
    // is built. Missing tabs or bad sizes cost a warning, not the toolpath. The tool takes away
    // its radius at both ends of a tab, so the contour needs a longer gap: for a tab of 10 and a
    // radius of 3 it is 16.
    if (p.UseTabs && !sharpen) {
        if (!document->SelectionHasTabs())
            feedback.Warn(uiCalculationNotice::FromString(kNoTabsOnSelection));
        else if (!(p.TabLength > 0.0) || !(p.TabThickness > 0.0))
            feedback.Warn(uiCalculationNotice::FromString(kBadTabSizes));
        else
            document->TransferTabsToContours(group.get(), tabDistance, p.TabLength + 2.0 * radius, p.TabThickness,
                                             p.Tabs3D);
    }

    mcProfileToolpathData data;
    data.side = p.ProfileType;
    data.direction = p.CutDirection;
    mcToolpathDepths depths;
    dz::machining::CalculateDepthPasses(depths, p, tool, metric);
    data.SetDepths(depths);

    const double tolerance = uiCalculation::DefaultTolerance();
    // Start points may move when the user neither keeps them nor leads in; a lead-in belongs to
    // the place where the contour starts.
    const bool moveStarts = !p.KeepStartPoints && !records.leads.DoLeadIn;
    // Tool and sources are cloned, so the toolpath can outlive the caller's. The constructor also
    // reports through leadsCut and fills the preview when one is wanted, which is why both
    // pointers are passed on.
    auto toolpath = std::make_unique<mcProfileToolpath>(p.ToolpathName, tool.Clone(tool.InMM()), &posData,
                                                        uiCalculation::JobMaterial(document), data,
                                                        records.ramping, records.leads, group.get(), sources.Clone(),
                                                        moveStarts, tolerance, leadsCut, preview);
    group.reset();
    if (toolpath->IsEmpty())
        return nullptr;
    // Open vectors were not ordered before, so the finished toolpath is. A sorter that is not
    // ready leaves the order as it is and is not treated as a failure.
    if (!order) {
        mcTPO_ToolpathSorter sorter(*toolpath, kAutomaticOrder);
        if (sorter.IsReady())
            sorter.Apply(*toolpath);
    }
    if (sourceFlag)
        toolpath->SetSourceFlag(true);
    SetToolpathKeys(TypeName(p.ProfileType), *toolpath, records);
    if (toolOffsetOut != nullptr)
        *toolOffsetOut = toolOffset;
    return toolpath;
}

bool uiProfileCalculation::TabsWouldBeMissing(KorvaneCadDoc* document, const mcProfileParameterData& profile, const mcTool* tool)
{
    // Answers beforehand whether CreateProfileToolpath would warn and go on without tabs, so that
    // the question can be put first. An empty selection or no document gives false, as there is
    // nothing to place tabs on.
    return profile.UseTabs && !IsSharpening(tool, profile) && document != nullptr && !document->GetSelection().IsEmpty()
           && !document->SelectionHasTabs();
}

// How far from the origin the tool's centre gets along X or Y, whichever is more. The result is 0
// when no contours are left or their box is empty.
double uiProfileCalculation::CutterReach(KorvaneCadDoc* document, const mcProfileParameterData& p, const mcTool* tool)
{
    // The contours the calculation itself would take, without a word to the
    // user: the calculation says what it drops.
    uiUnattendedFeedback silent;
    const uiCalculation::SourceContours source = uiCalculation::SelectedContours(document, silent, OpenVectorsKept(p));
    if (!source.contours)
        return 0.0;
    const geBox2 box = source.contours->BoundingBox2D();
    if (box.IsEmpty())
        return 0.0;
    // Both ends of both axes count, since a job can lie on either side of the origin: X from -120
    // to 80 and Y from 0 to 60 give 120.
    const double farthest = std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
    const double radius = tool != nullptr ? tool->GetRadius(IsMetricUnits()) : 0.0;
    // The allowance is left out when sharpening, as in the offset itself. The full radius is used,
    // not the one at depth, and no tool counts as radius 0.
    const double offset = radius + (IsSharpening(tool, p) ? 0.0 : p.Allowance);
    // With a radius of 3 and an allowance of 0.5, outside adds 3.5 and on the line adds nothing.
    // Inside, closed contours add something only when a negative allowance outweighs the radius:
    // -5 gives an offset of -2 and adds 2. An open vector has no inner side, so its offset counts
    // whichever way it goes.
    double beyond = 0.0;
    if (p.ProfileType == mcProfileToolpathData::kOutside)
        beyond = std::max(0.0, offset);
    else if (p.ProfileType == mcProfileToolpathData::kInside)
        beyond = source.contours->OpenCount() > 0 ? std::fabs(offset) : std::max(0.0, -offset);
    return farthest + beyond;
}

uiCalculationNotice uiProfileCalculation::MissingTabsQuestion()
{
    return uiCalculationNotice::FromString(kPlaceMissingTabsQuestion, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

mcToolpath* uiProfileCalculation::CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, uiProfileRecords& records,
                                                    const mcToolpathPosData& posData, const mcTool* tool,
                                                    bool makePreview)
{
    if (tool == nullptr || document == nullptr)
        return nullptr;
    mcProfileParameterData& p = records.profile;
    uiCalculation::SourceContours source = uiCalculation::SelectedContours(document, feedback, OpenVectorsKept(p));
    if (!source.contours)
        return nullptr;
    source.contours->SetZHeight(0.0);

    const bool metric = IsMetricUnits();
    // Sharpening cannot go deeper than where the tool reaches its full width. This is checked
    // before the contours are given away, and the message names a depth that would work.
    if (IsSharpening(tool, p) && tool->GetRadiusAtDepth(static_cast<float>(p.CutDepth), metric) > tool->GetRadius(metric)) {
        // Just short of the full radius, so that the depth shown passes the test above when
        // entered: a 90-degree bit of radius 10 gives 9.9.
        const double depth =
            tool->GetDepthAtRadius(static_cast<float>(kSharpenRadiusShare * tool->GetRadius(metric)), metric);
        feedback.Tell(uiCalculationNotice::FromString(kTooDeepToSharpen, MB_USERICON,
                                                      {FormatUserFixed(depth, 3), dz::resources::ResourceString(metric ? 125 : 126)}));
        return nullptr;
    }
    if (tool->GetType() != mcToolType::DiamondDrag) {
        // The depth comes from the values, so the question is asked before any work is done. A
        // start depth of 2 and a cut depth of 16 in material of 18 pass without it; a cut depth of
        // 17 makes 19 and asks. With engraving and a nose cone, its depth takes the place of the
        // cut depth.
        const double deepest = (p.DoEngraving && p.UseNoseCone ? p.NoseConeDepth : p.CutDepth) + p.StartDepth;
        const double thickness = uiCalculation::MaterialThickness(uiCalculation::JobMaterial(document));
        if (thickness < deepest && !feedback.Ask(uiCalculation::CutThroughQuestion(thickness, deepest)))
            return nullptr;
    }

    bool leadsCut = false;
    double toolOffset = 0.0;
    std::unique_ptr<vdContourGroup> preview;
    // The contours move into this call and are gone from the source afterwards; the source vectors
    // are lent and cloned there.
    std::unique_ptr<mcToolpath> made =
        CreateProfileToolpath(document, feedback, std::move(source.contours), *source.sources, source.sourceFlag, *tool, records, posData,
                              &leadsCut, &toolOffset, makePreview ? &preview : nullptr);
    if (!made) {
        // A failed recalculation keeps its toolpath, so that the manager
        // can list it as failed.
        if (!IsNilUuid(p.ToolpathId))
            feedback.ReplacementFailed(p.ToolpathId);
        feedback.Tell(uiCalculationNotice::FromString(kNothingMade));
        return nullptr;
    }
    if (uiCalculation::RefuseUnstorableToolpath(feedback, *made, p.ToolpathId))
        return nullptr;
    // The manager owns the toolpath from here on. The message about the leads and the preview wait
    // for this, as both concern a toolpath that has been stored.
    mcToolpath* added = uiCalculation::HandToManager(document, std::move(made), p.ToolpathId);
    if (added == nullptr)
        return nullptr;
    if (leadsCut)
        feedback.Tell(uiCalculationNotice::FromString(kLeadsCut));
    if (preview)
        document->AddToolpathPreview(std::move(preview), added->GetId(), vcCadToolpathPreview::kLines, 2.0 * toolOffset,
                                     metric, {.showStart = true, .rotate = true});
    return added;
}

void uiProfileCalculation::SetToolpathKeys(const QString& type, mcToolpath& toolpath, const uiProfileRecords& records)
{
    toolpath.SetString(kEditingDialog, QString::fromLatin1(kEditingKey));
    toolpath.SetString(kToolpathTypeKey, type);
    // The records are written from a copy, so the caller's stay as they are. All four go onto the
    // toolpath, and ReadToolpathValues looks for the same four.
    uiProfileRecords copy = records;
    copy.profile.WriteParameters(&toolpath);
    copy.ramping.WriteParameters(&toolpath);
    copy.leads.WriteParameters(&toolpath);
    copy.tabs.WriteParameters(&toolpath);
}

bool uiProfileCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, uiProfileRecords& records,
                                                  std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, records.profile.ToolpathName, records.profile.ToolpathId,
                                             tool))
        return false;
    ReadToolpathValues(toolpath, records);
    return true;
}

void uiProfileCalculation::ReadToolpathValues(mcToolpath& toolpath, uiProfileRecords& records)
{
    // The stored record takes precedence over the plain keys. Ramping and leads are read when
    // present; otherwise the caller's values stay, so the records passed in also serve as
    // defaults.
    if (mcProfileParameterData::IsStoredIn(&toolpath))
        records.profile.ReadParameters(&toolpath);
    else
        ReadPlainKeys(toolpath, records.profile);
    records.tabs.ReadParameters(&toolpath);
    if (mcRampingData::IsStoredIn(&toolpath))
        records.ramping.ReadParameters(&toolpath);
    if (mcLeadData::IsStoredIn(&toolpath))
        records.leads.ReadParameters(&toolpath);
}

// Takes the tool over and packs the profile as plain keys rather than as its stored record,
// because ReadDialogData reads the plain keys. GUID and name travel in the object itself, not
// under keys.
std::unique_ptr<uiToolpathDialogData> uiProfileCalculation::BuildDialogData(const uiProfileRecords& records,
                                                                            std::unique_ptr<mcTool> tool)
{
    auto data = std::make_unique<uiToolpathDialogData>(records.profile.ToolpathId, records.profile.ToolpathName,
                                                       std::move(tool));
    data->SetString(kEditingDialog, QString::fromLatin1(kEditingKey));
    WritePlainKeys(*data, records.profile);
    records.ramping.WriteParameters(data.get());
    records.leads.WriteParameters(data.get());
    return data;
}

void uiProfileCalculation::ReadDialogData(uiToolpathDialogData& data, uiProfileRecords& records)
{
    records.profile.ToolpathId = data.ToolpathId();
    records.profile.ToolpathName = data.ToolpathName();
    // Values without a key keep what the records held before, so the caller should pass records
    // that are already filled.
    ReadPlainKeys(data, records.profile);
    records.tabs.ReadParameters(&data);
    if (mcRampingData::IsStoredIn(&data))
        records.ramping.ReadParameters(&data);
    if (mcLeadData::IsStoredIn(&data))
        records.leads.ReadParameters(&data);
}

bool uiProfileCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData)
{
    // The GUID read into the records makes the new toolpath replace this one. The tool is a copy
    // owned here, which has to last until CalculateToolpath returns.
    uiProfileRecords records;
    std::unique_ptr<mcTool> tool;
    if (!ReadToolpathParameters(document, toolpath, records, tool))
        return false;
    uiUnattendedFeedback unattended;
    return CalculateToolpath(document, unattended, records, posData, tool.get(), true) != nullptr;
}
