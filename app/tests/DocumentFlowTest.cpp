// The project document in the running program, offscreen: File > Nuevo
// with the material form, the document window, Guardar como, Cerrar and
// Abrir again; the commands' states with and without a project and with and
// without the services of later subsystems; scripts, machines, toolpath
// forms, the clipboard script and the About box.

#include "AppTestSupport.h"

#include "app/ApplicationCommands.h"
#include "app/ApplicationForms.h"
#include "app/CAboutDlg.h"
#include "project/ClipboardScripts.h"
#include "project/ProjectImporter.h"
#include "app/DocumentHooks.h"
#include "app/DrawingImportHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "app/ProgramObjects.h"
#include "app/RecentFileList.h"
#include "app/ToolboxContents.h"
#include "util/widgets/TaskPanelGroup.h"
#include "project/tests/HostileDxf.h"
#include "project/tests/ServiceDoubles.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/vcCadView.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "cad/veEntityGroup.h"
#include "machining/mcToolpathServices.h"
#include "output/widgets/SheetForm.h"
#include "tests/support/FileDialogsDouble.h"
#include "platform/SaveFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/WorkFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunAndKill.h"
#include "tests/support/TestProgress.h"
#include "util/ProfileSettings.h"
#include "util/utSSFile.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/utTaskPanelDlg.h"
#include "util/widgets/uiFileDialogs.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

using namespace dz::util;
using namespace dz::cad;
using namespace dz::machining;
using namespace dz::project;
using namespace dz::app;


namespace {

// The program with the toolpath model's and the project document's start-up
// hooks, in the program's order, and the two shipped machines installed.
struct ProgramFixture : ::testing::Test {
    // The installation, and the user's own folder for projects (the
    // program writes nothing into its installation).
    TempFolder folder;
    TempFolder documents;
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    FileDialogsDouble dialogs;
    KorvaneApp::Environment environment = QuietProgramEnvironment(folder);
    std::unique_ptr<KorvaneApp> app;
    DocumentHooks* hooks = nullptr;
    int beeps = 0;

    ProgramFixture()
    {
        WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
        for (const char* machine : {"Tavik-A", "Tavik-B"})
            CopyShippedMachine(folder.path() + QStringLiteral("/"), QString::fromLatin1(machine));
    }
    ~ProgramFixture() override
    {
        if (app)
            app->ExitInstance(0);
    }

    void Start(const QStringList& arguments = {QStringLiteral("dravon-zentaro")})
    {
        app = std::make_unique<KorvaneApp>(environment);
        app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
        auto owned = std::make_unique<DocumentHooks>(*app);
        hooks = owned.get();
        app->AddStartupHooks(std::move(owned));
        ASSERT_TRUE(app->InitInstance(arguments));
        hooks->Commands()->SetBeep([this] { ++beeps; });
        app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }

    MainFrame& Frame() const { return *app->GetMainFrame(); }
    KorvaneCadDoc* Document() const { return GetCadDocument(); }
    void Run(int command)
    {
        app->Router().Execute(command);
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool Enabled(int command) const { return app->Router().Query(command).Enabled(); }
    SheetForm* MaterialForm(KorvaneAppToolbox* toolbox) const
    {
        return toolbox != nullptr ? dynamic_cast<SheetForm*>(toolbox->HostedForm()) : nullptr;
    }
    void Type(SheetForm& form, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(form.Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // File > Nuevo, 300 x 200 mm, Aceptar.
    void NewProject()
    {
        Run(57600);
        SheetForm* form = MaterialForm(Frame().StartupToolbox());
        ASSERT_NE(form, nullptr);
        Type(*form, SheetForm::kWidth, QStringLiteral("300"));
        Type(*form, SheetForm::kHeight, QStringLiteral("200"));
        QTest::mouseClick(form->Control(SheetForm::kMillimetres), Qt::LeftButton);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
    }
};

TEST_F(ProgramFixture, NewSaveCloseAndOpenAProject)
{
    Start();
    EXPECT_FALSE(Enabled(57602));
    EXPECT_FALSE(Enabled(57603));
    EXPECT_TRUE(Enabled(57600));
    NewProject();
    KorvaneCadDoc* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(Frame().IsStartupMode());
    EXPECT_EQ(MaterialForm(Frame().StartupToolbox()), nullptr);
    EXPECT_FALSE(SheetForm::IsOpen());
    EXPECT_DOUBLE_EQ(app->GetMaterialBlock().GetWidth(), 300);
    EXPECT_DOUBLE_EQ(app->GetMaterialBlock().GetHeight(), 200);
    vcCadView* view = hooks->Template()->View();
    ASSERT_NE(view, nullptr);
    // Untouched, the new project has nothing to save; its windows call it
    // untitled and carry no mark.
    EXPECT_FALSE(document->IsModified());
    app->RunIdleUpdates();
    QMdiSubWindow* tab = Frame().ViewArea()->activeSubWindow();
    EXPECT_EQ(tab->windowTitle(), "Sin título[*]");
    EXPECT_FALSE(tab->isWindowModified());
    EXPECT_EQ(Frame().windowTitle(), "Sin título[*] - Dravon Zentaro");
    EXPECT_FALSE(Frame().isWindowModified());
    EXPECT_TRUE(Enabled(57603));
    EXPECT_TRUE(Enabled(57602));
    // The sheet fills the view, fitted.
    const QImage shot = view->viewport()->grab().toImage();
    const vcPixel centre = view->WorldToPixel(gePoint2(150, 100));
    EXPECT_EQ(QColor(shot.pixel(centre.x, centre.y)), QColor(255, 255, 255));
    EXPECT_LE(view->GetVisibleBox().minX, 0);
    EXPECT_GE(view->GetVisibleBox().maxX, 300);

    // A change marks both windows.
    document->SetModifiedFlag(true);
    app->RunIdleUpdates();
    EXPECT_TRUE(tab->isWindowModified());
    EXPECT_TRUE(Frame().isWindowModified());

    // Guardar proposes the title; the dialog's answer is written.
    const QString path = documents.file(QStringLiteral("sheet.kfx"));
    dialogs.answers.push_back(path);
    Run(57603);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].proposed.endsWith(QStringLiteral("/Sin título")));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, "kfx");
    EXPECT_TRUE(utSSFile::IsStorageFile(path));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(app->RecentFiles().Entries()[0], path);

