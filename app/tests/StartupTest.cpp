// Start-up on a temporary installation folder: the steps of other
// subsystems in order, the splash decision, the extra menus, crash reports,
// the units flag and the machine properties, the command line, and
// "AppDefaults".

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "import/CadEngineStartup.h"
#include "import/tests/RecordingCadEngine.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::app;
using dz::resources::ResourceString;

namespace {

using Steps = std::vector<std::string>;

// Makes an empty file, emptying one already there. The folder must exist, as QFile makes none; and
// a failed ASSERT here only leaves this function, so the calling test runs on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// The hooks write their names to fixture.log as start-up calls them, so comparing the whole list
// catches a step that is missing, added or moved.
TEST(KorvaneAppStartup, RunsTheHooksInStepOrderWithTheInstallationFolder)
{
    AppFixture fixture;
    fixture.configure = [](RecordingHooks& h) { h.opens = true; };
    const QString project = fixture.folder.file(QStringLiteral("Letrero.kfx"));
    Touch(project);
    ASSERT_TRUE(fixture.Start({QStringLiteral("dravon-zentaro"), project}));
    Steps expected = {"InitViewSettings", "InitMachineCatalogue", "ScanScripts",
                      "MissingPostScriptFontPercent", "StartDrawingEngine", "InitReliefLighting",
                      "RegisterDocumentTemplates", "RegisterCommands", "LoadPostProcessors",
                      "LoadMaterialTextures", "LoadSnapSettings", "ScanFonts"};
    // Compared before the event loop turns: a file opened within Start would already have put
    // OpenFile in the log.
    EXPECT_EQ(fixture.log, expected);
    // The file of the command line opens from the event loop, once the
    // main window shows, so that its import's progress bar can be seen.
    QCoreApplication::processEvents();
    expected.push_back("OpenFile");
    EXPECT_EQ(fixture.log, expected);
    EXPECT_EQ(fixture.hooks->installFolderSeen, fixture.InstallFolder());
    EXPECT_EQ(fixture.hooks->fontsFolderSeen, fixture.InstallFolder() + "Fonts/");
    EXPECT_EQ(fixture.hooks->openedPath, project);
    EXPECT_EQ(fixture.app->RecentFiles().Entries()[0], project);
    EXPECT_EQ(GetInstallFolder(), fixture.InstallFolder());

    fixture.log.clear();
    fixture.app->ExitInstance(0);
    EXPECT_EQ(fixture.log, Steps{"Shutdown"});
}

TEST(KorvaneAppStartup, AFailingHookIsReportedAndStartUpGoesOn)
{
    AppFixture fixture;
    fixture.configure = [](RecordingHooks& h) { h.throwAt = "ScanScripts"; };
    ASSERT_TRUE(fixture.Start());
    ASSERT_EQ(fixture.sink.Messages().size(), 1u);
    EXPECT_TRUE(fixture.sink.Messages()[0].text.contains(QStringLiteral("ScanScripts")));
    // ScanFonts is the last step of a normal start, so finding it at the end shows that start-up
    // did not stop at the failed hook.
    EXPECT_EQ(fixture.log.back(), "ScanFonts");
    EXPECT_NE(fixture.app->GetMainFrame(), nullptr);
}

TEST(KorvaneAppStartup, ManyMissingFontsAreConvertedUnderTheirOwnSplash)
{
    struct Case {
        double missing;
        int skipFontInit;
        bool converted;
    };
    // With 80 per cent missing the fonts are converted and with 50 they are not, so the limit lies
    // between; SkipFontInit 1 rules the conversion out even at 80.
    const Case cases[] = {{80.0, 0, true}, {50.0, 0, false}, {80.0, 1, false}};
    for (const Case& c : cases) {
        AppFixture fixture;
        WriteProfileIntValue("Settings", "SkipFontInit", c.skipFontInit);
        fixture.configure = [&](RecordingHooks& h) { h.missingFonts = c.missing; };
        ASSERT_TRUE(fixture.Start());
        const bool converted =
            std::find(fixture.log.begin(), fixture.log.end(), "ConvertPostScriptFonts") != fixture.log.end();
        EXPECT_EQ(converted, c.converted) << c.missing << " " << c.skipFontInit;
        // The bitmap is noted when the drawing engine starts: 263 if fonts were converted, else
        // 260, so the choice is made by then.
        EXPECT_EQ(fixture.hooks->splashBitmapAtEngineStart, c.converted ? 263 : 260);
    }
}

TEST(KorvaneAppStartup, ShiftCtrlNoSplashFileOrTheSettingSuppressTheSplash)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers held;
        bool noSplashFile;
        int showSplashSetting;
        bool shown;
    };
    // Each row after the first changes one thing. Shift alone still shows the splash, so Shift
    // suppresses it only together with Ctrl.
    const Case cases[] = {
        {"nothing", Qt::NoModifier, false, 1, true},
        {"shift and ctrl", Qt::ShiftModifier | Qt::ControlModifier, false, 1, false},
        {"shift alone", Qt::ShiftModifier, false, 1, true},
        {"Exec/NoSplash.txt", Qt::NoModifier, true, 1, false},
        {"ShowSplashScreen 0", Qt::NoModifier, false, 0, false},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        fixture.modifiers = c.held;
        WriteProfileIntValue("Settings", "ShowSplashScreen", c.showSplashSetting);
        if (c.noSplashFile) {
            QDir(fixture.folder.path()).mkpath("Exec");
            Touch(fixture.folder.file("Exec/NoSplash.txt"));
        }
        ASSERT_TRUE(fixture.Start());
        EXPECT_EQ(fixture.hooks->splashShownAtEngineStart, c.shown) << c.name;
        EXPECT_FALSE(fixture.app->IsSplashShown()) << c.name << ": the splash closes at the end of start-up";
    }
}

