/*
 * Collects the depths, the two tools and the name for a V carving and runs the calculation on
 * them. record_, posData_, vbit_ and flat_ are the form's state; Exchange moves the typed values
 * between record_ and the controls, and UpdateControls derives pictures, enabled rows and the
 * Calculate button from record_ and the tools. A toolpath to edit has to be loaded before the
 * dialog opens, since OnInitDialog takes a nil toolpath id as a new carving and loads the stored
 * settings and tools. OnCalculate validates, calculates and saves the settings only after a
 * success.
 */
#include "forms/toolpath/uiKerfexForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiToolpathNames.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolCommands.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "voronoi/vdProgress.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

namespace {

// LoadSettings and SaveSettings share these section and key names; renaming one leaves the value
// stored under the old name unread, and the default comes back.
const QString kSection = QStringLiteral("uiKerfexForm");
const QString kFlatDepthKey = QStringLiteral("FlatDepth");
// The flat area's depth a new carving proposes before any was used.
constexpr double kDefaultFlatDepthMM = 1.0;
const QString kFlatBottomKey = QStringLiteral("DoFlatBottom");
const QString kAreaClearKey = QStringLiteral("UseAreaClearTool");
const QString kMaterialSection = QStringLiteral("Material");
// String table ids: 262 is handed to MessageBoxById, the others are looked up with ResourceString,
// and 276 is a printf format that takes two angles.
constexpr int kCalculating = 116;
constexpr int kNotUsingFlatTool = 257;
constexpr int kNone = 261;
constexpr int kFlatDepthNotAboveZero = 262;
constexpr int kFlatToolWider = 276;

// One counter for all carving forms of the running program, starting at 1 in each run and handed
// out by reference.
int& NameCounter()
{
    static int counter = 1;
    return counter;
}

} // namespace

// Choosing and editing the V-bit both take this list, so the two dialogs work with the same kinds.
// Kind 4 is also in FlatToolKinds, so a tool of that kind can fill either place.
const std::vector<int>& uiKerfexForm::VBitKinds()
{
    static const std::vector<int> kinds = {3, 0, 4, 5};
    return kinds;
}

const std::vector<int>& uiKerfexForm::FlatToolKinds()
{
    static const std::vector<int> kinds = {1, 4};
    return kinds;
}

uiKerfexForm::uiKerfexForm(std::function<KorvaneCadDoc*()> openDocument)
    : controls_(*this), openDocument_(std::move(openDocument))
{
    // Calls the member and not the parameter, which was moved from in the initializer list. The
    // job's position data are validated before they are read into posData_.
    dz::machining::ValidateJobPositionData(uiCalculation::JobMaterial(openDocument_()));
    dz::machining::GetJobPositionData(posData_);
    record_.ToolpathName =
        ProposeToolpathName(ResourceString(uiKerfexCalculation::kNameFormat), NameCounter(), dz::project::ToolpathManagerOf(Document()));
}

uiKerfexForm::~uiKerfexForm() = default;

// Asks for the open project on each call instead of keeping a pointer, so the form follows a
// project that is closed or changed. Null when there is no function to ask or no project is open;
// callers have to allow for that.
KorvaneCadDoc* uiKerfexForm::Document() const
{
    return openDocument_ ? openDocument_() : nullptr;
}

// Takes ownership and destroys the previous tool, so a pointer got earlier from VBitTool() must
// not be used afterwards. A null tool is accepted and leaves Calculate disabled.
void uiKerfexForm::SetVBitTool(std::unique_ptr<mcTool> tool)
{
    vbit_ = std::move(tool);
    UpdateControls();
}

// Replaces the flat tool under the same ownership rule as SetVBitTool. Null blocks Calculate only
// while the flat bottom and its second tool are both switched on.
void uiKerfexForm::SetFlatTool(std::unique_ptr<mcTool> tool)
{
    flat_ = std::move(tool);
    UpdateControls();
}

// ---- Settings ------------------------------------------------------------------------

