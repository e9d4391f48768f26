// The material form, offscreen through QTest: its edge cases (the
// cylinder's forced choices, the turned output, machines without rotary
// work, units with and without scaling, Cancel of a new project), OK with
// the project, the live preview, the engraving area through a stand-in
// library and a private print server, and the faults mended (OK with a size
// of 0, now named; a second scaling on OK; the library found by search path).

#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ServiceDoubles.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayer.h"
#include "device/tests/CupsTestEnvironment.h"
#include "output/widgets/SheetForm.h"
#include "output/widgets/SheetFormHost.h"
#include "resources/StringTable.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/UnitFactors.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFieldRoom.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dz::util;

namespace {

class SheetHostDouble : public SheetFormHost {
public:
    KorvaneCadDoc* Document() override { return document; }
    QString InstallFolder() override { return installFolder; }
    Qt::KeyboardModifiers KeyboardModifiers() override { return modifiers; }
    void CloseForm() override { log.push_back("close form"); }
    void SetStartupMode(bool on) override { log.push_back(on ? "startup on" : "startup off"); }
    void ShowDrawingTab() override { log.push_back("drawing tab"); }
    void ShowDrawingToolbox() override { log.push_back("drawing toolbox"); }
    void PostCommand(int id) override { log.push_back("post " + std::to_string(id)); }
    void UpdateSelectionStatus() override {}
    void SetStartupPanelDrawing(bool on) override { log.push_back(on ? "panel on" : "panel off"); }
    void FocusView() override { log.push_back("focus view"); }

    KorvaneCadDoc* document = nullptr;
    QString installFolder;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::vector<std::string> log;
};

struct SheetFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost docHost;
    KorvaneCadDoc document{docHost};
    SheetHostDouble host;
    std::unique_ptr<SheetForm> form;
    double savedDiameter = SheetForm::WrapDiameter();

    SheetFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 18, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        host.document = &document;
    }
    ~SheetFixture() override { SheetForm::SetWrapDiameter(savedDiameter); }

    // On the fixture's project, or on the material of the one the host names.
    SheetForm& Open(SheetForm::Options options = {})
    {
        form = std::make_unique<SheetForm>(&host.document->MaterialBlock(), options, host);
        EXPECT_TRUE(form->Create(nullptr));
        form->show();
        return *form;
    }
    QWidget* Control(int id) const { return form->Control(id); }
    QString Text(int id) const { return WindowText(Control(id)); }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    bool Checked(int id) const { return static_cast<QAbstractButton*>(Control(id))->isChecked(); }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
    void Type(int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// The second engraver model, whose queue keeps an engraving area.
MachinesInCatalogue::Machine Machine(bool rotary, bool wrapY = true)
{
    return {QStringLiteral("Tavik-B"), rotary, wrapY, QStringLiteral("Dravon Tavik-B")};
}

TEST_F(SheetFixture, ShowsTheMaterialAndItsUnits)
{
    Open();
    EXPECT_EQ(Text(SheetForm::kWidth), "300.0");
    EXPECT_EQ(Text(SheetForm::kHeight), "200.0");
    EXPECT_EQ(Text(SheetForm::kThickness), "18.0");
    EXPECT_EQ(Text(SheetForm::kWidthUnit), "mm");
    EXPECT_TRUE(Checked(SheetForm::kMillimetres));
    EXPECT_TRUE(Checked(SheetForm::kZOnSurface));
    EXPECT_TRUE(Checked(SheetForm::kBottomLeft));
    EXPECT_TRUE(Checked(SheetForm::kPlate));
    EXPECT_FALSE(Checked(SheetForm::kUseOffset));
    EXPECT_TRUE(SheetForm::IsOpen());
    EXPECT_TRUE(form->IsPreviewTimerRunning());
    form.reset();
    EXPECT_FALSE(SheetForm::IsOpen());
    EXPECT_EQ(host.log, std::vector<std::string>{"focus view"});
}

TEST_F(SheetFixture, AMachineWithoutRotaryWorkOffersThePlateOnly)
{
    for (const bool withMachine : {false, true}) {
        SCOPED_TRACE(withMachine);
        std::unique_ptr<MachinesInCatalogue> machines;
        if (withMachine)
            machines = std::make_unique<MachinesInCatalogue>(std::vector{Machine(false)});
        Open();
        EXPECT_TRUE(Checked(SheetForm::kPlate));
        EXPECT_FALSE(Enabled(SheetForm::kCylinder));
        EXPECT_FALSE(Enabled(SheetForm::kReadArea));
        form.reset();
    }
}

// A 60 mm cylinder is 188.5 mm round: a 200 mm wound side overlaps itself
// once a drawing fills it. The form says so while it is so and asks at OK.
TEST_F(SheetFixture, AWoundSideLongerThanTheCircumferenceIsSaidAndAskedAtOK)
{
    const MachinesInCatalogue machines({Machine(true)});
    SheetForm::SetWrapDiameter(60);
    Open();
    Click(SheetForm::kCylinder);
    QWidget* note = Control(SheetForm::kWoundWarning);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(Text(SheetForm::kWoundWarning).contains(QStringLiteral("mide 200.0 mm"))) << Text(SheetForm::kWoundWarning).toStdString();
    EXPECT_TRUE(Text(SheetForm::kWoundWarning).contains(QStringLiteral("el cilindro, 188.496 mm")));
    // Said whole, also in a larger font.
    for (const qreal scale : {1.0, 1.25}) {
        QFont font = note->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, note->width(), 10000), Qt::TextWordWrap,
                                                             Text(SheetForm::kWoundWarning));
        EXPECT_LE(needed.height(), note->height()) << scale;
    }
    // The machine winds Y: the width is not wound.
    Type(SheetForm::kHeight, QStringLiteral("188.4"));
    EXPECT_FALSE(note->isVisible());
    Type(SheetForm::kWidth, QStringLiteral("500"));
    EXPECT_FALSE(note->isVisible());
    Type(SheetForm::kHeight, QStringLiteral("200"));
    EXPECT_TRUE(note->isVisible());

    // Cancel in the question keeps the form and the project as they were.
    sink.QueueAnswer(IDCANCEL);
    Click(SheetForm::IDOK);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("El material no cabe en el cilindro")));
    EXPECT_FALSE(document.IsWrapped());
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "close form"), 0);
    sink.QueueAnswer(IDOK);
    Click(SheetForm::IDOK);
    EXPECT_TRUE(document.IsWrapped());
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "close form"), 1);

    // On a machine that winds X, the width is the wound side.
    form.reset();
    const MachinesInCatalogue windingX({Machine(true, false)});
    document.MaterialBlock().SetBlock(true, 150, 400, 18, mcMaterialBlock::kCentre, gePoint2(0, 0), 0);
    Open();
    Click(SheetForm::kCylinder);
    EXPECT_FALSE(Control(SheetForm::kWoundWarning)->isVisible());
    Type(SheetForm::kWidth, QStringLiteral("190"));
    EXPECT_TRUE(Control(SheetForm::kWoundWarning)->isVisible());
}

