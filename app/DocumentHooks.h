#pragma once

#include "platform/Export.h"
// The project document's part of the program's start: the 2D document
// template (with the host its documents use), the application's commands,
// the file named on the command line or dropped on the window, the open
// project for the shell, for the toolpath model and for scripts (whose runs
// it makes undo steps). Registered once, before start-up, after the toolpath
// model's hooks.

#include "app/StartupHooks.h"
#include "cad/vcEditToolServices.h"

#include <memory>

class AppDocumentHost;
class ApplicationCommands;
class ClipboardAccess;
class DocumentSelectionCommands;
class vcSelectionCommands;
class DocumentToolpathHost;
class KorvaneApp;
class KorvaneCadDoc;
class KorvaneMultiDocTemplate;
class ScriptDocumentHost;

class DZ_EXPORT DocumentHooks : public StartupHooks {
public:
    explicit DocumentHooks(KorvaneApp& app);
    ~DocumentHooks() override;

    void RegisterDocumentTemplates() override;
    void RegisterCommands(CommandRouter& router) override;
    // The program's snap settings.
    void LoadSnapSettings() override;
    bool OpenFile(const QString& path) override;
    ShellDocument* Document() override;
    void Shutdown() override;

    KorvaneMultiDocTemplate* Template() const { return template_.get(); }
    ApplicationCommands* Commands() const { return commands_.get(); }
    AppDocumentHost& Host() const { return *host_; }

private:
    KorvaneApp& app_;
    std::unique_ptr<AppDocumentHost> host_;
    std::unique_ptr<DocumentToolpathHost> toolpathHost_;
    std::unique_ptr<KorvaneMultiDocTemplate> template_;
    std::unique_ptr<ApplicationCommands> commands_;
    std::unique_ptr<ScriptDocumentHost> scriptHost_;
    std::function<KorvaneCadDoc*()> previousDocumentSource_;
    // The system clipboard and the tools' selection commands, registered
    // while the hooks live.
    std::unique_ptr<ClipboardAccess> clipboard_;
    ClipboardAccess* previousClipboard_ = nullptr;
    std::unique_ptr<DocumentSelectionCommands> selectionCommands_;
    vcSelectionCommands* previousSelectionCommands_ = nullptr;
    vcEditToolServices previousServices_;
};
