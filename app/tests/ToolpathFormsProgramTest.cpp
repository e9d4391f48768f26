// The toolpath forms in the program, end to end on real widgets: the
// vectors selected through the document, the form opened by its command,
// the tool picked in the tool database form, Calculate (the toolpath list
// shows the proposed name), and the save form writing the toolpaths with
// the G-code post with arcs; each file equals one written by hand.

#include "ToolpathProgramFixture.h"

#include "app/ApplicationCommands.h"
#include "app/ToolboxContents.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/widgets/vcCadView.h"
#include "forms/toolpath/CToolListCtrlEx.h"
#include "forms/toolpath/CToolpathListDialog.h"
#include "forms/toolpath/ToolpathPosForm.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/ToolpathSummaryForm.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiImportedToolpathForm.h"
#include "forms/toolpath/uiKerfexForm.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiProfileTabsPage.h"
#include "forms/toolpath/uiProfileAdvancedTabs.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "forms/toolpath/uiTabForm.h"
#include "forms/toolpath/uiTextureForm.h"
#include "forms/toolpath/uiToolpathManagementDialog.h"
#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcVBitTool.h"
#include "text/widgets/uiTextAutoLayoutForm.h"
#include "machining/vcCadToolpathPreview.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "resources/StringTable.h"
#include "resources/ToolpathKinds.h"
#include "util/widgets/CommandActions.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/UserLocaleScope.h"
#include "util/widgets/KorvaneTaskPanel.h"
#include "util/widgets/TaskPanelGroup.h"
#include "util/widgets/uiControlId.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSlider>

#include <array>
#include <clocale>
#include <initializer_list>

using namespace dz::machining;
using namespace dz::project;

namespace {

// An end mill at 1000 and 300 mm/min and 18000 rpm.
std::unique_ptr<mcEndMillTool> EndMill(const char* name, double diameter, double stepdown, double stepover, int number)
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = diameter;
    data.Stepdown = stepdown;
    data.Stepover = stepover;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    data.ToolNumber = number;
    data.SetName(QByteArray(name));
    return std::make_unique<mcEndMillTool>(data, 20.0, false);
}

// The installation's tool database: two end mills, 6 mm (3 down, 3 over)
// as tool 3 and 3 mm (2 down, 1.2 over) as tool 4.
void WriteTools(const QString& install)
{
    mcToolList tools;
    tools.push_back(EndMill("Fresa plana 6 mm", 6, 3, 3, 3));
    tools.push_back(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4));
    ASSERT_TRUE(SaveToolDatabase(install + QStringLiteral("ToolDatabase/tools.tool_db"), tools));
}

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/gcode/") + QLatin1String(name);
}