TEST_F(SheetFixture, ChoosingTheCylinderForcesZOnTheSurfaceAndTheCentre)
{
    const MachinesInCatalogue machines({Machine(true, false)});
    document.MaterialBlock().SetZOrigin(mcMaterialBlock::kBottom);
    SheetForm::SetWrapDiameter(50);
    Open();
    ASSERT_TRUE(Enabled(SheetForm::kCylinder));
    EXPECT_TRUE(Checked(SheetForm::kZOnBed));
    Click(SheetForm::kCylinder);
    EXPECT_TRUE(Checked(SheetForm::kZOnSurface));
    EXPECT_TRUE(Checked(SheetForm::kCentre));
    for (int id : {SheetForm::kZOnSurface, SheetForm::kZOnBed, SheetForm::kBottomLeft, SheetForm::kCentre})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(SheetForm::kDiameter));
    EXPECT_EQ(Text(SheetForm::kDiameter), "50.0");

    // OK wraps the project along X: the machine does not wrap along Y.
    Click(SheetForm::IDOK);
    double diameter = 0;
    bool onSurface = false, alongX = false, canChange = true;
    ASSERT_TRUE(document.GetWrapParameters(&diameter, &onSurface, &alongX, &canChange));
    EXPECT_EQ(diameter, 50);
    EXPECT_TRUE(onSurface);
    EXPECT_TRUE(alongX);
    EXPECT_FALSE(canChange);
    EXPECT_EQ(document.GetInt(QStringLiteral("PlateOrCylinder"), 0), 1);
    EXPECT_EQ(GetProfileDouble(QStringLiteral("uiSheetForm"), QStringLiteral("WrapDiameter"), 0), 50);
}

