// The values of the tool database form by kind of tool: which rows show,
// the defaults a new tool starts from, showing a tool and making one from
// the values, the automatic name, the stepover percentages, the spins, the
// units and the form tool drawn by the user.

#include "machining/widgets/mcToolDatabaseDialog.h"

#include "cad/vcCadObject.h"
#include "cad/vcSelectionList.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdSpan.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcDrillTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcFormTool.h"
#include "machining/mcRadiusedEndMillTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcVBitTool.h"
#include "machining/widgets/mcDrawVectorButton.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ProfileSettings.h"
#include "util/TextConversion.h"
#include "util/UnitFactors.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;

namespace {

// These ids belong to the string table: kNoFormProfile is a message shown through MessageBoxById,
// the others are label texts that SetupForType puts beside the boxes, because one box serves
// different values for different kinds.
constexpr int kNoFormProfile = 331;
constexpr int kStepoverText = 274;
constexpr int kPassDepthText = 404;
constexpr int kIncludedAngleText = 251;
constexpr int kSideAngleText = 250;
constexpr int kTipRadiusText = 408;
constexpr int kFlatDiameterText = 409;
constexpr int kFinalPassText = 275;
constexpr int kLineWidthText = 405;

using D = mcToolDatabaseDialog;

// The controls each switch of the visibility record shows.
const std::vector<std::vector<int>>& SwitchControls()
{
    // A row's position in this table is its switch number, so the order must match the Switch enum
    // and the numbers PictureSwitch returns. A row put in the middle would shift the switches
    // after it and show the wrong controls.
    static const std::vector<std::vector<int>> table = {
        {D::kNameLabel, D::kName},
        {D::kKindLabel, D::kKind},
        {D::kGeometryCaption, D::kDiameterLabel, D::kDiameter, D::kLengthUnits},
        {D::kAngleLabel, D::kAngle, D::kAngleUnit, D::kAngleSpin},
        {D::kSecondLabel, D::kSecond, D::kSecondUnit},
        {D::kToolNumberLabel, D::kToolNumber, D::kToolNumberSpin},
        {D::kStepoverLabel, D::kStepover, D::kStepoverUnit, D::kStepoverPercentSign, D::kStepoverPercent,
         D::kStepoverSpin},
        {D::kClearLabel, D::kClear, D::kClearUnit, D::kClearPercentSign, D::kClearPercent, D::kClearSpin},
        {D::kStepdownLabel, D::kStepdown, D::kStepdownUnit},
        {D::kFeedsCaption, D::kSpindleLabel, D::kSpindle, D::kSpindleUnit},
        {D::kFeedLabel, D::kFeed},
        {D::kPlungeLabel, D::kPlunge},
        {D::kApply},
        {302}, {301}, {364}, {299}, {300},
        {D::kOutline},
        {334}, {335}, {353}, {363},
    };
    return table;
}

// Indexes into SwitchControls and into the vector that SetupForType fills. The pictures have no
// names here; PictureSwitch gives their numbers. kSwitchCount must equal the number of table rows,
// since ShowControls treats a row beyond the end of the vector as off.
enum Switch : int {
    kNameRow = 0, kKindRow = 1, kDiameterRow = 2, kAngleRow = 3, kSecondRow = 4, kToolNumberRow = 5,
    kStepoverRow = 6, kClearRow = 7, kStepdownRow = 8, kSpindleRow = 9, kFeedRow = 10, kPlungeRow = 11,
    kApplyRow = 12, kOutlineSwitch = 18, kSwitchCount = 23,
};

// The picture switch of each kind.
int PictureSwitch(int kind)
{
    // Kind 8 has no fixed picture: its switch is the outline button, on which the tool's own
    // profile is drawn. A kind without a picture gives -1, which SetupForType tests before it uses
    // the number as an index.
    switch (kind) {
    case 0: return 13;
    case 1: return 14;
    case 2: return 15;
    case 3: return 16;
    case 4: return 17;
    case 5: return 22;
    case 6: return 19;
    case 8: return kOutlineSwitch;
    case 9: return 21;
    default: return -1;
    }
}

// Where each kind keeps its cutting values.
QString KindSection(int kind)
{
    // Kinds 0 and 8 share a section, as do 4 and 5, so saving the defaults of one changes what the
    // other starts from. An empty result means the kind keeps no defaults, and the load and save
    // methods then return without touching anything.
    switch (kind) {
    case 0:
    case 8: return QStringLiteral("ToolDbBallNose");
    case 1: return QStringLiteral("ToolDbEndMill");
    case 2: return QStringLiteral("ToolDbRadiusedEndMill");
    case 3: return QStringLiteral("ToolDbVbit");
    case 4:
    case 5: return QStringLiteral("ToolDbEngraving");
    case 6: return QStringLiteral("ToolDbThroughDrill");
    case 9: return QStringLiteral("ToolDbDiamondDrag");
    default: return QString();
    }
}

// Besides the section of its kind, a tool keeps some values here: the angles go to kDialogSection,
// the tip, flat and line width lengths to kCircleSection. Loading and saving must use the same
// section and key for a value, or it falls back to its default.
const QString kDialogSection = QStringLiteral("ToolDbDialog");
const QString kCircleSection = QStringLiteral("uiCircleForm");

} // namespace

