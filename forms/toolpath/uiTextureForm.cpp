/*
 * Keeps a texture record, a tool and a position in step with the panel's fields and sliders, and
 * turns them into a toolpath or a texture definition file. A record without a toolpath id starts
 * from the stored settings, one read from a toolpath from that toolpath's parameters.
 * Exchange(false) shows the record and Exchange(true) reads it back, which Validate does before a
 * calculation or a save. Sliders stay plain positions from 0 to 100 until OnCalculate turns them
 * into ratios. The settings are stored only once a toolpath has been made.
 */
#include "forms/toolpath/uiTextureForm.h"

#include "forms/toolpath/core/uiCalculationSteps.h"
#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiFileDialogs.h"
#include "voronoi/vdProgress.h"
#include "util/widgets/uiNumberFieldRoom.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

using namespace uiToolpathForm;

namespace {

// Ids in the string table: kInvalidValues is shown as a message box, the others are read with
// ResourceString.
constexpr int kCalculating = 339;
constexpr int kInvalidValues = 338;
constexpr int kFilter = 335;
constexpr int kDefaultTextureName = 334;
const QString kSection = QString::fromLatin1(uiTextureCalculation::kSection);

// Slider position p as the share the minimum keeps: (100 - 0.95 p) % and
// the stepover's spread (0.5 p) %, each truncated to a whole percent.
double MinimumShare(int p)
{
    // Position 50 gives 100 - 47.5 = 52.5, cut to 52 and returned as 0.52. At 100 the share is
    // still 0.05, so a length or depth never shrinks to nothing.
    return std::trunc(100.0 - 0.95 * p) / 100.0;
}

double SpreadShare(int p)
{
    // Position 25 gives 12.5, cut to 0.12, the same as position 24; the end of the slider gives
    // 0.5.
    return std::trunc(0.5 * p) / 100.0;
}

QString LengthText(double value)
{
    const bool metric = IsMetricUnits();
    // Three decimals in millimetres and four in inches, as Exchange uses for the fields, so that a
    // label and its field read alike.
    return ToUserNumber(FormatDouble(value, 0, metric ? 3 : 4, 1)) + (metric ? QStringLiteral(" mm") : QStringLiteral("\""));
}

// A random length's base value is kept with the units it was written in;
// its ratios need none.
void LoadRandomLength(const QString& section, const QString& prefix, utRandomValue& value)
{
    // Taken before LoadSettings can change it, so that the fallback for a missing length is the
    // record's own value.
    const double current = value.GetBaseValue();
    value.LoadSettings(section, prefix);
    // Has to follow LoadSettings: the base value set here, read with its units, replaces whatever
    // that call left.
    value.SetValue(GetProfileLength(section, prefix + QStringLiteral("_Value"), current));
}

void SaveRandomLength(const QString& section, const QString& prefix, const utRandomValue& value)
{
    value.SaveSettings(section, prefix);
    // Written after SaveSettings, so that the entry with units is the one that stands if both use
    // this key.
    WriteProfileLength(section, prefix + QStringLiteral("_Value"), value.GetBaseValue());
}

} // namespace

// Static, because the constructor passes it to the base class before the form's own members exist.
const std::vector<int>& uiTextureForm::Kinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 8};
    return kinds;
}

uiTextureForm::uiTextureForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiToolpathFormBase(std::move(openDocument), Kinds())
{
    SetNoToolpathList(true);
    // Shared by all texture forms of a run: the count starts at 1 once, not with each form.
    static int nameCounter = 1;
    record_.ToolpathName = ProposeName(Document(), uiTextureCalculation::kNameFormat, nameCounter);
}

uiTextureForm::~uiTextureForm() = default;

