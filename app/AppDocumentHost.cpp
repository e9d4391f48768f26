/*
 * Passes requests from the project document and from the material form on to the application
 * object and its main frame. Calls that need the frame or a tool box look it up at that moment and
 * do nothing if it is absent. A material form edits its owner's block in place, so it must be gone
 * before that block is. Steps the form asks for that could remove it or change the layout around
 * it are queued, and they take what they need by value.
 */
#include "app/AppDocumentHost.h"

#include "app/KorvaneApp.h"
#include "project/KorvaneCadDoc.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/MainFrame.h"
#include "cad/widgets/vcCadView.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/widgets/uiCommandEvent.h"
#include "resources/StringTable.h"
#include "util/widgets/uiFileDialogs.h"
#include "app/SaveFolders.h"

#include <QGuiApplication>
#include <QMetaObject>

namespace {

// The save dialog's filter.
constexpr int kProjectFilter = 241;

} // namespace

// ---- The document's host --------------------------------------------------------------

const mcMaterialBlock& AppDocumentHost::StartingMaterial()
{
    return app_.RememberedMaterial();
}

mcMachineProperties* AppDocumentHost::MachineProperties()
{
    return app_.GetMachineProperties();
}

void AppDocumentHost::SetStartupMode(bool on)
{
    app_.SetStartupMode(on);
}

void AppDocumentHost::ShowDrawingTab()
{
    app_.ShowDrawingTab(true);
}

void AppDocumentHost::RefreshToolpathToolbox(KorvaneCadDoc& document)
{
    // Only once the status bar, and so the frame, exists. The document
    // being made asks, before the shell answers it as the open one: the
    // list panel is handed its toolpaths.
    if (MainFrame* frame = app_.GetMainFrame()) {
        app_.RefreshToolpathToolbox();
        frame->RenewToolpathListPanel(&document);
    }
}

void AppDocumentHost::RefreshDrawingToolbox()
{
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* drawing = frame != nullptr ? frame->DrawingToolbox() : nullptr;
    // With no form hosted there is nothing to take down, so the tool box is left as it stands.
    if (drawing == nullptr || !drawing->HasForm())
        return;
    drawing->ClearForms();
    frame->ShowDrawingToolbox();
}

void AppDocumentHost::UpdateSelectionStatus()
{
    app_.UpdateSelectionStatus();
}

bool AppDocumentHost::IsDrawingEditable()
{
    return app_.IsDrawingEditable();
}

void AppDocumentHost::ShowToolpathTab()
{
    app_.ShowToolpathTab();
}

vcDrawingFormLink* AppDocumentHost::HostedDrawingForm()
{
    return dz::forms::HostedDrawingFormLink();
}

bool AppDocumentHost::CloseDrawingToolboxForm()
{
    return dz::forms::CloseHostedForm();
}

Qt::KeyboardModifiers AppDocumentHost::KeyboardModifiers()
{
    return app_.KeyboardModifiers();
}

QString AppDocumentHost::InstallFolder()
{
    return app_.GetInstallFolder();
}

void AppDocumentHost::ShowCursorPosition(const gePoint2& world)
{
    if (MainFrame* frame = app_.GetMainFrame())
        frame->ShowCursorPosition(true, world.x, world.y);
}

// The leading :: selects the free function; without it the method would call itself without end.
void AppDocumentHost::PostCommand(int commandId)
{
    ::PostCommand(commandId);
}

// The form keeps working on the caller's block through a pointer, so `material` must outlive it.
// The form owns its host, and options.newProject tells that host which tool box to close the form
// in.
void AppDocumentHost::ShowMaterialForm(KorvaneAppToolbox& toolbox, const SheetForm::Options& options,
                                       mcMaterialBlock& material)
{
    auto form = std::make_unique<SheetForm>(&material, options,
                                            std::make_unique<AppSheetFormHost>(app_, template_, options.newProject));
    toolbox.ShowForm(std::move(form), SheetForm::kTemplateId, SheetForm::kTitleString, SheetForm::kTemplateId);
}

void AppDocumentHost::ShowNewProjectMaterialForm(KorvaneCadDoc& document)
{
    MainFrame* frame = app_.GetMainFrame();
    if (frame == nullptr)
        return;
    // Filled before it is fetched, so that the material form goes in after the start-up content.
    frame->FillStartupToolbox();
    if (KorvaneAppToolbox* startup = frame->StartupToolbox())
        ShowMaterialForm(*startup, SheetForm::Options::ForNewProject(), document.MaterialBlock());
}