double dz::machining::ConvertFeedRate(double value, int from, int to)
{
    // Equal codes return early, so the number comes back exactly and not rounded by a division and
    // a multiplication.
    if (from == to)
        return value;
    constexpr double kPerMinute = 60.0;
    double perSecond = value;
    // The factors give the codes: 0 is mm/s, 1 mm/min, 2 m/min, 3 inch/s, 4 inch/min and 5
    // feet/min. For example 60 from code 4 to code 1 is 60 * 25.4 / 60 = 25.4 mm/s, then 25.4 * 60
    // = 1524 mm/min.
    switch (from) {
    case 0: perSecond = value; break;
    case 1: perSecond = value / kPerMinute; break;
    case 2: perSecond = value * 1000.0 / kPerMinute; break;
    case 3: perSecond = value * kMmPerInch; break;
    case 4: perSecond = value * kMmPerInch / kPerMinute; break;
    case 5: perSecond = value * kMmPerInch * 12.0 / kPerMinute; break;
    default: return value;
    }
    // An unknown target returns the value as it came in, not the mm/s in between. A combo box
    // without a choice, index -1, therefore leaves the number alone.
    switch (to) {
    case 0: return perSecond;
    case 1: return perSecond * kPerMinute;
    case 2: return perSecond / 1000.0 * kPerMinute;
    case 3: return perSecond * kInchPerMm;
    case 4: return perSecond * kInchPerMm * kPerMinute;
    case 5: return perSecond * kInchPerMm / 12.0 * kPerMinute;
    default: return value;
    }
}

// ---- Layout by kind ---------------------------------------------------------------

void mcToolDatabaseDialog::ShowControls(const std::vector<bool>& switches)
{
    const auto& table = SwitchControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        bool on = i < switches.size() && switches[i];
        // In edit-tool mode there is no list to apply changes to, so the apply button stays hidden
        // whatever the kind asks for.
        if (i == kApplyRow && IsEditToolMode())
            on = false;
        for (int id : table[i]) {
            // The ids from 299 to 364 are the tool pictures, which are switched by their image
            // state; the other ids are controls known to controls_. A new control with an id in
            // this range would be taken for a picture.
            if (id >= 299 && id <= 364 && id != kOutline)
                SetImageState(id, on ? 1 : 0, false);
            else
                controls_.Show(id, on);
        }
    }
    // The caption belongs to two rows and the rate units to two others, so neither fits one
    // switch: each shows as soon as one of its rows does. The size test covers the higher index of
    // the pair and thereby the lower one too.
    const bool cutting = switches.size() > kStepdownRow && (switches[kStepoverRow] || switches[kStepdownRow]);
    controls_.Show(kCuttingCaption, cutting);
    const bool feeds = switches.size() > kPlungeRow && (switches[kFeedRow] || switches[kPlungeRow]);
    controls_.Show(kRateUnits, feeds);
}

// Starts with the common rows on and lets each kind hide or add some, then shows the result in one
// go. Only the controls change; the values come from Exchange, and the kind is passed in, not read
// from the combo box.
void mcToolDatabaseDialog::SetupForType(int kind)
{
    std::vector<bool> on(kSwitchCount, false);
    // Row 7, the clearance stepover, is left out because only kind 3 turns it on.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12})
        on[static_cast<std::size_t>(row)] = true;
    // Kind 3 replaces the stepover label and kind 9 the pass depth label. Both are written again
    // on each call, so the text of the kind shown before does not stay. The angle and second value
    // labels are set just by the kinds that show those rows.
    QString stepover = ResourceString(kStepoverText);
    QString passDepth = ResourceString(kPassDepthText);
    const auto hide = [&on](std::initializer_list<int> rows) {
        for (int row : rows)
            on[static_cast<std::size_t>(row)] = false;
    };
    switch (kind) {
    case 0:
    case 1: hide({kAngleRow, kSecondRow}); break;
    case 2:
        hide({kAngleRow});
        controls_.SetText(kSecondLabel, ResourceString(kTipRadiusText));
        break;
    case 3:
        hide({kSecondRow});
        on[kClearRow] = true;
        controls_.SetText(kAngleLabel, ResourceString(kIncludedAngleText));
        stepover = ResourceString(kFinalPassText);
        break;
    case 4:
        controls_.SetText(kAngleLabel, ResourceString(kSideAngleText));
        controls_.SetText(kSecondLabel, ResourceString(kFlatDiameterText));
        break;
    case 5:
        controls_.SetText(kAngleLabel, ResourceString(kSideAngleText));
        controls_.SetText(kSecondLabel, ResourceString(kTipRadiusText));
        break;
    case 6:
        // Without the feed row the plunge row remains, so ShowControls still shows the rate units
        // for this kind.
        hide({kStepoverRow, kFeedRow, kSecondRow});
        controls_.SetText(kAngleLabel, ResourceString(kIncludedAngleText));
        break;
    case 8: hide({kAngleRow, kSecondRow}); break;
    case 9:
        hide({kSecondRow});
        controls_.SetText(kAngleLabel, ResourceString(kIncludedAngleText));
        passDepth = ResourceString(kLineWidthText);
        break;
    // With no kind chosen just the kind row is left, so that the user can pick one. An unknown
    // kind hides that row as well.
    case -1: on.assign(kSwitchCount, false); on[kKindRow] = true; break;
    default: on.assign(kSwitchCount, false); break;
    }
    if (const int picture = PictureSwitch(kind); picture >= 0)
        on[static_cast<std::size_t>(picture)] = true;
    ShowControls(on);
    controls_.SetText(kStepoverLabel, stepover);
    controls_.SetText(kStepdownLabel, passDepth);
    update();
}

