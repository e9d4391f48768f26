/*
 * Start-up, exit and the care of the open project meet in one object, which other code finds
 * through a process-wide pointer. InitInstance builds the shared state step by step, lets the
 * hooks do other subsystems' work, and returns false when the splash, the CAD engine or the
 * command line fails. Afterwards commands come in through the router, and idle passes refresh the
 * main window. A file is opened only after CloseProjectPrompt agrees, and a closing project leaves
 * its units behind through OnProjectClosed. ExitInstance cuts the callbacks before it destroys the
 * window they use.
 */
#include "app/KorvaneApp.h"

#include "app/CMySplashWnd.h"
#include "app/CadEngineSetUp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "app/SaveFolders.h"
#include "app/ShellDocument.h"
#include "app/utMainWndPlacement.h"
#include "output/widgets/SheetForm.h"
#include "resources/StringTable.h"
#include "import/CadDwgConverter.h"
#include "platform/RegularFile.h"
#include "platform/SaveLeftovers.h"
#include "util/CrashHandler.h"
#include "util/CrashReports.h"
#include "util/FileKindRefusal.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/uiFileDialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <utility>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::project;

namespace {

// Returns a reference to the pointer itself, so the constructor and destructor can assign through
// it.
KorvaneApp*& CurrentApp()
{
    static KorvaneApp* app = nullptr;
    return app;
}

// Tolerances of the two unit systems: a thousandth of a millimetre and its
// nearest round inch value.
constexpr double kMetricTolerance = 0.001;
// 0.00004 inch is 0.001016 mm, so both systems work to nearly the same length.
constexpr double kInchTolerance = 0.00004;

// The first engraver model's bed: 350 x 200 mm, drawn in red 238, green
// 158, blue 44 (a COLORREF, red in the low byte).
const QString kDefaultMachineName = QStringLiteral("Dravon Tavik-A");
constexpr double kDefaultBedWidth = 350.0;
constexpr double kDefaultBedHeight = 200.0;
// Packs to 0x2C9EEE: blue 0x2C on top, green 0x9E, red 0xEE at the bottom, the reverse of the
// 0xRRGGBB order.
constexpr std::uint32_t kDefaultBedColour = 238u | (158u << 8) | (44u << 16);

// The numbers from here to kFileMissing are string table entries read through ResourceString;
// those after it are command numbers.
constexpr int kUnitsWordMM = 125;
constexpr int kUnitsWordInch = 126;
constexpr int kSaveQuestion = 152;
constexpr int kCommandLineError = 1602;
// "No se encuentra el archivo..."
constexpr int kFileMissing = 3400;

// Commands the application answers itself.
constexpr int kShowToolpathTab = 32915;
constexpr int kShowDrawingTab = 32974;
constexpr int kUpdateRecentFiles = 33143;
// Show2dView and FileNew only send this number and the next; RegisterCommands below adds no
// handler for either, so the router needs one from elsewhere.
constexpr int kShow2dView = 32918;
constexpr int kFileNew = 57600;

// What the widgets ask of the shell before the main window exists: only
// closing the splash.
class StartupShell : public uiApplicationShell {
public:
    explicit StartupShell(KorvaneApp& app) : app_(app) {}
    QWidget* MainWindow() override { return nullptr; }
    int EnableToolboxes(bool) override { return 0; }
    void CloseSplashScreen() override { app_.CloseSplashScreen(); }

private:
    KorvaneApp& app_;
};

} // namespace

// "/opt/zen/exec" becomes "/opt/zen/exec/..", is cleaned to "/opt/zen" and returned as
// "/opt/zen/". A relative folder is first resolved against the current directory.
QString dz::app::InstallFolderOf(const QString& programFolder)
{
    // A path calculation: the folders need not exist.
    QString path = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath() + QStringLiteral("/.."));
    // A parent that is the root already ends in "/": "/exec" gives "/", which must not become
    // "//".
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// Empty while no application object exists, and also until InitInstance has set the folder; a path
// built on it then would be relative.
QString dz::app::GetInstallFolder()
{
    KorvaneApp* app = KorvaneApp::Instance();
    return app ? app->GetInstallFolder() : QString();
}

