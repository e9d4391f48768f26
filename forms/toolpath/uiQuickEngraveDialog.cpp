/*
 * Runs the quick engrave panel from typed values to a sent toolpath. The values live in record_,
 * doOutline_, posData_ and tool_. Exchange copies the typed ones between these members and the
 * controls, so handlers call Exchange(true) before they trust record_. OnInitDialog loads the
 * values, builds the controls, fills them and then lets UpdateControls set what is enabled.
 * OnCalculate makes the toolpath and keeps its id together with a snapshot of the inputs; OnSend
 * compares that snapshot with the form, calculates again if they differ, and hands over to the
 * saver base class. A nil ToolpathId means that no calculated toolpath stands behind the form.
 */
#include "forms/toolpath/uiQuickEngraveDialog.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "forms/toolpath/core/uiToolpathSaveCheck.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcMachineData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "output/mcPostProcessorList.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/utPrinterList.h"
#include "util/widgets/uiNumberFieldRoom.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using namespace dz::util;
using namespace dz::machining;
using namespace dz::forms;

namespace {

// Message shown by OnSend when the current toolpath is not the one this form made.
constexpr int kNotQuickEngrave = 498;
const QString kSection = QString::fromLatin1(uiQuickEngraveCalculation::kSection);
// The nose cone's depth a new engraving proposes before any was used.
constexpr double kDefaultNoseConeDepthMM = 0.5;
// The 3D view's switches of rapid, plunge and retract moves.
constexpr int kMoveKinds[] = {32906, 32907, 32908};

} // namespace

// The tool kinds offered both when choosing and when editing a tool. The list is a function-local
// static, so the returned reference stays valid after the call.
const std::vector<int>& uiQuickEngraveDialog::Kinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8, 9};
    return kinds;
}

// Sets the values a first use starts from. LoadSettings passes the current members as fallbacks,
// so whatever is set here stands for a setting that was not stored yet.
uiQuickEngraveDialog::uiQuickEngraveDialog(std::function<KorvaneCadDoc*()> openDocument, const QString& installFolder)
    : mcToolpathSaver(std::move(openDocument), installFolder)
{
    // The position data are validated against the job's material before they are copied, so
    // posData_ starts from the validated values.
    ValidateJobPositionData(uiCalculation::JobMaterial(Document()));
    GetJobPositionData(posData_);
    record_.UseNoseCone = false;
    // The default is in millimetres and is converted to the job's units: 0.5 mm becomes about
    // 0.0197 in an inch job.
    record_.NoseConeDepth = MillimetresInJobUnits(kDefaultNoseConeDepthMM);
    record_.NumNoseConePasses = 1;
    record_.DoEngraving = true;
    record_.EngravingStepover = 0.0;
    record_.PreserveArcs = false;
    // Static, so the count goes on from one opened form to the next while the program runs.
    static int nameCounter = 1;
    record_.ToolpathName = uiToolpathForm::ProposeName(Document(), uiQuickEngraveCalculation::kNameFormat, nameCounter);
    SetWantsEmptyToolbox(true);
    // Each switch is read before it is turned off, because the destructor needs the earlier state.
    // kMoveKinds and movesDrawn_ share the index and both hold three entries; a further kind has
    // to be added to both, or the loop leaves one out or reads past the end.
    for (std::size_t i = 0; i < movesDrawn_.size(); ++i) {
        movesDrawn_[i] = ToolpathViews().IsMoveKindDrawn(kMoveKinds[i]);
        ToolpathViews().SetMoveKindDrawn(kMoveKinds[i], false);
    }
    CheckMachineDevice();
}

// Puts back the states the constructor stored, not simply "on": a move kind that was hidden before
// the form opened stays hidden.
uiQuickEngraveDialog::~uiQuickEngraveDialog()
{
    for (std::size_t i = 0; i < movesDrawn_.size(); ++i)
        ToolpathViews().SetMoveKindDrawn(kMoveKinds[i], movesDrawn_[i]);
}