void uiKerfexForm::LoadSettings(bool withTools)
{
    // The default is given in millimetres and converted to the job's units; in inches, 1 mm is
    // about 0.0394. The start depth is not among the stored settings, so a new form takes it from
    // the record's initial value.
    record_.FlatDepth = GetProfileLength(kSection, kFlatDepthKey, MillimetresInJobUnits(kDefaultFlatDepthMM));
    record_.DoFlatBottom = GetProfileBool(kSection, kFlatBottomKey, false);
    record_.UseAreaClearTool = GetProfileBool(kSection, kAreaClearKey, false);
    posData_.LoadFromRegistry(kMaterialSection);
    // The heights are checked after loading because the stored ones may come from a job with a
    // different material.
    posData_.CheckHeights(uiCalculation::JobMaterial(Document()));
    if (!withTools)
        return;
    // The file holds two tools by position, the V-bit at 0 and the flat tool at 1. SaveSettings
    // writes them in the same order; changing one side alone would swap the tools.
    uiDefaultTools tools = LoadDefaultTools(ToolpathFormHost().InstallFolder(),
                                            QString::fromLatin1(uiKerfexCalculation::kDefaultToolFile), 2);
    vbit_ = std::move(tools[0]);
    flat_ = std::move(tools[1]);
}

// Stores what LoadSettings reads. FlatDepth is written even with the flat bottom off, so the last
// depth is proposed again when it is switched on.
void uiKerfexForm::SaveSettings() const
{
    WriteProfileLength(kSection, kFlatDepthKey, record_.FlatDepth);
    WriteProfileBool(kSection, kFlatBottomKey, record_.DoFlatBottom);
    WriteProfileBool(kSection, kAreaClearKey, record_.UseAreaClearTool);
    posData_.SaveToRegistry(kMaterialSection);
    SaveDefaultTools(QString::fromLatin1(uiKerfexCalculation::kDefaultToolFile), {vbit_.get(), flat_.get()});
}

void uiKerfexForm::LoadFromToolpath(mcToolpath& toolpath)
{
    // The stored settings go in first and the toolpath's own parameters over them; the other order
    // would replace the toolpath's values with the last used ones. With false the default tools
    // are not loaded, as the tools come from the toolpath. The position data stay those of the
    // settings.
    LoadSettings(false);
    uiKerfexCalculation::ReadToolpathParameters(Document(), toolpath, record_, vbit_, flat_);
}

// ---- Controls ------------------------------------------------------------------------

