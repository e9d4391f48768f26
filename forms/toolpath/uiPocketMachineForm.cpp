/*
 * Gathers the settings for clearing pockets, either by offset or by raster passes, and runs the
 * calculation on them. record_ holds the settings, directionIndex_ the milling direction and tool_
 * the cutter. A change of an option goes through Exchange into record_, and UpdateControls then
 * picks the picture and enables the rows that apply. LoadFromToolpath has to come before the
 * dialog opens for an edited toolpath; with a nil id OnInitDialog loads the stored settings.
 * OnCalculate checks the fields, calculates, and then either saves the settings or turns a failed
 * edit into a new toolpath.
 */
#include "forms/toolpath/uiPocketMachineForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "voronoi/vdProgress.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

using namespace uiToolpathForm;

namespace {

constexpr int kCalculating = 116;
const QString kSection = QString::fromLatin1(uiPocketCalculation::kSection);
// The depth a new toolpath proposes before any was used.
constexpr double kDefaultCutDepthMM = 1.0;

} // namespace

const std::vector<int>& uiPocketMachineForm::Kinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8};
    return kinds;
}

uiPocketMachineForm::uiPocketMachineForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiToolpathFormBase(std::move(openDocument), Kinds())
{
    SetNoToolpathList(true);
    // Shared by all pocket forms of the running program and starting at 1 in each run.
    static int nameCounter = 1;
    record_.ToolpathName = ProposeName(Document(), uiPocketCalculation::kNameFormat, nameCounter);
}

uiPocketMachineForm::~uiPocketMachineForm() = default;

void uiPocketMachineForm::LoadSettings()
{
    // Depth, allowance, direction and ramp distance are remembered between runs; start depth,
    // raster options and the ramping switch are not. For direction and ramp distance the record's
    // own initial value is the default.
    record_.CutDepth = GetProfileLength(kSection, QStringLiteral("CutDepth"), MillimetresInJobUnits(kDefaultCutDepthMM));
    // Allowance has no field in this form, and Exchange does not touch it; it is separate from
    // ProfileAllowance, which the raster allowance field edits.
    record_.Allowance = GetProfileLength(kSection, QStringLiteral("Allowance"), 0.0);
    record_.CutDirection = GetProfileIntValue(kSection, QStringLiteral("CutDirection"), record_.CutDirection);
    record_.RampDistance = GetProfileLength(kSection, QStringLiteral("RampDistance"), record_.RampDistance);
    // Has to follow the record, because Exchange copies directionIndex_ back over CutDirection and
    // would otherwise undo the loaded direction.
    directionIndex_ = record_.CutDirection;
    LoadPosition(posData_, uiCalculation::JobMaterial(Document()));
    tool_ = LoadDefaultTool(uiPocketCalculation::kDefaultToolFile);
}

void uiPocketMachineForm::SaveSettings() const
{
    WriteProfileLength(kSection, QStringLiteral("CutDepth"), record_.CutDepth);
    WriteProfileLength(kSection, QStringLiteral("Allowance"), record_.Allowance);
    WriteProfileIntValue(kSection, QStringLiteral("CutDirection"), record_.CutDirection);
    WriteProfileLength(kSection, QStringLiteral("RampDistance"), record_.RampDistance);
    SavePosition(posData_);
    SaveDefaultTool(uiPocketCalculation::kDefaultToolFile, tool_.get());
}

void uiPocketMachineForm::LoadFromToolpath(mcToolpath& toolpath)
{
    uiPocketCalculation::ReadToolpathParameters(Document(), toolpath, record_, tool_);
    // The same pairing as in LoadSettings: without it the first Exchange(true) would replace the
    // toolpath's direction with the form's initial one.
    directionIndex_ = record_.CutDirection;
}