// "Macro" and "&Máquinas" were added both when the window was made and
// when the first document frame appeared: each belongs in the bar once.
TEST(KorvaneAppStartup, TheScriptsAndMachinesMenusAppearOnceAndOnlyWhenTheyHaveEntries)
{
    struct Case {
        int scripts;
        int machines;
        QStringList titles;
    };
    // One script is enough for Macro, while the machines menu takes two machines: a single one
    // gives no menu. Both stand before the help menu, Macro first.
    const Case cases[] = {
        {0, 1, {"&Archivo", "&Ver", "&Trayectorias", "Ay&uda"}},
        {1, 1, {"&Archivo", "&Ver", "&Trayectorias", "Macro", "Ay&uda"}},
        {0, 2, {"&Archivo", "&Ver", "&Trayectorias", "&Máquinas", "Ay&uda"}},
        {3, 4, {"&Archivo", "&Ver", "&Trayectorias", "Macro", "&Máquinas", "Ay&uda"}},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        fixture.configure = [&](RecordingHooks& h) {
            h.scripts = c.scripts;
            h.machines = c.machines;
        };
        ASSERT_TRUE(fixture.Start());
        MainFrame* frame = fixture.app->GetMainFrame();
        EXPECT_EQ(frame->MenuTitles(), c.titles);
        // Out of startup mode, in, and out again: a switch that added the menus anew would raise a
        // count to 2, and one that appended them would take the help menu from the end.
        for (bool startup : {false, true, false}) {
            frame->SetStartupMode(startup);
            const QStringList titles = frame->MenuTitles();
            EXPECT_EQ(titles.count("Macro"), c.scripts > 0 ? 1 : 0);
            EXPECT_EQ(titles.count("&Máquinas"), c.machines > 1 ? 1 : 0);
            EXPECT_EQ(titles.back(), "Ay&uda");
        }
        if (c.scripts > 0) {
            EXPECT_EQ(frame->FindMenu("Macro")->actions().size(), c.scripts);
        }
    }
}

TEST(KorvaneAppStartup, APendingCrashReportIsOffered)
{
    AppFixture fixture;
    // Touch needs the crash folder to exist already, so the fixture has to provide it.
    Touch(fixture.folder.file("crash/KerfexPro-20260101-1.pending"));
    fixture.sink.QueueAnswer(IDNO);
    ASSERT_TRUE(fixture.Start());
    ASSERT_EQ(fixture.sink.Messages().size(), 1u);
    EXPECT_TRUE(fixture.sink.Messages()[0].text.contains("diagnostic"));
    // Even after No the pending file is gone, so it cannot be offered again at the next start.
    EXPECT_FALSE(QFile::exists(fixture.folder.file("crash/KerfexPro-20260101-1.pending")));
}

TEST(KorvaneAppStartup, TheUnitsFlagAndToleranceFollowTheMaterialBlock)
{
    AppFixture fixture;
    // The units for new files are in the profile before Start; they decide the flag although no
    // material block is defined yet.
    WriteProfileBool("NewFileMaterialBlock", "InMM", false);
    WriteProfileDouble("NewFileMaterialBlock", "MaxX", 12);
    ASSERT_TRUE(fixture.Start());
    KorvaneApp& app = *fixture.app;
    EXPECT_FALSE(app.GetMaterialBlock().IsDefined()) << "no material until a project defines it";
    EXPECT_FALSE(IsMetricUnits());
    EXPECT_FALSE(app.IsMetricUnits());
    // The inch tolerance is about the metric one converted: 0.00004 x 25.4 is 0.001016 mm, against
    // the 0.001 expected below.
    EXPECT_EQ(GetDefaultTolerance(), 0.00004);
    EXPECT_EQ(app.GetDefaultTolerance(), 0.00004);
    EXPECT_EQ(app.GetUnitsName(), QStringLiteral("pulgadas"));

    app.GetMaterialBlock().SetUnits(true, false);
    EXPECT_TRUE(IsMetricUnits());
    EXPECT_EQ(GetDefaultTolerance(), 0.001);
    EXPECT_EQ(app.GetUnitsName(), QStringLiteral("mm"));
}

