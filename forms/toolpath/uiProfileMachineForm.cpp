/*
 * Gathers the settings of a profile toolpath, checks them and has the toolpath calculated. The
 * records, the tool and the position data live in the form; the option pages work on the same
 * records. They are filled from saved settings, from an existing toolpath or from data passed in
 * by another form, then shown by Exchange and read back by ReadControls. Clicks on the side and
 * direction radios write to the records at once, while typed values wait for ReadControls. The
 * start point and tab displays are static flags of vcCadContour, so the form has to switch them
 * off again itself.
 */
#include "forms/toolpath/uiProfileMachineForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiToolpathDialogData.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiProfileAdvancedTabs.h"
#include "forms/toolpath/uiTabForm.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"
#include "geometry/geDrawingReach.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using namespace dz::util;
using namespace dz::forms;

using namespace uiToolpathForm;

namespace {

const QString kSection = QString::fromLatin1(uiProfileCalculation::kSection);
const QString kTabSection = QString::fromLatin1(uiProfileCalculation::kTabSection);
// The depth a new profile proposes before any was used.
constexpr double kDefaultCutDepthMM = 1.0;

} // namespace

// The list is static, so the reference returned stays valid for as long as the program runs.
const std::vector<int>& uiProfileMachineForm::Kinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8};
    return kinds;
}

// Empty dialog data means that a new form starts from the saved settings.
uiProfileMachineForm::uiProfileMachineForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiProfileMachineForm(std::move(openDocument), std::unique_ptr<uiToolpathDialogData>())
{
}

// The data passed in is only kept here; OnInitDialog unpacks it. The name counter is static and so
// shared by the profile forms of the session.
uiProfileMachineForm::uiProfileMachineForm(std::function<KorvaneCadDoc*()> openDocument, std::unique_ptr<uiToolpathDialogData> data)
    : uiToolpathFormBase(std::move(openDocument), Kinds()), pending_(std::move(data))
{
    SetWantsEmptyToolbox(true);
    static int nameCounter = 1;
    records_.profile.ToolpathName = ProposeName(Document(), uiProfileCalculation::kNameFormat, nameCounter);
}

// The flags outlive the form, so they are cleared here however it ends, and before the redraw,
// which would otherwise still draw with them set.
uiProfileMachineForm::~uiProfileMachineForm()
{
    vcCadContour::s_showTabs = false;
    vcCadContour::s_showStartPoints = false;
    RedrawView();
}

void uiProfileMachineForm::RedrawView() const
{
    if (KorvaneCadDoc* document = Document())
        document->RedrawView();
}

// The profile values pass their present value as the fallback, so a key never saved leaves the
// record's own default. The cut depth is the exception: it falls back to 1 mm in job units, about
// 0.039 in an inch job.
void uiProfileMachineForm::LoadSettings()
{
    mcProfileParameterData& p = records_.profile;
    p.CutDepth = GetProfileLength(kSection, QStringLiteral("CutDepth"), MillimetresInJobUnits(kDefaultCutDepthMM));
    p.CutDirection = GetProfileIntValue(kSection, QStringLiteral("CutDirection"), p.CutDirection);
    p.ProfileType = GetProfileIntValue(kSection, QStringLiteral("ProfileType"), p.ProfileType);
    p.KeepStartPoints = GetProfileBool(kSection, QStringLiteral("KeepStartPoints"), p.KeepStartPoints);
    p.SquareCorners = GetProfileBool(kSection, QStringLiteral("SquareCorners"), p.SquareCorners);
    p.CornerSharpen = GetProfileBool(kSection, QStringLiteral("CornerSharpen"), p.CornerSharpen);
    p.UseTabs = GetProfileBool(kSection, QStringLiteral("UseTabs"), p.UseTabs);
    p.TabLength = GetProfileLength(kSection, QStringLiteral("TabLength"), p.TabLength);
    p.TabThickness = GetProfileLength(kSection, QStringLiteral("TabThickness"), p.TabThickness);
    p.Tabs3D = GetProfileBool(kSection, QStringLiteral("3dTabs"), p.Tabs3D);
    records_.ramping.LoadFromRegistry(kSection);
    records_.leads.LoadFromRegistry(kSection);
    LoadPosition(posData_, uiCalculation::JobMaterial(Document()));
    // The tool is replaced only when a default one could be loaded.
    if (std::unique_ptr<mcTool> tool = LoadDefaultTool(uiProfileCalculation::kDefaultToolFile))
        tool_ = std::move(tool);
}

