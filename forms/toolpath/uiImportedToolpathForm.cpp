/*
 * Lets the user edit the few values of a toolpath that can change without a new calculation, and
 * writes them into that toolpath. LoadFromToolpath must run before the dialog opens, because
 * OnInitDialog refuses a nil toolpath id. From then on values_ and tool_ hold the working copy,
 * the edit handlers set flags, and UpdateControls turns those flags into the state of the Apply
 * button. OnCalculate passes values, position and flags to uiImportedToolpath::Apply.
 */
#include "forms/toolpath/uiImportedToolpathForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "machining/mcTool.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiNumberFields.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace dz::util;

using namespace uiToolpathForm;

const std::vector<int>& uiImportedToolpathForm::Kinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8};
    return kinds;
}

uiImportedToolpathForm::uiImportedToolpathForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiToolpathFormBase(std::move(openDocument), Kinds())
{
    SetNoToolpathList(true);
    // Until a toolpath is read the shown position equals the form's own, so the two start without
    // a difference.
    values_.shownPosition = posData_;
}

uiImportedToolpathForm::~uiImportedToolpathForm() = default;

void uiImportedToolpathForm::LoadFromToolpath(mcToolpath& toolpath)
{
    loaded_ = uiImportedToolpath::Read(Document(), toolpath, values_, tool_);
    // posData_ stays the form's own position while values_ carries the one to show for the
    // toolpath; a difference alone is enough to enable Apply, which is given posData_.
    positionDiffers_ = uiImportedToolpath::PositionsDiffer(posData_, values_.shownPosition);
}

void uiImportedToolpathForm::BuildControls()
{
    controls_.BoldLabel(kDepthsCaption, QStringLiteral("Profundidades de corte"), QRect(8, 8, 236, 18));
    controls_.Label(-1, QStringLiteral("Inicial (D)"), QRect(8, 28, 110, 20));
    QLineEdit* start = controls_.Edit(kStartDepth, QRect(8, 48, 70, 22));
    // textEdited fires for typing but not for text set by the program, so filling the field in
    // Exchange does not mark the start depth as edited.
    connect(start, &QLineEdit::textEdited, this, [this] { OnStartDepthChanged(); });
    controls_.Label(kStartUnit, QString(), QRect(82, 50, 40, 20));
    controls_.Label(-1, QStringLiteral("De corte (C)"), QRect(130, 28, 110, 20));
    controls_.Edit(kCutDepth, QRect(130, 48, 70, 22))->setReadOnly(true);
    controls_.Label(kCutUnit, QString(), QRect(204, 50, 40, 20));
    int y = AddToolRows(78);
    // AddToolRows brings a select button; with it hidden the tool can be edited here but not
    // swapped for another.
    controls_.Show(kSelectTool, false);
    QLabel* note = controls_.Label(-1,
                                   QStringLiteral("La trayectoria de herramienta seleccionada se ha creado en otro "
                                                  "programa.\n\nAquí sólo puede modificar las velocidades de avance "
                                                  "y la profundidad inicial."),
                                   QRect(8, y, 236, 84));
    note->setWordWrap(true);
    y += 90;
    AddFooter(y, QStringLiteral("Aplicar"), QStringLiteral("Cancelar"), [this] { OnCalculate(); });
    if (auto* name = qobject_cast<QLineEdit*>(controls_.Find(kName)))
        connect(name, &QLineEdit::textEdited, this, [this] { OnNameChanged(); });
}

bool uiImportedToolpathForm::OnInitDialog()
{
    if (IsNilUuid(values_.toolpathId)) {
        MessageBoxText(QStringLiteral("uiImportedToolpathForm::OnInitDialog - no toolpath selected!"), MB_OK);
        return false;
    }
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // Written out and read back, so values_ starts with the depths as the fields give them,
    // without a sign.
    Exchange(false);
    Exchange(true);
    SetUnitsLabels({kStartUnit, kCutUnit});
    UpdateControls();
    return true;
}

void uiImportedToolpathForm::Exchange(bool save)
{
    if (save) {
        values_.startDepth = std::fabs(controls_.Number(kStartDepth));
        values_.cutDepth = std::fabs(controls_.Number(kCutDepth));
        values_.name = controls_.Text(kName);
        return;
    }
    const bool metric = IsMetricUnits();
    controls_.SetNumber(kStartDepth, values_.startDepth, metric);
    controls_.SetNumber(kCutDepth, values_.cutDepth, metric);
    ShowPosition(controls_, values_.shownPosition, uiCalculation::JobMaterial(Document()));
    controls_.SetText(kName, values_.name);
}

bool uiImportedToolpathForm::UpdateControls()
{
    const bool hasTool = ShowTool(controls_, tool_.get());
    // An edit flag stays set even if the old text is typed again. Renaming alone enables Apply;
    // the value returned tells whether there is a tool, not whether Apply is enabled.
    controls_.Enable(kOk, (toolChanged_ && hasTool) || startEdited_ || nameEdited_ || positionDiffers_);
    return hasTool;
}

void uiImportedToolpathForm::OnEditTool()
{
    if (!tool_)
        return;
    // Shift and Ctrl let the tool's shape be edited too, which the database
    // form allows for every tool here.
    if (std::unique_ptr<mcTool> tool = EditTool(Document(), tool_.get(), Kinds())) {
        Exchange(true);
        tool_ = std::move(tool);
        toolChanged_ = true;
        UpdateControls();
    }
}

void uiImportedToolpathForm::OnStartDepthChanged()
{
    startEdited_ = true;
    UpdateControls();
}

void uiImportedToolpathForm::OnNameChanged()
{
    nameEdited_ = true;
    UpdateControls();
}

void uiImportedToolpathForm::OnCalculate()
{
    if (dz::util::RefuseUnreadableField(*this) || RefuseDepthsBeyondReach(controls_, {kStartDepth, kCutDepth}))
        return;
    Exchange(true);
    Exchange(true);
    if (!tool_ || !tool_->GetData().Validate({.show = true}) || Document() == nullptr)
        return;
    const double thickness = uiCalculation::MaterialThickness(uiCalculation::JobMaterial(Document()));
    const double depth = values_.cutDepth + values_.startDepth;
    // Start and cut depth add up to the deepest point: 2 and 9 in material 10 thick give 11, so
    // the user is asked, and a refusal stops here. A depth equal to the thickness passes without a
    // question.
    if (thickness < depth && !uiFormCalculationFeedback(Document()).Ask(uiCalculation::CutThroughQuestion(thickness, depth)))
        return;
    if (!IsNilUuid(values_.toolpathId)) {
        uiImportedToolpath::Edits edits;
        // A null newTool stands for an unchanged tool; otherwise the pointer is borrowed and tool_
        // stays the owner. The start depth travels in values_.
        edits.newTool = toolChanged_ ? tool_.get() : nullptr;
        edits.renamed = nameEdited_;
        if (!uiImportedToolpath::Apply(Document()->ToolpathManager(), values_, posData_, edits))
            return;
    }
    dz::forms::ToolpathViews().ShowToolpathPreviewForm();
}
