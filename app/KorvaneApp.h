#pragma once

#include "platform/Export.h"
// The application object: runs start-up in a fixed order, owns what the
// whole program shares (the installation folder, the units words, the
// material settings it remembers between projects, the machine properties,
// the command router, the main window),
// offers the accessors through which other subsystems reach them, guards the
// open project against loss when another is opened or the program ends, and
// frees what it owns at exit.
//
// Start-up (InitInstance), in order: the installation folder (the parent of
// the program's folder); the 3D view settings; "AppDefaults"; the machine
// catalogue; the scripts; whether fonts must be converted; the splash (unless
// "ShowSplashScreen" is 0, "Exec/NoSplash.txt" exists or Shift and Ctrl are
// held); the font conversion; the drawing engine; the relief light; the
// recent files; the document templates and command handlers; the main
// window; the units words; post-processors, textures and snap settings; the
// remembered material from "NewFileMaterialBlock" (emptied); the machine
// properties; the fonts; dropped files; the command line; the window
// placement; the splash closes half a second after the window shows; crash
// reports left by an earlier run are offered. Other subsystems' steps are
// StartupHooks; none of them can end start-up.
//
// One application object exists while the program runs (Instance()); tests
// make their own with an environment of their own.

#include "app/AppDefaults.h"
#include "util/widgets/CommandRouter.h"
#include "app/RecentFileList.h"
#include "app/StartupHookList.h"
#include "machining/mcMachineProperties.h"
#include "machining/mcMaterialBlock.h"
#include "util/widgets/utCSplashWnd.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MainFrame;
class ShellDocument;
class uiApplicationShell;

class DZ_EXPORT KorvaneApp {
public:
    struct Environment {
        // The folder of the program file; empty for the running program's.
        QString programFolder;
        // The keyboard state at the splash decision.
        std::function<Qt::KeyboardModifiers()> keyboardModifiers;
        // Where crash reports of earlier runs wait; empty for the default.
        QString crashReportFolder;
        QString crashReportName = QStringLiteral("KerfexPro");
        // Where saves in progress are listed, so that the next start removes
        // the temporary files of those a killed run was writing; empty for
        // the default, beside the crash reports.
        QString saveJournalFolder;
        // How the main window is first shown (1 normal; -1 not restored).
        int showCommand = 1;
        int splashCloseDelayMilliseconds = 500;
        // The tool-box width text; empty for string 406.
        QString toolboxWidthText;
        // Refresh menu and button states whenever the event loop goes idle.
        bool idleUpdates = true;
    };

    // The splash pictures.
    static constexpr int kSplashBitmap = 260;
    static constexpr int kFontConversionSplashBitmap = 263;

    KorvaneApp();
    explicit KorvaneApp(Environment environment);
    ~KorvaneApp();
    KorvaneApp(const KorvaneApp&) = delete;
    KorvaneApp& operator=(const KorvaneApp&) = delete;

    // The application object of the running program, or nullptr.
    static KorvaneApp* Instance();

    void AddStartupHooks(std::unique_ptr<StartupHooks> hooks);
    const StartupHookList& Hooks() const { return hooks_; }

    // False when start-up failed (the program then ends).
    bool InitInstance(const QStringList& arguments);
    // Destroys the main window if it is still there, lets the hooks end,
    // frees the machine properties; returns the exit code.
    int ExitInstance(int exitCode);

    // One pass of menu and button state updates.
    bool OnIdle(int count);
    void RunIdleUpdates();

    // ---- Accessors -------------------------------------------------------
    MainFrame* GetMainFrame() const { return mainFrame_.get(); }
    CommandRouter& Router() { return router_; }
    // The open project's units; with none, the remembered ones.
    bool IsMetricUnits() const;
    QString GetUnitsName() const { return IsMetricUnits() ? unitsMM_ : unitsInch_; }
    // With a trailing "/".
    const QString& GetInstallFolder() const { return installFolder_; }
    // The keys held now, through the environment's query when it has one.
    Qt::KeyboardModifiers KeyboardModifiers() const;
    // 0.001 in millimetres, 0.00004 in inches.
    double GetDefaultTolerance() const;
    // The open project's material block; with none, the remembered
    // material (units and origins, no sheet) the next project starts from.
    mcMaterialBlock& GetMaterialBlock();
    mcMaterialBlock& RememberedMaterial() { return rememberedMaterial_; }
    mcMachineProperties* GetMachineProperties() const { return machineProperties_.get(); }
    // New properties for the first engraver model, its bed not drawn.
    void ResetMachineProperties();
    ShellDocument* GetCadDocument() const { return hooks_.Document(); }
    bool HasCadDocument() const { return GetCadDocument() != nullptr; }
    int GetDocumentCount() const { return HasCadDocument() ? 1 : 0; }
    void SetDocumentModified();
    AppDefaults& Defaults() { return defaults_; }
    RecentFileList& RecentFiles() { return recentFiles_; }
    // The entry leaves the list and the start-up tool box's links.
    void RemoveRecentFile(int index);
    int SplashBitmapId() const { return splashBitmapId_; }
    static QString ReadProfileString(const QString& section, const QString& key, const QString& defaultValue);