struct FormsProgramFixture : ToolpathProgramFixture {
    FormsProgramFixture()
    {
        WriteTools(folder.path() + QStringLiteral("/"));
        // The forms stay open after Calculate.
        dz::util::WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false);
    }
    void Open(bool withText = false)
    {
        Start(withText);
        mcMachineCatalogue& catalogue = TheMachineCatalogue();
        catalogue.SelectMachine(catalogue.FindMachineByName(QStringLiteral("Router G-code mm")));
        NewProject();
        document = GetCadDocument();
        ASSERT_NE(document, nullptr);
    }
    // A toolpath read from another program with a start depth of 1: a
    // plunge to 5 below the top at (10, 10), feed moves through the cuts,
    // a retract.
    GUID AddImported(std::initializer_list<std::array<double, 3>> cuts)
    {
        mcToolpathPosData position;
        GetJobPositionData(position);
        auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Importada"), nullptr, &position, nullptr);
        toolpath->SetToolCopy(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4).get());
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Rec(b, MoveRapid, 0, 0, 20, 10, 10, 6);
        Point(b, MoveSegmentStart, 10, 10, 6);
        Rec(b, MovePlunge, 10, 10, 6, 10, 10, -5);
        std::array<double, 3> at{10, 10, -5};
        for (const std::array<double, 3>& to : cuts) {
            Rec(b, MoveFeed, at[0], at[1], at[2], to[0], to[1], to[2]);
            at = to;
        }
        Rec(b, MoveRetract, at[0], at[1], at[2], at[0], at[1], 6);
        Point(b, MoveSegmentEnd, at[0], at[1], 6);
        Point(b, MoveEnd, 0, 0, 20);
        EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
        toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiImportedToolpathForm"));
        toolpath->SetDouble(QStringLiteral("StartDepth"), 1.0);
        toolpath->SetBool(QStringLiteral("InMM"), true);
        const GUID id = toolpath->GetId();
        OpenToolpaths().AddToolpath(toolpath);
        return id;
    }
    // Closed contours through the points, added and selected.
    std::vector<vcCadObject*> AddSelected(std::unique_ptr<vdContourGroup> group)
    {
        std::vector<vcCadObject*> created;
        document->AddContourGroupToDrawing(std::move(group), {.withUndo = true}, &created);
        for (vcCadObject* object : created)
            document->GetSelection().Add(object);
        return created;
    }
    static std::unique_ptr<vdContourGroup> Rectangle(double x, double y, double w, double h)
    {
        auto contour = std::make_unique<vdContour>(0.001);
        contour->AddLine2D({x, y}, {x + w, y}, 1);
        contour->AddLine2D({x + w, y}, {x + w, y + h}, 1);
        contour->AddLine2D({x + w, y + h}, {x, y + h}, 1);
        contour->AddLine2D({x, y + h}, {x, y}, 1);
        auto group = std::make_unique<vdContourGroup>();
        group->AddTail(std::move(contour));
        return group;
    }
    template <class Form>
    Form* Hosted()
    {
        return dynamic_cast<Form*>(Frame().ToolpathToolbox()->HostedForm());
    }
    static void Type(const uiFormControls& controls, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(controls.Find(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void Click(const uiFormControls& controls, int id)
    {
        QTest::mouseClick(controls.FindButton(id), Qt::LeftButton);
        Settle();
    }
    // The form the command opens, with the named tool picked in the tool
    // database form; null (a failure) when the command opened no such form.
    template <class Form>
    Form* OpenWithTool(int command, const char* tool)
    {
        Run(command);
        auto* form = Hosted<Form>();
        if (form == nullptr) {
            ADD_FAILURE() << "command " << command << " opened no form";
            return nullptr;
        }
        PickInToolDatabase(form->Controls().FindButton(Form::kSelectTool), QString::fromUtf8(tool));
        return form;
    }
    // The button pressed: one toolpath made and listed under the name.
    void MakeOne(const uiFormControls& controls, int button, const char* name)
    {
        Click(controls, button);
        ASSERT_EQ(OpenToolpaths().GetCount(), 1)
            << (sink.Messages().empty() ? "" : sink.Messages()[0].text.toStdString());
        EXPECT_EQ(ListedName(0), QString::fromUtf8(name));
    }
    // Whether the toolpath list shows above a hosted form.
    bool ListShown() const
    {
        for (QWidget* child : Frame().findChildren<QWidget*>())
            if (dynamic_cast<CToolpathListDialog*>(child) != nullptr && child->isVisible())
                return true;
        return false;
    }
    // The toolpath list once the form is closed (forms that stand alone
    // are hosted without it).
    QString ListedName(int row)
    {
        app->RefreshToolpathToolbox();
        Settle();
        const CToolpathListDialog* panel = ListPanel();
        return panel != nullptr && row < panel->List()->GetItemCount() ? panel->List()->GetItemText(row, 0) : QString();
    }
    // The visible toolpaths through the save form, under C and Spanish
    // locales, against the hand-written file.
    void SaveAndCompare(const char* fixture)
    {
        Run(32902);
        auto* save = Hosted<ToolpathSaveForm>();
        ASSERT_NE(save, nullptr);
        if (!save->GetOutputVisibleToolpaths())
            save->OnOutputVisibleToolpaths();
        EXPECT_EQ(save->Controls().Text(mcToolpathSaver::kPost), QStringLiteral("G-code con arcos (mm)"));
        const std::string kept = std::setlocale(LC_ALL, nullptr);
        for (const char* locale : {"C", "es_ES.UTF-8"}) {
            std::setlocale(LC_ALL, locale);
            const QString path = folder.file(QStringLiteral("%1-%2.nc").arg(QLatin1String(fixture), QLatin1String(locale)));
            dialogs.answers.push_back(path);
            Click(save->Controls(), mcToolpathSaver::kSave);
            const QByteArray written = ReadFile(path);
            const QByteArray expected = ReadFile(Fixture(fixture));
            EXPECT_FALSE(expected.isEmpty()) << fixture;
            EXPECT_EQ(written, expected) << fixture << " under " << locale << "\n" << written.toStdString();
        }
        std::setlocale(LC_ALL, kept.c_str());
    }

    KorvaneCadDoc* document = nullptr;
};

} // namespace

TEST_F(FormsProgramFixture, PocketARectangle)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* form = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    Type(form->Controls(), uiPocketMachineForm::kCutDepth, QStringLiteral("2"));
    MakeOne(form->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    SaveAndCompare("forms_pocket_mm_arcs.nc");
}

// A project is made before the shell answers it as the open one: opened
// after another has closed, the list panel it gets must follow its own
// toolpaths, not a spare empty list.
TEST_F(FormsProgramFixture, AProjectOpenedAfterAnotherListsItsOwnToolpaths)
{
    Open();
    const QString path = folder.file(QStringLiteral("listed.kfx"));
    ASSERT_TRUE(document->SaveProjectFile(path));
    ASSERT_TRUE(app->CloseProjectPrompt(true));
    Settle();
    ASSERT_TRUE(app->OpenDocumentFile(path));
    Settle();
    ASSERT_NE(GetCadDocument(), nullptr);
    auto toolpath = std::make_unique<mcToolpath>();
    toolpath->SetName(QStringLiteral("Vaciado 1"));
    OpenToolpaths().AddToolpath(toolpath);
    Settle();
    CToolpathListDialog* panel = ListPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->List()->GetItemCount(), 1);
    EXPECT_EQ(panel->List()->GetItemText(0, 0), QStringLiteral("Vaciado 1"));
}

// The preview the calculation left on the drawing leads back to its
// toolpath: a double click on it with the select tool shows the toolpath
// tool box and opens the toolpath's form.
TEST_F(FormsProgramFixture, ADoubleClickOnAToolpathsPreviewOpensItsForm)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* form = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(form, nullptr);
    MakeOne(form->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    ASSERT_EQ(Hosted<uiPocketMachineForm>(), nullptr);
    ASSERT_TRUE(document->IsCurrentTool(QStringLiteral("vcSelectTool")));
    vcCadLayer* previews = document->GetLayerManager().GetToolpathPreviewLayer(false);
    ASSERT_NE(previews, nullptr);
    ASSERT_EQ(previews->Objects().Count(), 1);
    const auto* preview = dynamic_cast<const vcCadToolpathPreview*>(previews->Objects().GetHead());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->Paths()->GetHead(), nullptr);

    auto* view = dynamic_cast<vcCadView*>(document->GetCadView());
    ASSERT_NE(view, nullptr);
    const vcPixel onPath = view->WorldToPixel(preview->Paths()->GetHead()->StartPoint2D());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(onPath.x, onPath.y));
    Settle();
    EXPECT_NE(Hosted<uiPocketMachineForm>(), nullptr);
}