    Run(57602);
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(Frame().IsStartupMode());
    EXPECT_FALSE(app->GetMaterialBlock().IsDefined());
    EXPECT_TRUE(Frame().ViewArea()->subWindowList().isEmpty());

    dialogs.answers.push_back(path);
    Run(57601);
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->GetTitle(), "sheet");
    app->RunIdleUpdates();
    EXPECT_EQ(Frame().ViewArea()->activeSubWindow()->windowTitle(), "sheet[*]");
    EXPECT_EQ(Frame().windowTitle(), "sheet[*] - Dravon Zentaro");
    EXPECT_FALSE(Frame().isWindowModified());
    EXPECT_DOUBLE_EQ(app->GetMaterialBlock().GetWidth(), 300);
    EXPECT_FALSE(Frame().IsStartupMode());
    EXPECT_TRUE(sink.Messages().empty());

    // A recent file that is gone is said, leaves the list and leaves the
    // open project be.
    Run(57602);
    ASSERT_TRUE(QFile::remove(path));
    Run(RecentFileList::kFirstCommand);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(path.toHtmlEscaped()));
    EXPECT_TRUE(sink.Messages()[0].text.contains(dz::resources::ResourceString(3400)));
    EXPECT_NE(app->RecentFiles().Entries()[0], path);
}

// A recent project that is gone left the list but not the start page: its
// link stayed, greyed and dead, until a project was opened and closed, and
// the link of the file after it opened the one after that. The start page
// drops it with the list, link by link down to the words for none.
TEST_F(ProgramFixture, AGoneRecentFileLeavesTheStartPageAsItLeavesTheList)
{
    const QString gone = documents.file(QStringLiteral("placa.kfx"));
    const QString second = documents.file(QStringLiteral("letrero.kfx"));
    WriteProfileStringValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), gone);
    WriteProfileStringValue(QStringLiteral("Recent File List"), QStringLiteral("File2"), second);
    Start();
    ASSERT_TRUE(Frame().IsStartupMode());
    const TaskPanelGroup& recent = *Frame().StartupToolbox()->FindGroup(kRecentFilesGroup)->group;
    const auto link = [&recent](int index) { return qobject_cast<QToolButton*>(recent.ItemWidget(index)); };
    ASSERT_EQ(recent.ItemCommands(), (std::vector<int>{RecentFileList::kFirstCommand, RecentFileList::kFirstCommand + 1}));

    link(0)->click();
    Settle();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(gone.toHtmlEscaped()));
    EXPECT_EQ(app->RecentFiles().Entries()[0], second);
    ASSERT_EQ(recent.ItemCommands(), std::vector<int>{RecentFileList::kFirstCommand});
    ASSERT_NE(link(0), nullptr);
    EXPECT_EQ(link(0)->text(), QStringLiteral("letrero.kfx"));
    EXPECT_EQ(link(0)->toolTip(), second);
    EXPECT_TRUE(link(0)->isEnabled());

    // The second is gone too: its link names it, and the start page is left
    // with the words for no recent files.
    sink.Clear();
    link(0)->click();
    Settle();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(second.toHtmlEscaped()));
    EXPECT_TRUE(app->RecentFiles().IsEmpty());
    ASSERT_EQ(recent.ItemCount(), 1);
    auto* none = qobject_cast<QLabel*>(recent.ItemWidget(0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), dz::resources::ResourceString(kNoRecentFilesString));
}

// While a project was open only the first recent file could be reached
// from Archivo. Each has its item there: the third opens the third file,
// and one gone since the list was shown is said, as on the start page, and
// leaves the list and the menu while the open project stays.
TEST_F(ProgramFixture, ArchivosRecentFileItemsOpenTheirFiles)
{
    const QString sample = QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx");
    QStringList paths;
    for (const char* name : {"uno.kfx", "dos.kfx", "tres.kfx"}) {
        paths.append(documents.file(QString::fromLatin1(name)));
        ASSERT_TRUE(QFile::copy(sample, paths.back()));
        WriteProfileStringValue(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(paths.size()),
                                paths.back());
    }
    Start();
    Run(RecentFileList::kFirstCommand);
    ASSERT_NE(Document(), nullptr);
    ASSERT_EQ(Document()->GetPathName(), paths[0]);
    QMenu* archivo = Frame().FindMenu(QStringLiteral("&Archivo"));
    ASSERT_NE(archivo, nullptr);
    emit archivo->aboutToShow();
    const auto item = [&](const QString& text) -> QAction* {
        for (QAction* action : archivo->actions())
            if (action->isVisible() && action->text() == text)
                return action;
        return nullptr;
    };
    QAction* third = item(QStringLiteral("&3 tres.kfx"));
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->isEnabled());
    third->trigger();
    Settle();
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->GetPathName(), paths[2]);
    EXPECT_EQ(app->RecentFiles().Entries()[0], paths[2]);
    EXPECT_NE(item(QStringLiteral("&1 tres.kfx")), nullptr);

    ASSERT_TRUE(QFile::remove(paths[1]));
    QAction* gone = item(QStringLiteral("&3 dos.kfx"));
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    Settle();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(paths[1].toHtmlEscaped()));
    EXPECT_EQ(Document()->GetPathName(), paths[2]);
    EXPECT_EQ(item(QStringLiteral("&3 dos.kfx")), nullptr);
    const auto& entries = app->RecentFiles().Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), paths[1]), 0);
}