TEST(KorvaneAppStartup, MachinePropertiesAreTheFirstEngraversWithTheBedNotDrawn)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    const mcMachineProperties* machine = fixture.app->GetMachineProperties();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetName(), QStringLiteral("Dravon Tavik-A"));
    EXPECT_EQ(machine->GetWidth(), 350.0);
    EXPECT_EQ(machine->GetHeight(), 200.0);
    EXPECT_TRUE(machine->InMM());
    // The three components are packed with the first in the lowest byte: 238 + 158 x 256 + 44 x
    // 65536 = 2924270.
    EXPECT_EQ(machine->GetColour(), 238u | (158u << 8) | (44u << 16));
    EXPECT_FALSE(machine->GetShowBed());
    EXPECT_TRUE(machine->GetShadow());
}

TEST(KorvaneAppStartup, AppDefaultsAreReadAtStartUpAndWrittenAtOnce)
{
    AppFixture fixture;
    WriteProfileBool("AppDefaults", "Create2dToolpathPreviews", false);
    ASSERT_TRUE(fixture.Start());
    AppDefaults& defaults = fixture.app->Defaults();
    EXPECT_TRUE(defaults.GetSwapTo3dWhenCalcToolpath());
    EXPECT_FALSE(defaults.GetCreate2dToolpathPreviews());
    EXPECT_TRUE(defaults.GetRecalcFeedratesWhenChangeUnits());

    defaults.SetSwapTo3dWhenCalcToolpath(false);
    // Read back from the profile with -1 for a missing entry, so a setter that kept the value to
    // itself would give -1, not 0.
    EXPECT_EQ(GetProfileIntValue("AppDefaults", "SwapTo3dWhenCalcToolpath", -1), 0);
    defaults.SetCreate2dToolpathPreviews(true);
    EXPECT_EQ(GetProfileIntValue("AppDefaults", "Create2dToolpathPreviews", -1), 1);
    defaults.SetRecalcFeedratesWhenChangeUnits(false);
    EXPECT_EQ(GetProfileIntValue("AppDefaults", "RecalcFeedratesWhenChangeUnits", -1), 0);
}

TEST(KorvaneAppStartup, AnUnknownCommandLineOptionEndsStartUpWithAMessage)
{
    AppFixture fixture;
    // Start answers false here, unlike for a missing file, which is reported while the program
    // still starts.
    EXPECT_FALSE(fixture.Start({QStringLiteral("dravon-zentaro"), QStringLiteral("--nuevo")}));
    ASSERT_EQ(fixture.sink.Messages().size(), 1u);
    EXPECT_TRUE(fixture.sink.Messages()[0].text.contains(QStringLiteral("nuevo")));
}

// A file named on the command line that was not there was passed over in
// silence, leaving only the start page: it is named in the message
// Archivo > Abrir gives a file it cannot open, and the program starts
// without a document.
TEST(KorvaneAppStartup, AMissingCommandLineFileIsNamedAndNothingOpens)
{
    AppFixture fixture;
    fixture.configure = [](RecordingHooks& h) { h.opens = true; };
    // The angle brackets test the escaping: put in as it stands, the name would not match what
    // toHtmlEscaped gives below.
    const QString missing = fixture.folder.file(QStringLiteral("Letrero <viejo>.kfx"));
    ASSERT_TRUE(fixture.Start({QStringLiteral("dravon-zentaro"), missing}));
    // Without this turn of the event loop openedPath would be empty whether or not the file had
    // been passed over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.hooks->openedPath.isEmpty());
    ASSERT_EQ(fixture.sink.Messages().size(), 1u);
    const QString& text = fixture.sink.Messages()[0].text;
    EXPECT_TRUE(text.startsWith(ResourceString(151))) << text.toStdString();
    EXPECT_TRUE(text.contains(missing.toHtmlEscaped())) << text.toStdString();
    EXPECT_TRUE(text.contains(ResourceString(3400))) << text.toStdString();
    // Indexed without a size check, so the list must have a first slot even with nothing opened;
    // the missing file must not fill it.
    EXPECT_TRUE(fixture.app->RecentFiles().Entries()[0].isEmpty());
}

