/*
 * Runs the panel that creates or recalculates a drilling toolpath from a cut depth, a tool and
 * optional peck drilling. The record, the tool and the position data hold the form's state, and
 * the exchange method copies the record to the controls or back. Opening the panel fills the state
 * first, then builds the controls, then shows the values. Calculating checks the fields, reads
 * them into the record and hands everything to the drill calculation, whose result decides between
 * saving the settings and reporting that nothing was made.
 */
#include "forms/toolpath/uiDrillForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

using namespace dz::util;
using namespace dz::forms;

using namespace uiToolpathForm;

namespace {

constexpr int kNothingMade = 285;
const QString kSection = QString::fromLatin1(uiDrillCalculation::kSection);
// The depth a new toolpath proposes before any was used.
constexpr double kDefaultCutDepthMM = 1.0;

} // namespace

const std::vector<int>& uiDrillForm::Kinds()
{
    // A function-local static lives until the program ends, so the returned reference stays valid
    // for the base class and for later callers.
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8, 6};
    return kinds;
}

uiDrillForm::uiDrillForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiToolpathFormBase(std::move(openDocument), Kinds())
{
    SetNoToolpathList(true);
    // Shared by the forms of one run: opening another form does not set it back to 1.
    static int nameCounter = 1;
    record_.ToolpathName = ProposeName(Document(), uiDrillCalculation::kNameFormat, nameCounter);
}

uiDrillForm::~uiDrillForm() = default;

void uiDrillForm::LoadSettings()
{
    // The fallback is 1 mm converted to job units, so a job in inches proposes about 0.039. The
    // start depth is not among the stored settings and keeps the record's own value.
    record_.CutDepth = GetProfileLength(kSection, QStringLiteral("CutDepth"), MillimetresInJobUnits(kDefaultCutDepthMM));
    record_.PeckDrill = GetProfileBool(kSection, QStringLiteral("PeckDrill"), false);
    record_.RetractGap = GetProfileLength(kSection, QStringLiteral("RetractGap"), 0.0);
    LoadPosition(posData_, uiCalculation::JobMaterial(Document()));
    tool_ = LoadDefaultTool(uiDrillCalculation::kDefaultToolFile);
}

// Keys must match those in LoadSettings, or a value would be written but never read back.
void uiDrillForm::SaveSettings() const
{
    WriteProfileLength(kSection, QStringLiteral("CutDepth"), record_.CutDepth);
    WriteProfileBool(kSection, QStringLiteral("PeckDrill"), record_.PeckDrill);
    WriteProfileLength(kSection, QStringLiteral("RetractGap"), record_.RetractGap);
    SavePosition(posData_);
    SaveDefaultTool(uiDrillCalculation::kDefaultToolFile, tool_.get());
}

// Call it before OnInitDialog: it changes only the record and the tool, and does not refresh
// controls already showing.
void uiDrillForm::LoadFromToolpath(mcToolpath& toolpath)
{
    uiDrillCalculation::ReadToolpathParameters(Document(), toolpath, record_, tool_);
}

void uiDrillForm::BuildControls()
{
    int y = AddDepthRows(QStringLiteral("Profundidades de corte"));
    controls_.Picture(kDepthPicture, 130, 28, true);
    // The tool's picture stands right of its name.
    controls_.Picture(kToolPicture, 180, 124, true);
    // From here y is the top of the peck rows and the rest is placed relative to it. The note ends
    // at y + 104, so the footer at y + 110 clears it by 6; a taller note needs the footer moved
    // too.
    y = AddToolRows(y, 166);
    OnClick(controls_.BoldCheck(kPeckDrill, QStringLiteral("Taladrado intermitente"), QRect(8, y, 236, 20)),
            [this] { OnPeckDrill(); });
    controls_.Label(kRetractCaption, QStringLiteral("Retroceso"), QRect(8, y + 24, 90, 20));
    controls_.Edit(kRetractGap, QRect(100, y + 22, 70, 22));
    controls_.Label(kRetractUnit, QString(), QRect(174, y + 24, 60, 20));
    controls_.Label(kPeckCaption, QStringLiteral("Cada picada"), QRect(8, y + 48, 90, 20));
    controls_.Label(kPeckDepth, QString(), QRect(100, y + 48, 140, 20));
    controls_.Label(kPeckNote,
                    QStringLiteral("Nota: cada picada baja la «Profundidad de pasada» de la herramienta."),
                    QRect(8, y + 70, 236, 34))
        ->setWordWrap(true);
    AddFooter(y + 110, QStringLiteral("Calcular"), QStringLiteral("Cerrar"), [this] { OnCalculate(); });
}