// The values already in the record serve as fallbacks, so a profile without entries leaves the
// defaults. Every key and prefix must match the one in SaveSettings.
void uiTextureForm::LoadSettings()
{
    LoadRandomLength(kSection, QStringLiteral("Length"), record_.Length);
    LoadRandomLength(kSection, QStringLiteral("Depth"), record_.Depth);
    LoadRandomLength(kSection, QStringLiteral("Stepover"), record_.Stepover);
    // A share and an angle carry no length unit, so they skip LoadRandomLength. The overlap is
    // stored under the prefix "Stepalong".
    record_.Overlap.LoadSettings(kSection, QStringLiteral("Stepalong"));
    record_.Angle.LoadSettings(kSection, QStringLiteral("Angle"));
    record_.StartDepth = GetProfileLength(kSection, QStringLiteral("StartDepth"), record_.StartDepth);
    record_.LengthSlider = GetProfileIntValue(kSection, QStringLiteral("LengthSliderVal"), record_.LengthSlider);
    record_.DepthSlider = GetProfileIntValue(kSection, QStringLiteral("DepthSliderVal"), record_.DepthSlider);
    record_.StepoverSlider = GetProfileIntValue(kSection, QStringLiteral("StepoverSliderVal"), record_.StepoverSlider);
    record_.OverlapSlider = GetProfileIntValue(kSection, QStringLiteral("OverlapSliderVal"), record_.OverlapSlider);
    LoadPosition(posData_, uiCalculation::JobMaterial(Document()));
    // The form's tool is replaced only when a default tool could be loaded; otherwise it stays as
    // it was.
    if (std::unique_ptr<mcTool> tool = LoadDefaultTool(uiTextureCalculation::kDefaultToolFile))
        tool_ = std::move(tool);
}

// Runs at the end of a successful OnCalculate, so values that made no toolpath are not remembered.
// Slider positions are stored beside the ratios because the next OnCalculate derives the length,
// depth, stepover and overlap ratios from the positions again.
void uiTextureForm::SaveSettings() const
{
    SaveRandomLength(kSection, QStringLiteral("Length"), record_.Length);
    SaveRandomLength(kSection, QStringLiteral("Depth"), record_.Depth);
    SaveRandomLength(kSection, QStringLiteral("Stepover"), record_.Stepover);
    record_.Overlap.SaveSettings(kSection, QStringLiteral("Stepalong"));
    record_.Angle.SaveSettings(kSection, QStringLiteral("Angle"));
    WriteProfileLength(kSection, QStringLiteral("StartDepth"), record_.StartDepth);
    WriteProfileIntValue(kSection, QStringLiteral("LengthSliderVal"), record_.LengthSlider);
    WriteProfileIntValue(kSection, QStringLiteral("DepthSliderVal"), record_.DepthSlider);
    WriteProfileIntValue(kSection, QStringLiteral("StepoverSliderVal"), record_.StepoverSlider);
    WriteProfileIntValue(kSection, QStringLiteral("OverlapSliderVal"), record_.OverlapSlider);
    SavePosition(posData_);
    SaveDefaultTool(uiTextureCalculation::kDefaultToolFile, tool_.get());
}

// Call it before the dialog is initialised: OnInitDialog shows the record, and nothing here
// refreshes the fields.
void uiTextureForm::LoadFromToolpath(mcToolpath& toolpath)
{
    uiTextureCalculation::ReadToolpathParameters(Document(), toolpath, record_, tool_);
}