TEST_F(FormsProgramFixture, ProfileASquareOutsideWithTwoTabsFromTheTabForm)
{
    Open();
    AddSelected(Rectangle(20, 20, 40, 40));
    auto* form = OpenWithTool<uiProfileMachineForm>(32896, "Fresa plana 6 mm");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(ListShown()) << "the profile form takes the whole tool box";
    Type(form->Controls(), uiProfileMachineForm::kCutDepth, QStringLiteral("6"));
    // Tabs on, then "Editar secciones": two tabs by number.
    uiProfilePage* tabsPage = form->Pages()->Page(0);
    Click(tabsPage->Controls(), uiProfileTabsPage::kUseTabs);
    Click(tabsPage->Controls(), uiProfileTabsPage::kEditTabs);
    auto* tabs = Hosted<uiTabForm>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcToolpathTabTool")));
    Click(tabs->Controls(), uiTabForm::kByNumber);
    Type(tabs->Controls(), uiTabForm::kNumTabs, QStringLiteral("2"));
    Click(tabs->Controls(), uiTabForm::kAddTabs);
    Click(tabs->Controls(), uiTabForm::IDCANCEL);
    form = Hosted<uiProfileMachineForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(ListShown());
    EXPECT_TRUE(document->IsCurrentTool(QStringLiteral("vcSelectTool")));
    EXPECT_TRUE(form->Records().profile.UseTabs);
    EXPECT_EQ(form->Records().profile.CutDepth, 6.0);
    MakeOne(form->Controls(), uiProfileMachineForm::kOk, "Perfil 1");
    SaveAndCompare("forms_profile_tabs_mm_arcs.nc");
}

TEST_F(FormsProgramFixture, DrillFourCirclesInPecks)
{
    Open();
    auto circles = std::make_unique<vdContourGroup>();
    for (int i = 0; i < 4; ++i)
        circles->AddTail(vdContour::CreateCircle(20 + 20 * i, 20, 5, 0.001, 0.0));
    AddSelected(std::move(circles));
    auto* form = OpenWithTool<uiDrillForm>(33067, "Fresa plana 3 mm");
    ASSERT_NE(form, nullptr);
    Type(form->Controls(), uiDrillForm::kCutDepth, QStringLiteral("6"));
    Click(form->Controls(), uiDrillForm::kPeckDrill);
    Type(form->Controls(), uiDrillForm::kRetractGap, QStringLiteral("1"));
    EXPECT_EQ(form->Controls().Text(uiDrillForm::kPeckDepth), QStringLiteral("2.000 mm"));
    MakeOne(form->Controls(), uiDrillForm::kOk, "Taladro 1");
    SaveAndCompare("forms_drilling_mm_arcs.nc");
}

TEST_F(FormsProgramFixture, TextureOneRowOverANarrowRectangle)
{
    Open();
    // The texture's rows lie 3 apart from y -89.291 (the material's centre
    // less 1.05 x its half diagonal): only the row at 12.709 crosses.
    AddSelected(Rectangle(20, 12, 10, 2));
    auto* form = OpenWithTool<uiTextureForm>(33059, "Fresa plana 3 mm");
    ASSERT_NE(form, nullptr);
    for (int slider : {uiTextureForm::kLengthSlider, uiTextureForm::kDepthSlider, uiTextureForm::kStepoverSlider,
                       uiTextureForm::kOverlapSlider})
        static_cast<QSlider*>(form->Controls().Find(slider))->setValue(0);
    MakeOne(form->Controls(), uiTextureForm::kOk, "Textura 1");
    SaveAndCompare("forms_texture_mm_arcs.nc");
}

// After the texture form's Cargar and Guardar (which start in the
// installation's VectorTextures), Guardar como proposed that folder: the
// file dialog went back to the folder it last showed. Neither the
// texture's save nor the project's starts in the installation.
TEST_F(FormsProgramFixture, AfterTheTextureFormGuardarComoStaysOutOfTheInstallation)
{
    Open();
    AddSelected(Rectangle(20, 12, 10, 2));
    auto* form = OpenWithTool<uiTextureForm>(33059, "Fresa plana 3 mm");
    ASSERT_NE(form, nullptr);
    Click(form->Controls(), uiTextureForm::kLoadTexture);
    Click(form->Controls(), uiTextureForm::kSaveTexture);
    Run(57604);
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_TRUE(dialogs.requests[0].proposed.startsWith(folder.path()));
    for (std::size_t saved : {1u, 2u}) {
        const QString proposed = dialogs.requests[saved].proposed;
        SCOPED_TRACE(proposed.toStdString());
        EXPECT_TRUE(QFileInfo(proposed).isAbsolute());
        EXPECT_FALSE(proposed.startsWith(folder.path()));
    }
}

TEST_F(FormsProgramFixture, QuickEngraveTheOutlineOfARectangle)
{
    Open();
    AddSelected(Rectangle(20, 20, 30, 10));
    auto* form = OpenWithTool<uiQuickEngraveDialog>(33137, "Fresa plana 3 mm");
    ASSERT_NE(form, nullptr);
    Type(form->Controls(), uiQuickEngraveDialog::kDepth, QStringLiteral("0.2"));
    const QString path = folder.file(QStringLiteral("grabado.nc"));
    dialogs.answers.push_back(path);
    MakeOne(form->Controls(), uiQuickEngraveDialog::kSave, "Grabado rápido 1");
    const QByteArray expected = ReadFile(Fixture("forms_quick_engrave_mm_arcs.nc"));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadFile(path), expected) << ReadFile(path).toStdString();
}