// Runs only after a toolpath has been made, so values that were refused or failed don't become the
// next form's proposal.
void uiProfileMachineForm::SaveSettings() const
{
    const mcProfileParameterData& p = records_.profile;
    WriteProfileLength(kSection, QStringLiteral("CutDepth"), p.CutDepth);
    WriteProfileLength(kSection, QStringLiteral("Allowance"), p.Allowance);
    WriteProfileIntValue(kSection, QStringLiteral("CutDirection"), p.CutDirection);
    WriteProfileIntValue(kSection, QStringLiteral("ProfileType"), p.ProfileType);
    WriteProfileBool(kSection, QStringLiteral("KeepStartPoints"), p.KeepStartPoints);
    WriteProfileBool(kSection, QStringLiteral("SquareCorners"), p.SquareCorners);
    WriteProfileBool(kSection, QStringLiteral("CornerSharpen"), p.CornerSharpen);
    WriteProfileBool(kSection, QStringLiteral("UseTabs"), p.UseTabs);
    WriteProfileLength(kSection, QStringLiteral("TabLength"), p.TabLength);
    WriteProfileLength(kSection, QStringLiteral("TabThickness"), p.TabThickness);
    WriteProfileBool(kSection, QStringLiteral("3dTabs"), p.Tabs3D);
    SavePosition(posData_);
    records_.ramping.SaveToRegistry(kSection);
    records_.leads.SaveToRegistry(kSection);
    SaveDefaultTool(uiProfileCalculation::kDefaultToolFile, tool_.get());
}

// This has to come before OnInitDialog, which shows the records as they then are and loads the
// saved settings only while the toolpath's id is nil.
void uiProfileMachineForm::LoadFromToolpath(mcToolpath& toolpath)
{
    dz::machining::ValidateJobPositionData(uiCalculation::JobMaterial(Document()));
    posData_.LoadFromRegistry(QStringLiteral("Material"));
    uiProfileCalculation::ReadToolpathParameters(Document(), toolpath, records_, tool_);
}

// Lays the form out from top to bottom: y is the top of the next block, and each block adds its
// own height. A row added or made taller must change the step after it too.
void uiProfileMachineForm::BuildControls()
{
    int y = AddDepthRows(QStringLiteral("Profundidades de corte"));
    controls_.Picture(kDepthPicture, 130, 28, true);
    // textChanged also fires when the form itself fills the field. The tab control may not exist
    // yet, hence the test; once made but not built, it has no pages to update.
    connect(static_cast<QLineEdit*>(controls_.Find(kCutDepth)), &QLineEdit::textChanged, this, [this] {
        if (pages_ != nullptr)
            pages_->UpdateControls();
    });
    // The tool's picture stands right of its name.
    controls_.Picture(kToolPicture, 180, 124, true);
    y = AddToolRows(y, 166);

    controls_.BoldLabel(kSideCaption, QStringLiteral("Compensación de herramienta"), QRect(8, y, 236, 18));
    for (int picture : {kOnConventional, kOnClimb, kOutsideConventional, kOutsideClimb, kInsideConventional,
                        kInsideClimb})
        controls_.Picture(picture, 160, y + 20, false);
    auto* side = new QButtonGroup(this);
    // The position in this table is the ProfileType passed to OnSide: 0 outside, 1 inside, 2 on
    // the line. Exchange has a table in the same order, and the two must change together.
    const std::pair<int, const char*> sides[] = {
        {kOutside, "Exterior / Derecha"}, {kInside, "Interior / Izquierda"}, {kOn, "Sobre"}};
    for (int i = 0; i < 3; ++i) {
        const int type = i;
        OnClick(controls_.Radio(sides[i].first, QString::fromUtf8(sides[i].second), QRect(8, y + 20 + 20 * i, 150, 20),
                                side),
                [this, type] { OnSide(type); });
    }
    // The last of the three radios ends 80 below the caption's top (20 + 2 * 20 + 20); 84 leaves a
    // gap of 4.
    y += 84;
    controls_.BoldLabel(kDirectionCaption, QStringLiteral("Sentido del fresado"), QRect(8, y, 236, 18));
    auto* direction = new QButtonGroup(this);
    OnClick(controls_.Radio(kClimb, QStringLiteral("En concordancia"), QRect(8, y + 20, 124, 20), direction),
            [this] { OnDirection(0); });
    OnClick(controls_.Radio(kConventional, QStringLiteral("Convencional"), QRect(136, y + 20, 108, 20), direction),
            [this] { OnDirection(1); });
    controls_.Label(kAllowanceCaption, QStringLiteral("Holgura"), QRect(8, y + 46, 110, 20));
    controls_.Edit(kAllowance, QRect(120, y + 44, 70, 22));
    controls_.Label(kAllowanceUnit, QString(), QRect(194, y + 46, 50, 20));
    OnClick(controls_.Check(kKeepStartPoints, QStringLiteral("Usar puntos inicio vector (no optimizar)"),
                            QRect(8, y + 70, 236, 20)),
            [this] { OnKeepStartPoints(); });
    y += 96;
    // The tab control only takes its place here. Its pages are made in OnInitDialog, once the main
    // controls hold their values.
    pages_ = new uiProfileAdvancedTabs(this);
    SetControlId(pages_, kPages);
    pages_->setGeometry(4, y, 244, 190);
    AddFooter(y + 196, QStringLiteral("Calcular"), QStringLiteral("Cerrar"), [this] { OnCalculate(); });
}

