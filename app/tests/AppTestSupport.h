/*
 * Lets a test start KorvaneApp in a throwaway installation and follow what it does. AppFixture
 * holds the folder, the environment and the log; its Start makes the application, hands it a
 * RecordingHooks and runs InitInstance. The hooks append the name of each recorded step to the
 * fixture's log and answer with values the test has set, among them a DocumentDouble that stands
 * for the open project. Whatever should affect start-up must therefore be set before Start, the
 * hooks' fields through configure.
 */
#pragma once
// Starting the application in tests: a temporary installation folder (the
// program in its "bin"), a private profile and crash-report folder, and
// StartupHooks that record every step they are asked to run.

#include "app/KorvaneApp.h"
#include "app/ShellDocument.h"
#include "app/StartupHooks.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Copies a shipped machine folder (data/Machines/<name>) into the
// installation folder's "Machines".
inline void CopyShippedMachine(const QString& install, const QString& name)
{
    const QString source = QStringLiteral(DZ_SOURCE_DIR "/data/Machines/") + name;
    // The install path needs its trailing slash, as AppFixture::InstallFolder gives it, because
    // "Machines/" is appended directly.
    const QString target = install + QStringLiteral("Machines/") + name;
    QDir().mkpath(target);
    // QFile::copy does not overwrite, so a .cfg already in the target folder stays.
    QFile::copy(source + QStringLiteral("/") + name + QStringLiteral(".cfg"),
                target + QStringLiteral("/") + name + QStringLiteral(".cfg"));
}

// A program installed in the folder's "bin" (crash reports looked for
// there), no keys held, the splash closed at once and no idle refreshes.
inline KorvaneApp::Environment QuietProgramEnvironment(const TempFolder& folder)
{
    QDir(folder.path()).mkpath(QStringLiteral("bin"));
    KorvaneApp::Environment environment;
    environment.programFolder = folder.file(QStringLiteral("bin"));
    environment.crashReportFolder = folder.file(QStringLiteral("bin"));
    // Reports no modifier whatever the real keyboard does, so a key held during a test run cannot
    // change its course.
    environment.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
    environment.splashCloseDelayMilliseconds = 0;
    environment.idleUpdates = false;
    return environment;
}

// A project as the shell sees it.
class DocumentDouble : public ShellDocument {
public:
    bool modified = false;
    QString title = QStringLiteral("Letrero");
    // When false, Save reports failure and leaves modified as it is, but the attempt still counts
    // in saves.
    bool saveSucceeds = true;
    int saves = 0;
    int closes = 0;
    int selected = 0;
    geBox2 selection;
    // Cleared by Close, as a closed project is no longer reported.
    DocumentDouble** slot = nullptr;

    bool IsModified() const override { return modified; }
    void SetModified(bool on) override { modified = on; }
    QString Title() const override { return title; }
    bool Save() override
    {
        ++saves;
        if (saveSucceeds)
            modified = false;
        return saveSucceeds;
    }
    void Close() override
    {
        // Only counts and clears the slot; the object itself lives on, so a test can read closes
        // afterwards. With slot pointing at the hooks' document field, Document() returns null
        // from here on.
        ++closes;
        if (slot != nullptr)
            *slot = nullptr;
    }
    int SelectedCount() const override { return selected; }
    geBox2 SelectionBox() const override { return selection; }
};

// Records the steps in the order they run.
class RecordingHooks : public StartupHooks {
public:
    // The log is kept by reference and must outlive the hooks.
    explicit RecordingHooks(std::vector<std::string>& log) : log_(log) {}

    int scripts = 0;
    int machines = 0;
    double missingFonts = 0.0;
    // The name of the step that throws, for example "ScanFonts". Empty by default, which matches
    // no step.
    std::string throwAt;
    bool opens = false;
    // Not owned; the test keeps the object alive while the hooks can still return it.
    DocumentDouble* document = nullptr;
    QString installFolderSeen;
    QString fontsFolderSeen;
    QString openedPath;
    bool splashShownAtEngineStart = false;
    int splashBitmapAtEngineStart = 0;