// Reads the values stored by the last calculation. Every read gives the member's present value as
// its fallback, so a missing key leaves the constructor's default in place. OnInitDialog calls
// this for a new engraving alone; for a toolpath opened for editing it would overwrite the
// parameters read from that toolpath.
void uiQuickEngraveDialog::LoadSettings()
{
    record_.CutDepth = GetProfileLength(kSection, QStringLiteral("Depth"), record_.CutDepth);
    record_.EngravingStepover = GetProfileLength(kSection, QStringLiteral("FillStepover"), record_.EngravingStepover);
    record_.DoRaster = GetProfileBool(kSection, QStringLiteral("UseRasterFill"), record_.DoRaster);
    record_.RasterAngle = GetProfileDouble(kSection, QStringLiteral("RasterAngle"), record_.RasterAngle);
    record_.Do2ndRaster = GetProfileBool(kSection, QStringLiteral("RasterCrossHatch"), record_.Do2ndRaster);
    record_.Unidirectional = GetProfileBool(kSection, QStringLiteral("Unidirectional"), record_.Unidirectional);
    doOutline_ = GetProfileBool(kSection, QStringLiteral("DoOutline"), doOutline_);
    record_.UseNoseCone = GetProfileBool(kSection, QStringLiteral("UseNoseCone"), record_.UseNoseCone);
    record_.NoseConeDepth = GetProfileLength(kSection, QStringLiteral("NoseConeDepth"), record_.NoseConeDepth);
    // Stored settings are held to the same range as typed ones: a stored 250 loads as 100, a
    // stored 0 as 1.
    record_.NumNoseConePasses = std::clamp(
        GetProfileIntValue(kSection, QStringLiteral("NoseConeNumPasses"), record_.NumNoseConePasses), 1, kMaxPasses);
    uiToolpathForm::LoadPosition(posData_, uiCalculation::JobMaterial(Document()));
    // Without a stored default tool the result is null and tool_ keeps what it had.
    if (std::unique_ptr<mcTool> tool = uiToolpathForm::LoadDefaultTool(uiQuickEngraveCalculation::kDefaultToolFile))
        tool_ = std::move(tool);
}

// Mirrors LoadSettings key by key; a key changed in one must change in the other, or the value is
// silently replaced by its default at the next opening. The toolpath's name is not stored, as the
// constructor proposes a new one.
void uiQuickEngraveDialog::SaveSettings() const
{
    WriteProfileLength(kSection, QStringLiteral("Depth"), record_.CutDepth);
    WriteProfileLength(kSection, QStringLiteral("FillStepover"), record_.EngravingStepover);
    WriteProfileBool(kSection, QStringLiteral("UseRasterFill"), record_.DoRaster);
    WriteProfileDouble(kSection, QStringLiteral("RasterAngle"), record_.RasterAngle);
    WriteProfileBool(kSection, QStringLiteral("RasterCrossHatch"), record_.Do2ndRaster);
    WriteProfileBool(kSection, QStringLiteral("Unidirectional"), record_.Unidirectional);
    WriteProfileBool(kSection, QStringLiteral("DoOutline"), doOutline_);
    WriteProfileBool(kSection, QStringLiteral("UseNoseCone"), record_.UseNoseCone);
    WriteProfileLength(kSection, QStringLiteral("NoseConeDepth"), record_.NoseConeDepth);
    WriteProfileIntValue(kSection, QStringLiteral("NoseConeNumPasses"), record_.NumNoseConePasses);
    uiToolpathForm::SavePosition(posData_);
    uiToolpathForm::SaveDefaultTool(uiQuickEngraveCalculation::kDefaultToolFile, tool_.get());
}

// Fills the outline flag, the record and the tool from an existing toolpath. It has to run before
// OnInitDialog, which decides by the record's id whether to load the stored settings and then
// copies the record into the controls.
void uiQuickEngraveDialog::LoadFromToolpath(mcToolpath& toolpath)
{
    uiQuickEngraveCalculation::ReadToolpathParameters(Document(), toolpath, doOutline_, record_, tool_);
}