bool uiProfileMachineForm::OnInitDialog()
{
    // A nil id means that no existing toolpath is being edited; otherwise the records loaded from
    // the toolpath must not be overwritten by settings.
    if (IsNilUuid(records_.profile.ToolpathId)) {
        records_.tabs.LoadFromRegistry(kTabSection);
        records_.ramping.LoadFromRegistry(kSection);
        records_.leads.LoadFromRegistry(kSection);
        // Data passed in carries choices already made in this session, so the switches reset in
        // the other branch are left alone here. The tool is taken out before the data is released.
        if (pending_) {
            if (std::unique_ptr<mcTool> tool = pending_->DetachTool())
                tool_ = std::move(tool);
            uiProfileCalculation::ReadDialogData(*pending_, records_);
            pending_.reset();
        } else {
            LoadSettings();
            // A new form starts with ramps, lead-in and tabs off, whatever was saved last; their
            // saved measures stay ready for when they are switched on.
            records_.ramping.DoRamping = false;
            records_.leads.DoLeadIn = false;
            records_.profile.UseTabs = false;
        }
    }
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    Exchange(false);
    // Reading back at once makes the records hold what the fields show, in the form in which
    // Calculate will read it later. The pages are not built yet, so only the main controls take
    // part.
    ReadControls();
    SetUnitsLabels({kStartUnit, kCutUnit, kAllowanceUnit});
    const QRect pagesBefore = pages_->geometry();
    pages_->Build(*this);
    // Pages that needed more room for their texts push the last rows down.
    if (const int grown = pages_->height() - pagesBefore.height(); grown > 0) {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != pages_ && child->y() > pagesBefore.bottom())
                child->move(child->x(), child->y() + grown);
        resize(width(), height() + grown);
    }
    UpdateControls();
    // UpdateControls doesn't touch the display flag, so a form that opens with the box already
    // ticked has to switch the start points on itself.
    if (records_.profile.KeepStartPoints) {
        vcCadContour::s_showStartPoints = true;
        RedrawView();
    }
    return true;
}

// Saving leaves out the side and the direction, which OnSide and OnDirection have already stored.
// Depths lose their sign, so -3 is read as 3, while the allowance keeps its own.
void uiProfileMachineForm::Exchange(bool save)
{
    mcProfileParameterData& p = records_.profile;
    if (save) {
        p.StartDepth = std::fabs(controls_.Number(kStartDepth));
        p.CutDepth = std::fabs(controls_.Number(kCutDepth));
        p.Allowance = controls_.Number(kAllowance);
        p.KeepStartPoints = controls_.IsChecked(kKeepStartPoints);
        p.ToolpathName = controls_.Text(kName);
        return;
    }
    const bool metric = IsMetricUnits();
    controls_.SetNumber(kStartDepth, p.StartDepth, metric);
    controls_.SetNumber(kCutDepth, p.CutDepth, metric);
    controls_.SetNumber(kAllowance, p.Allowance, metric);
    controls_.SetChecked(kKeepStartPoints, p.KeepStartPoints);
    const int sides[] = {kOutside, kInside, kOn};
    // The range test protects the table of three; with any other type no side is ticked here.
    if (p.ProfileType >= 0 && p.ProfileType <= 2)
        controls_.SetChecked(sides[p.ProfileType], true);
    controls_.SetChecked(p.CutDirection == 0 ? kClimb : kConventional, true);
    ShowPosition(controls_, posData_, uiCalculation::JobMaterial(Document()));
    controls_.SetText(kName, p.ToolpathName);
}