void mcToolDatabaseDialog::SetEditable(bool editable)
{
    for (int id : {kName, kDiameter, kLengthUnits, kAngle, kAngleSpin, kSecond, kToolNumber, kToolNumberSpin,
                   kStepover, kClear, kStepoverPercent, kClearPercent, kStepoverSpin, kClearSpin, kStepdown,
                   kSpindle, kFeed, kPlunge, kRateUnits, kApply})
        controls_.Enable(id, editable);
    // The kind needs selectFlag_ too: an editable tool does not by itself allow its kind to be
    // changed.
    controls_.Enable(kKind, editable && selectFlag_);
}

// ---- Showing a tool and making one ------------------------------------------------

void mcToolDatabaseDialog::ShowTool(const mcTool& tool)
{
    const int kind = tool.GetTypeCode();
    values_.toolType = kind;
    if (const auto* form = dynamic_cast<const mcFormTool*>(&tool))
        outline_->SetShape(form->GetShape());
    else
        outline_->Clear();
    const bool inMM = tool.InMM();
    // A starting angle for the kinds that have none of their own, so that the angle of the tool
    // shown before is not carried over.
    values_.angle = 45.0;
    switch (kind) {
    case 3: values_.angle = tool.GetAngle(); break;
    case 6:
        if (const auto* drill = dynamic_cast<const mcDrillTool*>(&tool))
            values_.angle = drill->GetPointAngle();
        break;
    case 9:
        values_.angle = tool.GetAngle();
        if (const auto* drag = dynamic_cast<const mcDiamondDragTool*>(&tool))
            values_.lineWidth = drag->GetLineWidth(inMM);
        break;
    case 4:
        // The form shows the side angle and the flat diameter, the tool gives the full angle and
        // the flat radius. A tool with 30 degrees and a flat radius of 0.5 is shown as 15 and 1.0;
        // MakeToolFromValues doubles the angle again.
        values_.angle = tool.GetAngle() / 2.0;
        values_.secondValue = 2.0 * tool.GetFlatRadius(inMM);
        break;
    case 5:
        values_.angle = tool.GetAngle() / 2.0;
        if (const auto* engraving = dynamic_cast<const mcRadiusedEngravingTool*>(&tool))
            values_.secondValue = engraving->GetTipRadius(inMM);
        break;
    case 2:
        values_.angle = tool.GetAngle() / 2.0;
        if (const auto* mill = dynamic_cast<const mcRadiusedEndMillTool*>(&tool))
            values_.secondValue = mill->GetTipRadius(inMM);
        break;
    default: break;
    }
    // The data is copied in the tool's own units, the same units asked for above in GetLineWidth,
    // GetFlatRadius and GetTipRadius. Mixing them would show the second value in a unit the labels
    // do not name.
    toolData_.Copy(tool.GetData(), inMM);
    values_.toolName = tool.GetName();
    autoName_.clear();
    Exchange(false);
    // If the stored name equals the description the values give, it counts as automatic and
    // follows later edits. Otherwise autoName_ stays empty and the name is kept as the user's own.
    const QString automatic = MakeDefaultName();
    if (!automatic.isEmpty() && automatic == values_.toolName)
        autoName_ = automatic;
    SetupForType(kind);
    // Cleared after the boxes are filled, since showing a tool is not an edit; UpdateApplyButton
    // must come after it to see the new state.
    modified_ = false;
    UpdateApplyButton();
    UpdateListButtons();
    const bool editable = !readOnly_ && !tool.IsLocked();
    SetEditable(editable);
    // Comes after UpdateListButtons so that the lock and the read-only state have the last word on
    // the delete button. It also needs a selected row.
    controls_.Enable(kDelete, editable && selectedIndex_ >= 0);
}

// Builds a new tool from values_ and toolData_, not from the boxes, so a caller that wants what
// the user typed must run Exchange(true) first. The result is null for an unknown kind and for a
// form tool without a shape.
std::unique_ptr<mcTool> mcToolDatabaseDialog::MakeToolFromValues() const
{
    mcToolData data;
    data.Copy(toolData_, toolData_.ToolInMM);
    data.SetName(ToNarrow(values_.toolName));
    switch (values_.toolType) {
    case 0: return std::make_unique<mcBallNoseTool>(data);
    case 1: return std::make_unique<mcEndMillTool>(data, 0.0, false);
    case 2: return std::make_unique<mcRadiusedEndMillTool>(values_.secondValue, data);
    case 3: return std::make_unique<mcVBitTool>(values_.angle, data);
    // The angle box holds the side angle for kinds 4 and 5, so it is doubled for the full angle:
    // 15 becomes 30. This mirrors the halving in ShowTool.
    case 4: return std::make_unique<mcEngravingTool>(values_.angle * 2.0, values_.secondValue, data);
    case 5: return std::make_unique<mcRadiusedEngravingTool>(values_.angle * 2.0, values_.secondValue, data);
    case 6: return std::make_unique<mcDrillTool>(data, values_.angle);
    case 9: return std::make_unique<mcDiamondDragTool>(values_.lineWidth, values_.angle, data);
    case 8: {
        // A form tool needs a shape, which no box holds. It is taken from the selected tool, or
        // from the edited tool when no row is selected. The drawing is asked only when that gives
        // none and no row is selected, so a listed tool does not pick up a profile by accident.
        const mcTool* source = selectedIndex_ < 0 ? editTool_.get()
                                                  : tools_[static_cast<std::size_t>(selectedIndex_)].get();
        if (const auto* form = dynamic_cast<const mcFormTool*>(source); form != nullptr && form->GetShape() != nullptr)
            return std::make_unique<mcFormTool>(*form->GetShape(), data);
        if (selectedIndex_ < 0) {
            if (std::unique_ptr<vdContour> profile = GetSelectedFormProfile())
                return std::make_unique<mcFormTool>(profile.get(), data);
        }
        return nullptr;
    }
    default: return nullptr;
    }
}