// Lays the controls out from top to bottom, with y as the running upper edge of the current block.
// The handlers are connected here, but the values come later through Exchange(false).
void uiQuickEngraveDialog::BuildControls(int top)
{
    uiFormControls& c = SaverControls();
    // Ignores a null button and drops the signal's checked argument, so plain handlers without
    // parameters can be connected.
    const auto click = [this](QAbstractButton* button, std::function<void()> handler) {
        if (button != nullptr)
            QObject::connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
    };
    // Shared by the controls whose state enables or disables others, or changes the picture.
    const auto refresh = [this] { UpdateControls(); };
    int y = top;
    c.BoldLabel(kToolCaption, QStringLiteral("Herramienta"), QRect(8, y, 236, 18));
    // The tool's picture stands right of its name.
    // Two lines: "Ninguna herramienta seleccionada" and long tool names.
    c.Label(kToolName, QString(), QRect(8, y + 18, 190, 34))->setWordWrap(true);
    c.Picture(278, 204, y + 14, true);
    click(c.Button(kSelectTool, QStringLiteral("Elegir..."), QRect(8, y + 54, 80, 24)), [this] { OnSelectTool(); });
    click(c.Button(kEditTool, QStringLiteral("Editar..."), QRect(94, y + 54, 80, 24)), [this] { OnEditTool(); });
    y += 84;
    // The depth under its caption, the depths' picture beside them.
    c.BoldLabel(kDepthCaption, QStringLiteral("Profundidad/Presión"), QRect(8, y, 134, 18));
    c.Edit(kDepth, QRect(8, y + 20, 68, 22));
    c.Label(kDepthUnit, QString(), QRect(80, y + 22, 60, 20));
    c.Picture(453, 144, y, true);
    y += 50;
    auto* style = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{kOutline, "Contorno"}, std::pair{kFill, "Rellenar"}}) {
        QRadioButton* radio = c.Radio(id, QString::fromUtf8(text), QRect(id == kOutline ? 8 : 124, y, 110, 20), style);
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        click(radio, refresh);
    }
    // The four pictures lie on the same spot and start hidden; UpdateControls shows the one
    // ShownPicture names.
    for (int picture : {kFillCrossHatch, kFillRaster, kOutlinePicture, kFillOffset})
        c.Picture(picture, 204, y + 24, false);
    y += 24;
    c.BoldLabel(kStepoverCaption, QStringLiteral("Paso"), QRect(24, y, 60, 18));
    c.Edit(kStepover, QRect(86, y - 2, 68, 22));
    c.Label(kStepoverUnit, QString(), QRect(156, y, 36, 20));
    y += 24;
    auto* fill = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{kOffsetFill, "Compensar"}, std::pair{kRasterFill, "Tallar"}}) {
        QRadioButton* radio = c.Radio(id, QString::fromUtf8(text), QRect(id == kOffsetFill ? 24 : 124, y, 100, 20), fill);
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        click(radio, refresh);
    }
    y += 24;
    c.Label(kAngleCaption, QStringLiteral("Ángulo talla"), QRect(24, y, 80, 20));
    c.Edit(kAngle, QRect(106, y - 2, 50, 22));
    c.Label(kDegrees, QStringLiteral("grados"), QRect(160, y, 60, 20));
    y += 24;
    click(c.Check(kCrossHatch, QStringLiteral("Contratalla"), QRect(24, y, 110, 20)), refresh);
    click(c.Check(kUnidirectional, QStringLiteral("Trayectoria unidireccional"), QRect(24, y + 20, 220, 20)), refresh);
    y += 46;
    // The nose cone's check with the tool and cone pictures beside it.
    click(c.BoldCheck(kUseNoseCone, QStringLiteral("Usar cono ojiva"), QRect(8, y + 10, 160, 20)), refresh);
    c.Picture(454, 172, y, true);
    c.Picture(451, 214, y + 4, true);
    y += 20;
    c.Label(kNoseDepthCaption, QStringLiteral("Profundidad del cono"), QRect(24, y + 24, 120, 20));
    c.Edit(kNoseDepth, QRect(146, y + 22, 68, 22));
    c.Label(kNoseUnit, QString(), QRect(216, y + 24, 32, 20));
    c.Label(kPassesCaption, QStringLiteral("Número de pasadas"), QRect(24, y + 48, 120, 20));
    dz::util::SetFieldRange(c.Edit(kPasses, QRect(146, y + 46, 40, 22)), 1, kMaxPasses);
    c.Spin(kPassesSpin, QRect(188, y + 46, 16, 22), [this](bool up) { OnPassesSpin(up); });
    y += 74;
    c.Label(-1, QStringLiteral("Z seguro:"), QRect(8, y, 70, 20));
    c.Label(kSafeZ, QString(), QRect(80, y, 164, 20));
    c.Label(-1, QStringLiteral("Posición inicial"), QRect(8, y + 20, 236, 20));
    c.Label(kHome, QString(), QRect(8, y + 40, 236, 20));
    c.Label(-1, QStringLiteral("Nombre:"), QRect(8, y + 68, 58, 20));
    QLineEdit* name = c.Edit(kName, QRect(68, y + 66, 176, 22));
    // A toolpath given a new name is calculated as a new one.
    QObject::connect(name, &QLineEdit::textEdited, this, [this] { CreateNilUuid(record_.ToolpathId); });
    click(c.Button(IDOK, QStringLiteral("Calcular"), QRect(8, y + 96, 114, 26)), [this] { OnCalculate(); });
    click(c.Button(IDCANCEL, QStringLiteral("Cerrar"), QRect(130, y + 96, 114, 26)), [this] { OnClose(); });
    // The saver's own controls go below the two buttons; the height they return sets the panel's
    // final size.
    const int saver = BuildSaverControls(y + 130);
    if (QAbstractButton* send = c.FindButton(kSave)) {
        // Send replaces the saver's own Save.
        send->disconnect(this);
        // Connected after the disconnect, which drops the button's connections to this form and
        // would take this one with them.
        click(send, [this] { OnSend(); });
    }
    resize(252, y + 130 + saver + 8);
}