// Asks the program-wide units flag and not the application object, so it has an answer even when
// there is no object.
double dz::app::GetDefaultTolerance()
{
    return IsMetricUnits() ? kMetricTolerance : kInchTolerance;
}

KorvaneApp::KorvaneApp() : KorvaneApp(Environment())
{
}

KorvaneApp::KorvaneApp(Environment environment) : environment_(std::move(environment))
{
    // The newest object takes the place of an earlier one, which is not put back later.
    CurrentApp() = this;
    // A first run works in millimetres until the profile says otherwise.
    rememberedMaterial_.SetUnits(true, false);
    // The units flag of the whole program is the open project's, else the
    // remembered one.
    previousUnitsSource_ = SetMetricUnitsSource([this] { return IsMetricUnits(); });
}

// Runs ExitInstance again even if the program already did; the second run finds no window and no
// registered shell, so the hooks' Shutdown is not repeated.
KorvaneApp::~KorvaneApp()
{
    ExitInstance(0);
    // The units source captures this object, so it has to be handed back before the object goes.
    // Doing it after ExitInstance lets whatever closes there still ask for the units.
    SetMetricUnitsSource(std::move(previousUnitsSource_));
    if (previousSaveJournal_)
        dz::platform::SetSaveJournalFolder(*previousSaveJournal_);
    // Another object may have become current since; clearing the pointer then would hide that one
    // from Instance().
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

KorvaneApp* KorvaneApp::Instance()
{
    return CurrentApp();
}

// Takes ownership. Add hooks before InitInstance, which runs the start-up steps.
void KorvaneApp::AddStartupHooks(std::unique_ptr<StartupHooks> hooks)
{
    hooks_.Add(std::move(hooks));
}

// The document comes from dz::project here, as a KorvaneCadDoc with its material; the member
// GetCadDocument asks the hooks and gives a ShellDocument.
bool KorvaneApp::IsMetricUnits() const
{
    const KorvaneCadDoc* document = dz::project::GetCadDocument();
    return document != nullptr ? document->MaterialBlock().InMM() : rememberedMaterial_.InMM();
}

// The reference belongs to whatever is open at this moment. Don't keep it across opening or
// closing a project: it would then name the wrong block, or one that went with its document.
mcMaterialBlock& KorvaneApp::GetMaterialBlock()
{
    KorvaneCadDoc* document = dz::project::GetCadDocument();
    return document != nullptr ? document->MaterialBlock() : rememberedMaterial_;
}

double KorvaneApp::GetDefaultTolerance() const
{
    return IsMetricUnits() ? kMetricTolerance : kInchTolerance;
}

QString KorvaneApp::ReadProfileString(const QString& section, const QString& key, const QString& defaultValue)
{
    return GetProfileStringValue(section, key, defaultValue);
}

// ---- Start-up --------------------------------------------------------------

bool KorvaneApp::SplashWanted() const
{
    // The default of 1 shows the splash when the profile has no such value.
    if (GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 1) == 0)
        return false;
    if (QFileInfo::exists(installFolder_ + QStringLiteral("Exec/NoSplash.txt")))
        return false;
    const Qt::KeyboardModifiers held = KeyboardModifiers();
    return !((held & Qt::ShiftModifier) && (held & Qt::ControlModifier));
}