// ---- Kind defaults ---------------------------------------------------------------------

void mcToolDatabaseDialog::LoadKindDefaults(int kind)
{
    const QString section = KindSection(kind);
    if (section.isEmpty())
        return;
    // The common data must be read first: the fallbacks below for the tip radius and flat diameter
    // are 5 percent of the diameter just read, for example 0.3 for a diameter of 6.
    toolData_.ReadFromProfile(section);
    const double diameter = toolData_.ToolDia;
    switch (kind) {
    case 2:
        values_.secondValue = GetProfileDouble(kCircleSection, QStringLiteral("RadiusedEndMillToolTipRad"), diameter * 0.05);
        break;
    case 3: values_.angle = GetProfileDouble(kDialogSection, QStringLiteral("VBitToolAngle"), 90.0); break;
    case 4:
        values_.angle = GetProfileDouble(kDialogSection, QStringLiteral("EngravingToolAngle"), 15.0);
        values_.secondValue = GetProfileDouble(kCircleSection, QStringLiteral("EngravingToolFlatDia"), diameter * 0.05);
        break;
    case 5:
        values_.angle = GetProfileDouble(kDialogSection, QStringLiteral("EngravingToolAngle"), 15.0);
        values_.secondValue = GetProfileDouble(kCircleSection, QStringLiteral("EngravingToolTipRad"), diameter * 0.05);
        break;
    case 6: values_.angle = GetProfileDouble(kDialogSection, QStringLiteral("DrillBitToolAngle"), 119.0); break;
    case 9:
        values_.angle = GetProfileDouble(kDialogSection, QStringLiteral("DiamondDragToolAngle"), 120.0);
        values_.lineWidth = GetProfileDouble(kCircleSection, QStringLiteral("DiamondDragLineWidth"),
                                             toolData_.ToolInMM ? 0.1 : 0.004);
        break;
    case 8:
        if (std::unique_ptr<vdContour> profile = GetSelectedFormProfile()) {
            // The profile is half of the tool's outline, from its lowest point at the axis to its
            // outer top end. Its width is thus the radius: a profile 10 wide gives a diameter of
            // 20 and a pass depth of 2.5.
            const double extent = profile->EndPoint2D().x - profile->StartPoint2D().x;
            // The profile was measured in the drawing's units, so these replace the units read
            // from the section shared with kind 0.
            toolData_.ToolInMM = IsMetricUnits();
            toolData_.ToolDia = 2.0 * extent;
            toolData_.Stepdown = 0.25 * extent;
        }
        break;
    default: break;
    }
}

void mcToolDatabaseDialog::SaveKindDefaults(int kind) const
{
    const QString section = KindSection(kind);
    if (section.isEmpty())
        return;
    // Saves toolData_ and values_ as they are, so they must have been taken from the boxes before.
    // The cases mirror those of LoadKindDefaults; kind 8 has none, since its size comes from the
    // drawn profile.
    toolData_.WriteToProfile(section);
    switch (kind) {
    case 2: WriteProfileDouble(kCircleSection, QStringLiteral("RadiusedEndMillToolTipRad"), values_.secondValue); break;
    case 3: WriteProfileDouble(kDialogSection, QStringLiteral("VBitToolAngle"), values_.angle); break;
    case 4:
        WriteProfileDouble(kDialogSection, QStringLiteral("EngravingToolAngle"), values_.angle);
        WriteProfileDouble(kCircleSection, QStringLiteral("EngravingToolFlatDia"), values_.secondValue);
        break;
    case 5:
        WriteProfileDouble(kDialogSection, QStringLiteral("EngravingToolAngle"), values_.angle);
        WriteProfileDouble(kCircleSection, QStringLiteral("EngravingToolTipRad"), values_.secondValue);
        break;
    case 6: WriteProfileDouble(kDialogSection, QStringLiteral("DrillBitToolAngle"), values_.angle); break;
    case 9:
        WriteProfileDouble(kDialogSection, QStringLiteral("DiamondDragToolAngle"), values_.angle);
        WriteProfileDouble(kCircleSection, QStringLiteral("DiamondDragLineWidth"), values_.lineWidth);
        break;
    default: break;
    }
}