// A long tool name picked with "Elegir..." in a form made for a shorter one
// was cut at its top and bottom: its label kept the height it was given
// when the form was made. It wraps to three lines here, in a form opened
// new and in one opened to edit the toolpath.
TEST_F(FormsProgramFixture, AToolNamePickedLaterIsShownWholeInANewOrAnEditedQuickEngraveForm)
{
    const QString longName =
        QStringLiteral("Fresa plana de 1 mm para rótulos de latón, aluminio anodizado y metacrilato");
    mcToolList tools;
    tools.push_back(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4));
    tools.push_back(EndMill("", 1, 0.2, 0.4, 5));
    tools.back()->SetName(longName);
    ASSERT_TRUE(SaveToolDatabase(folder.path() + QStringLiteral("/ToolDatabase/tools.tool_db"), tools));
    Open();
    AddSelected(Rectangle(20, 20, 30, 10));
    for (const char* way : {"new", "editing"}) {
        SCOPED_TRACE(way);
        uiQuickEngraveDialog* form = nullptr;
        if (std::string(way) == "new") {
            form = OpenWithTool<uiQuickEngraveDialog>(33137, "Fresa plana 3 mm");
            ASSERT_NE(form, nullptr);
            Click(form->Controls(), uiQuickEngraveDialog::IDOK);
            ASSERT_EQ(OpenToolpaths().GetCount(), 1);
        } else {
            Run(32900);
            form = Hosted<uiQuickEngraveDialog>();
            ASSERT_NE(form, nullptr);
        }
        const uiFormControls& controls = form->Controls();
        auto* label = static_cast<QLabel*>(controls.Find(uiQuickEngraveDialog::kToolName));
        ASSERT_EQ(label->text(), QStringLiteral("Fresa plana 3 mm"));
        PickInToolDatabase(controls.FindButton(uiQuickEngraveDialog::kSelectTool), longName);
        Settle();
        ASSERT_EQ(label->text(), longName);
        ASSERT_GT(label->heightForWidth(label->width()), 2 * label->fontMetrics().lineSpacing());
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        // What was below the label moved down, and the tool box's group
        // holds the grown form whole.
        EXPECT_GT(controls.Find(uiQuickEngraveDialog::kSelectTool)->y(), label->geometry().bottom());
        EXPECT_LT(controls.Find(mcToolpathSaver::kSave)->geometry().bottom(), form->height());
        EXPECT_TRUE(form->parentWidget()->rect().contains(form->geometry()))
            << form->geometry().bottom() << " in a group " << form->parentWidget()->height() << " high";
    }
}

TEST_F(FormsProgramFixture, ImportedToolpathLoweredByOne)
{
    Open();
    // Cutting 5 below the top, then rising to 3.
    AddImported({{40, 10, -5}, {40, 20, -3}});
    Run(32900);
    auto* form = Hosted<uiImportedToolpathForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Controls().Text(uiImportedToolpathForm::kCutDepth), QStringLiteral("4.0"));
    EXPECT_FALSE(form->Controls().IsEnabled(uiImportedToolpathForm::kOk));
    Type(form->Controls(), uiImportedToolpathForm::kStartDepth, QStringLiteral("2"));
    Click(form->Controls(), uiImportedToolpathForm::kOk);
    SaveAndCompare("forms_imported_mm_arcs.nc");
}

// The project is marked modified by every change to the job and by
// nothing else: a shop closed a project after editing an imported toolpath
// and was not asked to save; opening the text form and closing it asked.
TEST_F(FormsProgramFixture, TheModifiedMarkFollowsEveryChangeToTheJobAndNothingElse)
{
    Open(true);
    const UserLocaleScope spanish(UserLocaleScope::Spanish());
    AddSelected(Rectangle(20, 20, 60, 20));
    const GUID importedId = AddImported({{40, 10, -5}});

    // The forms calculate with a tool of the kind they take.
    const auto calculate = [this](int command) {
        return [this, command] {
            Run(command);
            utTaskPanelDlg* form = Frame().ToolpathToolbox()->HostedForm();
            ASSERT_NE(form, nullptr) << command;
            if (auto* carve = dynamic_cast<uiKerfexForm*>(form))
                carve->SetVBitTool(std::make_unique<mcVBitTool>(90, EndMill("V-Bit 90", 30, 2, 1, 1)->GetData()));
            else if (auto* engrave = dynamic_cast<uiQuickEngraveDialog*>(form))
                engrave->SetTool(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4));
            else if (auto* toolForm = dynamic_cast<uiToolpathFormBase*>(form))
                toolForm->SetTool(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4));
            const int made = OpenToolpaths().GetCount();
            QAbstractButton* calculateButton = nullptr;
            for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
                if (dz::util::ControlId(button) == 1)
                    calculateButton = button;
            ASSERT_NE(calculateButton, nullptr) << command;
            QTest::mouseClick(calculateButton, Qt::LeftButton);
            Settle();
            EXPECT_GT(OpenToolpaths().GetCount(), made)
                << command << (sink.Messages().empty() ? "" : ": " + sink.Messages().back().text.toStdString());
            app->RefreshToolpathToolbox();
        };
    };
    const auto editImported = [this, importedId](const char* startDepth) {
        return [this, importedId, startDepth] {
            OpenToolpaths().SetCurrentToolpath(OpenToolpaths().GetToolpathIndex(importedId), false);
            Run(32900);
            auto* form = Hosted<uiImportedToolpathForm>();
            ASSERT_NE(form, nullptr);
            Type(form->Controls(), uiImportedToolpathForm::kStartDepth, QString::fromLatin1(startDepth));
            form->Controls().Enable(uiImportedToolpathForm::kOk, true);
            Click(form->Controls(), uiImportedToolpathForm::kOk);
            app->RefreshToolpathToolbox();
        };
    };
    const auto rename = [importedId](const char* name) {
        return [importedId, name] { OpenToolpaths().RenameToolpath(importedId, QString::fromUtf8(name)); };
    };
    const struct {
        const char* action;
        std::function<void()> act;
        bool modifies;
    } rows[] = {
        {"open and close the text form", [this] {
             Run(uiTextAutoLayoutForm::kPlainTextCommand);
             ASSERT_NE(dynamic_cast<uiTextAutoLayoutForm*>(Frame().DrawingToolbox()->HostedForm()), nullptr);
             Frame().DrawingToolbox()->ClearForms();
         }, false},
        {"imported toolpath, Aplicar with its own values", editImported("1.0"), false},
        {"imported toolpath, Aplicar with another start depth", editImported("2,5"), true},
        {"rename a toolpath to its own name", rename("Importada"), false},
        {"rename a toolpath", rename("Cúpula"), true},
        {"V-bit carving, Calcular", calculate(32894), true},
        {"profile, Calcular", calculate(32896), true},
        {"pocket, Calcular", calculate(33029), true},
        {"drilling, Calcular", calculate(33067), true},
        {"texture, Calcular", calculate(33059), true},
        {"quick engrave, Calcular", calculate(33137), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        document->SetModifiedFlag(false);
        row.act();
        Settle();
        EXPECT_EQ(document->IsModified(), row.modifies);
    }
    // Closing after a change asks to save it, naming the project.
    sink.Clear();
    sink.QueueAnswer(IDNO);
    Run(57602);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("Sin título"))) << sink.Messages()[0].text.toStdString();
}