// One call brings all typed values into the records, those on pages not in front included.
void uiProfileMachineForm::ReadControls()
{
    Exchange(true);
    if (pages_ != nullptr)
        pages_->UpdateData(true);
}

// Gives the pages the depth as it stands in the field, without its sign as in Exchange, so they
// can follow the typing before the records are read.
double uiProfileMachineForm::TypedCutDepth() const
{
    return std::fabs(controls_.Number(kCutDepth));
}

// A side that is neither inside nor on the line gets the outside picture.
int uiProfileMachineForm::ShownPicture() const
{
    const bool climb = records_.profile.CutDirection == 0;
    switch (records_.profile.ProfileType) {
    case mcProfileToolpathData::kInside: return climb ? kInsideClimb : kInsideConventional;
    case mcProfileToolpathData::kOnTheLine: return climb ? kOnClimb : kOnConventional;
    default: return climb ? kOutsideClimb : kOutsideConventional;
    }
}

bool uiProfileMachineForm::UpdateControls()
{
    const int shown = ShownPicture();
    for (int picture : {kOnConventional, kOnClimb, kOutsideConventional, kOutsideClimb, kInsideConventional,
                        kInsideClimb})
        SetImageState(picture, picture == shown ? 1 : 0, true);
    const mcProfileParameterData& p = records_.profile;
    // Sharpening takes the allowance away only when the tool and profile allow it; a tick that has
    // no effect leaves the field usable.
    const bool sharpen = p.CornerSharpen && uiProfileCalculation::IsCornerSharpeningPossible(tool_.get(), p);
    const bool allowance = p.ProfileType != mcProfileToolpathData::kOnTheLine && !sharpen;
    controls_.Enable(kAllowanceCaption, allowance);
    controls_.Enable(kAllowance, allowance);
    const bool hasTool = ShowTool(controls_, tool_.get());
    // Calculate can be clicked only while there is a tool, and the same answer is returned to the
    // caller.
    controls_.Enable(kOk, hasTool);
    if (pages_ != nullptr)
        pages_->UpdateControls();
    return hasTool;
}

// The pages are panel dialogs of their own, so each needs the item as well.
void uiProfileMachineForm::SetPanelItem(utTaskPanelItem* item)
{
    utTaskPanelDlg::SetPanelItem(item);
    if (pages_ != nullptr)
        pages_->SetPanelItem(item);
}

// The refresh does more than change the picture: on the line there is no allowance, and the
// corners page greys its square corners box.
void uiProfileMachineForm::OnSide(int profileType)
{
    records_.profile.ProfileType = profileType;
    UpdateControls();
}

void uiProfileMachineForm::OnDirection(int direction)
{
    records_.profile.CutDirection = direction;
    UpdateControls();
}

void uiProfileMachineForm::OnKeepStartPoints()
{
    records_.profile.KeepStartPoints = controls_.IsChecked(kKeepStartPoints);
    UpdateControls();
    // The flag has to be set before the redraw, or the view would still show the previous state.
    vcCadContour::s_showStartPoints = records_.profile.KeepStartPoints;
    RedrawView();
}

void uiProfileMachineForm::OnClose()
{
    ToolpathFormHost().CloseToolpathForm();
    vcCadContour::s_showStartPoints = false;
    RedrawView();
}

// Passes the records and the tool on to the tab form that takes this one's place. The controls are
// read first, or values typed last would be lost. The tool is handed over with std::move, so tool_
// must not be counted on afterwards, and a caller should return at once, as OnCalculate does.
void uiProfileMachineForm::OnEditTabs()
{
    ReadControls();
    std::unique_ptr<uiToolpathDialogData> data = uiProfileCalculation::BuildDialogData(records_, std::move(tool_));
    UpdateControls();
    ToolpathFormHost().ReplaceToolpathForm(std::make_unique<uiTabForm>(DocumentSource(), std::move(data)), uiTabForm::kGroup,
                                           uiTabForm::kCaption, uiTabForm::kGroup);
}

// A copy of the record with the allowance as typed, for checks made before the controls are read.
// A greyed or absent field counts as 0; the side and direction are current in the record anyway.
mcProfileParameterData uiProfileMachineForm::TypedProfile() const
{
    mcProfileParameterData typed = records_.profile;
    QWidget* field = controls_.Find(kAllowance);
    typed.Allowance = field != nullptr && field->isEnabled() ? FieldNumber(field) : 0.0;
    return typed;
}

