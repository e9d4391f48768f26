/*
 * Extends the saver panel with a list of the toolpaths to be written and with the rule that picks
 * the post. UpdateControls is the centre: opening the form, the check box and the manager's
 * notifications all lead to it, and it shows either the list or the reason why nothing can be
 * written. The choice between the current and all visible toolpaths is one flag shared by every
 * instance. SetUpRotary stands apart as a static step that works out the cylinder for wrapped
 * output, asking the user where the project allows it.
 */
#include "forms/toolpath/ToolpathSaveForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiToolpathSaveCheck.h"
#include "forms/toolpath/uiRotaryMcDialog.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiFormCalculationFeedback.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "machining/mcToolpathOutputData.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiRichTextView.h"

#include <QCheckBox>
#include <QPushButton>

using namespace dz::util;
using namespace dz::output;
using namespace dz::forms;

namespace {

constexpr double kPi = 3.141592653589793;
// "The cylinder post serves only a job wound about a cylinder."
constexpr int kRotaryPostForFlatJob = 44146;

// "Todas las trayectorias visibles en un archivo": kept for the run, stored
// when Save runs.
bool& AllVisible()
{
    // Outlives the form, so closing and reopening it does not reset the flag by itself.
    static bool flag = false;
    return flag;
}

} // namespace

ToolpathSaveForm::ToolpathSaveForm(std::function<KorvaneCadDoc*()> openDocument, mcToolpathManager& manager,
                                   const QString& installFolder)
    : mcToolpathSaver(std::move(openDocument), installFolder), mcToolpathMonitor(&manager), manager_(manager)
{
    SetNoToolpathList(false);
    CheckMachineDevice();
}

ToolpathSaveForm::~ToolpathSaveForm()
{
    // Stops the notifications while the form is still whole, since each of them runs
    // UpdateControls on its controls.
    Detach();
}

bool ToolpathSaveForm::OnInitDialog()
{
    // The flag's present value is the fallback, so a choice made earlier in the run stays when no
    // setting is stored.
    AllVisible() = GetProfileBool(QStringLiteral("Toolpaths"), QStringLiteral("OutputVisibleToolpaths"), AllVisible());
    uiFormControls& controls = SaverControls();
    QCheckBox* all = controls.Check(kAllVisible, QStringLiteral("Todas las trayectorias visibles en un archivo"),
                                    QRect(8, 8, 236, 20));
    all->setChecked(AllVisible());
    QObject::connect(all, &QCheckBox::clicked, this, [this] { OnOutputVisibleToolpaths(); });
    controls.BoldLabel(kListCaption, QStringLiteral("Trayectorias de herramientas para guardar:"),
                       QRect(8, 32, 236, 18));
    // What will be written, or why nothing can be: wrapped and scrolled in
    // the form's own font, however long the reason.
    auto* list = new uiRichTextView(this);
    list->setGeometry(8, 52, 236, 110);
    SetControlId(list, kList);
    // The saver's own controls start at 170 and report their height, which places what follows: a
    // height of 120 puts the close button at 290 and makes the form 322 high.
    const int height = BuildSaverControls(170);
    QPushButton* close = controls.Button(IDCANCEL, QStringLiteral("Cerrar"), QRect(8, 170 + height, 236, 26));
    QObject::connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
    resize(252, 170 + height + 32);
    if (!mcToolpathSaver::OnInitDialog())
        return false;
    UpdateControls();
    // Needed besides UpdateControls, which returns before this call when nothing can be written.
    UpdateOutputControls();
    return true;
}

void ToolpathSaveForm::OnPanelItemChanged()
{
    // Nothing is coloured until OnInitDialog has made the list. Both palette roles are set, so the
    // list matches the panel whichever of them it paints with.
    if (QWidget* list = Controls().Find(kList)) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Window, GetPanelBackColour());
        palette.setColor(QPalette::Base, GetPanelBackColour());
        list->setPalette(palette);
    }
}

void ToolpathSaveForm::OnClose()
{
    ToolpathFormHost().CloseToolpathForm();
}

bool ToolpathSaveForm::GetOutputVisibleToolpaths() const
{
    return AllVisible();
}

void ToolpathSaveForm::OnOutputVisibleToolpaths()
{
    // Flips the flag without reading the box. The two agree because the box was set from the flag
    // and has two states; the flag is not stored here.
    AllVisible() = !AllVisible();
    UpdateControls();
}

uiRichTextView* ToolpathSaveForm::ListView() const
{
    // Null before the list is made, which the callers test for.
    return dynamic_cast<uiRichTextView*>(Controls().Find(kList));
}

QString ToolpathSaveForm::ListText() const
{
    const uiRichTextView* list = ListView();
    return list != nullptr ? list->Markup() : QString();
}