TEST_F(FormsProgramFixture, MachiningTimeListsEveryToolpath)
{
    Open();
    AddSelected(Rectangle(20, 20, 40, 40));
    auto* form = OpenWithTool<uiProfileMachineForm>(32896, "Fresa plana 6 mm");
    ASSERT_NE(form, nullptr);
    Click(form->Controls(), uiProfileMachineForm::kOk);
    Run(32957);
    auto* summary = Hosted<ToolpathSummaryForm>();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->ListText().startsWith(QStringLiteral("Perfil 1\r\n      00:")));
}

// The material position form and the material size form were both open at
// once, each titled "Configuración del material"; opening one closes the
// other.
TEST_F(FormsProgramFixture, OneMaterialFormAtATime)
{
    Open();
    Run(32904);
    ASSERT_NE(Hosted<ToolpathPosForm>(), nullptr);
    Run(32937);
    EXPECT_NE(dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm()), nullptr);
    EXPECT_EQ(Hosted<ToolpathPosForm>(), nullptr);
    Run(32904);
    EXPECT_NE(Hosted<ToolpathPosForm>(), nullptr);
    EXPECT_EQ(dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm()), nullptr);
    EXPECT_FALSE(SheetForm::IsOpen());
}

// Wrapped on the router, unwrapped by Tavik-A (message 529), then Tavik-B
// chosen: Tamaño material opened on Cilindro with the old diameter, though
// the job was a plate, and Aceptar after a change of thickness wrapped it
// again.
TEST_F(FormsProgramFixture, AJobAMachineSwitchUnwrappedStaysAPlateInTheMaterialForm)
{
    Open();
    const auto material = [this]() -> SheetForm* {
        Run(32937);
        return dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm());
    };
    const auto type = [](SheetForm& form, int id, const char* text) {
        auto* edit = static_cast<QLineEdit*>(form.Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    const auto choose = [this](const char* machine) {
        QMenu* machines = Frame().FindMenu(QStringLiteral("&Máquinas"));
        ASSERT_NE(machines, nullptr);
        for (QAction* action : machines->actions())
            if (action->text() == QString::fromUtf8(machine))
                action->trigger();
        Settle();
        ASSERT_EQ(TheMachineCatalogue().GetSelectedMachineName(), QString::fromUtf8(machine));
    };
    SheetForm* form = material();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Control(SheetForm::kCylinder), Qt::LeftButton);
    type(*form, SheetForm::kDiameter, "40");
    type(*form, SheetForm::kHeight, "100");
    QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(document->IsWrapped());

    sink.Clear();
    choose("Tavik-A");
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(529));
    EXPECT_FALSE(document->IsWrapped());
    EXPECT_EQ(document->GetInt(QStringLiteral("PlateOrCylinder"), -1), 0);
    choose("Tavik-B");

    form = material();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(static_cast<QAbstractButton*>(form->Control(SheetForm::kPlate))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(form->Control(SheetForm::kCylinder))->isChecked());
    type(*form, SheetForm::kThickness, "15");
    QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(document->IsWrapped());
    EXPECT_EQ(document->GetInt(QStringLiteral("PlateOrCylinder"), -1), 0);
    EXPECT_DOUBLE_EQ(document->MaterialBlock().GetThickness(), 15);
}

// Every toolpath kind of the table reaches each place that offers or
// reopens it: its item in the toolpath menu, its button in the machining
// group, the form its command hosts under the kind's group and caption, and
// the form the toolpath list's Edit reopens for a toolpath of the kind. A
// kind left out of any of them fails here.
TEST_F(FormsProgramFixture, EveryToolpathKindReachesTheMenuTheToolBoxItsFormAndEditing)
{
    Open();
    app->RefreshToolpathToolbox();
    Settle();
    QMenu* menu = Frame().FindMenu(QStringLiteral("&Trayectorias"));
    ASSERT_NE(menu, nullptr);
    const KorvaneAppToolboxGroup* machining = Frame().ToolpathToolbox()->FindGroup(kMachiningGroup);
    ASSERT_NE(machining, nullptr);
    const std::vector<int> buttons = machining->group->ItemCommands();
    // The form hosted in the toolpath tool box, under the kind's group.
    const auto expectHostedAs = [this](const ToolpathKind& kind, const char* how) {
        const KorvaneAppToolbox& toolbox = *Frame().ToolpathToolbox();
        EXPECT_NE(toolbox.HostedForm(), nullptr) << how;
        const TaskPanelGroup* group = toolbox.Panel().FindGroup(kind.formGroup);
        ASSERT_NE(group, nullptr) << how;
        EXPECT_EQ(group->Caption(), dz::resources::ResourceString(kind.formCaption)) << how;
    };
    int kindsWithCommands = 0;
    for (const ToolpathKind& kind : dz::resources::ToolpathKinds()) {
        SCOPED_TRACE(kind.editingKey);
        if (kind.command != 0) {
            ++kindsWithCommands;
            QAction* action = Frame().Actions().Action(kind.command);
            EXPECT_TRUE(menu->actions().contains(action));
            EXPECT_EQ(action->text(), QString::fromUtf16(kind.menuText.data(), kind.menuText.size()));
            EXPECT_EQ(std::count(buttons.begin(), buttons.end(), kind.command), 1);
            Run(kind.command);
            expectHostedAs(kind, "by its command");
            app->RefreshToolpathToolbox();
            Settle();
        }
        mcToolpathPosData position;
        GetJobPositionData(position);
        auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Reabierta"), nullptr, &position, nullptr);
        toolpath->SetToolCopy(EndMill("Fresa plana 3 mm", 3, 2, 1.2, 4).get());
        toolpath->SetString(QStringLiteral("EditingDialog"), QLatin1String(kind.editingKey));
        toolpath->SetBool(QStringLiteral("InMM"), true);
        OpenToolpaths().AddToolpath(toolpath);
        Run(32900);
        expectHostedAs(kind, "reopened from the list");
        OpenToolpaths().RemoveAllToolpaths();
        app->RefreshToolpathToolbox();
        Settle();
    }
    EXPECT_EQ(kindsWithCommands, 6);
}