// The form took Cilindro from the profile or from the project's
// "PlateOrCylinder" rather than from the job: a flat project without the
// key, or one whose wrap a machine without a rotary axis had cleared while
// the key stayed 1, opened on Cilindro with the last diameter, and OK
// wrapped it again.
TEST_F(SheetFixture, TheFormOpensOnWhatTheJobIsAndOkKeepsAPlateFlat)
{
    const MachinesInCatalogue machines({Machine(true)});
    const QString key = QStringLiteral("PlateOrCylinder");
    struct Case {
        const char* job;
        int stored;  // -1: the project has no "PlateOrCylinder"
        bool wrapped;
        bool newProject;
        bool cylinder;
    };
    for (const Case c : {Case{"flat, no key", -1, false, false, false}, Case{"flat, key left at 1", 1, false, false, false},
                         Case{"wrapped, key 0", 0, true, false, true},
                         Case{"new project: the last choice", -1, false, true, true}}) {
        SCOPED_TRACE(c.job);
        form.reset();
        KorvaneCadDoc job(docHost);
        job.MaterialBlock().SetBlock(true, 300, 100, 18, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), 0);
        if (c.wrapped)
            job.SetWrapParameters({.diameter = 40, .zOnSurface = true, .axisIsX = false, .userCanChange = false});
        if (c.stored >= 0)
            job.SetInt(key, c.stored);
        host.document = &job;
        SheetForm::SetWrapDiameter(40);
        // The last choice in the form was the cylinder (an OK of a case
        // before writes the plate).
        WriteProfileIntValue(QStringLiteral("uiSheetForm"), key, 1);
        Open(c.newProject ? SheetForm::Options::ForNewProject() : SheetForm::Options::ForMaterialSize());
        EXPECT_EQ(Checked(SheetForm::kCylinder), c.cylinder);
        EXPECT_EQ(Checked(SheetForm::kPlate), !c.cylinder);
        EXPECT_EQ(Text(SheetForm::kDiameter).trimmed().isEmpty(), !c.cylinder);
        if (!c.cylinder) {
            // A change of thickness alone leaves the plate a plate.
            Type(SheetForm::kThickness, QStringLiteral("20"));
            Click(SheetForm::IDOK);
            EXPECT_FALSE(job.IsWrapped());
            EXPECT_EQ(job.GetInt(key, -1), 0);
            EXPECT_EQ(job.MaterialBlock().GetXYOrigin(), mcMaterialBlock::kBottomLeft);
            EXPECT_DOUBLE_EQ(job.MaterialBlock().GetThickness(), 20);
        }
        form.reset();
        host.document = &document;
    }
}

TEST_F(SheetFixture, TheCentreOriginWithAQuarterTurnStoresTheSizesExchanged)
{
    Open();
    Click(SheetForm::kCentre);
    EXPECT_TRUE(Enabled(SheetForm::kDirection2));
    Click(SheetForm::kDirection2);
    Click(SheetForm::IDOK);
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 200);
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetHeight(), 300);
    EXPECT_EQ(document.GetInt(QStringLiteral("OutputDirection"), 0), 2);
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("uiSheetForm"), QStringLiteral("OutputDirection"), 0), 2);
    // Reopened, the form shows the plate unturned.
    Open();
    EXPECT_EQ(Text(SheetForm::kWidth), "300.0");
    EXPECT_EQ(Text(SheetForm::kHeight), "200.0");
    EXPECT_TRUE(Checked(SheetForm::kDirection2));
    // Another origin than the centre takes the direction back to 0.
    Click(SheetForm::kTopLeft);
    EXPECT_TRUE(Checked(SheetForm::kDirection0));
    EXPECT_FALSE(Enabled(SheetForm::kDirection1));
}

// A cylinder's toolpaths wind round it, where no turn acts: the direction
// is not offered there, and a plate turned before becomes a cylinder
// unturned, its sizes as the form shows them.
TEST_F(SheetFixture, ACylinderIsOfferedNoOutputDirection)
{
    const MachinesInCatalogue machines({Machine(true)});
    Open();
    Click(SheetForm::kCentre);
    Click(SheetForm::kDirection3);
    Click(SheetForm::IDOK);
    ASSERT_EQ(document.GetInt(QStringLiteral("OutputDirection"), 0), 3);
    Open();
    EXPECT_TRUE(Enabled(SheetForm::kDirection3));
    Click(SheetForm::kCylinder);
    EXPECT_TRUE(Checked(SheetForm::kDirection0));
    for (int id : {SheetForm::kDirection0, SheetForm::kDirection1, SheetForm::kDirection2, SheetForm::kDirection3})
        EXPECT_FALSE(Enabled(id)) << id;
    Type(SheetForm::kDiameter, QStringLiteral("80"));
    Click(SheetForm::IDOK);
    EXPECT_TRUE(document.IsWrapped());
    EXPECT_EQ(document.GetInt(QStringLiteral("OutputDirection"), -1), 0);
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 300);
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetHeight(), 200);
}