// The order matters: values are loaded before the controls exist, the base class is initialised
// before the fields are filled, and UpdateControls runs last because it reads the fields back into
// the record. Run before Exchange(false), it would overwrite the loaded values with those of empty
// controls.
bool uiQuickEngraveDialog::OnInitDialog()
{
    if (IsNilUuid(record_.ToolpathId))
        LoadSettings();
    BuildControls(8);
    if (!mcToolpathSaver::OnInitDialog())
        return false;
    Exchange(false);
    const QString units = uiToolpathForm::UnitsWord();
    for (int id : {kDepthUnit, kStepoverUnit, kNoseUnit})
        SaverControls().SetText(id, units);
    UpdateControls();
    UpdateOutputControls();
    // A toolpath opened for editing was calculated with what the form now
    // shows.
    if (!IsNilUuid(record_.ToolpathId))
        calculated_ = CurrentInputs();
    return true;
}

// Moves the values between the record and the controls: save true reads the controls, save false
// fills them. The tool is not handled here, and the position data are shown but not read back,
// since the form has no field to type them in.
void uiQuickEngraveDialog::Exchange(bool save)
{
    const uiFormControls& c = Controls();
    const bool metric = IsMetricUnits();
    if (save) {
        // The sign is dropped for depths and stepover, so a typed -3 counts as 3. The raster angle
        // below keeps its sign.
        record_.CutDepth = std::fabs(c.Number(kDepth));
        // Read from the fill button, so outline is what results when neither style is checked.
        doOutline_ = !c.IsChecked(kFill);
        record_.EngravingStepover = std::fabs(c.Number(kStepover));
        record_.DoRaster = c.IsChecked(kRasterFill);
        record_.RasterAngle = c.Number(kAngle);
        record_.Do2ndRaster = c.IsChecked(kCrossHatch);
        record_.Unidirectional = c.IsChecked(kUnidirectional);
        record_.UseNoseCone = c.IsChecked(kUseNoseCone);
        record_.NoseConeDepth = std::fabs(c.Number(kNoseDepth));
        // Held to the spin's range while the user types; a count outside it
        // is refused before anything is calculated (RefuseTypedValues).
        record_.NumNoseConePasses = std::clamp(c.Integer(kPasses), 1, kMaxPasses);
        record_.ToolpathName = c.Text(kName);
        record_.DoEngraving = true;
        record_.PreserveArcs = false;
        return;
    }
    // Lengths show three decimals in metric units and four otherwise.
    c.SetNumber(kDepth, record_.CutDepth, metric, metric ? 3 : 4);
    c.SetChecked(doOutline_ ? kOutline : kFill, true);
    c.SetNumber(kStepover, record_.EngravingStepover, metric, metric ? 3 : 4);
    c.SetChecked(record_.DoRaster ? kRasterFill : kOffsetFill, true);
    c.SetNumber(kAngle, record_.RasterAngle, metric, 1);
    c.SetChecked(kCrossHatch, record_.Do2ndRaster);
    c.SetChecked(kUnidirectional, record_.Unidirectional);
    c.SetChecked(kUseNoseCone, record_.UseNoseCone);
    c.SetNumber(kNoseDepth, record_.NoseConeDepth, metric, metric ? 3 : 4);
    c.SetInteger(kPasses, record_.NumNoseConePasses);
    uiToolpathForm::ShowPosition(c, posData_, uiCalculation::JobMaterial(Document()));
    c.SetText(kName, record_.ToolpathName);
}

// Outline wins over the fill settings, which keep their values while disabled. For a fill with
// raster on and cross-hatch on the result is 448, with cross-hatch off 449, and with raster off
// 452 whatever cross-hatch holds.
int uiQuickEngraveDialog::ShownPicture() const
{
    if (doOutline_)
        return kOutlinePicture;
    if (!record_.DoRaster)
        return kFillOffset;
    return record_.Do2ndRaster ? kFillCrossHatch : kFillRaster;
}