namespace {

// What a machine file written in millimetres says: the ranges of X, Y and
// Z while cutting, the highest Z, where the tool ends, and the height it
// comes down to before its first cut.
struct WrittenJob {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, minZ = 1e9, maxZ = -1e9;
    double endX = 0, endY = 0, clearance = 0;
};

WrittenJob ReadJob(const QByteArray& file)
{
    WrittenJob job;
    double x = 0, y = 0, z = 0;
    int motion = 0;
    bool cutting = false;
    for (const QByteArray& line : file.split('\n')) {
        for (const QByteArray& word : line.trimmed().split(' ')) {
            bool ok = false;
            const double value = word.mid(1).toDouble(&ok);
            if (!ok || word.isEmpty())
                continue;
            if (word[0] == 'G' && value <= 3)
                motion = static_cast<int>(value);
            if (word[0] == 'G' && motion == 1 && !cutting) {
                cutting = true;
                job.clearance = z;
            }
            switch (word[0]) {
            case 'X': x = value; break;
            case 'Y': y = value; break;
            case 'Z': z = value; break;
            default: break;
            }
        }
        job.maxZ = std::max(job.maxZ, z);
        job.endX = x;
        job.endY = y;
        if (motion >= 1) {
            job.minX = std::min(job.minX, x), job.maxX = std::max(job.maxX, x);
            job.minY = std::min(job.minY, y), job.maxY = std::max(job.maxY, y);
            job.minZ = std::min(job.minZ, z);
        }
    }
    return job;
}

} // namespace

// The choices a user makes for the output (Z zero on the material or the
// bed, the XY origin, the clearance gap and the home position) change the
// file the save form writes once the toolpaths are calculated again, each
// as it says; the XY origin moves the sheet under the drawing, so the cuts
// keep the drawing's numbers, now measured from the chosen point.
TEST_F(FormsProgramFixture, EveryOutputChoiceMovesWhatTheSaveFormWrites)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* pocket = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(pocket, nullptr);
    Type(pocket->Controls(), uiPocketMachineForm::kCutDepth, QStringLiteral("2"));
    MakeOne(pocket->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    int saves = 0;
    const auto written = [&]() {
        QString done;
        QString failed;
        EXPECT_TRUE(OpenToolpaths().RecalculateAllToolpaths(done, failed)) << failed.toStdString();
        Run(32902);
        auto* save = Hosted<ToolpathSaveForm>();
        EXPECT_NE(save, nullptr);
        if (save == nullptr)
            return WrittenJob();
        const QString path = folder.file(QStringLiteral("salida-%1.nc").arg(++saves));
        dialogs.answers.push_back(path);
        Click(save->Controls(), mcToolpathSaver::kSave);
        const QByteArray file = ReadFile(path);
        EXPECT_FALSE(file.isEmpty());
        return ReadJob(file);
    };
    const auto material = [this](int radio) {
        Run(32937);
        auto* form = dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->Control(radio), Qt::LeftButton);
        QTest::mouseClick(form->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
    };
    const auto position = [this](const char* gap, const char* homeX, const char* homeY, const char* homeZ) {
        Run(32904);
        auto* form = Hosted<ToolpathPosForm>();
        ASSERT_NE(form, nullptr);
        for (const auto& [id, text] : {std::pair{ToolpathPosForm::kGap, gap}, std::pair{ToolpathPosForm::kHomeX, homeX},
                                       std::pair{ToolpathPosForm::kHomeY, homeY},
                                       std::pair{ToolpathPosForm::kHomeZ, homeZ}})
            Type(form->Controls(), id, QString::fromLatin1(text));
        Click(form->Controls(), ToolpathPosForm::IDOK);
    };
    const WrittenJob before = written();
    // The pocket's cut, 2 deep in the 12 thick sheet, at the drawn place.
    EXPECT_DOUBLE_EQ(before.minX, 23.0);
    EXPECT_DOUBLE_EQ(before.maxX, 37.0);
    EXPECT_DOUBLE_EQ(before.minZ, -2.0);
    EXPECT_DOUBLE_EQ(before.clearance, 6.0);

    struct Choice {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        // What moves against the file written before.
        double dx, dz, clearance, endX, endY, maxZ;
    };
    const Choice choices[] = {
        {"Z zero on the bed", [&] { material(SheetForm::kZOnBed); }, [&] { material(SheetForm::kZOnSurface); },
         0, 12, 18, 0, 0, 20},
        {"XY origin at the centre", [&] { material(SheetForm::kCentre); }, [&] { material(SheetForm::kBottomLeft); },
         0, 0, 6, 0, 0, 20},
        {"clearance 10, home (5, 7, 25)", [&] { position("10", "5", "7", "25"); },
         [&] { position("6", "0", "0", "20"); }, 0, 0, 10, 5, 7, 25},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        c.make();
        const WrittenJob after = written();
        EXPECT_NEAR(after.minX, before.minX + c.dx, 1e-3);
        EXPECT_NEAR(after.maxX, before.maxX + c.dx, 1e-3);
        EXPECT_NEAR(after.minY, before.minY, 1e-3);
        EXPECT_NEAR(after.maxY, before.maxY, 1e-3);
        EXPECT_NEAR(after.minZ, before.minZ + c.dz, 1e-3);
        EXPECT_NEAR(after.clearance, c.clearance, 1e-3);
        EXPECT_NEAR(after.endX, c.endX, 1e-3);
        EXPECT_NEAR(after.endY, c.endY, 1e-3);
        EXPECT_NEAR(after.maxZ, c.maxZ, 1e-3);
        c.undo();
        const WrittenJob back = written();
        EXPECT_NEAR(back.minZ, before.minZ, 1e-3);
        EXPECT_NEAR(back.clearance, before.clearance, 1e-3);
    }
}