// y is the top of the next row and moves down as rows are added; a texture row takes 50 pixels,
// its slider 24 below its caption.
void uiTextureForm::BuildControls()
{
    int y = AddToolRows(8);
    controls_.Label(-1, QStringLiteral("Profundidad inicial"), QRect(8, y, 110, 20));
    controls_.Edit(kStartDepth, QRect(120, y - 2, 70, 22));
    controls_.Label(kStartUnit, QString(), QRect(194, y, 50, 20));
    y += 28;
    controls_.BoldLabel(kSettingsCaption, QStringLiteral("Ajustes de la textura"), QRect(8, y, 236, 18));
    y += 22;
    struct Row {
        int caption;
        const char* text;
        int edit;
        int unit;
        int slider;
        int label;
        const char* sliderText;
    };
    // A unit of -1 marks the overlap: it is a percentage, so it gets neither a unit label nor the
    // range of the lengths.
    const Row rows[] = {
        {kLengthCaption, "Longitud máxima", kLength, kLengthUnit, kLengthSlider, kLengthLabel, "Longitud mínima"},
        {kDepthCaption, "Profundidad máxima", kDepth, kDepthUnit, kDepthSlider, kDepthLabel, "Profundidad mínima"},
        {kStepoverCaption, "Paso", kStepover, kStepoverUnit, kStepoverSlider, kStepoverLabel, "Variación"},
        {kOverlapCaption, "Solape máximo %", kOverlap, -1, kOverlapSlider, kOverlapLabel, "Variación"}};
    for (const Row& row : rows) {
        controls_.BoldLabel(row.caption, QString::fromUtf8(row.text), QRect(8, y, 130, 18));
        QLineEdit* edit = controls_.Edit(row.edit, QRect(140, y - 2, 62, 22));
        // Lengths, depths and stepovers are refused unless above zero.
        if (row.unit >= 0)
            dz::util::SetFieldRange(edit, 0.0, dz::util::kLongestFieldNumber);
        // The slider labels are computed from the typed value, so they have to follow each
        // keystroke.
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
        if (row.unit >= 0)
            controls_.Label(row.unit, QString(), QRect(206, y, 38, 20));
        controls_.Label(-1, QString::fromUtf8(row.sliderText), QRect(16, y + 24, 80, 20));
        QSlider* slider = controls_.Slider(row.slider, QRect(96, y + 24, 64, 20), 0, 100);
        // Copied for the slot, since row refers to an array that is gone when this method returns.
        const int id = row.slider;
        connect(slider, &QSlider::valueChanged, this, [this, id] { OnSliderMoved(id); });
        // Wide enough for the values the slider gives ("±12,375 mm"): they
        // change after the form has made room for its texts.
        controls_.Label(row.label, QString(), QRect(164, y + 24, 80, 20));
        y += 50;
    }
    controls_.BoldLabel(kAngleCaption, QStringLiteral("Ángulo"), QRect(8, y, 120, 18));
    controls_.Edit(kAngle, QRect(130, y - 2, 70, 22));
    controls_.Label(-1, QStringLiteral("grados"), QRect(204, y, 40, 20));
    y += 28;
    OnClick(controls_.Button(kSaveTexture, QStringLiteral("Guardar..."), QRect(8, y, 114, 24)),
            [this] { OnSaveTexture(); });
    OnClick(controls_.Button(kLoadTexture, QStringLiteral("Cargar..."), QRect(130, y, 114, 24)),
            [this] { OnLoadTexture(); });
    AddFooter(y + 32, QStringLiteral("Calcular"), QStringLiteral("Cancelar"), [this] { OnCalculate(); });
}

bool uiTextureForm::OnInitDialog()
{
    // A nil id means the record was not read from a toolpath; with an id, the stored settings
    // would overwrite the values being edited.
    if (IsNilUuid(record_.ToolpathId))
        LoadSettings();
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    Exchange(false);
    SetUnitsLabels({kStartUnit, kLengthUnit, kDepthUnit, kStepoverUnit});
    // Comes last, because buttons and slider labels depend on the tool, the filled fields and the
    // slider positions.
    UpdateControls();
    return true;
}

// save true reads the controls into the record, false shows the record. Reading checks nothing;
// RefuseValues and Validate judge the values.
void uiTextureForm::Exchange(bool save)
{
    const bool metric = IsMetricUnits();
    if (save) {
        // The sign is dropped: -3 typed as start depth is kept as 3.
        record_.StartDepth = std::fabs(controls_.Number(kStartDepth));
        record_.Length.SetValue(controls_.Number(kLength));
        record_.Depth.SetValue(controls_.Number(kDepth));
        record_.Stepover.SetValue(controls_.Number(kStepover));
        record_.Angle.SetValue(controls_.Number(kAngle));
        // Taken as typed: an overlap beyond what Calcular and "Guardar..."
        // take is named when they are pressed, never cut to a value the user
        // did not give.
        record_.Overlap.SetValue(controls_.Number(kOverlap) / 100.0);
        record_.LengthSlider = controls_.Selection(kLengthSlider);
        record_.DepthSlider = controls_.Selection(kDepthSlider);
        record_.StepoverSlider = controls_.Selection(kStepoverSlider);
        record_.OverlapSlider = controls_.Selection(kOverlapSlider);
        record_.ToolpathName = controls_.Text(kName);
        return;
    }
    const int decimals = metric ? 3 : 4;
    controls_.SetNumber(kStartDepth, record_.StartDepth, metric, decimals);
    controls_.SetNumber(kLength, record_.Length.GetBaseValue(), metric, decimals);
    controls_.SetNumber(kDepth, record_.Depth.GetBaseValue(), metric, decimals);
    controls_.SetNumber(kStepover, record_.Stepover.GetBaseValue(), metric, decimals);
    controls_.SetNumber(kAngle, record_.Angle.GetBaseValue(), metric, decimals);
    // The record holds the overlap as a share and the field shows percent: 0.25 appears as 25, and
    // reading divides by 100 again.
    controls_.SetNumber(kOverlap, record_.Overlap.GetBaseValue() * 100.0, metric, 1);
    controls_.SetSelection(kLengthSlider, record_.LengthSlider);
    controls_.SetSelection(kDepthSlider, record_.DepthSlider);
    controls_.SetSelection(kStepoverSlider, record_.StepoverSlider);
    controls_.SetSelection(kOverlapSlider, record_.OverlapSlider);
    ShowPosition(controls_, posData_, uiCalculation::JobMaterial(Document()));
    controls_.SetText(kName, record_.ToolpathName);
}