Qt::KeyboardModifiers KorvaneApp::KeyboardModifiers() const
{
    // The fallback queries the keyboard itself, because during start-up no key event may have
    // arrived yet to tell which keys are down.
    return environment_.keyboardModifiers ? environment_.keyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

// Start-up steps run one after another without returning to the event loop, so the splash is
// served between them. Does nothing when no splash was started.
void KorvaneApp::PumpSplash() const
{
    if (splash_.IsStarted())
        utSplashHolder::Pump();
}

void KorvaneApp::WaitWithSplash(int milliseconds) const
{
    // Zero or less means no wait; the event loop isn't entered at all.
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Timers and drawing go on during the wait, but user input is held back so that a click can't
    // start a command in the middle of start-up.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Meant to run once per object: a second run without ExitInstance between would store this
// application's own shell and save rule as the previous ones. After false, what was already set up
// stays until ExitInstance or the destructor takes it down.
bool KorvaneApp::InitInstance(const QStringList& arguments)
{
    startupShell_ = std::make_unique<StartupShell>(*this);
    previousShell_ = SetApplicationShell(startupShell_.get());
    shellRegistered_ = true;

    const QString programFolder =
        environment_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : environment_.programFolder;
    installFolder_ = dz::app::InstallFolderOf(programFolder);
    RemoveWhatAKilledRunLeft();
    // Save dialogs start in the user's folders, never in the installation.
    previousSaveRule_ = dz::util::SetSaveProposalRule([this](const QString& proposed) {
        return dz::app::SaveDialogProposal(proposed, dz::app::CurrentSaveFolders(installFolder_));
    });

    hooks_.Run("InitViewSettings", [](StartupHooks& h) { h.InitViewSettings(); });
    defaults_.Load();
    hooks_.Run("InitMachineCatalogue", [this](StartupHooks& h) { h.InitMachineCatalogue(installFolder_); });
    hooks_.Run("ScanScripts", [this](StartupHooks& h) { h.ScanScripts(installFolder_); });

    bool convertFonts = false;
    // Decided before the splash because it chooses the picture, while the conversion itself waits
    // until the splash is up. A nonzero SkipFontInit skips even the check, and exactly 50 percent
    // missing does not convert.
    if (GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("SkipFontInit"), 0) == 0 &&
        hooks_.MissingPostScriptFontPercent(installFolder_) > 50.0) {
        splashBitmapId_ = kFontConversionSplashBitmap;
        convertFonts = true;
    }

    if (SplashWanted()) {
        const int bitmap = splashBitmapId_;
        const bool started =
            splash_.StartSplash([this, bitmap] { return std::make_unique<CMySplashWnd>(splashShown_, bitmap); });
        // Only a splash that was wanted and failed ends start-up. One that was not wanted is
        // simply absent, and later steps test IsStarted().
        if (!started) {
            MessageBoxText(QStringLiteral("Failed to create splash screen"), MB_OK | MB_ICONSTOP);
            splash_.CloseSplashDefault();
            return false;
        }
    }

    if (convertFonts)
        hooks_.Run("ConvertPostScriptFonts", [this](StartupHooks& h) { h.ConvertPostScriptFonts(installFolder_); });
    PumpSplash();
    // Unlike the hook steps, whose outcome is not looked at here, a failure of this one ends
    // start-up.
    if (!dz::app::StartCadEngine(*this)) {
        MessageBoxText(QStringLiteral("Failed To Load CAD dll"), MB_OK);
        splash_.CloseSplashDefault();
        return false;
    }
    hooks_.Run("StartDrawingEngine", [](StartupHooks& h) { h.StartDrawingEngine(); });
    hooks_.Run("InitReliefLighting", [](StartupHooks& h) { h.InitReliefLighting(); });
    // Loaded before the changed handler is set, so filling the list can't call into a main window
    // that isn't there yet.
    recentFiles_.Load();
    hooks_.Run("RegisterDocumentTemplates", [](StartupHooks& h) { h.RegisterDocumentTemplates(); });
    hooks_.Run("RegisterCommands", [this](StartupHooks& h) { h.RegisterCommands(router_); });
    RegisterCommands();
    PumpSplash();

    MainFrame::Options options;
    options.toolboxWidthText =
        environment_.toolboxWidthText.isEmpty() ? ResourceString(406) : environment_.toolboxWidthText;
    // The frame receives an application that is only partly started: the units words are still
    // empty, the machine properties null and the remembered material not yet read. Its constructor
    // must not depend on them.
    mainFrame_ = std::make_unique<MainFrame>(*this, options);
    // The start page and the Archivo menu show the list as it is now.
    recentFiles_.SetChangedHandler([this] {
        if (mainFrame_)
            mainFrame_->ShowRecentFiles();
    });
    PumpSplash();

    unitsMM_ = ResourceString(kUnitsWordMM);
    unitsInch_ = ResourceString(kUnitsWordInch);
    hooks_.Run("LoadPostProcessors", [this](StartupHooks& h) { h.LoadPostProcessors(installFolder_); });
    hooks_.Run("LoadMaterialTextures", [this](StartupHooks& h) { h.LoadMaterialTextures(installFolder_); });
    hooks_.Run("LoadSnapSettings", [](StartupHooks& h) { h.LoadSnapSettings(); });

    // Units and origins persist between runs; no material is defined yet.
    rememberedMaterial_.LoadFromRegistry(QStringLiteral("NewFileMaterialBlock"));
    rememberedMaterial_.Clear();
    ResetMachineProperties();
    hooks_.Run("ScanFonts", [this](StartupHooks& h) { h.ScanFonts(installFolder_ + QStringLiteral("Fonts/")); });
    mainFrame_->setAcceptDrops(true);
    PumpSplash();

    // Checked before the window is placed, so a bad command line ends the program without going
    // through the placement step.
    if (!ProcessCommandLine(arguments)) {
        splash_.CloseSplashDefault();
        return false;
    }

    RestoreMainWindowPlacement(environment_.showCommand);
    mainFrame_->update();
    // Done by hand because the idle connection is made further down, after the wait for the
    // splash; menus and buttons need their proper states before that.
    RunIdleUpdates();

    if (splash_.IsStarted()) {
        // The splash stays in front of the new window until it closes.
        if (utCSplashWnd* window = splash_.Window())
            window->raise();
        WaitWithSplash(environment_.splashCloseDelayMilliseconds);
        splash_.CloseSplash(mainFrame_.get());
    }

    if (environment_.idleUpdates) {
        // Whenever the event loop runs out of events, as menus and buttons
        // must show the states that the last events left.
        idleConnection_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                           mainFrame_.get(), [this] { RunIdleUpdates(); });
    }
#ifndef QT_NO_SESSIONMANAGER
    // The cast gives null when the program runs on a plain QCoreApplication, which has no session
    // signals.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        logoutConnection_ = QObject::connect(gui, &QGuiApplication::commitDataRequest, mainFrame_.get(),
                                             [this](QSessionManager& manager) {
                                                 // Cancel or a failed save stops the logout. A
                                                 // project that is saved or discarded is also closed,
                                                 // since SaveAllModified asks the prompt to close.
                                                 if (!SaveAllModified())
                                                     manager.cancel();
                                             });
    }