// ---- Automatic names -------------------------------------------------------------------

QString mcToolDatabaseDialog::MakeDefaultName()
{
    if (values_.toolType < 0)
        return QString();
    // The description a tool of the shown values gives itself.
    const std::unique_ptr<mcTool> tool = MakeToolFromValues();
    return tool ? tool->GetDescription().trimmed() : QString();
}

// An empty name counts as automatic, so clearing the box turns automatic naming on again. The
// comparison is with the last name the form made, not with what the present values would give.
bool mcToolDatabaseDialog::IsNameAutomatic() const
{
    const QString name = controls_.Text(kName).trimmed();
    return name.isEmpty() || (!autoName_.isEmpty() && name == autoName_);
}

void mcToolDatabaseDialog::RefreshAutoName()
{
    if (!IsNameAutomatic())
        return;
    // MakeDefaultName works from the stored values, so the boxes are read first. As a side effect
    // all stored values now match the boxes, but only when the name is automatic; handlers cannot
    // rely on it otherwise.
    Exchange(true);
    const QString name = MakeDefaultName();
    if (name.isEmpty())
        return;
    controls_.SetText(kName, name);
    values_.toolName = name;
    autoName_ = name;
}

// ---- Stepover percentages --------------------------------------------------------------

double mcToolDatabaseDialog::StepoverReference(bool readBox) const
{
    const int kind = ChosenKind();
    const double second = readBox ? controls_.Number(kSecond) : values_.secondValue;
    if ((kind == 4 || kind == 5) && second > 0.0)
        return kind == 5 ? second * 2.0 : second;
    return readBox ? controls_.Number(kDiameter) : toolData_.ToolDia;
}

void mcToolDatabaseDialog::ShowStepoverPercent()
{
    const double reference = StepoverReference(false);
    // Without a positive reference or stepover there is no percentage to give; the box is left
    // blank, and its handlers take that as nothing to do.
    if (reference > 0.0 && toolData_.Stepover > 0.0)
        controls_.SetNumber(kStepoverPercent, toolData_.Stepover / reference * 100.0, true, 1);
    else
        controls_.SetText(kStepoverPercent, QString());
}

void mcToolDatabaseDialog::ShowClearStepoverPercent()
{
    const double reference = StepoverReference(false);
    if (reference > 0.0 && toolData_.ClearStepover > 0.0)
        controls_.SetNumber(kClearPercent, toolData_.ClearStepover / reference * 100.0, true, 1);
    else
        controls_.SetText(kClearPercent, QString());
}

