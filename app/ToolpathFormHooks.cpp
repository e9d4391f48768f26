/*
 * Plugs the toolpath forms into the program and takes them out again. The constructor installs a
 * form host, a form registry, the stream owners and a form factory for each command, and remembers
 * the host and registry it displaced; Unregister empties the factories and puts the displaced ones
 * back. Forms talk to the shell through the host, which puts off closing or replacing a form until
 * the event loop runs again. The factories hold a pointer to this object, so they must be gone
 * before it is.
 */
#include "app/ToolpathFormHooks.h"

#include "app/ApplicationForms.h"
#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/MainFrame.h"
#include "project/KorvaneCadDoc.h"
#include "project/ToolpathStreamOwners.h"
#include "forms/toolpath/uiToolpathManagementDialog.h"
#include "forms/toolpath/CToolpathListDialog.h"
#include "forms/toolpath/ToolpathPosForm.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/ToolpathSummaryForm.h"
#include "forms/toolpath/uiTabForm.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathForms.h"
#include "machining/mcToolpathManager.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "output/mcPostProcessorList.h"
#include "resources/ToolpathKinds.h"
#include "util/widgets/uiCommandEvent.h"

#include <QPointer>
#include <QTimer>

using namespace dz::machining;
using namespace dz::forms;
using namespace dz::project;
using namespace dz::app;

// The posted calls keep the application's address, not the host's, so they still work when the
// host goes first; the application itself has to outlive them.
class ToolpathFormHooks::ShellHost : public uiToolpathFormHost {
public:
    explicit ShellHost(KorvaneApp& app) : app_(app) {}
    QString InstallFolder() override { return app_.GetInstallFolder(); }
    mcMaterialBlock& MaterialBlock() override { return app_.GetMaterialBlock(); }
    void CloseToolpathForm() override
    {
        // The form that asks is still running its handler.
        QTimer::singleShot(0, [app = &app_] { app->RefreshToolpathToolbox(); });
    }
    void ReplaceToolpathForm(std::unique_ptr<utTaskPanelDlg> form, int group, int caption, int image) override
    {
        // The asking form is still running its handler: it goes later.
        auto* raw = form.release();
        QTimer::singleShot(0, [app = &app_, raw, group, caption, image] {
            // Ownership is taken back before anything else, so that the early return below deletes
            // the form too.
            std::unique_ptr<utTaskPanelDlg> hosted(raw);
            MainFrame* frame = app->GetMainFrame();
            KorvaneAppToolbox* toolbox = frame != nullptr ? frame->ToolpathToolbox() : nullptr;
            if (toolbox == nullptr)
                return;
            frame->ShowToolpathTab(false);
            // The old forms, the asking one among them, leave before the list panel and the new
            // form come in.
            toolbox->ClearForms();
            // The toolpath list goes in above the form unless the form declines it by either of
            // these two answers.
            if (!hosted->NoToolpathList() && !hosted->WantsEmptyToolbox())
                frame->ShowToolpathToolbox({.listPanel = true});
            toolbox->ShowForm(std::move(hosted), group, caption, image);
        });
    }
    // The leading :: picks the free function; without it the method would call itself without end.
    void PostCommand(int commandId) override { ::PostCommand(commandId); }
    void InvalidateMainFrame() override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->update();
    }

private:
    KorvaneApp& app_;
};