double uiProfileMachineForm::CutterReach() const
{
    return uiProfileCalculation::CutterReach(Document(), TypedProfile(), tool_.get());
}

// With a reach of 1000, a cutter at 1010 that would be at 990 without its allowance is refused
// here; one at 1005 even without it is let through.
bool uiProfileMachineForm::RefuseAllowanceBeyondReach()
{
    QWidget* field = controls_.Find(kAllowance);
    if (field == nullptr || !field->isEnabled() || WithinDrawingReach(CutterReach()))
        return false;
    // The allowance is named only when it is what takes the cutter beyond
    // the reach; a cutter that gets there by its side and radius alone is
    // left to the check of the toolpath made, which names the tool.
    mcProfileParameterData without = TypedProfile();
    without.Allowance = 0.0;
    if (!WithinDrawingReach(uiProfileCalculation::CutterReach(Document(), without, tool_.get())))
        return false;
    RefuseFieldBeyondReach(*field, kDrawingReach);
    return true;
}

void uiProfileMachineForm::OnCalculate()
{
    // The fields are checked before ReadControls, and the first refusal ends the chain, so the
    // user gets one message at a time. Unreadable fields come first because the later checks work
    // with the numbers in them.
    if (dz::util::RefuseUnreadableField(*this) || RefuseDepthsBeyondReach(controls_, {kStartDepth, kCutDepth})
        || RefuseAllowanceBeyondReach() || (pages_ != nullptr && pages_->RefuseTypedValues()))
        return;
    uiFormCalculationFeedback feedback(Document());
    ReadControls();
    // Without a tool there is nothing to calculate; a tool that fails its validation ends the run
    // here too.
    if (!tool_ || !tool_->GetData().Validate({.show = true}))
        return;
    // Going on without tabs: the toolpath records that it has none, the form
    // keeps the user's choice.
    const bool useTabs = records_.profile.UseTabs;
    if (uiProfileCalculation::TabsWouldBeMissing(Document(), records_.profile, tool_.get())) {
        const uiCalculationNotice question = uiProfileCalculation::MissingTabsQuestion();
        const int answer = MessageBoxText(question.text, question.type);
        // Yes goes to the tab form, which replaces this one, so nothing may follow. No goes on
        // without tabs, and any other answer calls the calculation off.
        if (answer == IDYES) {
            OnEditTabs();
            return;
        }
        if (answer != IDNO)
            return;
        records_.profile.UseTabs = false;
    }
    mcToolpath* made =
        uiProfileCalculation::CalculateToolpath(Document(), feedback, records_, posData_, tool_.get(), uiCalculation::MakesPreviews());
    // Put back straight after the calculation, ahead of every return below and of SaveSettings, so
    // that going on without tabs once is not saved as the user's choice.
    records_.profile.UseTabs = useTabs;
    // The document is asked for again because it may have gone while the calculation ran;
    // everything further down needs one.
    KorvaneCadDoc* document = Document();
    if (document == nullptr) {
        if (made != nullptr)
            dz::project::ToolpathManagerOf(Document()).RemoveToolpath(made->GetId());
        return;
    }
    if (made == nullptr) {
        // After a failed calculation the preview of the toolpath being edited is removed and its
        // id dropped, so the next Calculate starts as for a new toolpath.
        if (!IsNilUuid(records_.profile.ToolpathId)) {
            document->RemoveToolpathPreview(records_.profile.ToolpathId, true);
            CreateNilUuid(records_.profile.ToolpathId);
        }
        vcCadContour::s_showStartPoints = false;
        return;
    }
    SaveSettings();
    if (!ToolpathViews().HasSimulationMaterial())
        document->SimulateToolpath();
    // On unless the user has switched it off. The preview form may take this form's place, so
    // after that call only a static flag is touched, no member.
    if (GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), true)) {
        ToolpathViews().Show3dView();
        ToolpathViews().ShowToolpathPreviewForm();
        vcCadContour::s_showStartPoints = false;
        return;
    }
    // Reached only when the form stays open. Keeping the id makes the next Calculate work on this
    // same toolpath; an id already there is left as it is.
    if (IsNilUuid(records_.profile.ToolpathId))
        records_.profile.ToolpathId = made->GetId();
}