// Salir with the program's own windows open (the toolpath management
// dialog, a window of its own; the 3D view; a toolpath form in the tool
// box) asks about the unsaved job, then closes every one of them and ends
// the event loop.
TEST_F(FormsProgramFixture, SalirWithTheProgramsWindowsOpenClosesThemAllAndEndsTheLoop)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* pocket = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(pocket, nullptr);
    MakeOne(pocket->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    Run(32917);
    CToolpathListDialog* list = ListPanel();
    ASSERT_NE(list, nullptr);
    list->OnManageToolpaths();
    QPointer<QWidget> management = uiToolpathManagementDialog::Instance();
    ASSERT_FALSE(management.isNull());
    ASSERT_TRUE(management->isVisible());
    document->SetModifiedFlag(true);
    sink.QueueAnswer(IDNO);
    QObject timers;
    QTimer::singleShot(0, &timers, [this] { app->Router().Execute(57665); });
    QTimer::singleShot(60000, &timers, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(QApplication::exec(), 0);
    // Closed, or gone with its project.
    EXPECT_TRUE(management.isNull() || !management->isVisible());
    EXPECT_FALSE(Frame().isVisible());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("ha cambiado")));
}

// The toolpath management dialog is a window of its own that works on the
// open project's toolpath list: a project closed under it takes the dialog
// with it, so that nothing is left acting on a list that is gone, and the
// next project's list panel opens a dialog of its own.
TEST_F(FormsProgramFixture, ClosingTheProjectClosesItsToolpathManagementDialog)
{
    Open();
    auto toolpath = std::make_unique<mcToolpath>();
    toolpath->SetName(QStringLiteral("Vaciado 1"));
    OpenToolpaths().AddToolpath(toolpath);
    Run(32917);
    CToolpathListDialog* list = ListPanel();
    ASSERT_NE(list, nullptr);
    list->OnManageToolpaths();
    ASSERT_NE(uiToolpathManagementDialog::Instance(), nullptr);
    QPointer<QWidget> management = uiToolpathManagementDialog::Instance();
    sink.QueueAnswer(IDNO);
    Run(57602);
    Settle();
    EXPECT_EQ(uiToolpathManagementDialog::Instance(), nullptr);
    EXPECT_TRUE(management.isNull() || !management->isVisible());
    NewProject();
    document = GetCadDocument();
    ASSERT_NE(document, nullptr);
    Run(32917);
    list = ListPanel();
    ASSERT_NE(list, nullptr);
    list->OnManageToolpaths();
    auto* fresh = uiToolpathManagementDialog::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    fresh->OnShowHideAll();
    Settle();
}

// Salir, Abrir and Cerrar close the material form without its buttons: its live preview (the sheet moved to another origin, the
// drawing centred on it) stayed, and Sí to the question saved it. The form
// takes its preview back as it goes; the job is as it was before it.
TEST_F(FormsProgramFixture, AMaterialFormClosedWithoutItsButtonsLeavesNoPreviewBehind)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    const mcMaterialBlock& material = OpenToolpaths().Material();
    const geBox3 sheet = material.GetBox();
    const geBox2 drawn = document->GetVectorBounds();
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Cerrar, then Cancelar",
         [this] {
             sink.QueueAnswer(IDCANCEL);
             Run(57602);
         }},
        {"Salir, then Cancelar",
         [this] {
             sink.QueueAnswer(IDCANCEL);
             Run(57665);
         }},
        {"Abrir, then no file", [this] { Run(57601); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Run(32937);
        auto* form = dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->Control(SheetForm::kCentre), Qt::LeftButton);
        QTest::mouseClick(form->Control(SheetForm::kCentreVectors), Qt::LeftButton);
        Settle();
        ASSERT_NE(material.GetBox().minX, sheet.minX) << "the preview moved the sheet";
        ASSERT_NE(document->GetVectorBounds().minX, drawn.minX) << "and the drawing";
        way.close();
        Settle();
        EXPECT_EQ(dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm()), nullptr);
        EXPECT_EQ(GetCadDocument(), document);
        EXPECT_DOUBLE_EQ(material.GetBox().minX, sheet.minX);
        EXPECT_DOUBLE_EQ(material.GetBox().maxY, sheet.maxY);
        EXPECT_DOUBLE_EQ(document->GetVectorBounds().minX, drawn.minX);
        EXPECT_DOUBLE_EQ(document->GetVectorBounds().minY, drawn.minY);
        EXPECT_EQ(material.GetXYOrigin(), mcMaterialBlock::kBottomLeft);
    }
}

// From the start page, with a new project's material form open and its
// preview showing, Salir ends the program without a question and leaves
// no project.
TEST_F(FormsProgramFixture, SalirFromTheStartPageWithANewProjectsMaterialFormEndsTheLoop)
{
    Start();
    Run(57600);
    auto* form = dynamic_cast<SheetForm*>(Frame().StartupToolbox()->HostedForm());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Control(SheetForm::kCentre), Qt::LeftButton);
    QObject timers;
    QTimer::singleShot(0, &timers, [this] { app->Router().Execute(57665); });
    QTimer::singleShot(60000, &timers, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(GetCadDocument(), nullptr);
}