bool ToolpathSaveForm::CanOutput()
{
    // Passes no place for the reason, as only the answer is wanted here; UpdateControls is what
    // shows the reason.
    return mcToolpathSaver::CanOutput() && ValidateToolpaths(manager_, ThePostProcessorList(), AllVisible(), nullptr);
}

bool ToolpathSaveForm::UpdateControls()
{
    uiRichTextView* list = ListView();
    // A notification may come before the list exists; that is not a failure, so the answer is
    // true.
    if (list == nullptr)
        return true;
    QString reason;
    // The post the list is checked against.
    FillPostList();
    // When refused, the reason takes the list's place and Save is disabled here directly, because
    // the return skips UpdateOutputControls.
    if (!ValidateToolpaths(manager_, ThePostProcessorList(), AllVisible(), &reason)) {
        list->SetMarkup(reason);
        SaverControls().Enable(kSave, false);
        return false;
    }
    const std::vector<mcToolpath*> toolpaths = OutputToolpathList(manager_, AllVisible());
    if (ThePostProcessorList().Selected() == nullptr || toolpaths.empty())
        return false;
    list->SetMarkup(OutputListHtml(toolpaths));
    UpdateOutputControls();
    return true;
}

bool ToolpathSaveForm::IsPostFixed() const
{
    return MachineNamesSavePost(manager_, AllVisible());
}

const mcPostPInfo* ToolpathSaveForm::GetSelectedPost(bool interactive)
{
    // Without a post named by the machine, the user's pick in the combo counts and no message is
    // shown, whatever the interactive flag says.
    if (!IsPostFixed())
        return ThePostProcessorList().Selected();
    const uiMachinePostChoice choice = SelectSavePost(Document(), manager_, AllVisible(), ThePostProcessorList());
    // Only reports the choice already made; the post returned is the same for a silent call.
    if (interactive)
        uiFormCalculationFeedback::ShowPostChoice(Document(), choice);
    return choice.post;
}

bool ToolpathSaveForm::SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data)
{
    return SetUpRotary(Document(), wrapX, data);
}

// Returns false for no project, a flat job, a cancelled dialog or no usable diameter. The output
// data is written only at the very end, so every false leaves it untouched.
bool ToolpathSaveForm::SetUpRotary(KorvaneCadDoc* document, bool wrapX, mcToolpathOutputData& data)
{
    if (document == nullptr)
        return false;
    if (!document->IsWrapped()) {
        MessageBoxById(kRotaryPostForFlatJob, MB_OK);
        return false;
    }
    const mcMaterialBlock& block = ToolpathFormHost().MaterialBlock();
    const double length = !block.IsDefined() ? 0.0 : wrapX ? block.GetWidth() : block.GetHeight();
    // The wrapped side of the material is the cylinder's circumference: a width of 314.159 gives a
    // diameter of about 100. An undefined block gives 0.
    double diameter = length / kPi;
    bool zOnSurface = true;
    bool axisIsX = wrapX;
    bool userCanChange = true;
    double stored = 0.0;
    if (document->GetWrapParameters(&stored, &zOnSurface, &axisIsX, &userCanChange)) {
        // A stored diameter replaces the one from the material only when above 0.
        if (stored > 0.0)
            diameter = stored;
    } else {
        // Sets the defaults again, whatever the failed call left in these variables, so the dialog
        // is shown.
        zOnSurface = true;
        userCanChange = true;
    }
    // When the project does not allow changes, the dialog is skipped and its values are used as
    // they are.
    if (userCanChange) {
        uiRotaryMcDialog dialog({.wrapX = wrapX,
                                 .diameter = diameter,
                                 .wrappedLength = length,
                                 .zOnSurface = zOnSurface,
                                 .metric = IsMetricUnits()});
        // Cancelling leaves the project's stored cylinder as it was; only confirmed values are
        // written back, and the next save starts from them.
        if (dialog.DoModal() != IDOK)
            return false;
        diameter = dialog.Diameter();
        zOnSurface = dialog.ZOnSurface();
        document->SetWrapParameters(
            {.diameter = diameter, .zOnSurface = zOnSurface, .axisIsX = wrapX, .userCanChange = userCanChange});
    }
    // Without a cylinder the post would write the job flat (the dialog
    // takes no diameter of 0).
    if (!(diameter > 0.0)) {
        MessageBoxById(kRotaryPostForFlatJob, MB_OK);
        return false;
    }
    data.wrapDiameter = diameter;
    // With Z zero on the cylinder's axis the surface lies one radius higher, so a diameter of 100
    // gives an offset of 50; with zero on the surface there is none.
    data.wrapZOffset = zOnSurface ? 0.0 : diameter / 2.0;
    return true;
}