// After the texture form's Cargar had shown the installation's
// VectorTextures, Guardar como proposed that folder. Every save dialog
// starts in the folder the user last saved a project in (or the documents
// folder), never in the installation, whatever a dialog showed before.
TEST_F(ProgramFixture, SaveDialogsStartInTheLastProjectFolderNeverInTheInstallation)
{
    const QString installed = folder.file(QStringLiteral("Sample Files/Engraving_Text.kfx"));
    QDir().mkpath(QFileInfo(installed).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx"), installed));
    Start();
    const auto proposed = [this] { return dialogs.requests.back().proposed; };
    const auto inInstallation = [this](const QString& path) { return path.startsWith(folder.path()); };

    // No project saved yet: the documents folder (or home), never the
    // installation.
    NewProject();
    const QString jobs = documents.file(QStringLiteral("trabajos"));
    ASSERT_TRUE(QDir().mkpath(jobs));
    dialogs.answers.push_back(jobs + QStringLiteral("/placa.kfx"));
    Run(57604);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(proposed().endsWith(QStringLiteral("/Sin título"))) << proposed().toStdString();
    EXPECT_TRUE(QFileInfo(proposed()).isAbsolute());
    EXPECT_FALSE(inInstallation(proposed()));
    ASSERT_EQ(Document()->GetPathName(), jobs + QStringLiteral("/placa.kfx"));

    // A sample of the installation is proposed in the folder just saved in.
    Run(33116);
    ASSERT_EQ(Document()->GetPathName(), installed);
    Run(57604);
    EXPECT_EQ(proposed(), jobs + QStringLiteral("/Engraving_Text.kfx"));

    // So is what any save dialog proposes inside the installation (the
    // texture form's Guardar proposes its VectorTextures), a bare name or
    // nothing at all (the 3D view's picture).
    for (const QString& asked : {folder.file(QStringLiteral("VectorTextures/Predeterminada")),
                                 QStringLiteral("Letrero.nc"), QString()}) {
        uiFileDialogRequest request;
        request.proposed = asked;
        dz::util::FileDialogs().SaveFileName(request);
        SCOPED_TRACE(asked.toStdString());
        EXPECT_EQ(QFileInfo(proposed()).absolutePath(), jobs);
    }
    EXPECT_TRUE(sink.Messages().empty());
}

// Ctrl+S on a sample overwrote the installed file: a project of the
// installation is saved under a name the user gives, never over itself nor
// elsewhere into the installation.
TEST_F(ProgramFixture, AnInstalledSampleIsSavedUnderANewNameOnly)
{
    const QString installed = folder.file(QStringLiteral("Sample Files/Engraving_Text.kfx"));
    QDir().mkpath(QFileInfo(installed).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx"), installed));
    const QByteArray before = [&] {
        QFile file(installed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Start();
    Run(33116);
    ASSERT_NE(Document(), nullptr);
    ASSERT_EQ(Document()->GetPathName(), installed);
    Document()->SetModifiedFlag(true);

    // Guardar asks for a name, proposing the user's own folder; a name in
    // the installation is refused with a message.
    dialogs.answers.push_back(folder.file(QStringLiteral("Sample Files/Mio.kfx")));
    Run(57603);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].proposed.endsWith(QStringLiteral("/Engraving_Text.kfx")));
    EXPECT_FALSE(dialogs.requests[0].proposed.startsWith(folder.path()));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("no se sobrescriben")));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Sample Files/Mio.kfx"))));
    EXPECT_TRUE(Document()->IsModified());

    const QString mine = documents.file(QStringLiteral("Mio.kfx"));
    dialogs.answers.push_back(mine);
    Run(57603);
    EXPECT_TRUE(utSSFile::IsStorageFile(mine));
    EXPECT_EQ(Document()->GetPathName(), mine);
    EXPECT_FALSE(Document()->IsModified());
    // Now the project is the user's: Guardar writes it without asking.
    Document()->SetModifiedFlag(true);
    Run(57603);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_FALSE(Document()->IsModified());
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ProgramFixture, CancelOfTheNewProjectsMaterialClosesTheProject)
{
    Start();
    Run(57600);
    SheetForm* form = MaterialForm(Frame().StartupToolbox());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Document(), nullptr);
    QTest::mouseClick(form->Control(SheetForm::IDCANCEL), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(Frame().IsStartupMode());
    EXPECT_TRUE(sink.Messages().empty());
}