void uiPocketMachineForm::BuildControls()
{
    // Each helper returns the height where the next row starts, so the tool rows land below the
    // depth rows and the rest of the form is placed from y.
    int y = AddToolRows(AddDepthRows(QStringLiteral("Profundidad de vaciado")));

    controls_.BoldLabel(kPocketCaption, QStringLiteral("Vaciar..."), QRect(8, y, 236, 18));
    // Style and direction need a button group each. Radio buttons with the same parent exclude one
    // another by default, so without the groups choosing a direction would clear the style.
    auto* style = new QButtonGroup(this);
    for (QRadioButton* radio : {controls_.Radio(kOffset, QStringLiteral("Compensar"), QRect(8, y + 20, 110, 20), style),
                                controls_.Radio(kRaster, QStringLiteral("Trama"), QRect(124, y + 20, 110, 20), style)}) {
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        OnClick(radio, [this] { OnOptionChanged(); });
    }
    // The pictures share one place; one is shown at a time.
    for (int picture : {kOffsetConventional, kOffsetClimb, kRasterOnly, kRasterProfileConventional,
                        kRasterProfileClimb, kRasterAllowanceConventional, kRasterAllowanceClimb})
        controls_.Picture(picture, 130, y + 44, false);
    controls_.Label(kDirectionCaption, QStringLiteral("Sentido del fresado"), QRect(8, y + 44, 120, 20));
    auto* direction = new QButtonGroup(this);
    OnClick(controls_.Radio(kClimb, QStringLiteral("En concordancia"), QRect(8, y + 64, 120, 20), direction),
            [this] { OnClimb(); });
    OnClick(controls_.Radio(kConventional, QStringLiteral("Convencional"), QRect(8, y + 84, 120, 20), direction),
            [this] { OnConventional(); });
    y += 108;
    controls_.Label(kAngleCaption, QStringLiteral("Ángulo de trama"), QRect(8, y, 110, 20));
    controls_.Edit(kRasterAngle, QRect(120, y, 60, 22));
    controls_.Label(kDegrees, QStringLiteral("grados"), QRect(184, y, 60, 20));
    controls_.Label(kProfileCaption, QStringLiteral("Pasada perfil"), QRect(8, y + 26, 110, 20));
    // Created empty; OnInitDialog adds the items. The activated signal comes from a choice by the
    // user, so setting the selection from the program does not run OnOptionChanged.
    QComboBox* pass = controls_.DropDown(kProfilePass, QRect(120, y + 24, 124, 24), {});
    connect(pass, &QComboBox::activated, this, [this] { OnOptionChanged(); });
    controls_.Label(kAllowanceCaption, QStringLiteral("Holgura trama"), QRect(8, y + 54, 110, 20));
    QLineEdit* allowance = controls_.Edit(kProfileAllowance, QRect(120, y + 52, 70, 22));
    // Runs on each typed change, because the picture differs between a zero and a nonzero
    // allowance.
    connect(allowance, &QLineEdit::textEdited, this, [this] { OnOptionChanged(); });
    controls_.Label(kAllowanceUnit, QString(), QRect(194, y + 54, 50, 20));
    y += 80;
    OnClick(controls_.Check(kRamping, QStringLiteral("Movimientos bajada de rampa"), QRect(8, y, 236, 20)),
            [this] { OnOptionChanged(); });
    controls_.Picture(kRampPicture, 212, y + 22, true);
    controls_.Label(kRampCaption, QStringLiteral("Distancia"), QRect(8, y + 24, 80, 20));
    controls_.Edit(kRampDistance, QRect(90, y + 22, 70, 22));
    controls_.Label(kRampUnit, QString(), QRect(164, y + 24, 44, 20));
    AddFooter(y + 52, QStringLiteral("Calcular"), QStringLiteral("Cerrar"), [this] { OnCalculate(); });
}