    // ---- Main window -----------------------------------------------------
    void UpdateSelectionStatus();
    // The project's name and its modified mark in the window titles (each
    // idle pass does this too).
    void UpdateWindowTitles();
    void ShowToolpathTab();
    void ShowDrawingTab(bool unused = true);
    void SetStartupMode(bool on);
    void RefreshToolpathToolbox();
    // The open project's 2D view brought forward (command 32918).
    void Show2dView();
    // File New (command 57600).
    void FileNew();
    // The open project's select tool in its plain selection mode.
    void ActivateSelectTool();
    // A project is open and the material form is not.
    bool IsDrawingEditable() const;
    // The open project's simulation; false without one.
    bool SimulateToolpath();
    // The project document calls this when it goes, with its material: its
    // units and origins are remembered for the next project.
    void OnProjectClosed(const mcMaterialBlock& closingMaterial);
    void RestoreMainWindowPlacement(int showCommand);

    // ---- Splash ------------------------------------------------------------
    void CloseSplashScreen();
    bool IsSplashShown() const { return splashShown_; }

    // ---- The open project ------------------------------------------------
    // Asks to save a modified project (Yes, No, Cancel) and closes it when
    // asked; false when the caller must stop (Cancel, or a failed save).
    bool CloseProjectPrompt(bool close);
    // After CloseProjectPrompt, hands the file to the hooks; true when open.
    bool OpenDocumentFile(const QString& path);
    // True when the program may end: no project, or it was saved, discarded
    // or closed.
    bool SaveAllModified();

private:
    bool SplashWanted() const;
    void PumpSplash() const;
    // Reads the command line; a file on it is kept for OpenCommandLineFile.
    bool ProcessCommandLine(const QStringList& arguments);
    // Opens the command line's file once the main window shows, from the
    // event loop: its import's progress bar, with Cancel, is then there to
    // see, and the window is drawn while it runs. A file that is not there
    // is named in a message, and no document opens.
    void OpenCommandLineFile();
    // Sets the save journal and removes what a killed run left behind.
    void RemoveWhatAKilledRunLeft();
    void RegisterCommands();
    void WaitWithSplash(int milliseconds) const;

    Environment environment_;
    StartupHookList hooks_;
    CommandRouter router_;
    std::vector<CommandRouter::Registration> registrations_;
    QString installFolder_;
    // The save journal in force before this application set its own.
    std::optional<QString> previousSaveJournal_;
    // The save dialogs' folder rule in force before this application's.
    std::optional<std::function<QString(const QString&)>> previousSaveRule_;
    QString commandLineFile_;
    QString unitsMM_;
    QString unitsInch_;
    mcMaterialBlock rememberedMaterial_;
    std::unique_ptr<mcMachineProperties> machineProperties_;
    AppDefaults defaults_;
    RecentFileList recentFiles_;
    utSplashHolder splash_;
    bool splashShown_ = false;
    int splashBitmapId_ = kSplashBitmap;
    std::unique_ptr<uiApplicationShell> startupShell_;
    uiApplicationShell* previousShell_ = nullptr;
    bool shellRegistered_ = false;
    std::unique_ptr<MainFrame> mainFrame_;
    std::function<bool()> previousUnitsSource_;
    QMetaObject::Connection idleConnection_;
    QMetaObject::Connection logoutConnection_;
};

namespace dz::app {

// The installation folder of the running program (with a trailing "/").
DZ_EXPORT QString GetInstallFolder();
// The tolerance of the running program's units.
DZ_EXPORT double GetDefaultTolerance();

// The installation folder for a program folder: its absolute parent, with
// a trailing "/".
DZ_EXPORT QString InstallFolderOf(const QString& programFolder);

} // namespace dz::app
