// The drawing forms in the running program, offscreen: the layer panel at
// the foot of the drawing tool box bound to the new project's layers, a
// form that takes the whole tool box, Esc that gives the tool box its
// groups and its layer panel back, the commands' states with and without
// a project, and the outline reader of the tracing form.

#include "app/tests/AppTestSupport.h"

#include "app/DocumentHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "app/ToolboxContents.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/vcCadView.h"
#include "forms/edit/FitVectorsTrace.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "app/EditFormsHooks.h"
#include "forms/edit/widgets/EditToolCommands.h"
#include "forms/edit/widgets/uiLayerSelection.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "geometry/vdContour.h"
#include "output/widgets/SheetForm.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace dz::forms;
using namespace dz::project;

namespace {

// Runs the drawing forms inside a KorvaneApp built on a temporary folder and a test profile, so
// that commands pass through the program's router, main frame and tool box instead of going
// straight to a form. The constructor prepares the folder and hands the startup hooks to the
// application, but starts nothing. A test that needs the window calls Start first and NewProject
// after it, because NewProject clicks through a form hosted in the main frame's startup tool box.
// Results are read from the document, the hosted form, the message sink and the count of beeps.
struct EditProgramFixture : ::testing::Test {
    TempFolder folder;
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    KorvaneApp::Environment environment;
    std::unique_ptr<KorvaneApp> app;
    // These two point at hooks that the application owns from AddStartupHooks on, so they must not
    // be used once app has been reset.
    DocumentHooks* documents = nullptr;
    EditFormsHooks* forms = nullptr;
    // Counts the calls of the beep handler given to the form hooks, which is how a test notices a
    // command refused for want of a project.
    int beeps = 0;

    EditProgramFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin"));
        environment.programFolder = folder.file(QStringLiteral("bin"));
        environment.crashReportFolder = folder.file(QStringLiteral("bin"));
        // A fixed answer of no modifiers keeps a run independent of keys held down on the machine.
        environment.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        environment.splashCloseDelayMilliseconds = 0;
        environment.idleUpdates = false;
        // Written before the application is constructed, so that the value is already stored when
        // start-up looks at the settings.
        dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
        for (const char* machine : {"Tavik-A", "Tavik-B"})
            CopyShippedMachine(folder.path() + QStringLiteral("/"), QString::fromLatin1(machine));
        app = std::make_unique<KorvaneApp>(environment);
        app->AddStartupHooks(std::make_unique<MachiningHooks>(*app));
        // The raw pointer has to be taken before the move, which leaves ownedDocuments empty; the
        // form hooks below follow the same order.
        auto ownedDocuments = std::make_unique<DocumentHooks>(*app);
        documents = ownedDocuments.get();
        app->AddStartupHooks(std::move(ownedDocuments));
        auto ownedForms = std::make_unique<EditFormsHooks>(*app);
        forms = ownedForms.get();
        forms->SetBeep([this] { ++beeps; });
        app->AddStartupHooks(std::move(ownedForms));
    }
    // The check for null is needed because a test may already have shut the application down and
    // reset it. ExitInstance runs here, in the destructor's body, while the folder, the profile
    // and the sink still exist: members go only afterwards, in reverse order of declaration.
    ~EditProgramFixture() override
    {
        if (app)
            app->ExitInstance(0);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // after a failed start. The same holds for NewProject.
    void Start()
    {
        ASSERT_TRUE(app->InitInstance({QStringLiteral("dravon-zentaro")}));
        app->GetMainFrame()->show();
        Settle();
    }
    void Settle()
    {
        // Handling one event can post another, so several rounds are made. Nothing here waits for
        // time to pass, so a timer that is not yet due stays pending.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Settles before returning, so that work the command has posted is done when the caller checks
    // its results.
    void Run(int command)
    {
        app->Router().Execute(command);
        Settle();
    }
    MainFrame& Frame() const { return *app->GetMainFrame(); }
    KorvaneAppToolbox& Drawing() const { return *Frame().DrawingToolbox(); }
    void NewProject()
    {
        Run(57600);
        // The cast gives null both when no form is hosted and when the hosted one is of another
        // type, so the next check covers both cases.
        auto* form = dynamic_cast<SheetForm*>(Frame().StartupToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->Control(SheetForm::kMillimetres), Qt::LeftButton);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
        ASSERT_NE(GetCadDocument(), nullptr);
    }
};

// The program's snap manager, which its start-up phase makes and this
// fixture leaves out, and the titles of the modal dialogs the program
// opens, each cancelled at once.
struct SnapAndDialogs {
    vcSnapManager snap;
    // Members are initialised in the order they are declared: snap exists before its address is
    // installed here, and the former manager is kept for the destructor to put back.
    vcSnapManager* previousSnap = dz::cad::SetSnapManager(&snap);
    std::vector<QString> titles;
    // The runner captures this, which is why copying is deleted, and it writes to titles, which is
    // declared before it. The dialog is never executed; it is answered as cancelled, so no test
    // can hang in a modal loop.
    uiModalRunner previousRunner = SetModalRunner([this](QDialog& dialog) {
        titles.push_back(dialog.windowTitle());
        return static_cast<int>(QDialog::Rejected);
    });

    SnapAndDialogs() = default;
    SnapAndDialogs(const SnapAndDialogs&) = delete;
    SnapAndDialogs& operator=(const SnapAndDialogs&) = delete;
    // As a local of the test this object goes before the fixture does, so the application's
    // ExitInstance runs with the former runner and snap manager back in place.
    ~SnapAndDialogs()
    {
        SetModalRunner(previousRunner);
        dz::cad::SetSnapManager(previousSnap);
    }
};

} // namespace

TEST_F(EditProgramFixture, AFormTakesTheToolBoxAndEscGivesItsGroupsAndLayerPanelBack)
{
    Start();
    EXPECT_FALSE(app->Router().Query(EditFormsHooks::kDrawCircle).Enabled());
    // Called on the hooks directly, past the router, which has just reported the command as
    // disabled. Without a project the answer is a single beep.
    forms->Run(EditFormsHooks::kDrawCircle);
    EXPECT_EQ(beeps, 1);

    NewProject();
    KorvaneCadDoc* document = GetCadDocument();
    EXPECT_TRUE(app->Router().Query(EditFormsHooks::kDrawCircle).Enabled());
    EXPECT_TRUE(app->Router().Query(EditFormsHooks::kImportBitmap).Enabled());
    ASSERT_NE(Drawing().FindGroup(kCreateVectorsGroup), nullptr);
    ASSERT_NE(uiLayerSelection::Instance(), nullptr);
    // The addresses are compared: the panel must be bound to this document's own layer manager,
    // not merely to one with equal layers.
    EXPECT_EQ(uiLayerSelection::Instance()->GetManager(), &document->GetLayerManager());
    EXPECT_EQ(uiLayerSelection::Instance()->Combo()->currentText(),
              document->GetLayerManager().GetActiveLayer()->GetName());

    Run(EditFormsHooks::kDrawCircle);
    ASSERT_NE(dynamic_cast<CCircleForm*>(Drawing().HostedForm()), nullptr);
    EXPECT_EQ(Drawing().FindGroup(kCreateVectorsGroup), nullptr);
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcDrawCircleTool")));

    vcCadView* view = documents->Template()->View();
    ASSERT_NE(view, nullptr);
    // The key goes to the drawing view and not to the form, so Esc has to close the form from
    // there as well.
    QTest::keyClick(view, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(Drawing().HasForm());
    EXPECT_NE(Drawing().FindGroup(kCreateVectorsGroup), nullptr);
    EXPECT_NE(uiLayerSelection::Instance(), nullptr);
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcSelectTool")));

    // The smoothing polyline tool has no form.
    Run(EditFormsHooks::kDrawSmoothPolyline);
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcDrawSmoothPolylineTool")));
    EXPECT_FALSE(Drawing().HasForm());
}

TEST_F(EditProgramFixture, TheEditingToolsCommandsRunInTheProgramAndF4OpensTheSnappingOptions)
{
    // Made before Start, so that start-up already finds a snap manager and every dialog from then
    // on is caught.
    SnapAndDialogs dialogs;
    Start();
    // Without a project the snapping options beep; the forms are disabled.
    EXPECT_TRUE(app->Router().Query(EditToolCommand::kSnapping).Enabled());
    EXPECT_FALSE(app->Router().Query(EditToolCommand::kOffset).Enabled());
    Run(EditToolCommand::kSnapping);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(dialogs.titles.empty());

    NewProject();
    KorvaneCadDoc* document = GetCadDocument();
    // The bare 32795 is the command that selects vcPanTool, as the run further down shows.
    for (int command : {EditToolCommand::kOffset, EditToolCommand::kJoin, EditToolCommand::kFillet,
                        EditToolCommand::kMeasure, EditToolCommand::kWeld, EditToolCommand::kHatch, 32795})
        EXPECT_TRUE(app->Router().Query(command).Enabled()) << command;
    // A null tool name means that only the hosting of a form is checked for that command. This
    // local hides the fixture's member of the same name, so the hooks cannot be reached as forms
    // in this test.
    const std::pair<int, const char*> forms[] = {{EditToolCommand::kOffset, nullptr},
                                                 {EditToolCommand::kJoin, nullptr},
                                                 {EditToolCommand::kFillet, "vcFilletTool"},
                                                 {EditToolCommand::kMeasure, "vcMeasureTool"}};
    // Each command runs while the previous one's form is still hosted, so the forms must replace
    // one another without an Esc in between.
    for (const auto& [command, tool] : forms) {
        Run(command);
        EXPECT_TRUE(Drawing().HasForm()) << command;
        if (tool != nullptr) {
            EXPECT_TRUE(document->IsCurrentTool(QString::fromLatin1(tool))) << command;
        }
    }
    Run(32795);
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcPanTool")));

    // Two overlapping squares welded through the command.
    for (double at : {0.0, 5.0}) {
        // The squares cover x from 0 to 10 and from 5 to 15, so they share the strip from 5 to 10.
        // The last LineTo returns to the starting point and closes the contour.
        auto square = std::make_unique<vcCadContour>(std::make_unique<vdContour>(-1, 0.001));
        square->GetContour()->AddLine({at, 0, 0}, {at + 10, 0, 0}, 1);
        square->GetContour()->LineTo(gePoint2{at + 10, 10});
        square->GetContour()->LineTo(gePoint2{at, 10});
        square->GetContour()->LineTo(gePoint2{at, 0});
        // Taken before the move into the layer, as the selection needs the pointer and square is
        // empty afterwards.
        vcCadObject* raw = square.get();
        document->GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
        document->GetSelection().Add(raw);
    }
    Run(EditToolCommand::kWeld);
    // Two squares became one object in one undo step. Adding them to the layer by hand recorded no
    // step, so the count is exactly 1.
    EXPECT_EQ(document->GetLayerManager().GetActiveLayer()->Count(), 1);
    EXPECT_EQ(document->GetUndoManager().GetUndoCount(), 1);

    // "Crear trama" with nothing to fill said nothing at all.
    sink.Clear();
    document->GetSelection().Clear();
    Run(EditToolCommand::kHatch);
    auto line = std::make_unique<vcCadContour>(std::make_unique<vdContour>(-1, 0.001));
    // An open line at y = 20, clear of the welded shape, which ends at y = 10. It gives the second
    // refusal, a selection without a closed contour, after the first one with an empty selection.
    line->GetContour()->AddLine({0, 20, 0}, {30, 20, 0}, 1);
    vcCadObject* open = line.get();
    document->GetLayerManager().GetActiveLayer()->AddObject(std::move(line));
    document->GetSelection().Add(open);
    Run(EditToolCommand::kHatch);
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(102));
    EXPECT_EQ(sink.Messages()[1].text, dz::resources::ResourceString(44040));
    EXPECT_EQ(document->GetUndoManager().GetUndoCount(), 1);
    // The welded shape is filled.
    document->GetSelection().Clear();
    // The welded shape is found as whatever else lies on the layer, because the weld replaced the
    // squares and their pointers no longer serve.
    for (vcCadObject* object : document->GetLayerManager().GetActiveLayer()->Objects())
        if (object != open)
            document->GetSelection().Add(object);
    Run(EditToolCommand::kHatch);
    // Still the two earlier messages: a hatch that succeeds says nothing and adds one undo step.
    EXPECT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(document->GetUndoManager().GetUndoCount(), 2);

    // F4 in a drawing form opens the snapping options.
    Run(EditFormsHooks::kDrawCircle);
    auto* circle = dynamic_cast<CCircleForm*>(Drawing().HostedForm());
    ASSERT_NE(circle, nullptr);
    // F4 is posted as a command to the main window, so the events must be settled before the
    // dialog's title can be expected.
    QTest::keyClick(circle->Control(CCircleForm::kCentreX), Qt::Key_F4);
    Settle();
    EXPECT_EQ(dialogs.titles, std::vector<QString>{QStringLiteral("Ajustes de Pinzamientos")});
}

TEST_F(EditProgramFixture, ARightClickOnAGuideInTheProgramOpensItsProperties)
{
    SnapAndDialogs dialogs;
    Start();
    NewProject();
    KorvaneCadDoc* document = GetCadDocument();
    auto* view = dynamic_cast<vcCadView*>(document->GetCadView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(document->AddVerticalGuide(view, {40, 0}), nullptr);
    Settle();
    // The guide stands at x = 40 and runs through every y, so (40, 20) lies on it although it was
    // added at y = 0. The pixel is worked out after Settle, once the view has handled its pending
    // events.
    const vcPixel at = view->WorldToPixel({40, 20});
    // Sent to the viewport, the widget inside the view that receives its mouse events.
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    Settle();
    EXPECT_EQ(dialogs.titles, std::vector<QString>{QStringLiteral("Propiedades de Guía")});
}

// The program's tracing form reads toolpath outlines' pictures through the
// reader these hooks register, and only while they exist.
TEST_F(EditProgramFixture, TheHooksRegisterTheOutlineReaderForTheTracingForm)
{
    // Four by two pixels laid over 8 by 4 units from (10, 20) make each pixel 2 units wide and
    // high, and the box ends at (18, 24).
    auto picture = std::make_unique<QImage>(4, 2, QImage::Format_RGB888);
    picture->fill(qRgb(90, 90, 90));
    vcCadToolpathOutline outline;
    ASSERT_TRUE(outline.SetImage(picture, gePoint2(10, 20), 8, 4, true));
    const std::optional<FitOutlinePicture> read = ReadFitOutline(outline);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->box, geBox2(10, 20, 18, 24));
    EXPECT_EQ(read->picture.pixelIndex(3, 1), 0);

    // Start was never called: constructing the hooks is enough to register the reader. Resetting
    // the application destroys them, after which the same outline gives no picture, and the
    // fixture's destructor finds app null and skips its own ExitInstance.
    app->ExitInstance(0);
    app.reset();
    EXPECT_FALSE(ReadFitOutline(outline));
}
