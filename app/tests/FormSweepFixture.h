#pragma once
// The sweep over every tool-box form and dialog of the program, opened
// offscreen as a user opens them (through the menus' and tool boxes'
// commands, the forms' own buttons, a right click) on a project with a
// drawing, a text and toolpaths. Each test says what it looks at in every
// window the sweep reaches.

#include "app/tests/AppTestSupport.h"

#include "app/DocumentHooks.h"
#include "app/DrawingImportHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "app/PostScriptHooks.h"
#include "app/ToolpathFormHooks.h"
#include "app/View3dHooks.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSnapManager.h"
#include "app/EditFormsHooks.h"
#include "forms/edit/widgets/uiGuidePropertiesDialog.h"
#include "forms/edit/widgets/uiLargeEditDialog.h"
#include "forms/edit/widgets/uiLayerDeleteDialog.h"
#include "forms/edit/widgets/uiLayerManagementDialog.h"
#include "forms/edit/widgets/uiLayerNewDialog.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "forms/edit/widgets/uiNodePropertiesDialog.h"
#include "forms/edit/widgets/uiSnappingDialog.h"
#include "forms/toolpath/uiRotaryMcDialog.h"
#include "forms/toolpath/uiToolpathManagementDialog.h"
#include "cad/widgets/vcCadView.h"
#include "geometry/vdContour.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "output/mcPostProcessorList.h"
#include "output/widgets/SheetForm.h"
#include "resources/MenuTables.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "app/ScriptingHooks.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/TempFolder.h"
#include "app/TextHooks.h"
#include "util/ProfileSettings.h"
#include "util/widgets/utHyperLink.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <typeinfo>

using namespace dz::forms;
using namespace dz::project;

// The faults as a report, a line per window and fault.
inline QString SweepReport(const std::map<QString, QStringList>& faults)
{
    QString report;
    for (const auto& [window, list] : faults)
        report += window + QStringLiteral(":\n    ") + list.join(QStringLiteral("\n    ")) + u'\n';
    return report;
}


inline void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// Commands that leave the program, replace or close the project, print, or
// open what is not ours (help pages, the clipboard's data).
inline const std::set<int> kNotSwept = {57600, 57601, 57602, 57603, 57604, 57665, 57607, 57608, 57609,
                                 57616, 57617, 57618, 57619, 57670, 57666, 57668, 33042, 33022,
                                 33023, 33041, 57635, 57634, 57637, 57643, 57644, 32898, 32915,
                                 32974};

// The program with a new project (a rectangle selected, Estrella V's star
// and its toolpath) and every command of the menus and tool boxes run from
// the drawing tab, at the default font or at 125 %: every form a tool box
// hosts and every dialog a command, a form's button, a right click or a
// panel opens is handed to the test's inspection.
struct FormSweepFixture : ::testing::Test {
    TempFolder folder;
    ScopedTestProfile profile;
    ScopedUserData userData;
    utRecordingMessageSink sink;
    FileDialogsDouble dialogs;
    // The program's snapping settings (the program object holds them).
    vcSnapManager snap;
    vcSnapManager* previousSnap = dz::cad::SetSnapManager(&snap);
    KorvaneApp::Environment environment = QuietProgramEnvironment(folder);
    std::unique_ptr<KorvaneApp> app;
    // The faults, by the window they were seen in.
    std::map<QString, QStringList> faults;
    std::set<QString> checked;
    QString pass;
    // The rectangle Drawing() adds, selected again before each command.
    GUID squareId{};

    // A form hosted in a tool box (the default looks at the form alone) and
    // a window (a form or a dialog), with how the sweep reached it.
    virtual void InspectToolbox(const QString& how, KorvaneAppToolbox& toolbox)
    {
        InspectWindow(how, *toolbox.HostedForm());
    }
    virtual void InspectWindow(const QString& how, QWidget& window) = 0;

