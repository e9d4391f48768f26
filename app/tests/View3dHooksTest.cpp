// The 3D view's and the simulation's part of the running program,
// offscreen (where no OpenGL context can be made): one 3D view frame
// however often it is asked for, the context failure said once, the
// simulation form and material of a new project, the services the project
// document reaches, and what a closed project leaves behind.

#include "AppTestSupport.h"

#include "app/ApplicationForms.h"
#include "app/DocumentHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "project/ProjectSimulation.h"
#include "project/ProjectStreamOwner.h"
#include "app/View3dHooks.h"
#include "output/SimulationMaterial.h"
#include "scene/k3dCursorPane.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dViewSettings.h"
#include "output/rlfDrawableRelief.h"
#include "output/widgets/CSimulationForm.h"
#include "output/widgets/SheetForm.h"
#include "forms/toolpath/core/uiToolpathViews.h"
#include "output/widgets/k3dViewHost.h"
#include "tests/support/QtPrinters.h"
#include "util/ProfileSettings.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace dz::scene;
using namespace dz::output;
using namespace dz::forms;
using namespace dz::project;

namespace {

// Brings up the whole program in a temporary folder with a test profile, so each test starts from
// a running main frame. Tests act through Run() and NewProject() and then read the process-wide
// services, such as TheDrawableList() and TheSimulationMaterial().
struct View3dFixture : ::testing::Test {
    View3dFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin"));
        QDir(folder.path()).mkpath(QStringLiteral("Textures"));
        // The texture is an empty file: opening it for writing is enough to create it. Textures
        // lies beside bin, not inside it.
        QFile texture(folder.file(QStringLiteral("Textures/Arce.jpg")));
        texture.open(QIODevice::WriteOnly);
        environment.programFolder = folder.file(QStringLiteral("bin"));
        environment.crashReportFolder = folder.file(QStringLiteral("bin"));
        // Reports no modifier keys, so a key held down while the tests run cannot change a result.
        environment.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        environment.splashCloseDelayMilliseconds = 0;
        environment.idleUpdates = false;
        // Has to be in the profile before InitInstance runs.
        dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
        app = std::make_unique<KorvaneApp>(environment);
        app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
        app->AddStartupHooks(std::make_unique<DocumentHooks>(*app));
        auto owned = std::make_unique<View3dHooks>(*app);
        // The plain pointer is taken before the move, because owned is null afterwards. The
        // application owns the hooks, so this pointer must not be used once app is gone.
        hooks = owned.get();
        app->AddStartupHooks(std::move(owned));
        // The view settings outlive a fixture. Without this reset, the moves one test switches off
        // would still be off in the next. It comes before InitInstance so that what start-up sets
        // is kept.
        ViewSettings() = k3dViewSettings{};
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(app->InitInstance({QStringLiteral("dravon-zentaro")}));
        app->GetMainFrame()->show();
        Settle();
    }
    // The destructor body runs before the members are destroyed, so the program still finds its
    // profile, message sink and folder while it shuts down.
    ~View3dFixture() override { app->ExitInstance(0); }

    // Handling one event may post another, so several passes are made instead of one.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void Run(int command)
    {
        app->Router().Execute(command);
        Settle();
    }
    // File > Nuevo and Aceptar with the form's sheet.
    void NewProject()
    {
        Run(57600);
        auto* form = dynamic_cast<SheetForm*>(app->GetMainFrame()->StartupToolbox()->HostedForm());
        // A failed ASSERT leaves only NewProject(), not the calling test, so the caller has to
        // check the document itself.
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
    }
    // Frames are recognised by their window title alone, so a changed title would make this count
    // 0.
    int ViewFrames() const
    {
        int n = 0;
        for (QMdiSubWindow* w : app->GetMainFrame()->ViewArea()->subWindowList())
            n += w->windowTitle() == QStringLiteral("Vista 3D") ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: app goes before the environment, sink, profile and
    // folder it was started with. Keep app declared after them.
    TempFolder folder;
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    KorvaneApp::Environment environment;
    std::unique_ptr<KorvaneApp> app;
    View3dHooks* hooks = nullptr;
};

} // namespace

// No command is run here: everything checked must already be in place when InitInstance returns.
TEST_F(View3dFixture, StartUpSetsTheViewAndTheServices)
{
    EXPECT_TRUE(ViewSettings().boxRelativeLight);
    EXPECT_FALSE(ViewSettings().orthographic);
    EXPECT_NE(Get3dViewHost(), nullptr);
    EXPECT_NE(GetProjectSimulation(), nullptr);
    EXPECT_NE(GetProjectStreamOwner(ToolpathStream::Simulation), nullptr);
    EXPECT_NE(GetCursorPane(), nullptr);
    EXPECT_TRUE(static_cast<bool>(dz::app::ApplicationForm(View3dHooks::kSimulationFormCommand)));
}

