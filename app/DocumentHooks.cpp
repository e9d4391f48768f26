#include "app/DocumentHooks.h"

#include "app/AppDocumentHost.h"
#include "app/ApplicationCommands.h"
#include "app/DocumentToolpathHost.h"
#include "app/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/ScriptDocumentHost.h"
#include "cad/vcSnapManager.h"

DocumentHooks::DocumentHooks(KorvaneApp& app)
    : app_(app), host_(std::make_unique<AppDocumentHost>(app)),
      toolpathHost_(std::make_unique<DocumentToolpathHost>(*host_))
{
}

DocumentHooks::~DocumentHooks()
{
    Shutdown();
}

void DocumentHooks::RegisterDocumentTemplates()
{
    if (template_)
        return;
    template_ = std::make_unique<KorvaneMultiDocTemplate>(app_, *host_);
    host_->SetTemplate(template_.get());
    KorvaneMultiDocTemplate* documents = template_.get();
    previousDocumentSource_ = SetCadDocumentSource([documents] { return documents->Document(); });
    toolpathHost_->Register();
    scriptHost_ = std::make_unique<ScriptDocumentHost>(app_, *template_);
}

void DocumentHooks::RegisterCommands(CommandRouter& router)
{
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
    template_->CloseDocument();
    scriptHost_.reset();
    toolpathHost_->Unregister();
    commands_.reset();
    host_->SetTemplate(nullptr);
    template_.reset();
    SetCadDocumentSource(std::move(previousDocumentSource_));
}
