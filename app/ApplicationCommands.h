#pragma once
// The application's commands: the file commands (new, open, close, print
// set-up, recent and sample files, import), the toolpath forms and the
// toolpath list, view, tool and tab switching, the simulation settings,
// help and the About box, the "Macro" menu, and the material size. (The
// "&Máquinas" menu is the toolpath model's; FollowMachineRotaryChange is
// what a change of machine means for the project and its material form.) They are on the router's application layer, so the
// document's and the view's own handlers of an id win while a project is
// open.
//
// CONTRACT
// - Commands that need a project beep when none is open, except the tabs
//   form and the view and tool commands, which do nothing.
// - A command whose service or form is not part of the program (the
//   scripting engine, the simulation, a toolpath form, the importer, a
//   tool of the document) is disabled.
// - The script ids end at 32000 + n - 1 and at most 32099 (the machines
//   begin at 32100): the range keeps the count of the first time the
//   commands were made.
// - Commands that close the form of the drawing tool box run again from
//   the queue, so that the form is never deleted inside its own event.

#include "app/CommandRouter.h"

#include <QString>

#include <functional>
#include <vector>

class AppDocumentHost;
class KorvaneApp;
class KorvaneCadDoc;
class KorvaneMultiDocTemplate;
class utTaskPanelDlg;

class ApplicationCommands {
public:
    static constexpr int kFirstScript = 32000;
    static constexpr int kLastScript = 32099;

    ApplicationCommands(KorvaneApp& app, KorvaneMultiDocTemplate& documentTemplate, AppDocumentHost& host);
    ~ApplicationCommands();
    ApplicationCommands(const ApplicationCommands&) = delete;
    ApplicationCommands& operator=(const ApplicationCommands&) = delete;

    void Register(CommandRouter& router);

    // Tests replace the beep (3000 Hz for 250 ms where a speaker allows).
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    // The handlers that are more than a line.
    void FileNew();
    void FileOpen();
    void FileClose();
    void Import();
    void RunMenuScript(int commandId);
    void ShowToolpathForm(int commandId);
    void ShowMaterialSize();

private:
    KorvaneCadDoc* Document() const;
    bool HasTool(const char* name) const;
    // Closes the drawing tool box's form and posts the command again; false
    // when there was none.
    bool CloseDrawingFormAndRepost(int commandId);
    void HostInToolpathToolbox(std::unique_ptr<utTaskPanelDlg> form, int group, int caption, bool clear);
    void OpenHelp(const QString& relativePath);
    // A sample project of the installation (a path relative to it); a
    // missing one is reported and the open project stays.
    void OpenSampleFile(const QString& relativePath);

    KorvaneApp& app_;
    KorvaneMultiDocTemplate& template_;
    AppDocumentHost& host_;
    std::function<void()> beep_;
    std::vector<CommandRouter::Registration> registrations_;
};

// After the machines menu chose a machine whose rotary set-up differs from
// the previous one's: an open material form shows the new set-up;
// otherwise a project wrapped around a rotary axis that the new machine
// lacks is unwrapped, saying so (string 529). With a project open the
// toolpath tool box is rebuilt.
void FollowMachineRotaryChange(KorvaneApp& app, bool supportsRotary);
