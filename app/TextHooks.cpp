/*
 * Connects the text engine to the drawing tools, the machining code and the command router. The
 * constructor installs four services program-wide and keeps what each replaced, and the destructor
 * puts those back. Commands arrive through the router and open a form in the drawing tool box or a
 * dialog. The hosted form and the open project are looked up at each use instead of being stored,
 * since either can go away between two calls.
 */
#include "app/TextHooks.h"

#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "machining/mcTextCharacterGroups.h"
#include "text/txtKorvaneFontList.h"
#include "text/txtTextCharacterSource.h"
#include "text/txtTextObjects.h"
#include "text/widgets/uiPlateProductionDialog.h"
#include "text/widgets/uiTextAutoLayoutForm.h"
#include "text/widgets/uiWrapTextDialog.h"

#include "text/txtCadTextShaper.h"

#include <QApplication>

using namespace dz::import;
using namespace dz::cad;
using namespace dz::project;

TextHooks::TextHooks(KorvaneApp& app) : app_(app), beep_([] { QApplication::beep(); })
{
    // Starts from the services already installed and replaces only textForm, so the other entries
    // keep working. The lambda captures this, so it must not stay installed after the object is
    // gone.
    vcEditToolServices services = EditToolServices();
    services.textForm = [this]() -> vcTextFormLink* { return HostedForm(); };
    previousServices_ = SetEditToolServices(std::move(services));
    // The document is fetched when the source asks for it, so the source follows a change of
    // project.
    source_ = std::make_unique<txtTextCharacterSource>([] { return static_cast<vcDrawingDocument*>(GetCadDocument()); });
    previousSource_ = dz::machining::SetTextCharacterSource(source_.get());
    texts_ = std::make_unique<txtTextObjects>();
    previousTexts_ = SetTextObjects(texts_.get());
    shaper_ = std::make_unique<txtCadTextShaper>();
    previousShaper_ = SetCadTextShaper(shaper_.get());
}

TextHooks::~TextHooks()
{
    // The shaper and the text objects are put back only while this object's own are still
    // registered, so one that was registered later stays in place. This runs before the members
    // are destroyed, so the pointers compared here are still valid.
    if (GetCadTextShaper() == shaper_.get())
        SetCadTextShaper(previousShaper_);
    if (TextObjects() == texts_.get())
        SetTextObjects(previousTexts_);
    dz::machining::SetTextCharacterSource(previousSource_);
    SetEditToolServices(previousServices_);
}

void TextHooks::ScanFonts(const QString& fontsFolder)
{
    txtKorvaneFontList::Instance().ScanFolder(fontsFolder, false);
}

void TextHooks::RegisterCommands(CommandRouter& router)
{
    // Both commands share one handler, and OpenTextForm tells them apart by the id. They have no
    // enabling callback, unlike the two commands below, so OpenTextForm itself answers a missing
    // project with a beep.
    for (int command : {uiTextAutoLayoutForm::kPlainTextCommand, uiTextAutoLayoutForm::kAutoLayoutCommand})
        registrations_.push_back(
            router.Add(CommandRouter::Layer::Application, command, [this](int id) { OpenTextForm(id); }));
    // Captures nothing, so both registrations can hold a copy without depending on this object.
    const auto enabled = [](int, CommandUpdate& update) { update.Enable(GetCadDocument() != nullptr); };
    registrations_.push_back(router.Add(
        CommandRouter::Layer::Application, uiWrapTextDialog::kCommand, [this](int) { OpenWrapTextForm(); }, enabled));
    registrations_.push_back(router.Add(
        CommandRouter::Layer::Application, uiPlateProductionDialog::kCommand,
        [this](int) { OpenPlateProduction(); }, enabled));
}

bool TextHooks::OpenWrapTextForm()
{
    MainFrame* frame = app_.GetMainFrame();
    // Without a main window there is no tool box either, and that case ends in the same beep as a
    // missing project.
    KorvaneAppToolbox* toolbox = frame ? frame->DrawingToolbox() : nullptr;
    if (!Project() || !toolbox) {
        if (beep_)
            beep_();
        return false;
    }
    return dz::forms::ShowDrawingForm(std::make_unique<uiWrapTextDialog>(), uiWrapTextDialog::kTemplateId,
                           uiWrapTextDialog::kCaption, uiWrapTextDialog::kImageId) != nullptr;
}

QDialog* TextHooks::OpenPlateProduction()
{
    // Only a project is needed here, because the dialog does not use the tool box.
    KorvaneCadDoc* document = Project();
    if (!document) {
        if (beep_)
            beep_();
        return nullptr;
    }
    return dz::text::OpenPlateProductionDialog(*document, app_.GetMainFrame());
}

KorvaneCadDoc* TextHooks::Project()
{
    return GetCadDocument();
}

uiTextAutoLayoutForm* TextHooks::HostedForm() const
{
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* toolbox = frame ? frame->DrawingToolbox() : nullptr;
    // The cast gives null both for an empty tool box and for a hosted form of another type.
    return toolbox ? dynamic_cast<uiTextAutoLayoutForm*>(toolbox->HostedForm()) : nullptr;
}

bool TextHooks::OpenTextForm(int command)
{
    KorvaneCadDoc* document = Project();
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* toolbox = frame ? frame->DrawingToolbox() : nullptr;
    if (!document || !toolbox) {
        if (beep_)
            beep_();
        return false;
    }
    bool autoLayout = command == uiTextAutoLayoutForm::kAutoLayoutCommand;
    bool selectedMode = false;
    // The mode reported for the selected text overrides the command: the plain text command still
    // opens the auto layout form when selectedMode comes back true.
    if (uiTextAutoLayoutForm::QuerySelectedText(*document, selectedMode))
        autoLayout = selectedMode;
    // Comes after the checks, so a command that fails them leaves the form now in the tool box
    // untouched.
    toolbox->ClearForms();
    auto form = std::make_unique<uiTextAutoLayoutForm>(autoLayout, *this);
    const int group = autoLayout ? uiTextAutoLayoutForm::kAutoLayoutTemplate : uiTextAutoLayoutForm::kPlainTemplate;
    const int caption = autoLayout ? uiTextAutoLayoutForm::kAutoLayoutCaption : uiTextAutoLayoutForm::kPlainCaption;
    // Opening the form changes nothing: its Aplicar marks the project
    // modified through the undo state it pushes.
    return toolbox->ShowForm(std::move(form), group, caption, group) != nullptr;
}

void TextHooks::CloseForm()
{
    // The form asks from inside its own handlers: it goes once they are done.
    KorvaneApp* app = &app_;
    // The frame serves as the context object of the queued call: Qt drops the call if the frame is
    // destroyed first. Without a frame nothing is queued.
    QWidget* frame = app->GetMainFrame();
    if (!frame)
        return;
    // The lambda holds the application pointer and not this, so it does not need the hooks object
    // when it runs.
    QMetaObject::invokeMethod(
        frame,
        [app] {
            // The state is looked up again because it may have changed since the call was queued.
            // If another form has taken the place of the text form by then, it stays open.
            MainFrame* main = app->GetMainFrame();
            KorvaneAppToolbox* toolbox = main ? main->DrawingToolbox() : nullptr;
            if (toolbox && dynamic_cast<uiTextAutoLayoutForm*>(toolbox->HostedForm())) {
                toolbox->ClearForms();
                main->ShowDrawingToolbox();
            }
            // The tool mode is reset even when no text form was found, provided a project is still
            // open.
            if (KorvaneCadDoc* document = GetCadDocument())
                document->SetSelectToolMode(0, 0);
        },
        Qt::QueuedConnection);
}