// Works from the field and not from the record, which lags behind typing until the next
// Exchange(true). A length of 20 mm with its slider at 50 shows 20 * 0.52 = 10.4 mm; a stepover of
// 10 mm at 30 shows ±1.5 mm.
void uiTextureForm::UpdateSliderLabel(int slider)
{
    const int p = controls_.Selection(slider);
    // A field that holds no number gives its slider no value to show.
    const auto share = [this](int field, double part, const QString& sign = QString()) {
        const std::optional<double> value = ReadFieldNumber(controls_.Find(field));
        return value ? sign + LengthText(*value * part) : QString();
    };
    switch (slider) {
    case kLengthSlider:
        controls_.SetText(kLengthLabel, share(kLength, MinimumShare(p)));
        break;
    case kDepthSlider:
        controls_.SetText(kDepthLabel, share(kDepth, MinimumShare(p)));
        break;
    case kStepoverSlider:
        controls_.SetText(kStepoverLabel, share(kStepover, SpreadShare(p), QStringLiteral("±")));
        break;
    case kOverlapSlider:
        // The position itself is the variation in percent, so this label needs no field value.
        controls_.SetText(kOverlapLabel, QStringLiteral("%1 %").arg(p));
        break;
    default:
        break;
    }
}

void uiTextureForm::OnSliderMoved(int slider)
{
    UpdateSliderLabel(slider);
}

bool uiTextureForm::UpdateControls()
{
    // Without the fields there is nothing to show or judge, as before BuildControls has run.
    if (controls_.Find(kLength) == nullptr)
        return false;
    const bool hasTool = ShowTool(controls_, tool_.get());
    const auto positive = [this](int field) { return controls_.Number(field) > 0.0; };
    // The overlap limit is inclusive: 99 is valid, 99.5 is not. The result goes to the caller only
    // and does not grey the buttons.
    const bool valid = positive(kLength) && positive(kDepth) && positive(kStepover) && positive(kOverlap)
                       && controls_.Number(kOverlap) <= kMostOverlapPercent;
    // The buttons that act on the values stay on whatever the values hold:
    // pressed, they name a value they cannot take, where a greyed button
    // would not say what is wrong.
    controls_.Enable(kOk, hasTool);
    controls_.Enable(kSaveTexture, hasTool);
    controls_.Enable(kLoadTexture, hasTool);
    for (int slider : {kLengthSlider, kDepthSlider, kStepoverSlider, kOverlapSlider})
        UpdateSliderLabel(slider);
    return hasTool && valid;
}

bool uiTextureForm::RefuseValues()
{
    // Unreadable text is ruled out first, since the limit checks below need numbers. The first
    // refusal ends the method, so one field is named at a time.
    if (RefuseUnreadableField(*this) || RefuseDepthsBeyondReach(controls_, {kStartDepth, kDepth}))
        return true;
    // Strokes need a length, a depth, rows a stepover, and each stroke must
    // reach over the one before (an overlap of 0 or less makes no texture).
    for (int id : {kLength, kDepth, kStepover, kOverlap})
        if (RefuseFieldNotAboveZero(*controls_.Find(id)))
            return true;
    return RefuseFieldAbove(*controls_.Find(kOverlap), kMostOverlapPercent);
}

// Has a side effect: the record takes the values of the controls even when the answer is false.
// Depth and overlap limits are not tested here; OnCalculate and OnSaveTexture run RefuseValues
// first for those.
bool uiTextureForm::Validate()
{
    Exchange(true);
    return record_.Length.GetBaseValue() > 0.0 && record_.Stepover.GetBaseValue() > 0.0 && tool_ &&
           tool_->GetData().Validate({.show = true});
}