// A program path without separators left the installation folder empty,
// and data was looked for in the current folder.
TEST(KorvaneAppStartup, TheInstallationFolderIsAlwaysTheAbsoluteParentOfTheProgramsFolder)
{
    // The result ends in one slash whether or not the input does, so a folder name can be appended
    // to it directly.
    EXPECT_EQ(InstallFolderOf(QStringLiteral("/opt/dravon/bin")), QStringLiteral("/opt/dravon/"));
    EXPECT_EQ(InstallFolderOf(QStringLiteral("/opt/dravon/bin/")), QStringLiteral("/opt/dravon/"));
    // The parent is the root itself, which already ends in a slash and must not get a second.
    EXPECT_EQ(InstallFolderOf(QStringLiteral("/bin")), QStringLiteral("/"));
    // A relative path is resolved against the current folder first: in /home/x, bin gives /home/x/
    // and stage/bin gives /home/x/stage/.
    EXPECT_EQ(InstallFolderOf(QStringLiteral("bin")), QDir::current().absolutePath() + QStringLiteral("/"));
    EXPECT_EQ(InstallFolderOf(QStringLiteral("stage/bin")),
              QDir::current().absoluteFilePath(QStringLiteral("stage")) + QStringLiteral("/"));
}

TEST(KorvaneAppStartup, TheDrawingEngineIsSetUpAtStartAndReleasedAtExit)
{
    // Made before the fixture, so it is there when Start sets up the engine and, being destroyed
    // after the fixture, still there for its teardown.
    RecordingCadEngine engine;
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    EXPECT_TRUE(dz::import::IsCadEngineLoaded());
    ASSERT_FALSE(engine.calls.isEmpty());
    EXPECT_EQ(engine.calls.front(), QStringLiteral("SetString(1,Kerfex Pro)"));
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("MenuClear(3)")));
    // Taken by reference, so the checks below see the registry as it is at that moment, before and
    // after the exit.
    veCustomEntityRegistry& registry = dz::import::TheCustomEntityRegistry();
    EXPECT_EQ(dz::import::InstalledCustomEntityRegistry(), &registry);
    EXPECT_TRUE(registry.FindEntity(veCustomEntityRegistry::kLinearContour));
    // Looks for an entry by its context, the object the handler was registered for, whatever the
    // function.
    const auto has = [&](veHandlerList list, const void* context) {
        const auto& entries = registry.Handlers(list);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const veHandlerEntry& e) { return e.context == context; });
    };
    // The application's entity-change handler, and the main frame's three.
    EXPECT_TRUE(has(veHandlerList::entChange, fixture.app.get()));
    MainFrame* frame = fixture.app->GetMainFrame();
    EXPECT_TRUE(has(veHandlerList::mouseMove, frame));
    EXPECT_TRUE(has(veHandlerList::paint, frame));
    EXPECT_TRUE(has(veHandlerList::entSelect, frame));
    // The cursor's model position goes to the status bar.
    ASSERT_TRUE(engine.mouseMove);
    engine.mouseMove(1, 0, 0, 10, 10, 12.5, -3.25, 0.0);
    EXPECT_EQ(frame->PaneText(1), QStringLiteral("X:12.5000 Y:-3.2500 "));
    // The axes through the origin are drawn under the drawing, at the
    // origin's window position, when the paint flag is 0.
    ASSERT_TRUE(engine.paint);
    const auto greyInRow = [&](int flag) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            painter.setClipRect(0, 0, 100, 100);
            engine.paint(1, &painter, flag);
        }
        int grey = 0;
        for (int x = 0; x < 100; ++x)
            grey += image.pixelColor(x, 50) == QColor(200, 200, 200) ? 1 : 0;
        return grey;
    };
    // An upright axis alone would give the row only its own width in grey, so more than 20 means
    // the horizontal axis runs along it.
    EXPECT_GT(greyInRow(0), 20);
    EXPECT_EQ(greyInRow(1), 0);

    fixture.app->ExitInstance(0);
    EXPECT_FALSE(dz::import::IsCadEngineLoaded());
    EXPECT_EQ(dz::import::GetCadEngineBinding(), nullptr);
    EXPECT_FALSE(has(veHandlerList::entChange, fixture.app.get()));
    // Only the address is compared; the frame is not used and need not exist any more.
    EXPECT_FALSE(has(veHandlerList::mouseMove, frame));
}

TEST(KorvaneAppStartup, AnEngineThatCannotBeMadeReadyEndsStartUp)
{
    RecordingCadEngine engine;
    // A failing hook lets start-up go on, but an engine that does not open ends it; the flag has
    // to be set before Start.
    engine.opens = false;
    AppFixture fixture;
    EXPECT_FALSE(fixture.Start());
    ASSERT_EQ(fixture.sink.Messages().size(), 1u);
    EXPECT_EQ(fixture.sink.Messages()[0].text, QStringLiteral("Failed To Load CAD dll"));
    // Nothing may be sent to an engine that did not open, not even the name string that comes
    // first in a normal start.
    EXPECT_TRUE(engine.calls.isEmpty());
}