// The start-up material form edits its project's own material: a project
// that closes under it takes the form along, and the program then keeps the
// closed project's units.
TEST_F(ProgramFixture, AProjectClosingUnderItsMaterialFormTakesTheFormAlong)
{
    Start();
    NewProject();
    Document()->MaterialBlock().SetUnits(false, false);
    ASSERT_TRUE(app->CloseProjectPrompt(true));
    Settle();
    EXPECT_FALSE(app->IsMetricUnits());
    EXPECT_FALSE(app->GetMaterialBlock().IsDefined());

    Run(57600);
    SheetForm* form = MaterialForm(Frame().StartupToolbox());
    ASSERT_NE(form, nullptr);
    Type(*form, SheetForm::kWidth, QStringLiteral("250"));
    ASSERT_TRUE(app->CloseProjectPrompt(true));
    EXPECT_EQ(Document(), nullptr);
    EXPECT_EQ(MaterialForm(Frame().StartupToolbox()), nullptr);
    EXPECT_FALSE(SheetForm::IsOpen());
    Settle();
    EXPECT_TRUE(Frame().IsStartupMode());
}

// Abrir cancelled while a new project's material form is still open leaves
// the start-up pane and its form as they were (the drawing tool box used to
// come up beside it).
TEST_F(ProgramFixture, AnOpenCancelledUnderANewProjectsMaterialFormChangesNothing)
{
    Start();
    Run(57600);
    ASSERT_NE(MaterialForm(Frame().StartupToolbox()), nullptr);
    const auto drawingToolboxShown = [this] {
        const KorvaneAppToolbox* toolbox = Frame().DrawingToolbox();
        return toolbox != nullptr && toolbox->isVisible();
    };
    ASSERT_FALSE(drawingToolboxShown());
    Run(57601);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(Frame().IsStartupMode());
    EXPECT_NE(MaterialForm(Frame().StartupToolbox()), nullptr);
    EXPECT_FALSE(drawingToolboxShown());
    EXPECT_NE(Document(), nullptr);
}

TEST_F(ProgramFixture, AModifiedProjectIsOfferedForSavingWhenItsTabIsClosed)
{
    Start();
    NewProject();
    ASSERT_NE(Document(), nullptr);
    Document()->SetModifiedFlag(true);
    sink.QueueAnswer(IDCANCEL);
    Frame().ViewArea()->activeSubWindow()->close();
    Settle();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_NE(Document(), nullptr);
    sink.QueueAnswer(IDNO);
    Frame().ViewArea()->activeSubWindow()->close();
    Settle();
    EXPECT_EQ(Document(), nullptr);
}

TEST_F(ProgramFixture, AFileOnTheCommandLineOpens)
{
    {
        Start();
        NewProject();
        dialogs.answers.push_back(documents.file(QStringLiteral("job.kfx")));
        Run(57604);
        app->ExitInstance(0);
        app.reset();
    }
    Start({QStringLiteral("dravon-zentaro"), documents.file(QStringLiteral("job.kfx"))});
    Settle();
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->GetTitle(), "job");
}

// A run killed (kill -9) while it saved a project and converted a DWG
// drawing leaves the save's temporary file beside the project and the
// conversion's private folder (with its link to the drawing) in the
// temporary folder; the next start removes both.
TEST_F(ProgramFixture, WhatAKilledSaveAndAKilledDwgImportLeftIsGoneAfterTheNextStart)
{
    const QString journal = folder.file(QStringLiteral("diario"));
    environment.saveJournalFolder = journal;
    const QString project = documents.file(QStringLiteral("job.kfx"));
    ASSERT_TRUE(dz::platform::SaveFileBytes(project, "antes"));
    // Other tests import drawings at the same time, in the same temporary
    // folder, and their starts clear leftovers too: the killed process
    // names its own conversion folder once it holds the link.
    const QString conversionNote = folder.file(QStringLiteral("conversion"));
    RunAndKill([&] {
        dz::platform::SetSaveJournalFolder(journal);
        dz::platform::SaveFile save(project);
        if (save.Open())
            save.Write(QByteArray(8 << 20, 'k'));
        const dz::platform::WorkFolder conversion(QStringLiteral("dravon-zentaro-dwg"));
        if (conversion.IsValid()) {
            QFile::link(project, conversion.Path() + QStringLiteral("/drawing.dwg"));
            QFile note(conversionNote);
            if (note.open(QIODevice::WriteOnly))
                note.write(conversion.Path().toUtf8());
            note.close();
        }
        KillThisProcess();
    });
    const auto hidden = QDir::Files | QDir::Hidden;
    ASSERT_EQ(QDir(documents.path()).entryList(hidden).size(), 2) << "the killed save left its temporary";
    QFile note(conversionNote);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString left = QString::fromUtf8(note.readAll());
    ASSERT_TRUE(left.contains(QStringLiteral("dravon-zentaro-dwg"))) << "the killed conversion made no folder";

    Start();
    EXPECT_EQ(QDir(documents.path()).entryList(hidden), QStringList{QStringLiteral("job.kfx")});
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::System | QDir::Hidden).isEmpty());
    QFile kept(project);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("antes"));
}