bool uiDrillForm::OnInitDialog()
{
    // Stored defaults are for a new toolpath only; a record that already has an id keeps its own
    // values.
    if (IsNilUuid(record_.ToolpathId))
        LoadSettings();
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    Exchange(false);
    // Reading straight back makes the record hold what the fields show, including the sign dropped
    // from depths.
    Exchange(true);
    SetUnitsLabels({kStartUnit, kCutUnit, kRetractUnit});
    UpdateControls();
    return true;
}

void uiDrillForm::Exchange(bool save)
{
    if (save) {
        // Depths are magnitudes: typing -5 stores 5. The retract gap below keeps its sign, which
        // is why OnCalculate has to refuse a negative one.
        record_.StartDepth = std::fabs(controls_.Number(kStartDepth));
        record_.CutDepth = std::fabs(controls_.Number(kCutDepth));
        record_.PeckDrill = controls_.IsChecked(kPeckDrill);
        record_.RetractGap = controls_.Number(kRetractGap);
        record_.ToolpathName = controls_.Text(kName);
        return;
    }
    const bool metric = IsMetricUnits();
    controls_.SetNumber(kStartDepth, record_.StartDepth, metric);
    controls_.SetNumber(kCutDepth, record_.CutDepth, metric);
    controls_.SetNumber(kRetractGap, record_.RetractGap, metric);
    controls_.SetChecked(kPeckDrill, record_.PeckDrill);
    ShowPosition(controls_, posData_, uiCalculation::JobMaterial(Document()));
    controls_.SetText(kName, record_.ToolpathName);
    UpdatePeckDepthLabel();
}

void uiDrillForm::UpdatePeckDepthLabel()
{
    if (!tool_) {
        controls_.SetText(kPeckDepth, QStringLiteral(" "));
        return;
    }
    const bool metric = IsMetricUnits();
    controls_.SetText(kPeckDepth, ToUserNumber(FormatDouble(tool_->GetStepdown(metric), 0, metric ? 3 : 4, metric ? 3 : 4))
                                      + QStringLiteral(" ") + UnitsWord());
}

// The peck rows follow the record, not the check box, so the record must be current before this is
// called. Returns whether a tool is chosen, which calculating requires.
bool uiDrillForm::UpdateControls()
{
    const bool hasTool = ShowTool(controls_, tool_.get());
    for (int id : {kRetractCaption, kRetractGap, kPeckCaption, kRetractUnit, kPeckDepth, kPeckNote})
        controls_.Enable(id, record_.PeckDrill);
    UpdatePeckDepthLabel();
    controls_.Enable(kOk, hasTool);
    return hasTool;
}

void uiDrillForm::OnPeckDrill()
{
    // The record is flipped first and the box is then set from it, so the two agree however the
    // click itself left the box.
    record_.PeckDrill = !record_.PeckDrill;
    controls_.SetChecked(kPeckDrill, record_.PeckDrill);
    UpdateControls();
}

void uiDrillForm::OnCalculate()
{
    // A retract gap is a height above the hole's start, never below it.
    QWidget& retract = *controls_.Find(kRetractGap);
    // These checks come before the exchange, so a refused entry leaves the record as it was. The
    // gap is checked only while its field is enabled; with pecking off, a leftover negative value
    // does not block the calculation.
    if (dz::util::RefuseUnreadableField(*this) || RefuseDepthsBeyondReach(controls_, {kStartDepth, kCutDepth})
        || (retract.isEnabled() && dz::util::RefuseFieldBelow(retract, 0.0)))
        return;
    uiFormCalculationFeedback feedback(Document());
    Exchange(true);
    if (!tool_ || !tool_->GetData().Validate({.show = true}))
        return;
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    if (uiDrillCalculation::CalculateToolpath(document, feedback, record_, posData_, tool_.get(), uiCalculation::MakesPreviews())) {
        // Saved only after success, so values from a failed calculation do not become the next
        // defaults.
        SaveSettings();
        if (GetProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), true)) {
            // An existing simulation material is kept; the toolpath is simulated here only when
            // there is none.
            if (!ToolpathViews().HasSimulationMaterial())
                document->SimulateToolpath();
            ToolpathViews().Show3dView();
            ToolpathViews().ShowToolpathPreviewForm();
        }
        return;
    }
    if (!IsNilUuid(record_.ToolpathId)) {
        document->RemoveToolpathPreview(record_.ToolpathId, true);
        // With its preview removed, the record must stop referring to that toolpath; the nil id
        // also makes a second failure skip this block.
        CreateNilUuid(record_.ToolpathId);
    }
    MessageBoxById(kNothingMade, MB_USERICON);
}