// A size of 0 or less, or one the block cannot hold, greyed Aceptar (or,
// beyond the reach, made it do nothing) without a word; a cylinder's
// diameter of 0 greyed Aceptar and the engraving area's button too; an
// origin offset beyond the reach left the material as it was. Both stay
// on, name the field, its text and what it must be (the limits written as
// the read-outs write lengths), and change nothing.
TEST_F(SheetFixture, OkNamesASizeTheMaterialCannotTake)
{
    const MachinesInCatalogue machines({Machine(true)});
    SheetForm::SetWrapDiameter(50);
    struct Case {
        int id;
        const char* text;
        bool cylinder;
        const char* said;
        bool offset = false;
    };
    for (const Case c : {Case{SheetForm::kHeight, "0", false, "El valor de «Alto (y)» tiene que ser mayor que cero: «0»."},
                         Case{SheetForm::kThickness, "0", false, "«Grosor (z)»"},
                         Case{SheetForm::kWidth, "-3", false, "«Ancho (x)»"},
                         Case{SheetForm::kThickness, "0.0005", false,
                              "El valor de «Grosor (z)» tiene que estar entre 0.001 y 1000000.0: «0.0005»."},
                         Case{SheetForm::kWidth, "2000000", false, "«2000000»"},
                         Case{SheetForm::kDiameter, "0", true, "El valor de «Diámetro (d)» tiene que ser mayor que cero: «0»."},
                         // A 300 mm sheet from its left edge reaches 999700 at most.
                         Case{SheetForm::kOffsetX, "999800", false,
                              "El valor de «Compensación origen X» tiene que estar entre -1000000.0 y 999700.0: «999800».",
                              true}}) {
        SCOPED_TRACE(c.text);
        host.log.clear();
        Open();
        if (c.cylinder)
            Click(SheetForm::kCylinder);
        if (c.offset)
            Click(SheetForm::kUseOffset);
        Type(c.id, QString::fromLatin1(c.text));
        const std::vector<int> buttons = c.cylinder ? std::vector<int>{SheetForm::IDOK, SheetForm::kReadArea}
                                                    : std::vector<int>{SheetForm::IDOK};
        for (int button : buttons) {
            ASSERT_TRUE(Enabled(button)) << button;
            sink.Clear();
            Click(button);
            ASSERT_EQ(sink.Messages().size(), 1u) << button;
            EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
            EXPECT_EQ(form->focusWidget(), Control(c.id));
        }
        EXPECT_TRUE(host.log.empty());
        EXPECT_DOUBLE_EQ(document.MaterialBlock().GetHeight(), 200);
        EXPECT_FALSE(document.IsWrapped());
        form.reset();
    }
}

TEST_F(SheetFixture, TypingPreviewsTheMaterialInTheView)
{
    RecordingView view;
    view.AttachDocument(&document);
    Open();
    Type(SheetForm::kWidth, QStringLiteral("250"));
    EXPECT_TRUE(form->IsPreviewTimerRunning());
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 300);
    form->OnPreviewTimer();
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 250);
    ASSERT_FALSE(view.zooms.empty());
    EXPECT_EQ(view.zooms.back().margin, 0.1);
    EXPECT_EQ(view.zooms.back().box.maxX, 250);
}

TEST_F(SheetFixture, OkAppliesTheMaterialAndTellsTheSimulationAndTheToolpaths)
{
    SimulationDouble simulation;
    simulation.exists = true;
    const ToolpathsInManager toolpaths(2, document.ToolpathManager());
    Open();
    Click(SheetForm::kZOnBed);
    Type(SheetForm::kThickness, QStringLiteral("12"));
    Click(SheetForm::IDOK);
    EXPECT_DOUBLE_EQ(document.MaterialBlock().GetThickness(), 12);
    EXPECT_EQ(document.MaterialBlock().GetZOrigin(), mcMaterialBlock::kBottom);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(simulation.deletions, 1);
    EXPECT_EQ(simulation.grids.size(), 1u);  // simulated again
    // The toolpaths are told that they must be calculated again.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains("Material modificado"));
    EXPECT_EQ(host.log, (std::vector<std::string>{"close form", "drawing toolbox", "post 32800"}));
    EXPECT_FALSE(document.IsWrapped());
}

TEST_F(SheetFixture, OkOfANewProjectStoresTheNewFileMaterialAndLeavesTheStartUpLayout)
{
    SheetForm::Options options;
    options.newProject = true;
    Open(options);
    EXPECT_EQ(host.log, std::vector<std::string>{"panel off"});
    Type(SheetForm::kWidth, QStringLiteral("300"));
    Type(SheetForm::kHeight, QStringLiteral("200"));
    Click(SheetForm::IDOK);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"panel off", "close form", "startup off", "drawing tab", "post 32800"}));
    mcMaterialBlock stored;
    stored.LoadFromRegistry(QStringLiteral("NewFileMaterialBlock"));
    EXPECT_DOUBLE_EQ(stored.GetWidth(), 300);
    form.reset();
    EXPECT_EQ(host.log.back(), "panel on");
}