void AppDocumentHost::ShowOpenedFileMaterialForm(KorvaneCadDoc& document)
{
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* drawing = frame != nullptr ? frame->DrawingToolbox() : nullptr;
    if (drawing == nullptr)
        return;
    drawing->ClearForms();
    ShowMaterialForm(*drawing, SheetForm::Options::ForOpenedFile(), document.MaterialBlock());
}

bool AppDocumentHost::CloseProjectPrompt(bool close)
{
    return app_.CloseProjectPrompt(close);
}

QString AppDocumentHost::AskProjectSavePath(const QString& proposed)
{
    uiFileDialogRequest request;
    request.filter = dz::resources::ResourceString(kProjectFilter);
    request.defaultSuffix = QStringLiteral("kfx");
    request.proposed = proposed;
    return dz::util::FileDialogs().SaveFileName(request);
}

void AppDocumentHost::AddRecentFile(const QString& path)
{
    app_.RecentFiles().Add(path);
}

void AppDocumentHost::OnProjectSaved(const QString& path)
{
    dz::app::RememberProjectFolder(path);
}

void AppDocumentHost::OnDocumentClosed(const KorvaneCadDoc& document)
{
    // The material forms edit the closing document's block: returning to
    // the start-up layout (OnProjectClosed) clears both tool boxes, so no
    // form outlives it.
    app_.OnProjectClosed(document.MaterialBlock());
}

// ---- The material form's host ---------------------------------------------------------

KorvaneCadDoc* AppSheetFormHost::Document()
{
    return template_ != nullptr ? template_->Document() : nullptr;
}

QString AppSheetFormHost::InstallFolder()
{
    return app_.GetInstallFolder();
}

// Asks the system for the keys held at this moment, not for the state sent with the last event Qt
// handled.
Qt::KeyboardModifiers AppSheetFormHost::KeyboardModifiers()
{
    return QGuiApplication::queryKeyboardModifiers();
}

// Using the frame as context drops the step if the frame is destroyed before the event loop
// reaches it; without a frame the step is dropped at once. Queued steps run in the order they were
// asked for. A caller must not start a nested event loop afterwards, as a modal dialog does, or
// the step runs before its handler has returned.
void AppSheetFormHost::Later(std::function<void()> step)
{
    MainFrame* frame = app_.GetMainFrame();
    if (frame == nullptr)
        return;
    QMetaObject::invokeMethod(frame, std::move(step), Qt::QueuedConnection);
}

void AppSheetFormHost::CloseForm()
{
    // Copies are captured instead of `this`: the form owns this host, so an earlier queued step
    // may already have destroyed both.
    const bool newProject = newProject_;
    KorvaneApp* app = &app_;
    Later([app, newProject] {
        MainFrame* frame = app->GetMainFrame();
        if (frame == nullptr)
            return;
        KorvaneAppToolbox* toolbox = newProject ? frame->StartupToolbox() : frame->DrawingToolbox();
        // By now another form may have taken the place, or the form may be gone already. The type
        // check leaves a different form open and lets a second close request do nothing.
        if (toolbox != nullptr && dynamic_cast<SheetForm*>(toolbox->HostedForm()) != nullptr)
            toolbox->CloseForm();
    });
}

void AppSheetFormHost::SetStartupMode(bool on)
{
    KorvaneApp* app = &app_;
    Later([app, on] { app->SetStartupMode(on); });
}

void AppSheetFormHost::ShowDrawingTab()
{
    KorvaneApp* app = &app_;
    Later([app] { app->ShowDrawingTab(true); });
}

void AppSheetFormHost::ShowDrawingToolbox()
{
    KorvaneApp* app = &app_;
    Later([app] {
        if (MainFrame* frame = app->GetMainFrame())
            frame->ShowDrawingToolbox();
    });
}

void AppSheetFormHost::PostCommand(int commandId)
{
    ::PostCommand(commandId);
}

void AppSheetFormHost::UpdateSelectionStatus()
{
    app_.UpdateSelectionStatus();
}

void AppSheetFormHost::SetStartupPanelDrawing(bool)
{
    // The start-up panel draws nothing of its own that the form would hide.
}

// Runs at once, not queued, and does nothing while the template has no view.
void AppSheetFormHost::FocusView()
{
    if (template_ != nullptr && template_->View() != nullptr)
        template_->View()->setFocus();
}
