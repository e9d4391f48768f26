/*
 * Runs the whole program inside the test process and drives it through its real windows. The
 * fixture's constructor fills a temporary folder with the files an installation needs and resets
 * lists shared by the process; Start then builds the application on that folder, adds its hooks
 * and shows the main window. Start has to come before whatever reaches the main window or runs a
 * command, because those use the application without checking for null. After that a test can
 * create a project, put a drawing into a document and answer modal forms, with pending events
 * processed after each command.
 */
#pragma once
// The program with its toolpath forms on a temporary installation that
// holds the shipped machines, post-processors and tool database: started,
// a new project made through the material form, drawings added and
// selected through the document, tools picked in the real tool database
// form.

#include "AppTestSupport.h"

#include "app/DocumentHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "app/ToolpathFormHooks.h"
#include "forms/toolpath/CToolpathListDialog.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "output/mcPostProcessorList.h"
#include "output/widgets/SheetForm.h"
#include "app/TextHooks.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/CListCtrlEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>


// A file that cannot be opened gives an empty array, the same result as an empty file.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program with its toolpath forms on a temporary installation that
// holds the shipped machines, post-processors and tool database.
struct ToolpathProgramFixture : ::testing::Test {
    // The open project's toolpath list.
    static mcToolpathManager& OpenToolpaths() { return dz::project::ToolpathManagerOf(dz::project::GetCadDocument()); }
    // The toolpath list panel of the main window; null when it has none.
    CToolpathListDialog* ListPanel() const
    {
        // Checks each child widget with dynamic_cast, which also works for a class without Qt's
        // own type information. If there were several panels, the last one found would be
        // returned. Needs a started program.
        CToolpathListDialog* panel = nullptr;
        for (QWidget* child : Frame().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<CToolpathListDialog*>(child))
                panel = found;
        return panel;
    }
    // The order of the members matters. The environment is built from the folder, so the folder
    // comes first; the application comes after both and is therefore destroyed before them.
    TempFolder folder;
    ScopedTestProfile profile;
    ScopedUserData userData;
    utRecordingMessageSink sink;
    FileDialogsDouble dialogs;
    KorvaneApp::Environment environment = QuietProgramEnvironment(folder);
    std::unique_ptr<KorvaneApp> app;
    // Borrowed: the application owns the hooks once Start has handed them over. Null until then.
    DocumentHooks* hooks = nullptr;

    ToolpathProgramFixture()
    {
        const QString install = folder.path() + QStringLiteral("/");
        // Written before Start, so the setting is already in place when the program starts. The
        // profile member is constructed by now, so the value goes into the test's profile.
        dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
        for (const char* machine : {"Router G-code mm", "Tavik-A", "Tavik-B"})
            CopyShippedMachine(install, QString::fromUtf8(machine));
        const QString data = QStringLiteral(DZ_SOURCE_DIR "/data/");
        // QFile::copy does not create folders, so each target folder has to exist before files are
        // copied into it.
        QDir().mkpath(install + QStringLiteral("DravonPostP"));
        for (const QString& post : QDir(data + QStringLiteral("DravonPostP")).entryList({QStringLiteral("*.pp")}))
            QFile::copy(data + QStringLiteral("DravonPostP/") + post, install + QStringLiteral("DravonPostP/") + post);
        QDir().mkpath(install + QStringLiteral("ToolDatabase"));
        QFile::copy(data + QStringLiteral("ToolDatabase/tools.tool_db"), install + QStringLiteral("ToolDatabase/tools.tool_db"));
        // The post-processor list and the job position belong to the process, not to the fixture.
        // They are reset here so that nothing an earlier test left behind is seen.
        dz::output::ThePostProcessorList().Clear();
        dz::machining::JobPositionData() = mcToolpathPosData();
    }
    ~ToolpathProgramFixture() override
    {
        // Skipped when the test never called Start. It runs in the destructor's body, while the
        // folder, the profile and the message sink still exist.
        if (app)
            app->ExitInstance(0);
        dz::output::ThePostProcessorList().Clear();
    }