TEST_F(SheetFixture, CancelOfANewProjectClosesTheProject)
{
    SheetForm::Options options;
    options.newProject = true;
    Open(options);
    Type(SheetForm::kWidth, QStringLiteral("123"));
    form->OnPreviewTimer();
    document.SetModifiedFlag(true);
    Click(SheetForm::IDCANCEL);
    EXPECT_FALSE(document.MaterialBlock().IsDefined());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(host.log, (std::vector<std::string>{"panel off", "close form", "startup on", "post 57602"}));
}

TEST_F(SheetFixture, AFormThatCannotCancelKeepsItsCancelButtonOff)
{
    SheetForm::Options options;
    options.canCancel = false;
    options.unitsChangeable = false;
    Open(options);
    EXPECT_FALSE(Enabled(SheetForm::IDCANCEL));
    EXPECT_FALSE(Enabled(SheetForm::kInches));
    form->OnCancel();
    EXPECT_TRUE(host.log.empty());
}

// The units switch scaled the drawing at once, and through a block that
// could not hold the converted sizes: the radio stayed on mm while the
// labels turned to inches, the numbers stayed, every click scaled the
// drawing again, Cancel did not scale it back, and OK emptied the undo
// history. Now the switch converts every length of the form, the job waits
// for OK, Cancel leaves it exactly as it was, and OK is one undo step.
struct UnitsFixture : SheetFixture {
    vcCadObject* square = nullptr;
    UnitsFixture()
    {
        // A 100 mm square from (10, 10) and its creation's undo step; the
        // sheet's origin offset by (10, 5).
        document.MaterialBlock().SetBlock(true, 300, 200, 18, mcMaterialBlock::kBottomLeft, gePoint2(10, 5), 0);
        document.GetLayerManager().GetActiveLayer()->AddObject(SquareObject(10, 10, 100));
        square = document.GetLayerManager().GetActiveLayer()->GetLastObject();
        document.AddUndoState(std::make_unique<umVectorCreateState>(293, *square));
    }
    geBox2 Drawing() const { return document.GetVectorBounds(); }
};

TEST_F(UnitsFixture, TheSwitchConvertsEveryLengthAndTheJobWaitsForOk)
{
    const geBox3 sheet = document.MaterialBlock().GetBox();
    Open(SheetForm::Options::ForMaterialSize());
    ASSERT_TRUE(Checked(SheetForm::kUseOffset));
    Click(SheetForm::kInches);
    EXPECT_TRUE(Checked(SheetForm::kInches));
    EXPECT_EQ(Text(SheetForm::kWidthUnit), "\"");
    // Every length converted, each with four decimals.
    for (const auto& [id, shown] : {std::pair{SheetForm::kWidth, "11.8110"}, std::pair{SheetForm::kHeight, "7.8740"},
                                    std::pair{SheetForm::kThickness, "0.7087"}, std::pair{SheetForm::kOffsetX, "0.3937"},
                                    std::pair{SheetForm::kOffsetY, "0.1969"}})
        EXPECT_EQ(Text(id), shown) << id;
    // The drawing keeps its units; the preview shows the sheet in them.
    form->OnPreviewTimer();
    EXPECT_EQ(Drawing().maxX, 110);
    EXPECT_TRUE(document.MaterialBlock().InMM());
    EXPECT_EQ(document.MaterialBlock().GetBox(), sheet);

    // Cancel: the job exactly as it was.
    Click(SheetForm::IDCANCEL);
    EXPECT_TRUE(document.MaterialBlock().InMM());
    EXPECT_EQ(document.MaterialBlock().GetBox(), sheet);
    EXPECT_EQ(Drawing().maxX, 110);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);

    // Back and forth gives the lengths back exactly, not their read-outs.
    Open(SheetForm::Options::ForMaterialSize());
    Click(SheetForm::kInches);
    Click(SheetForm::kMillimetres);
    EXPECT_EQ(Text(SheetForm::kThickness), "18.0");
    Click(SheetForm::IDOK);
    EXPECT_EQ(document.MaterialBlock().GetBox(), sheet);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);  // nothing changed

    // OK: the job in inches, the drawing with it, as one undo step.
    Open(SheetForm::Options::ForMaterialSize());
    Click(SheetForm::kInches);
    Click(SheetForm::IDOK);
    EXPECT_FALSE(document.MaterialBlock().InMM());
    EXPECT_NEAR(document.MaterialBlock().GetWidth(), 300 * kInchPerMm, 1e-12);  // not its read-out, 11.811
    EXPECT_NEAR(document.MaterialBlock().GetThickness(), 18 * kInchPerMm, 1e-12);
    EXPECT_NEAR(document.MaterialBlock().GetXYOriginPoint().x, 10 * kInchPerMm, 1e-12);
    EXPECT_NEAR(Drawing().maxX, 110 * kInchPerMm, 1e-12);
    ASSERT_EQ(document.GetUndoManager().GetUndoCount(), 2);
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Configurar material"));
    document.OnEditUndo();
    EXPECT_TRUE(document.MaterialBlock().InMM());
    EXPECT_EQ(document.MaterialBlock().GetBox(), sheet);
    EXPECT_EQ(Drawing().maxX, 110);
    // The steps before still apply: the square's creation is undone.
    document.OnEditUndo();
    EXPECT_TRUE(Drawing().IsEmpty());
    document.OnEditRedo();
    document.OnEditRedo();
    EXPECT_FALSE(document.MaterialBlock().InMM());
    EXPECT_NEAR(Drawing().maxX, 110 * kInchPerMm, 1e-12);
}