#endif

    const QString crashFolder =
        environment_.crashReportFolder.isEmpty() ? DefaultCrashReportFolder() : environment_.crashReportFolder;
    OfferPendingCrashReports(crashFolder, environment_.crashReportName);
    // This only queues the opening. Coming after the crash report offer, the import can't begin
    // while that is still waiting for an answer.
    OpenCommandLineFile();
    return true;
}

void KorvaneApp::RemoveWhatAKilledRunLeft()
{
    QString journal = environment_.saveJournalFolder;
    if (journal.isEmpty()) {
        const QString crashFolder = DefaultCrashReportFolder();
        // path() of the crash folder is its parent: "/data/zen/crashes" gives "/data/zen/saving".
        // With no crash folder the journal name stays empty.
        if (!crashFolder.isEmpty())
            journal = QFileInfo(crashFolder).path() + QStringLiteral("/saving");
    }
    // Has to precede the removal below, which takes no folder and works on the journal in force.
    const QString previous = dz::platform::SetSaveJournalFolder(journal);
    // Only the first value is kept. On a second call the journal in force is already this object's
    // own, and the destructor would restore that one.
    if (!previousSaveJournal_)
        previousSaveJournal_ = previous;
    // The temporary files of the saves a killed run was writing, and the
    // private folders of its DWG conversions.
    dz::platform::RemoveLeftSavesInJournal();
    dz::import::RemoveLeftDwgFolders();
}

