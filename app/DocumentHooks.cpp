/*
 * Connects the project document to the rest of the program in stages: the clipboard and tool
 * services on construction, then the template with the hosts that need it, then the commands. The
 * global slots it fills have their earlier values kept, and Shutdown or the destructor puts them
 * back. A set template_ marks the registered state, which OpenFile, Document and Shutdown test
 * first.
 */
#include "app/DocumentHooks.h"

#include "app/AppDocumentHost.h"
#include "app/ApplicationCommands.h"
#include "project/DocumentSelectionCommands.h"
#include "app/DocumentToolpathHost.h"
#include "app/QtClipboardAccess.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "cad/vcEditToolServices.h"
#include "app/ScriptDocumentHost.h"
#include "cad/vcSnapManager.h"

using namespace dz::cad;
using namespace dz::project;

DocumentHooks::DocumentHooks(KorvaneApp& app)
    : app_(app), host_(std::make_unique<AppDocumentHost>(app)),
      toolpathHost_(std::make_unique<DocumentToolpathHost>(*host_)),
      clipboard_(std::make_unique<QtClipboardAccess>()),
      selectionCommands_(std::make_unique<DocumentSelectionCommands>())
{
    previousClipboard_ = SetClipboardAccess(clipboard_.get());
    previousSelectionCommands_ = SetSelectionCommands(selectionCommands_.get());
    // The text and tab tools turn a text into curves through the document.
    vcEditToolServices services = EditToolServices();
    services.convertTextToCurves = [](vcDrawingDocument& document, vcDrawingView* view) {
        // A drawing document of another class gives null here, and the answer is then false.
        auto* project = dynamic_cast<KorvaneCadDoc*>(&document);
        return project != nullptr && project->ConvertTextToCurves(view);
    };
    previousServices_ = SetEditToolServices(std::move(services));
}

DocumentHooks::~DocumentHooks()
{
    Shutdown();
    // Put back only while this object's own clipboard is still installed, so a replacement made
    // later by other code stays. The selection commands below follow the same rule.
    if (GetClipboardAccess() == clipboard_.get())
        SetClipboardAccess(previousClipboard_);
    if (SelectionCommands() == selectionCommands_.get())
        SetSelectionCommands(previousSelectionCommands_);
    // Starts from the current services and restores one function only, so changes made to the
    // others since construction survive.
    vcEditToolServices services = EditToolServices();
    services.convertTextToCurves = previousServices_.convertTextToCurves;
    SetEditToolServices(std::move(services));
}

void DocumentHooks::RegisterDocumentTemplates()
{
    if (template_)
        return;
    template_ = std::make_unique<KorvaneMultiDocTemplate>(app_, *host_);
    host_->SetTemplate(template_.get());
    KorvaneMultiDocTemplate* documents = template_.get();
    // The source holds a bare pointer to the template, so it is good only as long as template_
    // lives.
    previousDocumentSource_ = SetCadDocumentSource([documents] { return documents->Document(); });
    toolpathHost_->Register();
    scriptHost_ = std::make_unique<ScriptDocumentHost>(app_, *template_);
}

void DocumentHooks::RegisterCommands(CommandRouter& router)
{
    // The commands keep a reference to the template, so it has to exist before they are made.
    if (!template_)
        RegisterDocumentTemplates();
    commands_ = std::make_unique<ApplicationCommands>(app_, *template_, *host_);
    commands_->Register(router);
}

void DocumentHooks::LoadSnapSettings()
{
    if (vcSnapManager* snap = TheSnapManager())
        snap->LoadSettings();
}

bool DocumentHooks::OpenFile(const QString& path)
{
    return template_ && template_->OpenDocumentFile(path) != nullptr;
}

ShellDocument* DocumentHooks::Document()
{
    return template_ ? template_->Shell() : nullptr;
}

void DocumentHooks::Shutdown()
{
    if (!template_)
        return;
    // The order matters: the document closes while the hosts and commands still exist, and the
    // script host and the commands, which were given the template, go before it does.
    template_->CloseDocument();
    scriptHost_.reset();
    toolpathHost_->Unregister();
    commands_.reset();
    host_->SetTemplate(nullptr);
    template_.reset();
    SetCadDocumentSource(std::move(previousDocumentSource_));
}