// A length the conversion would take outside what the form takes is named
// in the new units with the limits there, and the form, the job and the
// drawing stay as they were; in every form that switches units.
TEST_F(UnitsFixture, ASwitchThatWouldTakeALengthOutsideTheFormIsRefused)
{
    struct Case {
        const char* what;
        SheetForm::Options options;
        bool millimetres;
        double width, height, thickness, offsetX;
        const char* said;
    };
    const Case cases[] = {
        // A drawing a few thousandths of a millimetre wide, opened as a job.
        {"tiny sheet, material size", SheetForm::Options::ForMaterialSize(), true, 0.001, 0.001, 25, 0,
         "En pulgadas, el valor de «Ancho (x)» sería 0.00004, y tiene que estar entre 0.001 y 1000000.0."},
        {"tiny sheet, new project", SheetForm::Options::ForNewProject(), true, 0.001, 0.001, 25, 0, "«Ancho (x)»"},
        {"thin sheet, opened file", SheetForm::Options::ForOpenedFile(), true, 10, 10, 0.01, 0, "«Grosor (z)» sería 0.0004"},
        {"wide sheet in inches", SheetForm::Options::ForMaterialSize(), false, 50000, 10, 1, 0,
         "En milímetros, el valor de «Ancho (x)» sería 1270000.000"},
        {"far offset in inches", SheetForm::Options::ForMaterialSize(), false, 1000, 10, 1, 39000,
         "el valor de «Compensación origen X» sería 990600.000, y tiene que estar entre -1000000.0 y 974600.0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(document.MaterialBlock().SetBlock(c.millimetres, c.width, c.height, c.thickness,
                                                      mcMaterialBlock::kBottomLeft, gePoint2(c.offsetX, 0), 0));
        const geBox3 sheet = document.MaterialBlock().GetBox();
        host.log.clear();
        Open(c.options);
        const QString width = Text(SheetForm::kWidth);
        const QString thickness = Text(SheetForm::kThickness);
        sink.Clear();
        Click(c.millimetres ? SheetForm::kInches : SheetForm::kMillimetres);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
        EXPECT_EQ(Checked(SheetForm::kMillimetres), c.millimetres);
        EXPECT_EQ(Text(SheetForm::kWidthUnit), c.millimetres ? "mm" : "\"");
        EXPECT_EQ(Text(SheetForm::kWidth), width);
        EXPECT_EQ(Text(SheetForm::kThickness), thickness);
        form->OnPreviewTimer();
        EXPECT_EQ(document.MaterialBlock().InMM(), c.millimetres);
        EXPECT_EQ(document.MaterialBlock().GetBox(), sheet);
        EXPECT_EQ(Drawing().maxX, 110);
        form.reset();
    }
}