// A hostile drawing on the command line was read before the main window
// showed, so the progress bar's Cancel could not be seen: the file now
// opens from the event loop once the window is there, and the nested
// blocks that expand without end stop at the budget with the import's
// message.
TEST_F(ProgramFixture, ANestedBlockDxfOnTheCommandLineOpensAfterTheWindowShowsAndEndsWithItsMessage)
{
    const QString path = folder.file(QStringLiteral("bloques.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NestedBlocksEndingInAMissingOne());
    file.close();
    app = std::make_unique<KorvaneApp>(environment);
    app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
    app->AddStartupHooks(std::make_unique<DocumentHooks>(*app));
    app->AddStartupHooks(std::make_unique<DrawingImportHooks>(*app));
    ASSERT_TRUE(app->InitInstance({QStringLiteral("dravon-zentaro"), path}));
    EXPECT_TRUE(sink.Messages().empty());
    app->GetMainFrame()->show();
    Settle();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(dz::import::CadString(CadStrings::kTooManySegments, QStringLiteral("2000000"))))
        << sink.Messages()[0].text.toStdString();
    EXPECT_EQ(Document(), nullptr);
}

// The program started with a drawing on its command line, as the nested
// blocks test starts it; `beforeShow` runs once the window is made and
// before the file opens from the event loop.
std::unique_ptr<KorvaneApp> StartWithDrawing(KorvaneApp::Environment& environment, const QString& path,
                                             const std::function<void()>& beforeShow = {})
{
    auto app = std::make_unique<KorvaneApp>(environment);
    app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
    app->AddStartupHooks(std::make_unique<DocumentHooks>(*app));
    app->AddStartupHooks(std::make_unique<DrawingImportHooks>(*app));
    if (!app->InitInstance({QStringLiteral("dravon-zentaro"), path}))
        return nullptr;
    if (beforeShow)
        beforeShow();
    app->GetMainFrame()->show();
    return app;
}

// The import's busy bar is made as the command line's drawing starts to
// open, before the file is read, and its Cancel leaves the program as it
// started: no project and no message.
TEST_F(ProgramFixture, ACommandLineDrawingOpensUnderTheBusyBarWhoseCancelLeavesNoProject)
{
    const QString path = WriteFile(QStringLiteral("circulos.dxf"), IdenticalCircles(50));
    std::optional<TestProgressFactory> progress;
    app = StartWithDrawing(environment, path, [&] { progress.emplace(1); });
    ASSERT_TRUE(app);
    Settle();
    EXPECT_EQ(progress->made, 1);
    EXPECT_EQ(progress->lastText, dz::resources::ResourceString(500));
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(Frame().StartupToolbox() != nullptr && Frame().StartupToolbox()->isVisible());
}

// A drawing too big for an import's memory, opened from the command line,
// fails as an import does: its message names the file and the reason, no
// half-read project stays open, and nothing speaks of a start-up step.
TEST_F(ProgramFixture, ACommandLineDrawingBeyondTheImportsMemoryLeavesNoProject)
{
    const QString path = WriteFile(QStringLiteral("circulos.dxf"), IdenticalCircles(2000));
    const std::int64_t previous = dz::import::SetImportBudgetBytes(64 * 1024);
    app = StartWithDrawing(environment, path);
    ASSERT_TRUE(app);
    Settle();
    dz::import::SetImportBudgetBytes(previous);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& text = sink.Messages()[0].text;
    EXPECT_TRUE(text.startsWith(dz::resources::ResourceString(508))) << text.toStdString();
    EXPECT_TRUE(text.contains(dz::import::CadString(CadStrings::kImportTooBig, QStringLiteral("0"))))
        << text.toStdString();
    EXPECT_EQ(Document(), nullptr);
}

// Memory that runs out under a reader that does not catch it is still the
// open's failure: the half-made project is closed and the message is the
// open's, with the file, never the start-up step's.
TEST_F(ProgramFixture, MemoryRunningOutUnderAReaderClosesTheHalfOpenedProject)
{
    struct ExhaustedImporter : ProjectImporter {
        bool Import(KorvaneCadDoc& document, ImportKind, const QString&, bool, geBox2&, veEntityGroup*) override
        {
            document.GetLayerManager().GetLayerWithName(QStringLiteral("Capa 1"))->AddObject(SquareObject(0, 0, 10));
            throw std::bad_alloc();
        }
    } importer;
    Start();
    ProjectImporter* previous = SetProjectImporter(&importer);
    const QString path = WriteFile(QStringLiteral("dibujo.dxf"), "0\nEOF\n");
    dialogs.answers.push_back(path);
    Run(57601);
    SetProjectImporter(previous);
    EXPECT_EQ(Document(), nullptr);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& text = sink.Messages()[0].text;
    EXPECT_TRUE(text.startsWith(dz::resources::ResourceString(151) + QStringLiteral("\n") + path.toHtmlEscaped()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(dz::resources::ResourceString(101)));
    EXPECT_FALSE(text.contains(dz::resources::ResourceString(1603).section(QLatin1Char(':'), 0, 0)));
}

namespace {

// Counts the "modified" announcements a window receives.
class ModifiedChanges : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ModifiedChange)
            ++count;
        return false;
    }
};

} // namespace

// Each idle pass announced the window's modified mark again, changed or
// not; the frames' tab bar repainted on each, the paint made the loop idle
// again, and an open project kept a processor busy doing nothing.
TEST_F(ProgramFixture, AnIdleProgramAnnouncesOnlyAChangedModifiedMark)
{
    Start();
    NewProject();
    ASSERT_NE(Document(), nullptr);
    ModifiedChanges changes;
    Frame().installEventFilter(&changes);
    for (QMdiSubWindow* frame : Frame().findChildren<QMdiSubWindow*>())
        frame->installEventFilter(&changes);
    app->RunIdleUpdates();
    app->RunIdleUpdates();
    EXPECT_EQ(changes.count, 0);
    Document()->SetModifiedFlag(!Document()->IsModified());
    app->RunIdleUpdates();
    app->RunIdleUpdates();
    EXPECT_EQ(changes.count, 2);  // the main window and the drawing's frame, once each
    EXPECT_EQ(Frame().isWindowModified(), Document()->IsModified());
}