bool uiPocketMachineForm::OnInitDialog()
{
    if (IsNilUuid(record_.ToolpathId))
        LoadSettings();
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // The items are replaced while the selection stays.
    auto* pass = static_cast<QComboBox*>(controls_.Find(kProfilePass));
    // The row number is stored as ProfileType, so the order of these three texts must match the
    // values 0, 1 and 2. They have to be in place before Exchange sets the selection.
    pass->addItems({ResourceString(490), ResourceString(491), ResourceString(492)});
    // Fills the controls and reads them back, so that UpdateControls works from the values the
    // controls give.
    Exchange(false);
    Exchange(true);
    SetUnitsLabels({kStartUnit, kCutUnit, kAllowanceUnit, kRampUnit});
    UpdateControls();
    return true;
}

void uiPocketMachineForm::Exchange(bool save)
{
    const bool metric = IsMetricUnits();
    if (save) {
        record_.StartDepth = std::fabs(controls_.Number(kStartDepth));
        record_.CutDepth = std::fabs(controls_.Number(kCutDepth));
        record_.ToolpathName = controls_.Text(kName);
        // The direction comes from directionIndex_, which OnClimb and OnConventional set, and not
        // from the radio buttons.
        record_.CutDirection = directionIndex_;
        record_.DoRaster = controls_.IsChecked(kRaster);
        record_.RasterAngle = controls_.Number(kRasterAngle);
        // A negative selection means no row is chosen; the record then keeps its profile type.
        if (const int pass = controls_.Selection(kProfilePass); pass >= 0)
            record_.ProfileType = pass;
        record_.ProfileAllowance = controls_.Number(kProfileAllowance);
        record_.DoRamping = controls_.IsChecked(kRamping);
        record_.RampDistance = controls_.Number(kRampDistance);
        return;
    }
    controls_.SetNumber(kStartDepth, record_.StartDepth, metric);
    controls_.SetNumber(kCutDepth, record_.CutDepth, metric);
    controls_.SetNumber(kRampDistance, record_.RampDistance, metric);
    controls_.SetNumber(kProfileAllowance, record_.ProfileAllowance, metric);
    controls_.SetNumber(kRasterAngle, record_.RasterAngle, metric, 1);
    ShowPosition(controls_, posData_, uiCalculation::JobMaterial(Document()));
    controls_.SetText(kName, record_.ToolpathName);
    // Checking one button is enough, as its group clears the other. In the direction pair 0 is
    // climb, and any other value shows as conventional.
    controls_.SetChecked(record_.DoRaster ? kRaster : kOffset, true);
    controls_.SetChecked(directionIndex_ == 0 ? kClimb : kConventional, true);
    controls_.SetSelection(kProfilePass, record_.ProfileType);
    controls_.SetChecked(kRamping, record_.DoRamping);
}

// Chooses the picture from the style, then the profile pass, then the allowance, with the
// direction deciding between the last two variants. Raster with a profile pass, an allowance of
// 0.5 and direction 1 gives kRasterAllowanceConventional; with an allowance of exactly 0 it gives
// kRasterProfileConventional. Raster without a profile pass has one picture for both directions.
int uiPocketMachineForm::ShownPicture() const
{
    const bool climb = directionIndex_ == 0;
    if (!record_.DoRaster)
        return climb ? kOffsetClimb : kOffsetConventional;
    if (record_.ProfileType == mcPocketParameterData::kNoProfile)
        return kRasterOnly;
    if (record_.ProfileAllowance == 0.0)
        return climb ? kRasterProfileClimb : kRasterProfileConventional;
    return climb ? kRasterAllowanceClimb : kRasterAllowanceConventional;
}