// A new project's form converted nothing: 300 x 200 x 18 mm became
// 300 x 200 x 18 inches.
TEST_F(SheetFixture, ANewProjectsFormConvertsItsLengthsToo)
{
    Open(SheetForm::Options::ForNewProject());
    Click(SheetForm::kInches);
    EXPECT_EQ(Text(SheetForm::kThickness), "0.7087");
    Click(SheetForm::IDOK);
    EXPECT_FALSE(document.MaterialBlock().InMM());
    EXPECT_NEAR(document.MaterialBlock().GetThickness(), 18 * kInchPerMm, 1e-12);
    // Making a new project is no step to undo.
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

// With "Centrar vectores" the preview moves the drawing; moved back by
// the difference it would not lie exactly where it did.
TEST_F(UnitsFixture, CancelPutsACentredDrawingBackExactly)
{
    document.GetLayerManager().GetActiveLayer()->AddObject(SquareObject(0.1, 0.7, 0.3));
    // The layer the user works on stays active.
    auto second = std::make_unique<vcCadLayer>(QStringLiteral("Capa 2"));
    vcCadLayer* working = second.get();
    document.GetLayerManager().AddLayer(std::move(second), -1);
    document.GetLayerManager().SetActiveLayer(working);
    const geBox2 drawing = Drawing();
    Open(SheetForm::Options::ForMaterialSize());
    Click(SheetForm::kCentreVectors);
    Type(SheetForm::kWidth, QStringLiteral("333.3"));
    form->OnPreviewTimer();
    ASSERT_NE(Drawing().minX, drawing.minX);
    Click(SheetForm::IDCANCEL);
    EXPECT_EQ(Drawing().minX, drawing.minX);
    EXPECT_EQ(Drawing().maxY, drawing.maxY);
    EXPECT_EQ(document.GetLayerManager().GetActiveLayer()->GetName(), QStringLiteral("Capa 2"));
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
}

// ---- The engraving area -------------------------------------------------------------------

// An installation folder whose Exec holds the given library as the second
// model's, and the private print server with the model's queue.
struct AreaFixture : SheetFixture {
    TempFolder install;
    PrivateCupsServer server;
    std::unique_ptr<device::test::DefaultCupsServer> defaultServer;
    QString log;
    MachinesInCatalogue machines{{Machine(true)}};

    AreaFixture()
    {
        host.installFolder = install.path() + "/";
        log = install.file("calls.log");
        qputenv("DZ_TEST_TAVIK_LOG", QFile::encodeName(log));
        qunsetenv("DZ_TEST_TAVIK_FAIL");
    }
    ~AreaFixture() override
    {
        qunsetenv("DZ_TEST_TAVIK_LOG");
        qunsetenv("DZ_TEST_TAVIK_FAIL");
    }
    void InstallLibrary(const char* library)
    {
        QDir(install.path()).mkpath("Exec");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(library), install.file("Exec/TavikBSDK.so")));
    }
    QString Calls() const
    {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString LastMessage() const { return sink.Messages().empty() ? QString() : sink.Messages().back().text; }
};