void mcToolDatabaseDialog::OnStepoverChanged()
{
    const double value = controls_.Number(kStepover);
    // A difference under 0.001 is the rounding of the box, not an edit. The diameter test also
    // protects the division below, since StepoverReference falls back to the diameter when there
    // is no tip width.
    if (value <= 0.0 || std::fabs(value - toolData_.Stepover) < 0.001 || controls_.Number(kDiameter) <= 0.0)
        return;
    // The flag makes OnStepoverPercentChanged return, so the percentage written here does not
    // calculate the stepover again and replace what the user is typing.
    updatingPercent_ = true;
    controls_.SetNumber(kStepoverPercent, value / StepoverReference(true) * 100.0, true, 1);
    updatingPercent_ = false;
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnClearStepoverChanged()
{
    const double value = controls_.Number(kClear);
    if (value <= 0.0 || std::fabs(value - toolData_.ClearStepover) < 0.001 || controls_.Number(kDiameter) <= 0.0)
        return;
    updatingPercent_ = true;
    controls_.SetNumber(kClearPercent, value / StepoverReference(true) * 100.0, true, 1);
    updatingPercent_ = false;
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnStepoverPercentChanged()
{
    const double percent = controls_.Number(kStepoverPercent);
    if (updatingPercent_ || percent <= 0.0 || controls_.Number(kDiameter) <= 0.0)
        return;
    // The percentage leads and the length follows: 40 percent of a reference of 6 gives 2.4. The
    // stored value is read back from the box, so it holds the number as shown and
    // OnStepoverChanged then finds no difference.
    controls_.SetNumber(kStepover, StepoverReference(true) * percent / 100.0, UnitMillimetres());
    toolData_.Stepover = controls_.Number(kStepover);
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnClearStepoverPercentChanged()
{
    const double percent = controls_.Number(kClearPercent);
    if (updatingPercent_ || percent <= 0.0 || controls_.Number(kDiameter) <= 0.0)
        return;
    controls_.SetNumber(kClear, StepoverReference(true) * percent / 100.0, UnitMillimetres());
    toolData_.ClearStepover = controls_.Number(kClear);
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::StepPercent(PercentBox which, bool up)
{
    const bool clear = which == PercentBox::clearStepover;
    if (controls_.Number(kDiameter) <= 0.0)
        return;
    const int box = clear ? kClearPercent : kStepoverPercent;
    double value = controls_.Number(box);
    // Steps of 2 above 10 and of 1 up to 10, cut to a whole number: 40.5 goes up to 42, 12 goes
    // down to 10 and 10 goes down to 9.
    const double step = value > 10.0 ? 2.0 : 1.0;
    value = std::trunc(up ? value + step : value - step);
    if (value < 0.0)
        value = 1.0;
    // A stepover stays below the full width, so 98 goes up to 99 and not 100. The clearance
    // stepover has no upper limit here.
    if (!clear && value > 99.0)
        value = 99.0;
    updatingPercent_ = true;
    controls_.SetNumber(box, value, true, 1);
    updatingPercent_ = false;
    const double length = StepoverReference(true) * value / 100.0;
    controls_.SetNumber(clear ? kClear : kStepover, length, UnitMillimetres());
    (clear ? toolData_.ClearStepover : toolData_.Stepover) = controls_.Number(clear ? kClear : kStepover);
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnStepoverPercentSpin(bool up)
{
    StepPercent(PercentBox::stepover, up);
}

void mcToolDatabaseDialog::OnClearStepoverPercentSpin(bool up)
{
    StepPercent(PercentBox::clearStepover, up);
}

// ---- Typed values ----------------------------------------------------------------------

void mcToolDatabaseDialog::OnDiameterChanged()
{
    RefreshAutoName();
    const double diameter = controls_.Number(kDiameter);
    const double percent = controls_.Number(kStepoverPercent);
    const int kind = ChosenKind();
    // When the tip width is the reference, a new diameter does not change what the percentages
    // mean, so the stepovers stay as they are.
    const bool flatReference = (kind == 4 || kind == 5) && controls_.Number(kSecond) > 0.0;
    if (diameter <= 0.0 || percent <= 0.0 || flatReference)
        return;
    // The percentage is kept and the length moves with the tool: at 40 percent a diameter changed
    // from 6 to 8 takes the stepover from 2.4 to 3.2. The clearance stepover follows the same way
    // when it has a percentage.
    controls_.SetNumber(kStepover, diameter * percent / 100.0, UnitMillimetres());
    toolData_.Stepover = controls_.Number(kStepover);
    const double clearPercent = controls_.Number(kClearPercent);
    if (clearPercent > 0.0) {
        controls_.SetNumber(kClear, diameter * clearPercent / 100.0, UnitMillimetres());
        toolData_.ClearStepover = controls_.Number(kClear);
    }
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnFlatChanged()
{
    const int kind = ChosenKind();
    double value = controls_.Number(kSecond);
    // Kind 5 types a radius, while the percentages refer to the tip's full width, as in
    // StepoverReference.
    if (kind == 5)
        value *= 2.0;
    // For kind 2 the second value is a tip radius that plays no part in the reference, and a tip
    // of zero leaves the diameter as the reference. Both cases are therefore handled as a change
    // of diameter.
    if (kind == 2 || value <= 0.0) {
        OnDiameterChanged();
        return;
    }
    const double percent = controls_.Number(kStepoverPercent);
    if (percent <= 0.0)
        return;
    controls_.SetNumber(kStepover, value * percent / 100.0, UnitMillimetres());
    toolData_.Stepover = controls_.Number(kStepover);
    const double clearPercent = controls_.Number(kClearPercent);
    if (clearPercent > 0.0) {
        controls_.SetNumber(kClear, value * clearPercent / 100.0, UnitMillimetres());
        toolData_.ClearStepover = controls_.Number(kClear);
    }
    RefreshAutoName();
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnAngleChanged()
{
    RefreshAutoName();
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnStepdownChanged()
{
    // For kind 9 this box holds the line width, one of the values the tool behind the automatic
    // name is made from, so the name is refreshed as for an angle.
    OnAngleChanged();
}

void mcToolDatabaseDialog::OnValueChanged()
{
    modified_ = true;
    UpdateApplyButton();
}

// ---- Spins -----------------------------------------------------------------------------

void mcToolDatabaseDialog::OnAngleSpin(bool up)
{
    const int kind = ChosenKind();
    // Kinds 3, 6 and 9 show the full included angle, with a limit of 179 and steps of at least 1.
    // The others show a side angle, limited to 89, with half degrees for small angles.
    const bool wholeDegrees = kind == 3 || kind == 6 || kind == 9;
    const double step = wholeDegrees ? 1.0 : 0.5;
    const double most = wholeDegrees ? 179.0 : 89.0;
    const double a = controls_.Number(kAngle);
    double result = a;
    // The step grows with the angle. The limits belong to the larger step going up and to the
    // smaller one going down, so 45 goes up to 50 but down to 44.
    if (up)
        result += a >= 90.0 ? 10.0 : a >= 45.0 ? 5.0 : a >= 15.0 ? 1.0 : step;
    else
        result -= a > 90.0 ? 10.0 : a > 45.0 ? 5.0 : a > 15.0 ? 1.0 : step;
    const double whole = std::trunc(result);
    const long long n = static_cast<long long>(whole);
    // Larger angles are brought down to round values: 92 goes up to 102 and becomes 100, 47 goes
    // up to 52 and becomes 50. The limits come after this, as otherwise 179 would be rounded back
    // to 170.
    if (result > 90.0 && n % 10 != 0)
        result = static_cast<double>((n / 10) * 10);
    else if (n > 45 && n % 5 != 0)
        result = static_cast<double>((n / 5) * 5);
    if (result < 1.0)
        result = 1.0;
    if (result > most)
        result = most;
    controls_.SetNumber(kAngle, result, true, 1);
    RefreshAutoName();
}

void mcToolDatabaseDialog::OnToolNumberSpin(bool up)
{
    const int number = controls_.Integer(kToolNumber) + (up ? 1 : -1);
    if (number < 0)
        return;
    controls_.SetInteger(kToolNumber, number);
    toolData_.ToolNumber = number;
    modified_ = true;
    UpdateApplyButton();
}

// ---- Kind and units ----------------------------------------------------------------------

void mcToolDatabaseDialog::OnTypeChanged()
{
    const int kind = ChosenKind();
    SetupForType(kind);
    outline_->Clear();
    // Set before RefreshAutoName, because Exchange(true) looks at the old kind first: a form tool
    // left there would have its stored diameter written back into the box.
    values_.toolType = kind;
    RefreshAutoName();
    // A listed tool keeps its values and changes just its kind. Without a selected row the values
    // start again from the defaults of the new kind.
    if (selectedIndex_ < 0) {
        if (kind == 8) {
            std::unique_ptr<vdContour> profile = GetSelectedFormProfile();
            // A form tool cannot be made without a profile, so the user is told and the form goes
            // back to a new tool. The return matters, as the values below belong to the refused
            // kind.
            if (!profile) {
                MessageBoxById(kNoFormProfile, MB_USERICON);
                OnNew();
                return;
            }
            outline_->SetContour(profile.get());
        }
        // The order counts: the defaults go into the stored values, Exchange(false) shows them,
        // and only then can the name be made, since RefreshAutoName reads the boxes.
        LoadKindDefaults(kind);
        Exchange(false);
        RefreshAutoName();
    }
    Exchange(true);
    // Kinds 4 and 5 take a side angle below 90, but the box may still hold the included angle of
    // the kind before. Halving turns 120 into 60; an angle still too large after that, such as 180
    // giving 90, becomes 45.
    if ((kind == 4 || kind == 5) && values_.angle > 89.99) {
        values_.angle /= 2.0;
        if (values_.angle > 89.99)
            values_.angle = 45.0;
        controls_.SetNumber(kAngle, values_.angle, true, 1);
    }
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnUnitsChanged()
{
    // The numbers in the boxes are not converted; they now count in the new unit. The stored unit
    // follows at the next Exchange(true).
    SetUnitsLabels();
    modified_ = true;
    RefreshAutoName();
    UpdateApplyButton();
}

void mcToolDatabaseDialog::OnRateUnitsChanged()
{
    const int chosen = rateCombo_->currentIndex();
    if (GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("RecalcFeedratesWhenChangeUnits"), false)) {
        // values_.rateUnits is the unit the shown rates are in, so it may change only after both
        // boxes are converted. From mm/s to mm/min a feed of 25 becomes 1500.
        controls_.SetNumber(kFeed, ConvertFeedRate(controls_.Number(kFeed), values_.rateUnits, chosen), true, 2);
        controls_.SetNumber(kPlunge, ConvertFeedRate(controls_.Number(kPlunge), values_.rateUnits, chosen), true, 2);
        values_.rateUnits = chosen;
    }
    modified_ = true;
    UpdateApplyButton();
}

void mcToolDatabaseDialog::SelectTypeItem(int kind)
{
    // findData gives -1 for a kind the combo box does not offer, which leaves it without a choice;
    // ChosenKind then returns -1.
    kindCombo_->setCurrentIndex(kindCombo_->findData(kind));
}

int mcToolDatabaseDialog::ChosenKind() const
{
    const int index = kindCombo_->currentIndex();
    // The kind is the item's data, not its row, since the rows can be a selection of kinds in the
    // caller's order.
    return index < 0 ? -1 : kindCombo_->itemData(index).toInt();
}

bool mcToolDatabaseDialog::UnitMillimetres() const
{
    return lengthUnits_->currentIndex() == 0;
}

void mcToolDatabaseDialog::SetUnitsLabels()
{
    const QString word = ResourceString(UnitMillimetres() ? 125 : 126);
    for (int id : {kStepoverUnit, kClearUnit, kStepdownUnit, kSecondUnit})
        controls_.SetText(id, word);
}

// ---- Data exchange -----------------------------------------------------------------------

void mcToolDatabaseDialog::Exchange(bool save)
{
    const bool mm = UnitMillimetres();
    if (save) {
        values_.angle = controls_.Number(kAngle);
        values_.secondValue = controls_.Number(kSecond);
        // One box serves two values: the line width for kind 9 and the pass depth for the others.
        // Both are read here, and the kind decides later which one is used.
        values_.lineWidth = controls_.Number(kStepdown);
        // A form tool's diameter comes from its profile, so whatever was typed is replaced by the
        // stored diameter before the box is read.
        if (values_.toolType == 8)
            controls_.SetNumber(kDiameter, toolData_.ToolDia, mm);
        toolData_.ToolDia = controls_.Number(kDiameter);
        toolData_.Stepdown = controls_.Number(kStepdown);
        toolData_.Stepover = controls_.Number(kStepover);
        toolData_.ClearStepover = controls_.Number(kClear);
        toolData_.FeedRate = controls_.Number(kFeed);
        toolData_.PlungeRate = controls_.Number(kPlunge);
        toolData_.SpindleSpeed = controls_.Integer(kSpindle);
        toolData_.ToolNumber = controls_.Integer(kToolNumber);
        // A combo box without a choice has index -1, which is stored as code 0.
        toolData_.RateUnits = std::max(rateCombo_->currentIndex(), 0);
        values_.rateUnits = toolData_.RateUnits;
        toolData_.ToolInMM = mm;
        values_.toolName = controls_.Text(kName);
        // A shown tool of a kind the caller does not offer keeps its kind
        // (the combo then shows none); a new tool has the kind chosen.
        if (ChosenKind() >= 0 || selectedIndex_ < 0)
            values_.toolType = ChosenKind();
        return;
    }
    // When showing, the unit comes from the stored data; the combo box may still stand on the unit
    // of the tool shown before.
    const bool inMM = toolData_.ToolInMM;
    controls_.Show(kNameLabel, true);
    controls_.Show(kName, true);
    lengthUnits_->setCurrentIndex(inMM ? 0 : 1);
    controls_.SetNumber(kAngle, values_.angle, true, 1);
    controls_.SetNumber(kSecond, values_.secondValue, inMM);
    controls_.SetNumber(kDiameter, toolData_.ToolDia, inMM);
    controls_.SetNumber(kStepover, toolData_.Stepover, inMM);
    controls_.SetNumber(kClear, toolData_.ClearStepover, inMM);
    // The kind must be chosen before the percentages are shown, as StepoverReference asks the
    // combo box whether the tip or the diameter is the reference.
    SelectTypeItem(values_.toolType);
    if (values_.toolType == 9)
        controls_.SetNumber(kStepdown, values_.lineWidth, inMM);
    else
        controls_.SetNumber(kStepdown, toolData_.Stepdown, inMM);
    ShowStepoverPercent();
    ShowClearStepoverPercent();
    controls_.SetNumber(kFeed, toolData_.FeedRate, true, 1);
    controls_.SetNumber(kPlunge, toolData_.PlungeRate, true, 1);
    controls_.SetInteger(kSpindle, toolData_.SpindleSpeed);
    controls_.SetInteger(kToolNumber, toolData_.ToolNumber);
    rateCombo_->setCurrentIndex(toolData_.RateUnits);
    values_.rateUnits = toolData_.RateUnits;
    controls_.SetText(kName, values_.toolName);
    // SetUnitsLabels reads the length units combo box, so it has to follow the change of its index
    // above.
    SetUnitsLabels();
}

// ---- The form tool drawn by the user ------------------------------------------------------

std::unique_ptr<vdContour> mcToolDatabaseDialog::GetSelectedFormProfile() const
{
    // Accepts a single open contour that runs between the lower left and upper right corners of
    // its box, and returns a copy that starts at the origin. Anything else gives null, which
    // callers take as no profile. The selection itself is not changed.
    if (drawingSelection_ == nullptr)
        return nullptr;
    const vcSelectionList& selection = *drawingSelection_;
    if (selection.Count() != 1)
        return nullptr;
    const vdContour* contour = selection.GetHead()->GetContour();
    if (contour == nullptr || contour->IsEmpty() || contour->IsClosed())
        return nullptr;
    const bool metric = IsMetricUnits();
    const geBox2 box = contour->BoundingBox2D();
    // The profile must be at least 0.5 mm or 0.02 inch wide and high. This also rules out a
    // straight horizontal or vertical line.
    const double smallest = metric ? 0.5 : 0.02;
    if (box.IsInvalid() || box.maxX - box.minX < smallest || box.maxY - box.minY < smallest)
        return nullptr;
    // How far an end may lie from its corner: 0.05 mm, or the same length in inches, 0.05 / 25.4.
    // The squares are compared, which saves a root.
    const double t = metric ? 0.05 : 0.001968503937;
    const gePoint2 low(box.minX, box.minY);
    const gePoint2 high(box.maxX, box.maxY);
    const gePoint2 start = contour->StartPoint2D();
    const gePoint2 end = contour->EndPoint2D();
    const auto near = [t](const gePoint2& a, const gePoint2& b) { return DistBetweenPointsSq(a, b) <= t * t; };
    bool reverse = false;
    // The user may have drawn the line from the top down. The copy is then reversed, so that the
    // profile always starts at its lowest point, as LoadKindDefaults needs to get a positive
    // width.
    if (near(start, high) && near(end, low))
        reverse = true;
    else if (!(near(start, low) && near(end, high)))
        return nullptr;
    std::unique_ptr<vdContour> profile = contour->Clone();
    if (reverse)
        profile->Reverse();
    const gePoint2 origin = profile->StartPoint2D();
    // The move makes the start point the origin, so the x of a point is its distance from the
    // start and the y its height above it.
    profile->Transform(dz::geometry::TranslationMatrix2D(geVector2(-origin.x, -origin.y)));
    for (const auto& span : profile->Spans()) {
        gePoint3 a = span->Start();
        gePoint3 b = span->End();
        // The start may lie up to the tolerance above the bottom of the box, so other ends can
        // fall slightly below zero after the move, for example to -0.03. They are lifted to 0;
        // only the ends of the spans are checked.
        if (a.y < 0.0) {
            a.y = 0.0;
            span->SetStartPoint3D(a);
        }
        if (b.y < 0.0) {
            b.y = 0.0;
            span->SetEndPoint3D(b);
        }
    }
    return profile;
}