    void Start(bool withText = false)
    {
        // The hooks have to be added before InitInstance runs. The text hooks are optional and go
        // in ahead of the others.
        app = std::make_unique<KorvaneApp>(environment);
        if (withText)
            app->AddStartupHooks(std::make_unique<TextHooks>(*app));
        app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
        auto owned = std::make_unique<DocumentHooks>(*app);
        // Taken before the move, after which the unique pointer is null.
        hooks = owned.get();
        app->AddStartupHooks(std::move(owned));
        app->AddStartupHooks(std::make_unique<ToolpathFormHooks>(*app));
        // A failed assertion leaves only Start, not the test that called it; the caller goes on
        // unless it checks for a fatal failure itself.
        ASSERT_TRUE(app->InitInstance({QStringLiteral("dravon-zentaro")}));
        app->GetMainFrame()->show();
        Settle();
    }
    MainFrame& Frame() const { return *app->GetMainFrame(); }
    void Run(int command)
    {
        app->Router().Execute(command);
        Settle();
    }
    static void Settle()
    {
        // Handling one event can post others, for example a layout or repaint, so several passes
        // are made. It does not wait for timers that are due later.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void NewProject()
    {
        Run(57600);
        // The form is hosted in the main window's toolbox, not opened as a modal dialog, so it can
        // be fetched and filled in after the command has returned.
        auto* form = dynamic_cast<SheetForm*>(Frame().StartupToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        for (const auto& [id, text] : {std::pair{SheetForm::kWidth, "300"}, std::pair{SheetForm::kHeight, "200"},
                                       std::pair{SheetForm::kThickness, "12"}}) {
            auto* edit = static_cast<QLineEdit*>(form->Control(id));
            // Selecting first makes the typed digits replace the value already in the field
            // instead of being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        QTest::mouseClick(form->Control(SheetForm::kMillimetres), Qt::LeftButton);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
    }
    // A 100 x 8 rectangle and the letter B 30 mm high beside it, selected.
    // A frame 100 x 8 and a letter B 30 high beside it.
    static std::unique_ptr<vdContourGroup> FrameAndB()
    {
        auto drawing = std::make_unique<vdContourGroup>();
        // Four lines, each starting where the last one ended and the fourth returning to (20, 20),
        // so the contour is closed.
        auto frame = std::make_unique<vdContour>(0.001);
        frame->AddLine2D({20, 20}, {120, 20}, 1);
        frame->AddLine2D({120, 20}, {120, 28}, 1);
        frame->AddLine2D({120, 28}, {20, 28}, 1);
        frame->AddLine2D({20, 28}, {20, 20}, 1);
        drawing->AddTail(std::move(frame));
        const LetterOutline b = LoadLetterOutline('B');
        // The letter is scaled by its highest point above y = 0: an outline 1500 units high would
        // get 30 / 1500 = 0.02. The offset of 150 then places it clear of the frame, which ends at
        // x = 120.
        double top = 0.0;
        for (const LetterContour& c : b.contours)
            for (const LetterPoint& p : c)
                top = std::max(top, p.y);
        const double scale = 30.0 / top;
        for (const LetterContour& c : b.contours) {
            auto contour = std::make_unique<vdContour>(0.001);
            for (std::size_t i = 0; i < c.size(); ++i) {
                const LetterPoint& p = c[i];
                // The modulo joins the last point to the first: with four points, i = 3 takes
                // c[0]. Each contour of the letter is closed by itself, so its holes remain
                // separate contours.
                const LetterPoint& q = c[(i + 1) % c.size()];
                contour->AddLine2D({150 + p.x * scale, 25 + p.y * scale}, {150 + q.x * scale, 25 + q.y * scale}, 1);
            }
            drawing->AddTail(std::move(contour));
        }
        return drawing;
    }
    void DrawAndSelect(KorvaneCadDoc& document)
    {
        std::vector<vcCadObject*> created;
        // The call reports the objects it made through the created list, so exactly these are
        // added to the selection, whatever else the document holds.
        document.AddContourGroupToDrawing(FrameAndB(), {.withUndo = true}, &created);
        for (vcCadObject* object : created)
            document.GetSelection().Add(object);
    }
    // Picks the named tool in the modal tool database form that the click
    // opens, and presses its OK.
    static void PickInToolDatabase(QAbstractButton* select, const QString& name)
    {
        bool picked = false;
        // The timer has to be set before the click. The click opens a modal form and does not
        // return until it closes, so the form can only be answered from within its own event loop,
        // where the timer fires. The reference to picked is valid then because this function is
        // still waiting in the click.
        QTimer::singleShot(0, [&picked, name] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<mcToolDatabaseDialog*>(window);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                CListCtrlEx* list = dialog->List();
                for (int row = 0; row < list->GetItemCount(); ++row) {
                    if (list->GetItemText(row, 0) == name) {
                        // Drops the selection the form opened with, so that the named tool is the
                        // only one chosen.
                        list->clearSelection();
                        list->SetItemSelected(row, true);
                    }
                }
                QTest::mouseClick(dialog->Controls().FindButton(mcToolDatabaseDialog::IDOK), Qt::LeftButton);
                picked = true;
            }
        });
        QTest::mouseClick(select, Qt::LeftButton);
        // Fails when the timer fired and found no visible tool database form.
        EXPECT_TRUE(picked);
    }
};