    FormSweepFixture()
    {
        const QString install = folder.path() + QStringLiteral("/");
        const QString data = QStringLiteral(DZ_SOURCE_DIR "/data/");
        dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
        for (const char* machine : {"Router G-code mm", "Tavik-A", "Tavik-B"})
            CopyShippedMachine(install, QString::fromUtf8(machine));
        for (const char* part : {"DravonPostP", "ToolDatabase", "Fonts", "Scripts"})
            CopyFolder(data + QString::fromLatin1(part), install + QString::fromLatin1(part));
        dz::output::ThePostProcessorList().Clear();
        dz::machining::JobPositionData() = mcToolpathPosData();
        utHyperLink::SetOpener([](const QUrl&) { return true; });
    }
    ~FormSweepFixture() override
    {
        if (app)
            app->ExitInstance(0);
        dz::output::ThePostProcessorList().Clear();
        utHyperLink::SetOpener({});
        dz::cad::SetSnapManager(previousSnap);
    }

    void Start()
    {
        app = std::make_unique<KorvaneApp>(environment);
        app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
        app->AddStartupHooks(std::make_unique<DocumentHooks>(*app));
        app->AddStartupHooks(std::make_unique<DrawingImportHooks>(*app));
        app->AddStartupHooks(std::make_unique<ToolpathFormHooks>(*app));
        app->AddStartupHooks(std::make_unique<EditFormsHooks>(*app));
        app->AddStartupHooks(std::make_unique<ScriptingHooks>());
        app->AddStartupHooks(std::make_unique<TextHooks>(*app));
        app->AddStartupHooks(std::make_unique<View3dHooks>(*app));
        app->AddStartupHooks(std::make_unique<PostScriptHooks>());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("dravon-zentaro")}));
        Frame().resize(1680, 1000);
        Frame().show();
        Settle();
    }
    MainFrame& Frame() const { return *app->GetMainFrame(); }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void Record(const QString& window, const QStringList& found)
    {
        checked.insert(window);
        for (const QString& fault : found) {
            QStringList& list = faults[pass + window];
            if (!list.contains(fault))
                list << fault;
        }
    }

    // The forms the tool boxes host now.
    void CheckToolboxes(const QString& how)
    {
        Settle();
        for (KorvaneAppToolbox* toolbox : {Frame().StartupToolbox(), Frame().DrawingToolbox(), Frame().ToolpathToolbox()}) {
            if (toolbox == nullptr || !toolbox->HasForm() || !toolbox->isVisible())
                continue;
            const utTaskPanelDlg& form = *toolbox->HostedForm();
            const QString name = QString::fromLatin1(typeid(form).name());
            InspectToolbox(how + QStringLiteral(" ") + name, *toolbox);
        }
    }

    // Runs the step; a modal window it opens is checked and closed.
    void WithModalCheck(const QString& how, const std::function<void()>& step)
    {
        QTimer watch;
        watch.setInterval(20);
        std::set<QWidget*> seen;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || seen.count(modal) != 0)
                return;
            seen.insert(modal);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            InspectWindow(how + QStringLiteral(" dialog \"") + modal->windowTitle() + u'"', *modal);
            if (auto* form = dynamic_cast<utTaskPanelDlg*>(modal))
                form->EndDialog(IDCANCEL);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watch.start();
        step();
        Settle();
        watch.stop();
    }

    void Run(int command)
    {
        const QString how = QStringLiteral("command %1").arg(command);
        WithModalCheck(how, [&] {
            app->Router().Execute(command);
            Settle();
        });
        CheckToolboxes(how);
    }

    void NewProject()
    {
        app->Router().Execute(57600);
        Settle();
        CheckToolboxes(QStringLiteral("new project"));
        auto* form = dynamic_cast<SheetForm*>(Frame().StartupToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
    }

    // A rectangle and a circle, selected, and Estrella V's star with its
    // toolpath.
    void Drawing()
    {
        KorvaneCadDoc* document = GetCadDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(luaScriptRunner::RunFile(folder.path() + QStringLiteral("/Scripts/_01Ejemplos/Estrella_V.lua")),
                  luaScriptEngine::kSucceeded);
        auto square = std::make_unique<vcCadContour>(std::make_unique<vdContour>(-1, 0.001));
        square->GetContour()->AddLine({20, 20, 0}, {120, 20, 0}, 1);
        square->GetContour()->LineTo(gePoint2{120, 70});
        square->GetContour()->LineTo(gePoint2{20, 70});
        square->GetContour()->LineTo(gePoint2{20, 20});
        vcCadObject* raw = square.get();
        squareId = raw->GetId();
        document->GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
        SelectSquare();
    }

    // The rectangle alone selected, when a command before has not taken it
    // away (the forms of other shapes empty the selection as they open).
    void SelectSquare()
    {
        KorvaneCadDoc* document = GetCadDocument();
        vcCadObject* object = document != nullptr ? document->GetLayerManager().FindObjectById(squareId) : nullptr;
        if (object == nullptr)
            return;
        document->GetSelection().Clear();
        document->GetSelection().Add(object);
        Settle();
    }

    // Every command of the menus and tool boxes.
    std::vector<int> Commands() const
    {
        std::vector<int> commands;
        const auto add = [&](int id) {
            if (id > 0 && kNotSwept.count(id) == 0 && std::find(commands.begin(), commands.end(), id) == commands.end()
                && !(id >= 32000 && id < 32200))
                commands.push_back(id);
        };
        for (KorvaneAppToolbox* toolbox : {Frame().DrawingToolbox(), Frame().ToolpathToolbox()})
            if (toolbox != nullptr)
                for (const auto& group : toolbox->Groups())
                    for (int id : group->commands)
                        add(id);
        for (const MenuEntry& entry : dz::resources::MenuTable(kMenuWithProject))
            if (entry.kind == MenuEntry::Command)
                add(entry.id);
        return commands;
    }

    void Sweep()
    {
        for (int command : Commands()) {
            // Each command starts from the drawing tab with the rectangle
            // selected, as a user would come to it.
            KorvaneCadDoc* document = GetCadDocument();
            if (document == nullptr)
                return;
            SelectSquare();
            Run(command);
            app->RefreshToolpathToolbox();
            if (KorvaneAppToolbox* drawing = Frame().DrawingToolbox()) {
                drawing->ClearForms();
                Frame().ShowDrawingToolbox();
            }
            Settle();
        }
        // The dialogs that a form's button, a right click or a panel opens.
        KorvaneCadDoc* document = GetCadDocument();
        ASSERT_NE(document, nullptr);
        const auto check = [this](const QString& name, QWidget& window) {
            window.show();
            Settle();
            InspectWindow(name, window);
        };
        uiRotaryMcDialog rotary({.diameter = 50.0, .wrappedLength = 157.08});
        ASSERT_TRUE(rotary.Create(nullptr));
        check(QStringLiteral("rotary dialog"), rotary);
        uiLayerManagementDialog layers(&document->GetLayerManager(), &GetCadDocument, Qt::white, nullptr);
        ASSERT_TRUE(layers.Create(nullptr));
        check(QStringLiteral("layer management dialog"), layers);
        uiLayerDeleteDialog deleteLayer(*document->GetLayerManager().GetActiveLayer(), document->GetLayerManager(),
                                        nullptr);
        check(QStringLiteral("layer delete dialog"), deleteLayer);
        uiLargeEditDialog largeEdit(nullptr);
        check(QStringLiteral("large edit dialog"), largeEdit);
        uiToolpathManagementDialog toolpaths(document->ToolpathManager(), Qt::white);
        ASSERT_TRUE(toolpaths.Create(nullptr));
        check(QStringLiteral("toolpath management dialog"), toolpaths);
        // Dialogs run through the layer panels' runner are checked there.
        const uiModalRunner previous = SetModalRunner([&](QDialog& dialog) {
            check(QStringLiteral("dialog \"") + dialog.windowTitle() + u'"', dialog);
            return static_cast<int>(QDialog::Rejected);
        });
        ShowSnappingDialog(GetCadDocument());
        ShowNewLayerDialog(GetCadDocument(), &Frame());
        EditNodePosition(gePoint2(10, 20));
        auto* view = dynamic_cast<vcCadView*>(document->GetCadView());
        ASSERT_NE(view, nullptr);
        if (vcGuideLine* guide = document->AddVerticalGuide(view, {40, 0}))
            ShowGuidePropertiesDialog(*guide, view, *document);
        SetModalRunner(previous);
    }
};