ToolpathFormHooks::ToolpathFormHooks(KorvaneApp& app)
    : app_(app), host_(std::make_unique<ShellHost>(app)), registry_(std::make_unique<uiToolpathFormRegistry>()),
      owners_(std::make_unique<ToolpathStreamOwners>())
{
    previousHost_ = SetToolpathFormHost(host_.get());
    RegisterToolpathForms(*registry_, app_.GetInstallFolder(), &GetCadDocument);
    previousForms_ = SetToolpathForms(registry_.get());
    owners_->Register();
    for (const ToolpathKind& kind : dz::resources::ToolpathKinds()) {
        // A kind with command 0 has nothing to hang a form on; Unregister skips the same ones.
        if (kind.command == 0)
            continue;
        // The factory runs long after the loop, so it captures its own copy of the key rather than
        // the loop's reference.
        const QString key = QString::fromLatin1(kind.editingKey);
        SetApplicationForm(kind.command,
                           [this, key] { return CreateToolpathKindForm(key, app_.GetInstallFolder(), &GetCadDocument); });
    }
    SetApplicationForm(kTabsCommand, [] { return std::make_unique<uiTabForm>(&GetCadDocument); });
    SetApplicationForm(kMachiningTimeCommand, [] { return std::make_unique<ToolpathSummaryForm>(&GetCadDocument); });
    SetApplicationForm(kSaveCommand, [this]() -> std::unique_ptr<utTaskPanelDlg> {
        auto form = std::make_unique<ToolpathSaveForm>(&GetCadDocument, ToolpathManagerOf(GetCadDocument()),
                                                        app_.GetInstallFolder());
        // The answer is known only once the form is built; a null result drops it, and no save
        // form is shown.
        if (form->DeviceCheckFailed())
            return nullptr;
        return form;
    });
    SetMaterialPositionForm([](int command) { return std::make_unique<ToolpathPosForm>(&GetCadDocument, command); });
    registered_ = true;
}

ToolpathFormHooks::~ToolpathFormHooks()
{
    Unregister();
}

// Reached from Shutdown and again from the destructor; registered_ lets only the first call do the
// work.
void ToolpathFormHooks::Unregister()
{
    if (!registered_)
        return;
    registered_ = false;
    // Assigning an empty registration gives up the tool database command held until now.
    toolDatabase_ = CommandRouter::Registration();
    for (const ToolpathKind& kind : dz::resources::ToolpathKinds())
        if (kind.command != 0)
            SetApplicationForm(kind.command, {});
    for (int command : {kSaveCommand, kTabsCommand, kMachiningTimeCommand})
        SetApplicationForm(command, {});
    SetMaterialPositionForm({});
    owners_->Unregister();
    // The earlier registry comes back only while ours is still the installed one. If another has
    // been set since, it stays. The host below follows the same rule.
    if (&ToolpathForms() == registry_.get())
        SetToolpathForms(previousForms_);
    if (&ToolpathFormHost() == host_.get())
        SetToolpathFormHost(previousHost_);
}

void ToolpathFormHooks::RegisterCommands(CommandRouter& router)
{
    toolDatabase_ = router.Add(CommandRouter::Layer::Application, kToolDatabaseCommand,
                               [](int) { ShowToolDatabase(); });
}

void ToolpathFormHooks::ShowToolDatabase()
{
    mcToolDatabaseDialog dialog(nullptr, {0, 1, 2, 3, 4, 5, 6, 8, 9}, nullptr, QString(), 1);
    // Without an open document the dialog runs with no drawing selection.
    if (KorvaneCadDoc* document = GetCadDocument())
        dialog.SetDrawingSelection(&document->GetSelection());
    dialog.DoModal();
}

void ToolpathFormHooks::LoadPostProcessors(const QString& installFolder)
{
    // The name is appended as it stands, so installFolder must end with a separator: "C:/App/"
    // gives "C:/App/DravonPostP".
    dz::output::ThePostProcessorList().Load(installFolder + QStringLiteral("DravonPostP"));
}

QWidget* ToolpathFormHooks::CreateToolpathListPanel(QWidget* parent, KorvaneCadDoc* document)
{
    auto* panel = new CToolpathListDialog(&GetCadDocument, ToolpathManagerOf(document));
    // A panel that fails to create itself is deleted here and the caller gets null; otherwise the
    // pointer goes to the caller.
    if (!panel->Create(parent)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

void ToolpathFormHooks::OnProjectClosed()
{
    // Deleting null does nothing, so no dialog need be open. Shutdown does the same again, which
    // needs Instance() to be null once the dialog is gone.
    delete uiToolpathManagementDialog::Instance();
}

void ToolpathFormHooks::Shutdown()
{
    delete uiToolpathManagementDialog::Instance();
    Unregister();
}