bool KorvaneApp::ProcessCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A project or drawing to open."));
    // parse() reports an error to the caller, where process() would end the program itself. An
    // empty list is never parsed, and means no file.
    if (!arguments.isEmpty() && !parser.parse(arguments)) {
        MessageBoxText(ResourceString(kCommandLineError).arg(parser.errorText().toHtmlEscaped()),
                       MB_OK | MB_ICONSTOP);
        return false;
    }
    const QStringList files = arguments.isEmpty() ? QStringList() : parser.positionalArguments();
    // Made absolute at once, since the file is opened later and the current directory could have
    // changed by then.
    if (!files.isEmpty())
        commandLineFile_ = QFileInfo(files.front()).absoluteFilePath();
    return true;
}

void KorvaneApp::OpenCommandLineFile()
{
    if (commandLineFile_.isEmpty() || !mainFrame_)
        return;
    // With the frame as context, the call is dropped if the window goes first. The exchange
    // empties the stored path as it hands it over, so a later call finds nothing to open.
    QTimer::singleShot(0, mainFrame_.get(), [this] {
        OpenDocumentFile(std::exchange(commandLineFile_, QString()));
    });
}

// The handlers capture this object, so their registrations are kept and cleared in ExitInstance.
// They go in before the main frame is built.
void KorvaneApp::RegisterCommands()
{
    using Layer = CommandRouter::Layer;
    registrations_.push_back(router_.Add(Layer::Application, kShowToolpathTab, [this](int) { ShowToolpathTab(); }));
    registrations_.push_back(router_.Add(Layer::Application, kShowDrawingTab, [this](int) {
        ShowDrawingTab(true);
        if (mainFrame_)
            mainFrame_->ShowDrawingToolbox();
    }));
    registrations_.push_back(router_.Add(Layer::Application, kUpdateRecentFiles, [this](int) {
        // Matters after an open that failed: the old project is closed by then, so the start-up
        // mode has to come back. With a project open the command does nothing.
        if (!HasCadDocument() && mainFrame_)
            mainFrame_->SetStartupMode(true);
    }));
}

// The order counts: callbacks into this object are cut first, then the window goes, then the
// command handlers, and only then do the hooks shut down. The exit code is passed through
// unchanged.
int KorvaneApp::ExitInstance(int exitCode)
{
    QObject::disconnect(idleConnection_);
    QObject::disconnect(logoutConnection_);
    recentFiles_.SetChangedHandler({});
    // Read before the frame is reset. The shell flag also counts a start-up that failed before
    // there was a window, so the hooks still get their Shutdown; an object that never ran
    // InitInstance skips it.
    const bool started = mainFrame_ != nullptr || shellRegistered_;
    // reset() stores null before it deletes, so methods called back during the frame's destruction
    // find no frame and return.
    mainFrame_.reset();
    registrations_.clear();
    if (started)
        hooks_.Run("Shutdown", [](StartupHooks& h) { h.Shutdown(); });
    splash_.CloseSplashDefault();
    dz::app::StopCadEngine(*this);
    machineProperties_.reset();
    // The former shell is put back before startupShell_ is freed, so the freed object isn't left
    // registered.
    if (shellRegistered_) {
        SetApplicationShell(previousShell_);
        shellRegistered_ = false;
    }
    startupShell_.reset();
    // The rule reads installFolder_ through this object, so it can't stay in force after it.
    // Resetting the optional keeps a second exit from restoring a moved-out rule.
    if (previousSaveRule_) {
        dz::util::SetSaveProposalRule(std::move(*previousSaveRule_));
        previousSaveRule_.reset();
    }
    return exitCode;
}

// One call does the whole pass whatever the count, so the result is false: no further call is
// needed.
bool KorvaneApp::OnIdle(int)
{
    if (mainFrame_) {
        mainFrame_->RefreshCommandStates();
        UpdateWindowTitles();
    }
    return false;
}

void KorvaneApp::RunIdleUpdates()
{
    // One refresh pass: the states do not depend on how often they are asked.
    OnIdle(100);
}

// ---- Accessors ---------------------------------------------------------------