// Reads the controls into the record and then derives pictures, enabled fields and the calculate
// button from it. Returns whether a tool is chosen, without which nothing can be calculated.
bool uiQuickEngraveDialog::UpdateControls()
{
    const uiFormControls& c = Controls();
    // Called before BuildControls, for instance through SetTool, there are no fields to read, and
    // Exchange(true) would put their absence into the record.
    if (c.Find(kDepth) == nullptr)
        return tool_ != nullptr;
    Exchange(true);
    const int shown = ShownPicture();
    for (int picture : {kFillCrossHatch, kFillRaster, kOutlinePicture, kFillOffset})
        SetImageState(picture, picture == shown ? 1 : 0, true);
    const bool fill = !doOutline_;
    // The raster fields need both choices: with outline chosen they are disabled even if the
    // raster button is still checked.
    const bool raster = fill && record_.DoRaster;
    for (int id : {kStepoverCaption, kStepover, kStepoverUnit, kOffsetFill, kRasterFill})
        c.Enable(id, fill);
    for (int id : {kAngleCaption, kAngle, kDegrees, kCrossHatch, kUnidirectional})
        c.Enable(id, raster);
    for (int id : {kNoseDepthCaption, kNoseDepth, kNoseUnit, kPassesCaption, kPasses, kPassesSpin})
        c.Enable(id, record_.UseNoseCone);
    const bool hasTool = uiToolpathForm::ShowTool(c, tool_.get(), kToolName, kSelectTool, kEditTool);
    c.Enable(IDOK, hasTool);
    return hasTool;
}

// Takes ownership of the new tool. The generation goes up even if the same tool is chosen again,
// because tools are not compared by content; the next Send then calculates again.
void uiQuickEngraveDialog::SetTool(std::unique_ptr<mcTool> tool)
{
    tool_ = std::move(tool);
    ++toolGeneration_;
    UpdateControls();
}

void uiQuickEngraveDialog::OnSelectTool()
{
    // A null result leaves the present tool and its generation untouched, so the last calculation
    // still counts.
    if (std::unique_ptr<mcTool> tool = uiToolpathForm::SelectTool(Document(), Kinds(), tool_.get()))
        SetTool(std::move(tool));
}

void uiQuickEngraveDialog::OnEditTool()
{
    if (std::unique_ptr<mcTool> tool = uiToolpathForm::EditTool(Document(), tool_.get(), Kinds()))
        SetTool(std::move(tool));
}

// Collects what a calculation depends on for the comparison in OnSend. A new form value that
// affects the toolpath has to be added here and to Inputs, or changing it would not lead to a new
// calculation.
uiQuickEngraveDialog::Inputs uiQuickEngraveDialog::CurrentInputs() const
{
    return {.outline = doOutline_,
            .depth = record_.CutDepth,
            .stepover = record_.EngravingStepover,
            .raster = record_.DoRaster,
            .rasterAngle = record_.RasterAngle,
            .crossHatch = record_.Do2ndRaster,
            .unidirectional = record_.Unidirectional,
            .noseCone = record_.UseNoseCone,
            .noseConeDepth = record_.NoseConeDepth,
            .noseConePasses = record_.NumNoseConePasses,
            .name = record_.ToolpathName,
            .toolGeneration = toolGeneration_};
}

// Steps from the number in the field, not from the record, so a count just typed is respected. The
// result is held to the range: up from 100 stays at 100, and down from a typed 250 gives 100.
void uiQuickEngraveDialog::OnPassesSpin(bool up)
{
    record_.NumNoseConePasses = std::clamp(Controls().Integer(kPasses) + (up ? 1 : -1), 1, kMaxPasses);
    Controls().SetInteger(kPasses, record_.NumNoseConePasses);
}

// Settings are not stored here; values typed since the last calculation are dropped with the form.
void uiQuickEngraveDialog::OnClose()
{
    ToolpathFormHost().CloseToolpathForm();
}

// Stops at the first refusal, so the user gets one message at a time. It needs the controls to be
// built, as the passes field is used without a null check.
bool uiQuickEngraveDialog::RefuseTypedValues()
{
    // The engraving and the nose-cone passes each go down from the top.
    if (RefuseUnreadableField(*this) || uiToolpathForm::RefuseDepthsBeyondReach(Controls(), {kDepth})
        || uiToolpathForm::RefuseDepthsBeyondReach(Controls(), {kNoseDepth}))
        return true;
    QWidget& passes = *Controls().Find(kPasses);
    // With the nose cone off the field is disabled and its content does not matter.
    return passes.isEnabled() && RefuseFieldOutside(passes, 1, kMaxPasses);
}