// Offscreen there is no OpenGL: an empty view, the failure said once.
TEST_F(View3dFixture, OneViewFrameAndTheContextFailureSaidOnce)
{
    Run(View3dHooks::kShow3dViewCommand);
    // The second command must find the first one's frame again. The frame stays although it has no
    // view, and the repeated command must not add a second failure message.
    Run(View3dHooks::kShow3dViewCommand);
    EXPECT_EQ(ViewFrames(), 1);
    EXPECT_EQ(hooks->View(), nullptr);
    EXPECT_EQ(TheDrawableList().GetView(), nullptr);
    int failures = 0;
    for (const auto& m : sink.Messages())
        failures += m.text == QStringLiteral("wglCreateContext failed.") ? 1 : 0;
    EXPECT_EQ(failures, 1);
}

TEST_F(View3dFixture, ANewProjectsSimulationFormMakesTheMaterialAndAClosedProjectTakesItAway)
{
    NewProject();
    // Also catches a NewProject() that gave up early.
    ASSERT_NE(GetCadDocument(), nullptr);
    Run(View3dHooks::kSimulationFormCommand);
    KorvaneAppToolbox* toolbox = app->GetMainFrame()->ToolpathToolbox();
    ASSERT_NE(toolbox, nullptr);
    EXPECT_NE(dynamic_cast<CSimulationForm*>(toolbox->HostedForm()), nullptr);
    ASSERT_TRUE(TheSimulationMaterial().Exists());
    EXPECT_TRUE(TheDrawableList().Contains(TheSimulationMaterial().Get()));
    EXPECT_EQ(TheSimulationMaterial().Get()->GetHeight(0, 0), 0.0f) << "Z zero on the top";
    // This test never runs the command that shows the 3D view, so the frame was opened along the
    // way by the steps above.
    EXPECT_EQ(ViewFrames(), 1);

    // The toolpath forms reach the same material and form through their own
    // narrow interface.
    EXPECT_TRUE(ToolpathViews().HasSimulationMaterial());
    ToolpathViews().ShowToolpathPreviewForm();
    EXPECT_NE(dynamic_cast<CSimulationForm*>(toolbox->HostedForm()), nullptr);
    EXPECT_EQ(app->GetMainFrame()->GetPaneState(MainFrame::kToolpathPane), MainFrame::PaneState::Shown);

    // The answer is queued first because the question comes up while the next command is still
    // running.
    sink.QueueAnswer(IDNO);  // not saved
    Run(57602);
    EXPECT_EQ(GetCadDocument(), nullptr);
    EXPECT_FALSE(TheSimulationMaterial().Exists());
    Settle();
    EXPECT_EQ(ViewFrames(), 0);
    EXPECT_EQ(TheDrawableList().GetView(), nullptr);
}

// The quick engrave form's move switches are the 3D view's: what the form
// sets through its views is what the view's commands show checked.
TEST_F(View3dFixture, TheToolpathFormsMoveSwitchesAreTheViewsSettings)
{
    uiToolpathViews& views = ToolpathViews();
    constexpr int kRapids = 32906, kPlunges = 32907, kRetracts = 32908;
    for (int command : {kRapids, kPlunges, kRetracts})
        EXPECT_TRUE(views.IsMoveKindDrawn(command));
    views.SetMoveKindDrawn(kRapids, false);
    views.SetMoveKindDrawn(kRetracts, false);
    // Switching off twice must leave the moves off. If the call toggled instead, the retracts
    // would be drawn again and the checks below would fail.
    views.SetMoveKindDrawn(kRetracts, false);
    // Read directly from the view settings, not through views, to show that both sides share one
    // state.
    EXPECT_FALSE(ViewSettings().drawRapidMoves);
    EXPECT_TRUE(ViewSettings().drawPlungeMoves);
    EXPECT_FALSE(ViewSettings().drawRetractMoves);
    EXPECT_FALSE(views.IsMoveKindDrawn(kRapids));
    EXPECT_FALSE(views.IsMoveKindDrawn(kRetracts));
    views.SetMoveKindDrawn(kRapids, true);
    // Only the rapids come back. Feed moves have no switch among the three commands and must stay
    // drawn throughout.
    EXPECT_TRUE(ViewSettings().drawRapidMoves);
    EXPECT_TRUE(ViewSettings().drawFeedMoves);
}