// Reads record_ and directionIndex_ and not the controls, so handlers update those first. The
// result tells whether a tool is set, which is also the condition for Calculate.
bool uiPocketMachineForm::UpdateControls()
{
    const int shown = ShownPicture();
    for (int picture : {kOffsetConventional, kOffsetClimb, kRasterOnly, kRasterProfileConventional,
                        kRasterProfileClimb, kRasterAllowanceConventional, kRasterAllowanceClimb})
        SetImageState(picture, picture == shown ? 1 : 0, true);
    const bool hasTool = ShowTool(controls_, tool_.get());
    const bool raster = record_.DoRaster;
    const bool profilePass = record_.HasProfilePass();
    // Direction matters for offset clearing and for the profile pass; a raster without that pass
    // leaves these controls disabled.
    for (int id : {kDirectionCaption, kClimb, kConventional})
        controls_.Enable(id, !raster || profilePass);
    for (int id : {kAngleCaption, kRasterAngle, kDegrees, kProfileCaption, kProfilePass})
        controls_.Enable(id, raster);
    for (int id : {kAllowanceCaption, kProfileAllowance, kAllowanceUnit})
        controls_.Enable(id, raster && profilePass);
    // OnCalculate relies on this state: it checks the ramp distance only while its field is
    // enabled.
    for (int id : {kRampCaption, kRampDistance, kRampUnit})
        controls_.Enable(id, record_.DoRamping);
    controls_.Enable(kOk, hasTool);
    return hasTool;
}

void uiPocketMachineForm::OnClimb()
{
    // Both copies of the direction change together, since ShownPicture reads directionIndex_ while
    // the calculation is given record_.
    directionIndex_ = 0;
    record_.CutDirection = 0;
    UpdateControls();
}

void uiPocketMachineForm::OnConventional()
{
    directionIndex_ = 1;
    record_.CutDirection = 1;
    UpdateControls();
}

// Shared by the style, profile pass, allowance and ramping controls. Everything is read again
// before the update, as one option decides which other rows are enabled.
void uiPocketMachineForm::OnOptionChanged()
{
    Exchange(true);
    UpdateControls();
}

void uiPocketMachineForm::OnCalculate()
{
    // Ramping asks for the length of its ramps.
    QWidget& ramp = *controls_.Find(kRampDistance);
    // Refused fields stop the run before Exchange stores them. A ramp distance of 0 is refused
    // with ramping ticked but does no harm with it off, when the field is disabled.
    if (dz::util::RefuseUnreadableField(*this) || RefuseDepthsBeyondReach(controls_, {kStartDepth, kCutDepth})
        || (ramp.isEnabled() && dz::util::RefuseFieldNotAboveZero(ramp)))
        return;
    uiFormCalculationFeedback feedback(Document());
    Exchange(true);
    // Calculate is disabled without a tool, but OnCalculate is public, so the tool is tested here
    // as well before its data are used.
    if (!tool_ || !tool_->GetData().Validate({.show = true}))
        return;
    const bool previews = uiCalculation::MakesPreviews();
    std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(kCalculating));
    mcToolpath* made =
        uiPocketCalculation::CalculateToolpath(Document(), feedback, record_, posData_, tool_.get(), progress.get(), previews);
    if (progress)
        progress->Close();
    progress.reset();
    // Looked up again after the calculation and tested for null before the project is used.
    KorvaneCadDoc* document = Document();
    if (document == nullptr) {
        if (made != nullptr)
            dz::project::ToolpathManagerOf(Document()).RemoveToolpath(made->GetId());
        return;
    }
    if (made == nullptr) {
        // A failed edit loses its preview, and the nil id makes the next Calculate add a new
        // toolpath instead of replacing one. For a new toolpath the id is nil already and nothing
        // is left to undo.
        if (!IsNilUuid(record_.ToolpathId)) {
            document->RemoveToolpathPreview(record_.ToolpathId, true);
            CreateNilUuid(record_.ToolpathId);
        }
        return;
    }
    // Comes after both failure exits, so the stored settings are the ones that last produced a
    // toolpath.
    SaveSettings();
    if (!ToolpathViews().HasSimulationMaterial())
        document->SimulateToolpath();
    if (GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), true)) {
        ToolpathViews().Show3dView();
        ToolpathViews().ShowToolpathPreviewForm();
        return;
    }
    if (IsNilUuid(record_.ToolpathId))
        record_.ToolpathId = made->GetId();
}