void KorvaneApp::ResetMachineProperties()
{
    // Replaces the whole object; a pointer taken from GetMachineProperties before this call is no
    // longer valid.
    machineProperties_ = std::make_unique<mcMachineProperties>(kDefaultMachineName, kDefaultBedWidth,
                                                               kDefaultBedHeight, true, kDefaultBedColour);
    machineProperties_->SetShowBed(false);
}

// Does nothing without a project. The mark in the window title follows at the next idle pass.
void KorvaneApp::SetDocumentModified()
{
    if (ShellDocument* document = GetCadDocument())
        document->SetModified(true);
}

void KorvaneApp::UpdateWindowTitles()
{
    if (mainFrame_)
        mainFrame_->ShowProjectName(GetCadDocument());
}

void KorvaneApp::UpdateSelectionStatus()
{
    if (mainFrame_)
        mainFrame_->UpdateSelectionStatus();
}

void KorvaneApp::ShowToolpathTab()
{
    if (!mainFrame_)
        return;
    if (KorvaneAppToolbox* drawing = mainFrame_->DrawingToolbox())
        drawing->CloseForm();
    mainFrame_->ShowToolpathTab(true);
}

// The argument is not read: true and false do the same.
void KorvaneApp::ShowDrawingTab(bool)
{
    if (!mainFrame_)
        return;
    if (KorvaneAppToolbox* drawing = mainFrame_->DrawingToolbox())
        drawing->CloseForm();
    mainFrame_->ShowDrawingTab({.hideToolpathPane = true, .refillToolbox = true});
}

void KorvaneApp::SetStartupMode(bool on)
{
    if (!mainFrame_)
        return;
    if (KorvaneAppToolbox* drawing = mainFrame_->DrawingToolbox())
        drawing->CloseForm();
    mainFrame_->SetStartupMode(on);
}

void KorvaneApp::RefreshToolpathToolbox()
{
    if (!mainFrame_)
        return;
    KorvaneAppToolbox* toolpath = mainFrame_->ToolpathToolbox();
    if (toolpath == nullptr)
        return;
    // The form is closed first because the groups are counted without it.
    toolpath->CloseForm();
    // An empty box gets both the list panel and the commands, a box with one group only the
    // commands, and a box with two or more is left as it is.
    if (toolpath->Groups().size() < 2)
        mainFrame_->ShowToolpathToolbox({.listPanel = toolpath->IsEmpty(), .commands = true});
}

void KorvaneApp::Show2dView()
{
    router_.Execute(kShow2dView);
}

void KorvaneApp::FileNew()
{
    router_.Execute(kFileNew);
}

void KorvaneApp::ActivateSelectTool()
{
    if (KorvaneCadDoc* document = dz::project::GetCadDocument())
        document->SetSelectToolMode(0, 0);
}

bool KorvaneApp::IsDrawingEditable() const
{
    return HasCadDocument() && !SheetForm::IsOpen();
}

// False means either no project or a simulation that returned false; the caller can't tell which.
bool KorvaneApp::SimulateToolpath()
{
    KorvaneCadDoc* document = dz::project::GetCadDocument();
    return document != nullptr && document->SimulateToolpath();
}

void KorvaneApp::OnProjectClosed(const mcMaterialBlock& closingMaterial)
{
    // Remembered first: the units stay the same while the hooks run.
    rememberedMaterial_.Copy(closingMaterial);
    // Takes the sheet out of the copy, as start-up does after reading the profile, so the next
    // project doesn't inherit its size.
    rememberedMaterial_.Clear();
    hooks_.Run("OnProjectClosed", [](StartupHooks& h) { h.OnProjectClosed(); });
    if (!mainFrame_)
        return;
    // The list panel follows the closing project's toolpaths: it goes now,
    // and an empty one takes its place once the document is gone.
    mainFrame_->DropToolpathListPanel();
    // The document is looked up when the timer fires, not now, so the panel is made for a project
    // opened in the meantime or for none. The bare frame pointer holds because the frame is also
    // the context: if it is destroyed, the call is dropped.
    QTimer::singleShot(0, mainFrame_.get(), [frame = mainFrame_.get()] { frame->RenewToolpathListPanel(dz::project::GetCadDocument()); });
    if (KorvaneAppToolbox* drawing = mainFrame_->DrawingToolbox())
        drawing->ClearForms();
    mainFrame_->SetStartupMode(true);
}