void uiTextureForm::OnCalculate()
{
    if (RefuseValues())
        return;
    uiFormCalculationFeedback feedback(Document());
    if (!Validate())
        return;
    // The typed value is the upper end, ratio 1, and the slider sets the lower: 20 mm at position
    // 50 ranges from 10.4 to 20 mm.
    record_.Length.SetRatios(MinimumShare(record_.LengthSlider), 1.0);
    record_.Depth.SetRatios(MinimumShare(record_.DepthSlider), 1.0);
    // Unlike the others, this passes 0 and the spread share shown with ± on the label, 0.15 at
    // position 30.
    record_.Stepover.SetRatios(0.0, SpreadShare(record_.StepoverSlider));
    // Position 30 gives 0.7 and 100 gives 0; the overlap has no floor of 5 % as lengths and depths
    // do.
    record_.Overlap.SetRatios(std::trunc(100.0 - record_.OverlapSlider) / 100.0, 1.0);
    std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(kCalculating));
    const bool made =
        uiTextureCalculation::CreateTextureToolpath(Document(), feedback, record_, posData_, tool_.get(), progress.get());
    // The progress may be null. It is closed and released before the result is looked at, so it is
    // gone on both the failing and the successful path.
    if (progress)
        progress->Close();
    progress.reset();
    if (!made) {
        // After a failure the record names no toolpath, and the form stays open with its values.
        CreateNilUuid(record_.ToolpathId);
        return;
    }
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    // The simulation has to run before the 3D view is shown, so that there is material to look at.
    if (!ToolpathViews().HasSimulationMaterial())
        document->SimulateToolpath();
    ToolpathViews().Show3dView();
    // Stored before the hand-over to the preview form, after which this method touches nothing of
    // the form.
    SaveSettings();
    ToolpathViews().ShowToolpathPreviewForm();
}

// Serves both saving and loading. No separator is added after InstallFolder(), so its result must
// end with one.
uiFileDialogRequest uiTextureForm::TextureFileRequest() const
{
    uiFileDialogRequest request;
    request.filter = ResourceString(kFilter);
    request.defaultSuffix = QStringLiteral("vtexture");
    request.proposed = !lastPath_.isEmpty() ? lastPath_
                                            : ToolpathFormHost().InstallFolder() + QStringLiteral("VectorTextures/") +
                                                  ResourceString(kDefaultTextureName);
    return request;
}

bool uiTextureForm::WriteTextureDefinition(const QString& path)
{
    // Validate also refreshes the record from the controls and guarantees the tool whose radius is
    // read below.
    if (!Validate()) {
        MessageBoxById(kInvalidValues);
        return false;
    }
    if (path.isEmpty())
        return false;
    const bool metric = IsMetricUnits();
    // The radius and the units go into the definition, so that a reader with another tool can
    // rescale the lengths.
    return uiTextureFile::Write(path, uiTextureFile::DefinitionOf(record_, tool_->GetRadius(metric), metric));
}

bool uiTextureForm::ReadTextureDefinition(const QString& path)
{
    if (!tool_ || path.isEmpty())
        return false;
    const std::optional<uiTextureDefinition> definition = uiTextureFile::Read(path);
    if (!definition)
        return false;
    // Applied to a copy, because ApplyTo may fail after changing part of it; the record is
    // replaced only on success.
    mcTextureParameterData changed = record_;
    if (!uiTextureFile::ApplyTo(*definition, tool_->GetRadius(IsMetricUnits()), changed)) {
        MessageBoxById(uiTextureFile::kReadFailed);
        return false;
    }
    record_ = changed;
    Exchange(false);
    UpdateControls();
    return true;
}

void uiTextureForm::OnSaveTexture()
{
    // Values are refused before the file dialog opens, so the user does not choose a path in vain.
    if (!tool_ || RefuseValues())
        return;
    const QString path = FileDialogs().SaveFileName(TextureFileRequest());
    // The path is remembered only after a successful write, so a cancelled or failed save leaves
    // the next proposal as it was.
    if (!path.isEmpty() && WriteTextureDefinition(path))
        lastPath_ = path;
}

void uiTextureForm::OnLoadTexture()
{
    // Reading rescales to the tool's radius, hence the need for a tool. The current values are not
    // checked, since the file replaces them.
    if (!tool_)
        return;
    const QString path = FileDialogs().OpenFileName(TextureFileRequest());
    if (!path.isEmpty() && ReadTextureDefinition(path))
        lastPath_ = path;
}