TEST_F(ProgramFixture, TheSnapSettingsAreLoadedAtStartUp)
{
    vcSnapManager snap;
    vcSnapManager* previous = SetSnapManager(&snap);
    WriteProfileDouble(QStringLiteral("vcSnapManager"), QStringLiteral("vcSM_ConstraintAngle"), 22.5);
    WriteProfileBool(QStringLiteral("vcGeomSnap"), QStringLiteral("vcGSM_SnapEnds"), false);
    Start();
    EXPECT_EQ(snap.GetSettings().constraintAngle, 22.5);
    EXPECT_FALSE(snap.GetGeomSnap().ends);
    app->ExitInstance(0);
    app.reset();
    SetSnapManager(previous);
}

TEST_F(ProgramFixture, CommandsOfLaterSubsystemsAreDisabledUntilTheyRegister)
{
    Start();
    for (int command : {32000, 32894, 32896, 32902, 32904, 32913, 32957, 33063, 33129, 32999, 32890, 32892, 32849,
                        32923, 32924, 32795})
        EXPECT_FALSE(Enabled(command)) << command;
    NewProject();
    // A project without those services and tools: still disabled; the
    // select, node edit and pan tools' commands are there.
    for (int command : {32849, 32894})
        EXPECT_FALSE(Enabled(command)) << command;
    for (int command : {57602, 57603, 57604, 32991, 32918, 32937, 33163, 57664, 32923, 32924, 33142, 32795})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_FALSE(Enabled(57643));
    EXPECT_EQ(app->Router().Query(57643).Text(), "Deshacer");
    EXPECT_EQ(app->Router().Query(57664).Text(), "&Acerca de Kerfex Pro");
}

TEST_F(ProgramFixture, ScriptsRunFromTheirIdsAndTheRangeStopsBeforeTheMachines)
{
    ScriptServiceDouble scripts;
    for (int i = 0; i < 150; ++i)
        scripts.scripts.push_back({QStringLiteral("s%1").arg(i), QStringLiteral("/scripts/s%1.lua").arg(i)});
    WriteProfileStringValue(QStringLiteral("Machines"), QStringLiteral("SelectedMachine"), QStringLiteral("Tavik-B"));
    Start();
    EXPECT_TRUE(Enabled(32000));
    EXPECT_TRUE(Enabled(32099));
    Run(32001);
    EXPECT_EQ(scripts.files, QStringList{"/scripts/s1.lua"});
    // The machines' first id chooses the first machine.
    Run(32100);
    EXPECT_EQ(scripts.files.size(), 1);
    EXPECT_EQ(TheMachineCatalogue().GetSelectedMachineName(), "Tavik-A");
}

TEST_F(ProgramFixture, TheScriptRangeEndsAtItsLastScript)
{
    ScriptServiceDouble scripts;
    scripts.scripts = {{QStringLiteral("a"), QStringLiteral("/a.lua")}, {QStringLiteral("b"), QStringLiteral("/b.lua")}};
    Start();
    EXPECT_TRUE(Enabled(32001));
    EXPECT_FALSE(Enabled(32002));
    // A script that went after the menu was made.
    scripts.scripts.pop_back();
    Run(32001);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Script not found!");
}

TEST_F(ProgramFixture, AClipboardScriptRunsOnlyWhenTheUserSaysYes)
{
    ScriptServiceDouble scripts;
    Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("print('hola')"));
    EXPECT_FALSE(ClipboardHasScript());
    const QString script = QStringLiteral("-- KORVANE LUA SCRIPT\nfunction Main() return true end");
    QGuiApplication::clipboard()->setText(script);
    EXPECT_TRUE(ClipboardHasScript());
    sink.QueueAnswer(IDNO);
    EXPECT_FALSE(RunClipboardScript());
    EXPECT_TRUE(scripts.texts.isEmpty());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].type & 0xF, unsigned(MB_YESNO));
    sink.QueueAnswer(IDYES);
    EXPECT_TRUE(RunClipboardScript());
    EXPECT_EQ(scripts.texts, QStringList{script});
}

TEST_F(ProgramFixture, ChoosingAMachineWithoutRotaryWorkUnwrapsTheProject)
{
    WriteProfileStringValue(QStringLiteral("Machines"), QStringLiteral("SelectedMachine"), QStringLiteral("Tavik-B"));
    Start();
    NewProject();
    Document()->SetWrapParameters({.diameter = 50, .zOnSurface = true, .axisIsX = false, .userCanChange = true});
    EXPECT_TRUE(app->Router().Query(32101).Checked().value_or(false));
    sink.Clear();
    Run(32100);
    EXPECT_EQ(TheMachineCatalogue().GetSelectedMachineName(), "Tavik-A");
    EXPECT_FALSE(Document()->IsWrapped());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.startsWith("El modelo restaurado"));
    // Back to the rotary machine: nothing to unwrap, nothing said.
    Run(32101);
    EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(ProgramFixture, AnOpenMaterialFormFollowsTheMachinesRotaryAxis)
{
    WriteProfileStringValue(QStringLiteral("Machines"), QStringLiteral("SelectedMachine"), QStringLiteral("Tavik-A"));
    Start();
    Run(57600);
    SheetForm* form = MaterialForm(Frame().StartupToolbox());
    ASSERT_NE(form, nullptr);
    const auto cylinder = [form] { return form->Control(SheetForm::kCylinder); };
    ASSERT_NE(cylinder(), nullptr);
    EXPECT_FALSE(cylinder()->isEnabled());
    Run(32101);
    EXPECT_TRUE(cylinder()->isEnabled());
    Run(32100);
    EXPECT_FALSE(cylinder()->isEnabled());
}