void KorvaneApp::RestoreMainWindowPlacement(int showCommand)
{
    if (!mainFrame_)
        return;
    auto* placement = new utMainWndPlacement(mainFrame_.get(), QStringLiteral("Settings"), QStringLiteral("MainWndPos"));
    placement->Restore(showCommand);
}

// Widgets reach this through StartupShell before the main window exists, hence no window is passed
// on. Without a splash it does nothing.
void KorvaneApp::CloseSplashScreen()
{
    if (splashShown_ || splash_.IsStarted())
        splash_.CloseSplash(nullptr);
}

// ---- The open project --------------------------------------------------------

bool KorvaneApp::CloseProjectPrompt(bool close)
{
    // Closed before the modified flag is read, so that anything the form changes in the project as
    // it closes is counted.
    if (mainFrame_) {
        if (KorvaneAppToolbox* drawing = mainFrame_->DrawingToolbox())
            drawing->CloseForm();
    }
    ShellDocument* document = GetCadDocument();
    // An unmodified project closes without a question. No project at all also counts as agreement.
    if (document == nullptr || !document->IsModified()) {
        if (close && document != nullptr)
            document->Close();
        return true;
    }
    if (mainFrame_ && mainFrame_->isMinimized())
        mainFrame_->showNormal();
    // The title is the user's: it goes into the HTML text escaped.
    const QString question = ResourceString(kSaveQuestion, document->Title().toHtmlEscaped());
    const int answer = MessageBoxText(question, MB_YESNOCANCEL | MB_ICONQUESTION, QStringLiteral("Dravon Zentaro"));
    // Save runs only after Yes, and a failed save counts as Cancel, so the changes aren't lost. No
    // goes on: with close set the changes are discarded, without it the project stays open and
    // modified.
    if (answer == IDCANCEL || (answer == IDYES && !document->Save())) {
        // The drawing form was closed above; as the user stays in the project, the tool box is
        // shown again.
        if (mainFrame_)
            mainFrame_->ShowDrawingToolbox();
        return false;
    }
    if (close)
        document->Close();
    return true;
}

// False can leave two states. A refused kind, a missing file or a Cancel keeps the open project,
// but when the hooks fail to open the file the old project has already been closed.
bool KorvaneApp::OpenDocumentFile(const QString& path)
{
    // Refused before the open project is offered for closing: a named pipe
    // or a device dropped on the window leaves it alone.
    if (dz::util::ReportFileKindRefusal(path))
        return false;
    // A name that leads to no file (mistyped on the command line, or a
    // recent file moved since) is said as Archivo > Abrir says it of a file
    // it cannot open; the open project stays.
    if (dz::platform::KindOfFile(path) == dz::platform::FileKind::missing) {
        dz::util::ReportFileNotOpened(path, ResourceString(kFileMissing));
        return false;
    }
    if (!CloseProjectPrompt(true))
        return false;
    const bool opened = hooks_.OpenFile(path);
    if (opened)
        recentFiles_.Add(path);
    // Sent after success and failure alike; its handler checks for itself whether a project is
    // open.
    PostCommand(kUpdateRecentFiles);
    return opened;
}

void KorvaneApp::RemoveRecentFile(int index)
{
    // The list's changed handler redraws the links and menu items: they
    // stand for entries by their place, and left as they were, the gone
    // file's item would stay and each one after it would open the file
    // after its own.
    recentFiles_.Remove(index);
}

bool KorvaneApp::SaveAllModified()
{
    if (!HasCadDocument())
        return true;
    // Agreement from the prompt is not enough: the document is looked for again, and one that is
    // still open keeps the program from ending.
    return CloseProjectPrompt(true) && !HasCadDocument();
}