// A toolpath calculated before the job's units were switched holds its
// numbers in the old units: written as they stood, a pocket 2 mm deep came
// out 2 inches deep. Saving it is refused, naming it, until it is
// calculated again; then the file cuts what it cut before.
TEST_F(FormsProgramFixture, AToolpathCalculatedInOtherUnitsIsNotWrittenUntilCalculatedAgain)
{
    Open();
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* pocket = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(pocket, nullptr);
    Type(pocket->Controls(), uiPocketMachineForm::kCutDepth, QStringLiteral("2"));
    MakeOne(pocket->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    // The file dialogs the save asked.
    const auto save = [this](const QString& path) {
        Run(32902);
        auto* form = Hosted<ToolpathSaveForm>();
        EXPECT_NE(form, nullptr);
        if (form == nullptr)
            return std::size_t{0};
        const std::size_t asked = dialogs.requests.size();
        dialogs.answers = {path};
        Click(form->Controls(), mcToolpathSaver::kSave);
        dialogs.answers.clear();
        return dialogs.requests.size() - asked;
    };
    const QString inMillimetres = folder.file(QStringLiteral("mm.nc"));
    ASSERT_EQ(save(inMillimetres), 1u);
    const WrittenJob before = ReadJob(ReadFile(inMillimetres));

    Run(32937);
    auto* material = dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm());
    ASSERT_NE(material, nullptr);
    QTest::mouseClick(material->Control(SheetForm::kInches), Qt::LeftButton);
    QTest::mouseClick(material->Control(SheetForm::IDOK), Qt::LeftButton);
    Settle();
    ASSERT_FALSE(dz::util::IsMetricUnits());
    const std::size_t said = sink.Messages().size();
    const QString stale = folder.file(QStringLiteral("antes.nc"));
    EXPECT_EQ(save(stale), 0u) << "no file is asked for";
    EXPECT_FALSE(QFile::exists(stale));
    ASSERT_EQ(sink.Messages().size(), said + 1);
    EXPECT_TRUE(sink.Messages().back().text.contains(QStringLiteral("Vaciado 1")));

    QString done;
    QString failed;
    ASSERT_TRUE(OpenToolpaths().RecalculateAllToolpaths(done, failed)) << failed.toStdString();
    const QString again = folder.file(QStringLiteral("pulgadas.nc"));
    ASSERT_EQ(save(again), 1u);
    const WrittenJob after = ReadJob(ReadFile(again));
    for (const auto& [was, is] : {std::pair{before.minX, after.minX}, std::pair{before.maxX, after.maxX},
                                  std::pair{before.minY, after.minY}, std::pair{before.minZ, after.minZ},
                                  std::pair{before.clearance, after.clearance}})
        EXPECT_NEAR(is, was, 0.01);
}

// A new project's material form left open while a project is opened from
// the start page goes without touching the opened project's material.
TEST_F(FormsProgramFixture, ANewProjectsMaterialFormLeftOpenSparesTheProjectOpenedNext)
{
    Start();
    Run(57600);
    auto* form = dynamic_cast<SheetForm*>(Frame().StartupToolbox()->HostedForm());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Control(SheetForm::kCentre), Qt::LeftButton);
    ASSERT_TRUE(app->OpenDocumentFile(QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx")));
    Settle();
    ASSERT_NE(GetCadDocument(), nullptr);
    EXPECT_FALSE(SheetForm::IsOpen());
    const mcMaterialBlock& material = OpenToolpaths().Material();
    EXPECT_TRUE(material.IsDefined());
    EXPECT_GT(material.GetWidth(), 0.0);
}

// On a machine that names no post, the post picked in the save form's list
// writes the file: the inch post writes the pocket's numbers in inches.
TEST_F(FormsProgramFixture, ThePostPickedInTheSaveFormWritesTheFile)
{
    Open();
    mcMachineData* machine = TheMachineCatalogue().GetSelectedMachine();
    ASSERT_NE(machine, nullptr);
    for (const char* key : {"PP_Default_Plate", "PP_Default_Rotary", "PP_QuickEngrave_Plate", "PP_QuickEngrave_Rotary"})
        machine->SetString(QString::fromLatin1(key), QString());
    AddSelected(Rectangle(20, 20, 20, 10));
    auto* pocket = OpenWithTool<uiPocketMachineForm>(33029, "Fresa plana 6 mm");
    ASSERT_NE(pocket, nullptr);
    Type(pocket->Controls(), uiPocketMachineForm::kCutDepth, QStringLiteral("2"));
    MakeOne(pocket->Controls(), uiPocketMachineForm::kOk, "Vaciado 1");
    Run(32902);
    auto* save = Hosted<ToolpathSaveForm>();
    ASSERT_NE(save, nullptr);
    auto* posts = qobject_cast<QComboBox*>(save->Controls().Find(mcToolpathSaver::kPost));
    ASSERT_NE(posts, nullptr);
    const auto written = [&](const QString& postName) {
        const int index = posts->findText(postName);
        EXPECT_GE(index, 0) << postName.toStdString();
        posts->setCurrentIndex(index);
        emit posts->activated(index);
        const QString path = folder.file(postName + QStringLiteral(".nc"));
        dialogs.answers = {path};
        Click(save->Controls(), mcToolpathSaver::kSave);
        return ReadFile(path);
    };
    const QByteArray millimetres = written(QStringLiteral("G-code (mm)"));
    const QByteArray inches = written(QStringLiteral("G-code (pulgadas)"));
    ASSERT_TRUE(millimetres.contains("G21") && !millimetres.contains("G20"));
    ASSERT_TRUE(inches.contains("G20") && !inches.contains("G21"));
    const WrittenJob mm = ReadJob(millimetres);
    const WrittenJob in = ReadJob(inches);
    for (const auto& [inMm, inInches] : {std::pair{mm.minX, in.minX}, std::pair{mm.maxX, in.maxX},
                                         std::pair{mm.maxY, in.maxY}, std::pair{mm.minZ, in.minZ}})
        EXPECT_NEAR(inInches * 25.4, inMm, 0.01);
}