TEST_F(ProgramFixture, TheToolpathListCommandsActOnTheCurrentToolpath)
{
    Start();
    for (int command : {32898, 33064, 32900})
        EXPECT_TRUE(Enabled(command)) << command;
    Run(32898);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(Enabled(33129));
    NewProject();
    // Each project has its own list: the toolpaths come with this one.
    const ToolpathsInManager toolpaths(2, Document()->ToolpathManager());
    ASSERT_TRUE(Enabled(33129));
    Document()->ToolpathManager().SetCurrentToolpath(0, false);
    Run(33064);
    ASSERT_EQ(Document()->ToolpathManager().GetCount(), 3);
    EXPECT_EQ(Document()->ToolpathManager().GetCurrentIndex(), 1);
    EXPECT_NE(Document()->ToolpathManager().GetToolpath(1)->GetName(), "T1");
    Run(32898);
    EXPECT_EQ(Document()->ToolpathManager().GetCount(), 2);
    EXPECT_EQ(Document()->ToolpathManager().GetToolpath(1)->GetName(), "T2");
    // Toolpaths that no form made cannot be recalculated: the last message
    // names them.
    sink.Clear();
    Run(33129);
    ASSERT_FALSE(sink.Messages().empty());
    const QString last = sink.Messages().back().text;
    EXPECT_TRUE(last.startsWith("Errores al recalcular")) << last.toStdString();
    EXPECT_TRUE(last.contains("T1\nT2")) << last.toStdString();
    EXPECT_EQ(beeps, 1);
}

TEST_F(ProgramFixture, TheToolpathModelReachesTheOpenProject)
{
    Start();
    EXPECT_FALSE(ToolpathHost().HasDocument());
    EXPECT_TRUE(ToolpathHost().HasMainFrame());
    NewProject();
    KorvaneCadDoc* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(ToolpathHost().HasDocument());
    auto square = std::make_unique<vcCadContour>(OpenContour({gePoint2(0, 0), gePoint2(5, 0), gePoint2(5, 5)}));
    vcCadContour* drawn = square.get();
    document->GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
    veEntityGroup group;
    group.AddGuid(drawn->GetId());
    document->SetModifiedFlag(false);
    ToolpathHost().SelectEntityGroup(group);
    EXPECT_EQ(document->GetSelection().Count(), 1);
    ToolpathHost().SetDocumentModified();
    EXPECT_TRUE(document->IsModified());
    app->ExitInstance(0);
    app.reset();
    EXPECT_FALSE(ToolpathHost().HasDocument());
    EXPECT_FALSE(ToolpathHost().HasMainFrame());
}

TEST_F(ProgramFixture, ToolpathFormsAskForTheMaterialFirstAndNeedAProject)
{
    int made = 0;
    std::vector<int> resent;
    const auto makeForm = [&made] {
        ++made;
        return std::make_unique<utTaskPanelDlg>();
    };
    const ApplicationFormFactory previous = SetApplicationForm(32896, makeForm);
    const MaterialPositionFormFactory previousPosition = SetMaterialPositionForm([&resent](int command) {
        resent.push_back(command);
        return std::make_unique<utTaskPanelDlg>();
    });
    Start();
    EXPECT_TRUE(Enabled(32896));
    Run(32896);
    EXPECT_EQ(beeps, 1);
    NewProject();
    app->GetMaterialBlock().Clear();
    Run(32896);
    EXPECT_EQ(resent, std::vector<int>{32896});
    EXPECT_EQ(made, 0);
    app->GetMaterialBlock().SetBlock(true, 100, 100, 10, 0, gePoint2(0, 0), 0);
    Run(32896);
    EXPECT_EQ(made, 1);
    ASSERT_NE(Frame().ToolpathToolbox(), nullptr);
    EXPECT_TRUE(Frame().ToolpathToolbox()->HasForm());
    SetApplicationForm(32896, previous);
    SetMaterialPositionForm(previousPosition);
}

TEST_F(ProgramFixture, TheMaterialSizeCommandHostsTheFormInTheDrawingToolbox)
{
    Start();
    NewProject();
    Run(32937);
    SheetForm* form = MaterialForm(Frame().DrawingToolbox());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(SheetForm::IsOpen());
    // Opening a file first closes the form and comes back from the queue.
    dialogs.answers.push_back(QString());
    Run(57601);
    EXPECT_EQ(MaterialForm(Frame().DrawingToolbox()), nullptr);
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST(ProgramObjects, AreMadeInTheirOrderAndDestroyedInReverse)
{
    const ScopedTestProfile profile;
    std::vector<std::string> log;
    {
        ProgramObjects objects;
        std::vector<std::string> names;
        for (const auto& step : objects.Steps())
            names.push_back(step.name);
        EXPECT_EQ(names, (std::vector<std::string>{"KorvaneApp", "CrashHandler", "FastSqrtTable",
                                                        "vcSnapManager"}));
        EXPECT_EQ(KorvaneApp::Instance(), &objects.App());
        EXPECT_TRUE(objects.App().IsMetricUnits());
        EXPECT_NE(TheSnapManager(), nullptr);
        // Later subsystems' objects follow in their place.
        objects.Run({{"first", [&log] { log.push_back("make first"); }, [&log] { log.push_back("destroy first"); }},
                     {"second", [&log] { log.push_back("make second"); }, [&log] {
                          log.push_back("destroy second");
                          // The application object still exists.
                          log.push_back(KorvaneApp::Instance() != nullptr ? "app alive" : "app gone");
                      }}});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"make first", "make second", "destroy second", "app alive",
                                             "destroy first"}));
    EXPECT_EQ(KorvaneApp::Instance(), nullptr);
    EXPECT_EQ(TheSnapManager(), nullptr);
}