// Checks the fields and the tool, stores the settings, makes the toolpath and shows it. The
// settings are stored before the calculation, so they are kept even if it fails.
void uiQuickEngraveDialog::OnCalculate()
{
    if (RefuseTypedValues())
        return;
    uiFormCalculationFeedback feedback(Document());
    Exchange(true);
    if (!tool_ || !tool_->GetData().Validate({.show = true, .checkStepover = false}))
        return;
    Exchange(true);
    SaveSettings();
    // The engraving is shown alone; the send takes the current toolpath,
    // never the visible ones, so hiding the others changes nothing sent.
    dz::project::ToolpathManagerOf(Document()).HideAllToolpaths();
    const bool previews = uiCalculation::MakesPreviews();
    mcToolpath* made = uiQuickEngraveCalculation::CalculateToolpath(Document(), feedback, doOutline_, record_, posData_, tool_.get(),
                                                                    nullptr, previews);
    if (made == nullptr) {
        // Clearing the id marks that no result stands. OnSend then stops after this failure, and
        // the next Send calculates again.
        CreateNilUuid(record_.ToolpathId);
        return;
    }
    record_.ToolpathId = made->GetId();
    // Has to follow a successful calculation, as OnSend takes this snapshot as proof that the
    // toolpath matches the form.
    calculated_ = CurrentInputs();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    SaveSettings();
    // With previews made, the simulation and the switch to the 3D view below are left out.
    if (previews)
        return;
    if (!ToolpathViews().HasSimulationMaterial())
        document->SimulateToolpath();
    ToolpathViews().Show3dView();
}

// Brings the toolpath up to date with the form, checks that it is the current one, and passes it
// to the saver's output.
void uiQuickEngraveDialog::OnSend()
{
    if (RefuseTypedValues())
        return;
    // What is sent is what the form shows: a value changed since the last
    // calculation calculates again first.
    Exchange(true);
    // The id is tested as well as the snapshot, because typing in the name field or a failed
    // calculation clears it. The comparison of lengths is exact: a depth changed from 1 to 1.001
    // calculates again.
    if (IsNilUuid(record_.ToolpathId) || !calculated_ || !(*calculated_ == CurrentInputs())) {
        OnCalculate();
        if (IsNilUuid(record_.ToolpathId))
            return;
    }
    mcToolpath* current = dz::project::ToolpathManagerOf(Document()).GetCurrentToolpath();
    if (current == nullptr)
        return;
    // The saver works on the manager's current toolpath, which may have become another one since
    // the calculation. Without this test that other one would be sent.
    if (current->GetId() != record_.ToolpathId) {
        MessageBoxById(kNotQuickEngrave, MB_USERICON);
        return;
    }
    if (CanOutput())
        OnSaveToolpaths();
}

// A found printer is remembered, a missing one is not: a printer installed while the form is open
// is found at the next call.
bool uiQuickEngraveDialog::CanOutput()
{
    if (printerFound_)
        return true;
    const mcMachineData* machine = TheMachineCatalogue().GetSelectedMachine();
    if (machine == nullptr)
        return false;
    const QString driver = machine->Parameters().GetString(QStringLiteral("PrinterDriverName"), QString());
    // A machine that names no printer writes files: it counts as installed.
    QString printer;
    // An empty driver name decides the answer by itself, and the printer list is then not
    // searched.
    printerFound_ = driver.isEmpty() || utPrinterList().FindPrinterByDriver(driver, printer);
    return printerFound_;
}

bool uiQuickEngraveDialog::SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data)
{
    return ToolpathSaveForm::SetUpRotary(Document(), wrapX, data);
}

// The post follows from the selected machine's plate and rotary keys, not from a choice in the
// panel. Calls with interactive false get the same post without the choice being shown to the
// user.
const mcPostPInfo* uiQuickEngraveDialog::GetSelectedPost(bool interactive)
{
    const uiMachinePostChoice choice =
        SelectMachinePost(Document(), QString::fromLatin1(uiQuickEngraveCalculation::kPlatePostKey),
                          QString::fromLatin1(uiQuickEngraveCalculation::kRotaryPostKey), dz::output::ThePostProcessorList());
    if (interactive)
        uiFormCalculationFeedback::ShowPostChoice(Document(), choice);
    return choice.post;
}