void uiKerfexForm::BuildControls()
{
    // This local connect hides the inherited one inside the method, which is why the check boxes
    // call QObject::connect by its full name. The inner lambda drops the checked argument of
    // clicked, as the handlers take none.
    const auto connect = [this](QPushButton* button, void (uiKerfexForm::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    controls_.BoldLabel(kDepthsCaption, QStringLiteral("Profundidades de corte"), QRect(8, 8, 236, 18));
    // Both cut pictures occupy the same place; UpdateControls gives state 1 to one and 0 to the
    // other.
    controls_.Picture(kCutImage, 124, 30, true);
    controls_.Picture(kFlatCutImage, 124, 30, false);
    controls_.Label(-1, QStringLiteral("Inicial (D)"), QRect(8, 30, 110, 20));
    controls_.Edit(kStartDepth, QRect(8, 50, 70, 22));
    controls_.Label(kStartUnit, QString(), QRect(82, 52, 40, 20));
    QCheckBox* flat = controls_.Check(kFlatBottom, QStringLiteral("Plana (F)"), QRect(8, 78, 116, 20));
    QObject::connect(flat, &QCheckBox::clicked, this, [this] { OnFlatBottom(); });
    // Its caption is the check box above it, which names no field.
    SetFieldName(controls_.Edit(kFlatDepth, QRect(8, 100, 70, 22)), QStringLiteral("Profundidad plana"));
    controls_.Label(kFlatUnit, QString(), QRect(82, 102, 40, 20));
    controls_.Label(kFlatLabel, QStringLiteral("Profundidad plana"), QRect(8, 126, 120, 20))->hide();

    controls_.BoldLabel(kVBitCaption, QStringLiteral("Herramienta V"), QRect(8, 130, 236, 18));
    // Each tool's picture stands right of its name, which may take two
    // lines: the pictures used to cover the names and a button.
    controls_.Picture(kVBitImage, 212, 150, true);
    controls_.Label(kVBitName, QString(), QRect(8, 150, 196, 32))->setWordWrap(true);
    connect(controls_.Button(kSelectVBit, QStringLiteral("Elegir..."), QRect(8, 184, 80, 24)),
            &uiKerfexForm::OnSelectVBitTool);
    connect(controls_.Button(kEditVBit, QStringLiteral("Editar..."), QRect(94, 184, 80, 24)),
            &uiKerfexForm::OnEditVBitTool);

    QCheckBox* useFlat = controls_.BoldCheck(kUseAreaClear, QStringLiteral("Vaciar el área plana con otra fresa"),
                                             QRect(8, 216, 236, 20));
    // Repeats the caption as a tooltip, so it can be read in full if the row, 236 wide, cuts it
    // off.
    useFlat->setToolTip(useFlat->text());
    QObject::connect(useFlat, &QCheckBox::clicked, this, [this] { OnUseAreaClearTool(); });
    controls_.Picture(kFlatToolImage, 212, 238, true);
    controls_.Label(kFlatToolName, QString(), QRect(8, 238, 196, 32))->setWordWrap(true);
    connect(controls_.Button(kSelectFlatTool, QStringLiteral("Elegir..."), QRect(8, 274, 80, 24)),
            &uiKerfexForm::OnSelectAreaClearTool);
    connect(controls_.Button(kEditFlatTool, QStringLiteral("Editar..."), QRect(94, 274, 80, 24)),
            &uiKerfexForm::OnEditAreaClearTool);

    controls_.Label(-1, QStringLiteral("Z seguro:"), QRect(8, 308, 70, 20));
    controls_.Label(kSafeZ, QString(), QRect(80, 308, 164, 20));
    controls_.Label(-1, QStringLiteral("Posición inicial"), QRect(8, 328, 236, 20));
    controls_.Label(kHome, QString(), QRect(8, 348, 236, 20));
    controls_.Label(-1, QStringLiteral("Nombre:"), QRect(8, 376, 58, 20));
    controls_.Edit(kName, QRect(68, 374, 176, 22));
    connect(controls_.Button(IDOK, QStringLiteral("Calcular"), QRect(8, 406, 114, 26)), &uiKerfexForm::OnCalculate);
    connect(controls_.Button(IDCANCEL, QStringLiteral("Cerrar"), QRect(130, 406, 114, 26)), &uiKerfexForm::OnClose);
    // Leaves a margin of 8 on both sides: the last buttons end at 130 + 114 = 244 across and 406 +
    // 26 = 432 down.
    resize(252, 440);
}

bool uiKerfexForm::OnInitDialog()
{
    // A nil toolpath id marks a new carving. For an edited one LoadFromToolpath has already filled
    // the record, and loading here would overwrite it.
    if (IsNilUuid(record_.ToolpathId))
        LoadSettings(true);
    if (IsNilUuid(record_.GroupId))
        record_.GroupId = NewUuid();
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // The fields are filled and read back at once, so the record starts with the values the
    // controls give, before UpdateControls works from it.
    Exchange(false);
    Exchange(true);
    const QString units = ResourceString(IsMetricUnits() ? 125 : 126);
    controls_.SetText(kStartUnit, units);
    controls_.SetText(kFlatUnit, units);
    UpdateControls();
    return true;
}

// Moves values from the controls to the record when save is true, and the other way otherwise.
// Tools are not part of it; they change through SetVBitTool and SetFlatTool.
void uiKerfexForm::Exchange(bool save)
{
    const bool metric = IsMetricUnits();
    if (save) {
        // A typed sign is dropped: -3 is taken as a start depth of 3.
        record_.StartDepth = std::abs(controls_.Number(kStartDepth));
        record_.UseAreaClearTool = controls_.IsChecked(kUseAreaClear);
        record_.DoFlatBottom = controls_.IsChecked(kFlatBottom);
        // With the flat bottom off the field shows a text and not a number, so reading it would
        // destroy the remembered depth. The sign is kept here, which lets Validate refuse a
        // negative depth.
        if (record_.DoFlatBottom)
            record_.FlatDepth = controls_.Number(kFlatDepth);
        record_.ToolpathName = controls_.Text(kName);
        return;
    }
    controls_.SetNumber(kStartDepth, record_.StartDepth, metric);
    controls_.SetChecked(kFlatBottom, record_.DoFlatBottom);
    controls_.SetChecked(kUseAreaClear, record_.UseAreaClearTool);
    if (record_.DoFlatBottom)
        controls_.SetNumber(kFlatDepth, record_.FlatDepth, metric);
    else
        controls_.SetText(kFlatDepth, ResourceString(kNone));
    const QString units = ResourceString(metric ? 125 : 126);
    const double safeZ = posData_.GetSafeZ(uiCalculation::JobMaterial(Document()));
    controls_.SetText(kSafeZ, ToUserNumber(FormatDouble(safeZ, 0, metric ? 3 : 4, 1)) + QStringLiteral(" ") + units);
    controls_.SetText(kHome, ToUserNumber(QStringLiteral("X:%1 Y:%2 Z:%3")
                                              .arg(FormatFixed(posData_.HomeX, 2), FormatFixed(posData_.HomeY, 2),
                                                   FormatFixed(posData_.HomeZ, 2))));
    controls_.SetText(kName, record_.ToolpathName);
}

// Works from record_ and the tools and not from the check boxes, so callers must bring the record
// up to date first. The result is also the state of Calculate: a V-bit is required, and a flat
// tool as well when one is to clear the flat area.
bool uiKerfexForm::UpdateControls()
{
    const bool flatBottom = record_.DoFlatBottom;
    SetImageState(kFlatCutImage, flatBottom ? 1 : 0, true);
    SetImageState(kCutImage, flatBottom ? 0 : 1, true);
    for (int id : {kFlatLabel, kFlatDepth, kFlatUnit, kUseAreaClear})
        controls_.Enable(id, flatBottom);
    bool calculate = uiToolpathForm::ShowTool(controls_, vbit_.get(), kVBitName, kSelectVBit, kEditVBit);
    // Both options have to be on for the flat tool to count. With the flat bottom off but the
    // second tool still ticked, its row is disabled and Calculate depends on the V-bit alone.
    if (flatBottom && record_.UseAreaClearTool) {
        controls_.Enable(kSelectFlatTool, true);
        if (!uiToolpathForm::ShowTool(controls_, flat_.get(), kFlatToolName, kSelectFlatTool, kEditFlatTool))
            calculate = false;
    } else {
        // Replaces the name on display and leaves flat_ as it is, so ticking the option again
        // brings the tool back.
        uiToolpathForm::SetToolName(controls_, kFlatToolName, ResourceString(kNotUsingFlatTool));
        controls_.Enable(kFlatToolName, false);
        controls_.Enable(kSelectFlatTool, false);
        controls_.Enable(kEditFlatTool, false);
    }
    controls_.Enable(IDOK, calculate);
    return calculate;
}

// ---- Handlers --------------------------------------------------------------------------

void uiKerfexForm::OnFlatBottom()
{
    // The record is flipped and then written to the box, which keeps the two equal. The depth
    // field follows: the remembered number when the flat goes on, the text when it goes off.
    record_.DoFlatBottom = !record_.DoFlatBottom;
    controls_.SetChecked(kFlatBottom, record_.DoFlatBottom);
    if (record_.DoFlatBottom)
        controls_.SetNumber(kFlatDepth, record_.FlatDepth, IsMetricUnits());
    else
        controls_.SetText(kFlatDepth, ResourceString(kNone));
    UpdateControls();
}

void uiKerfexForm::OnUseAreaClearTool()
{
    record_.UseAreaClearTool = !record_.UseAreaClearTool;
    controls_.SetChecked(kUseAreaClear, record_.UseAreaClearTool);
    UpdateControls();
}

void uiKerfexForm::OnSelectVBitTool()
{
    // A null result means no tool was chosen, and the current one stays.
    if (std::unique_ptr<mcTool> tool = SelectToolFromDatabase(Document(), VBitKinds(), vbit_.get()))
        SetVBitTool(std::move(tool));
}

void uiKerfexForm::OnEditVBitTool()
{
    if (!vbit_)
        return;
    // The dialog answers with a separate tool, and vbit_ is replaced only if there is one;
    // abandoning the edit changes nothing.
    if (std::unique_ptr<mcTool> tool = EditToolInDatabaseForm(Document(), *vbit_, VBitKinds()))
        SetVBitTool(std::move(tool));
}

void uiKerfexForm::OnSelectAreaClearTool()
{
    if (std::unique_ptr<mcTool> tool = SelectToolFromDatabase(Document(), FlatToolKinds(), flat_.get()))
        SetFlatTool(std::move(tool));
}

void uiKerfexForm::OnEditAreaClearTool()
{
    if (!flat_)
        return;
    if (std::unique_ptr<mcTool> tool = EditToolInDatabaseForm(Document(), *flat_, FlatToolKinds()))
        SetFlatTool(std::move(tool));
}

void uiKerfexForm::OnClose()
{
    ToolpathFormHost().CloseToolpathForm();
}

// Reads the controls before checking, so the checks see what is typed now. The first failing check
// ends the calculation, and the tools are asked to show their own message.
bool uiKerfexForm::Validate()
{
    Exchange(true);
    if (!vbit_ || !vbit_->GetData().Validate({.show = true}))
        return false;
    if (record_.DoFlatBottom) {
        // Written as a negated comparison so that a value that is not a number is refused along
        // with zero and negative depths.
        if (!(record_.FlatDepth > 0.0)) {
            MessageBoxById(kFlatDepthNotAboveZero, MB_USERICON);
            return false;
        }
        if (record_.UseAreaClearTool && (!flat_ || !flat_->GetData().Validate({.show = true})))
            return false;
    }
    // A notice and not a refusal: a flat tool angle of 90 with a V-bit angle of 60 is reported and
    // the calculation goes on. Equal angles pass silently, and a V-bit angle of 0 skips the
    // comparison.
    if (vbit_ && flat_ && vbit_->GetAngle() > 0.0 && flat_->GetAngle() > vbit_->GetAngle())
        MessageBoxText(FillPrintfFormat(ResourceString(kFlatToolWider),
                                        {FormatUserFixed(flat_->GetAngle(), 1), FormatUserFixed(vbit_->GetAngle(), 1)}),
                       MB_USERICON);
    return true;
}

// Unreadable and out of reach fields are refused before Validate copies them into the record. The
// rest runs in a fixed order: calculate under the progress display, take the display down, then
// save and show the result.
void uiKerfexForm::OnCalculate()
{
    if (dz::util::RefuseUnreadableField(*this) || uiToolpathForm::RefuseDepthsBeyondReach(controls_, {kStartDepth, kFlatDepth}))
        return;
    uiFormCalculationFeedback feedback(Document());
    if (!Validate())
        return;
    const bool previews = GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("Create2dToolpathPreviews"), true);
    if (!record_.UseAreaClearTool)
        flat_.reset();
    std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(kCalculating));
    mcToolpath* made = uiKerfexCalculation::CalculateToolpath(Document(), feedback, record_, posData_, vbit_.get(), flat_.get(),
                                                               progress.get(), previews);
    if (progress)
        progress->Close();
    // The progress display is gone before the form is refreshed or another form opens.
    progress.reset();
    UpdateControls();
    if (made == nullptr)
        return;
    // Reached only with a toolpath made, so settings that led to a failure are not stored as the
    // next proposal.
    SaveSettings();
    // The form keeps the toolpath it made, so that Calculate again replaces it.
    if (IsNilUuid(record_.ToolpathId))
        record_.ToolpathId = made->GetId();
    if (GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), true))
        ToolpathViews().ShowToolpathPreviewForm();
}