TEST_F(ProgramFixture, TheApplicationsDocumentAccessors)
{
    Start();
    EXPECT_FALSE(app->IsDrawingEditable());
    EXPECT_FALSE(app->SimulateToolpath());
    app->FileNew();
    Settle();
    ASSERT_NE(Document(), nullptr);
    EXPECT_FALSE(app->IsDrawingEditable());  // the material form is open
    SheetForm* form = MaterialForm(Frame().StartupToolbox());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
    Settle();
    EXPECT_TRUE(app->IsDrawingEditable());
    Document()->SetTitle(QStringLiteral("otro"));
    app->Show2dView();
    EXPECT_EQ(Frame().ViewArea()->activeSubWindow()->windowTitle(), "otro");
}

TEST(AboutBox, ShowsTheProductLineVersionAndBuildDate)
{
    CAboutDlg about;
    EXPECT_EQ(about.Control(CAboutDlg::kProductLine)->text(), "Dravon Zentaro - Unicode");
    EXPECT_TRUE(about.Control(CAboutDlg::kProductLine)->font().bold());
    EXPECT_EQ(about.Control(CAboutDlg::kVersion)->text(), "2.150");
    // The date the program was built, in Spanish. An incremental build may
    // have compiled the dialog on another day than this test.
    const QRegularExpression spanishDate(
        QStringLiteral("^[1-9][0-9]? de (enero|febrero|marzo|abril|mayo|junio|julio|agosto|septiembre|octubre|"
                       "noviembre|diciembre) de 20[0-9]{2}$"));
    EXPECT_TRUE(spanishDate.match(about.Control(CAboutDlg::kBuildDate)->text()).hasMatch())
        << about.Control(CAboutDlg::kBuildDate)->text().toStdString();
    EXPECT_EQ(CAboutDlg::BuildDateText("Apr  5 2013"), "5 de abril de 2013");
    EXPECT_EQ(CAboutDlg::BuildDateText("Dec 15 2025"), "15 de diciembre de 2025");
    EXPECT_EQ(CAboutDlg::VersionText(QStringLiteral(" (Software OpenGL)")), "2.150 (Software OpenGL)");
}

TEST(FileDialogFilter, BecomesQtsNameFilters)
{
    EXPECT_EQ(QtFileFilter(QStringLiteral("Archivos de Dravon Zentaro (*.kfx)|*.kfx||")),
              "Archivos de Dravon Zentaro (*.kfx)");
    EXPECT_EQ(QtFileFilter(QStringLiteral("Todos (*.kfx;*.dxf)|*.kfx;*.dxf|Dibujos DXF (*.dxf)|*.dxf||")),
              "Todos (*.kfx *.dxf);;Dibujos DXF (*.dxf)");
}

} // namespace

// The exports of the selection (EPS, AI, DXF) of a sample opened from the
// installation propose the sample's name in the folder the user last
// saved a project in; with that folder gone, or inside the installation,
// in a folder of the user's that is there.
TEST_F(ProgramFixture, ExportDialogsProposeTheUsersFolderForAnInstalledSample)
{
    const QString installed = folder.file(QStringLiteral("Sample Files/Engraving_Text.kfx"));
    QDir().mkpath(QFileInfo(installed).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx"), installed));
    app = StartWithDrawing(environment, installed);
    ASSERT_TRUE(app);
    Settle();
    ASSERT_NE(Document(), nullptr);
    ASSERT_EQ(Document()->GetPathName(), installed);
    Document()->SelectAllVectors({.text = true, .groups = true, .outlines = true});
    ASSERT_FALSE(Document()->GetSelection().IsEmpty());
    const QString jobs = documents.file(QStringLiteral("trabajos"));
    ASSERT_TRUE(QDir().mkpath(jobs));
    struct Case {
        const char* name;
        QString lastProjectFolder;
        // Empty: any folder of the user's that is there.
        QString expectedFolder;
    };
    const Case cases[] = {
        {"the last project folder", jobs, jobs},
        {"a last project folder that is gone", documents.file(QStringLiteral("ido")), QString()},
        {"a last project folder inside the installation", QFileInfo(installed).path(), QString()},
    };
    for (const Case& c : cases) {
        WriteProfileStringValue(QStringLiteral("Settings"), QStringLiteral("LastProjectFolder"), c.lastProjectFolder);
        for (const auto& [command, suffix] : {std::pair{DrawingImportHooks::kExportEps, "eps"},
                                              std::pair{DrawingImportHooks::kExportAi, "ai"},
                                              std::pair{DrawingImportHooks::kExportDxf, "dxf"}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + suffix);
            const std::size_t asked = dialogs.requests.size();
            DrawingImportHooks::ExportSelection(*Document(), command);
            ASSERT_EQ(dialogs.requests.size(), asked + 1);
            const QFileInfo proposed(dialogs.requests.back().proposed);
            EXPECT_EQ(proposed.fileName(), QStringLiteral("Engraving_Text.") + QLatin1String(suffix));
            EXPECT_TRUE(proposed.isAbsolute());
            EXPECT_TRUE(QFileInfo(proposed.path()).isDir()) << proposed.path().toStdString();
            EXPECT_FALSE(proposed.absoluteFilePath().startsWith(folder.path())) << proposed.filePath().toStdString();
            if (!c.expectedFolder.isEmpty())
                EXPECT_EQ(proposed.path(), c.expectedFolder);
        }
    }
    EXPECT_TRUE(sink.Messages().empty());
}