#define DZ_START_QUEUE(fixture)                                                                                 \
    do {                                                                                                        \
        (fixture).server.AddQueue("Grabadora", QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-B.ppd")); \
        DZ_START_CUPS_OR_SKIP((fixture).server);                                                                \
        (fixture).defaultServer = std::make_unique<device::test::DefaultCupsServer>((fixture).server.SocketPath()); \
    } while (false)

TEST_F(AreaFixture, TheEngravingAreaBecomesThePlateInTheFormsUnits)
{
    DZ_START_QUEUE(*this);
    InstallLibrary(TEST_TAVIK_FULL);
    Open();
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    EXPECT_EQ(Text(SheetForm::kWidth), "305.0");
    EXPECT_EQ(Text(SheetForm::kHeight), "200.0");
    EXPECT_EQ(Calls(), "Open Grabadora\nGetUserArea \nClose \n");
    ASSERT_EQ(sink.Messages().size(), 1u);  // the question alone
    EXPECT_TRUE(sink.Messages()[0].text.startsWith("Con Tavik-B"));

    // In inches, every length with four decimals.
    Click(SheetForm::kInches);
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    EXPECT_EQ(Text(SheetForm::kWidth), "12.0079");
    EXPECT_EQ(Text(SheetForm::kHeight), "7.8740");

    // A cylinder of 50 mm over a full turn is 157.07 mm long.
    Click(SheetForm::kMillimetres);
    Click(SheetForm::kCylinder);
    Type(SheetForm::kDiameter, QStringLiteral("50"));
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    EXPECT_EQ(Text(SheetForm::kHeight), "157.07");

    // Cancel in the question reads nothing.
    QFile::remove(log);
    sink.QueueAnswer(IDCANCEL);
    form->ReadDeviceWorkArea();
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(AreaFixture, EveryFailedStepIsReportedAndTheFormStaysAsItWas)
{
    DZ_START_QUEUE(*this);
    struct Case {
        const char* library;  // null: no library in Exec
        const char* failing;
        const char* message;
        bool noEngraver = false;  // the reason the user can act on follows
    };
    const Case cases[] = {
        {nullptr, nullptr, "No se ha encontrado el controlador de la máquina Tavik-B"},
        {TEST_TAVIK_NO_AREA, nullptr, "No se ha encontrado el punto de entrada para GetUserArea"},
        {TEST_TAVIK_FULL, "Open", "Error al llamar a Open", true},
        {TEST_TAVIK_FULL, "GetUserArea", "Error al llamar a GetUserArea"},
        {TEST_TAVIK_FULL, "Close", "Error al llamar a Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QFile::remove(install.file("Exec/TavikBSDK.so"));
        if (c.library != nullptr)
            InstallLibrary(c.library);
        if (c.failing != nullptr)
            qputenv("DZ_TEST_TAVIK_FAIL", c.failing);
        else
            qunsetenv("DZ_TEST_TAVIK_FAIL");
        Open();
        sink.Clear();
        sink.QueueAnswer(IDOK);
        form->ReadDeviceWorkArea();
        EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.message))) << LastMessage().toStdString();
        EXPECT_EQ(LastMessage().endsWith(QStringLiteral("\n\n") + dz::resources::ResourceString(538)), c.noEngraver);
        EXPECT_EQ(Text(SheetForm::kWidth), "300.0");
    }
}

TEST_F(AreaFixture, TheLibraryIsLoadedFromExecAndNotThroughASearchPath)
{
    // A library of that name in the current folder is never taken.
    TempFolder elsewhere;
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TEST_TAVIK_FULL), elsewhere.file("TavikBSDK.so")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    Open();
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    QDir::setCurrent(previous);
    EXPECT_TRUE(LastMessage().startsWith("No se ha encontrado el controlador de la máquina Tavik-B"));
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(AreaFixture, TheRealLibraryFindsTheQueueButNoEngraverBehindIt)
{
    DZ_START_QUEUE(*this);
    InstallLibrary(REAL_TAVIK_B);
    Open();
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    // The queue's device is a network socket, not the engraver's USB port:
    // the failed call, then what the user can do about it.
    EXPECT_EQ(LastMessage(), QStringLiteral("Error al llamar a Open\nCompruebe que el software de la máquina se ha "
                                            "instalado correctamente\n\n")
                                 + dz::resources::ResourceString(538));
    EXPECT_EQ(Text(SheetForm::kWidth), "300.0");
}

TEST_F(AreaFixture, WithoutTheModelsQueueThePrinterIsNotFound)
{
    server.AddRawQueue("Otra");
    DZ_START_CUPS_OR_SKIP(server);
    defaultServer = std::make_unique<device::test::DefaultCupsServer>(server.SocketPath());
    InstallLibrary(TEST_TAVIK_FULL);
    Open();
    sink.QueueAnswer(IDOK);
    form->ReadDeviceWorkArea();
    // No call of the library failed: the machine is named, no function.
    EXPECT_EQ(LastMessage(), QStringLiteral("No se ha encontrado la impresora instalada para la máquina\nTavik-B"));
    EXPECT_TRUE(Calls().isEmpty());
}

// With the router selected the button asked to set the area "con Tavik-B",
// then failed at "FindPrinter": a machine that keeps no engraving area is
// said by its name, and nothing is asked or called.
TEST_F(SheetFixture, AMachineWithoutAnEngravingAreaIsNamedAndNothingIsRead)
{
    const MachinesInCatalogue machines({{QStringLiteral("Router G-code mm"), true, true, QString()}});
    Open();
    ASSERT_TRUE(Enabled(SheetForm::kReadArea));
    Click(SheetForm::kReadArea);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("La máquina seleccionada, Router G-code mm, no guarda un área de "
                                                      "grabado que se pueda leer: escriba el ancho y el alto del material."));
    EXPECT_EQ(Text(SheetForm::kWidth), "300.0");
}

} // namespace

// The offsets once showed "3088,145" for "-3088,145" and "1237,616" for
// "31237,616": every length field shows the widest length it takes whole,
// sign first, in either units.
TEST_F(SheetFixture, EveryLengthShowsItsWidestValueWholeInEitherUnits)
{
    Open();
    Click(SheetForm::kUseOffset);
    for (int units : {SheetForm::kInches, SheetForm::kMillimetres}) {
        Click(units);
        for (int id : {SheetForm::kWidth, SheetForm::kHeight, SheetForm::kThickness, SheetForm::kOffsetX,
                       SheetForm::kOffsetY}) {
            SCOPED_TRACE(testing::Message() << "units " << units << ", field " << id);
            QWidget& field = *Control(id);
            const QString widest = dz::util::WidestFieldText(field);
            EXPECT_TRUE(widest.startsWith(u'-')) << widest.toStdString();
            EXPECT_LE(dz::util::FieldTextWidth(widest, field.font()), dz::util::FieldTextRoom(field))
                << widest.toStdString();
            // The offsets, typed, read as typed and fit.
            EXPECT_LE(dz::util::FieldTextWidth(QStringLiteral("-31237,616"), field.font()),
                      dz::util::FieldTextRoom(field));
        }
    }
}