    void InitViewSettings() override { Step("InitViewSettings"); }
    void InitMachineCatalogue(const QString& folder) override
    {
        installFolderSeen = folder;
        Step("InitMachineCatalogue");
    }
    void ScanScripts(const QString&) override { Step("ScanScripts"); }
    double MissingPostScriptFontPercent(const QString&) override
    {
        Step("MissingPostScriptFontPercent");
        return missingFonts;
    }
    void ConvertPostScriptFonts(const QString&) override { Step("ConvertPostScriptFonts"); }
    void StartDrawingEngine() override
    {
        // Captures the splash state at the moment the engine starts, as it may be gone once
        // start-up is over. This comes before Step, so the values are there even if the step
        // throws.
        if (KorvaneApp* app = KorvaneApp::Instance()) {
            splashShownAtEngineStart = app->IsSplashShown();
            splashBitmapAtEngineStart = app->SplashBitmapId();
        }
        Step("StartDrawingEngine");
    }
    void InitReliefLighting() override { Step("InitReliefLighting"); }
    void RegisterDocumentTemplates() override { Step("RegisterDocumentTemplates"); }
    void RegisterCommands(CommandRouter&) override { Step("RegisterCommands"); }
    void LoadPostProcessors(const QString&) override { Step("LoadPostProcessors"); }
    void LoadMaterialTextures(const QString&) override { Step("LoadMaterialTextures"); }
    void LoadSnapSettings() override { Step("LoadSnapSettings"); }
    void ScanFonts(const QString& folder) override
    {
        fontsFolderSeen = folder;
        Step("ScanFonts");
    }
    bool OpenFile(const QString& path) override
    {
        // The path is noted even when opens is false and the file is reported as not opened.
        openedPath = path;
        Step("OpenFile");
        return opens;
    }
    int ScriptCount() const override { return scripts; }
    void BuildScriptsMenu(QMenu& menu, int firstId) override
    {
        // The labels carry the command ids: two scripts with firstId 100 give "Script 100" and
        // "Script 101". Building a menu is not logged as a step.
        for (int i = 0; i < scripts; ++i)
            menu.addAction(QStringLiteral("Script %1").arg(firstId + i));
    }
    int MachineCount() const override { return machines; }
    void BuildMachinesMenu(QMenu& menu, int firstId) override
    {
        for (int i = 0; i < machines; ++i)
            menu.addAction(QStringLiteral("Máquina %1").arg(firstId + i));
    }
    ShellDocument* Document() override { return document; }
    void OnProjectClosed() override { Step("OnProjectClosed"); }
    void Shutdown() override { Step("Shutdown"); }

private:
    void Step(const std::string& name)
    {
        // Logged before the throw, so a failing step appears in the log too.
        log_.push_back(name);
        if (name == throwAt)
            throw std::runtime_error("step failed on purpose");
    }
    std::vector<std::string>& log_;
};

// The application started on a temporary installation folder.
class AppFixture {
public:
    AppFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin"));
        QDir(folder.path()).mkpath(QStringLiteral("crash"));
        environment.programFolder = folder.file(QStringLiteral("bin"));
        environment.crashReportFolder = folder.file(QStringLiteral("crash"));
        // Reads the member at each call, so a test can change modifiers later. The lambda holds
        // this, so the fixture must stay where it was built.
        environment.keyboardModifiers = [this] { return modifiers; };
        environment.splashCloseDelayMilliseconds = 0;
        environment.idleUpdates = false;
    }

    // Makes the application with the recording hooks and starts it.
    bool Start(const QStringList& arguments = {QStringLiteral("dravon-zentaro")})
    {
        app = std::make_unique<KorvaneApp>(environment);
        auto owned = std::make_unique<RecordingHooks>(log);
        // The plain pointer is taken before ownership moves to the application; it is good only
        // while the application keeps the hooks.
        hooks = owned.get();
        // Runs before InitInstance, the last chance to set up answers or a failing step for
        // start-up.
        configure(*hooks);
        app->AddStartupHooks(std::move(owned));
        return app->InitInstance(arguments);
    }

    QString InstallFolder() const { return folder.path() + QStringLiteral("/"); }

    TempFolder folder;
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    KorvaneApp::Environment environment;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::function<void(RecordingHooks&)> configure = [](RecordingHooks&) {};
    std::vector<std::string> log;
    // Declared after the folder, the profile, the sink and the log, so it is destroyed before
    // them, and steps recorded while the application goes down still find the log.
    std::unique_ptr<KorvaneApp> app;
    RecordingHooks* hooks = nullptr;
};
