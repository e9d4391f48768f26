// The toolpath forms in the program: the project file's owners of the
// toolpath list and the position data (bytes built by hand, staging), the
// document's 2D previews, and the whole way from a selection to a G-code
// file on real widgets: the V-bit carving form, the tool database form, the
// toolpath list, the preview on the 2D view and the save form.

#include "AppTestSupport.h"
#include "ToolpathProgramFixture.h"

#include "app/DocumentHooks.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/MachiningHooks.h"
#include "app/MainFrame.h"
#include "app/ToolpathFormHooks.h"
#include "project/ToolpathStreamOwners.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/umUndoManager.h"
#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/widgets/vcCadView.h"
#include "forms/toolpath/CToolListCtrlEx.h"
#include "forms/toolpath/CToolpathListDialog.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/uiKerfexForm.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolpath.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathOutputData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "project/tests/ServiceDoubles.h"
#include "output/widgets/SheetForm.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/CListCtrlEx.h"
#include "machining/mcTextCharacterGroups.h"
#include "geometry/vdContourGroupList.h"
#include "tests/support/CarveCheck.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "app/TextHooks.h"
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>

using namespace dz::machining;
using namespace dz::project;
using dz::output::WriteToolpathsFile;

namespace {

QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        write(ar);
    }
    return file.Data();
}

void Load(ProjectStreamOwner& owner, const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    owner.Load(ar);
}

// The "ToolpathPosData" stream: version 1, int 0, double 0, then the
// record version 2, the units, both gaps and the home point.
QByteArray PositionStream(bool inMM, double gap, float homeZ)
{
    return ByteBuilder().i32(1).i32(0).f64(0.0).i32(2).u8(inMM ? 1 : 0).f64(gap).f64(gap).f32(0).f32(0).f32(homeZ).f32(0);
}

struct ToolpathStreamFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TestDocumentHost host;
    KorvaneCadDoc project{host};
    ToolpathStreamOwners owners;

    ToolpathStreamFixture() { project.MaterialBlock().SetBlock(true, 300, 200, 20, 0, gePoint2(0, 0), 0); }
    ~ToolpathStreamFixture() override
    {
        // The job's position data is program-wide: the next test starts anew.
        JobPositionData() = mcToolpathPosData();
    }
};

} // namespace

TEST_F(ToolpathStreamFixture, ThePositionStreamIsFiftyThreeBytesBuiltByHand)
{
    mcToolpathPosData& job = JobPositionData();
    job = mcToolpathPosData();
    const QByteArray written = Stored([this](CArchive& ar) { owners.PositionData().Store(project, ar); });
    EXPECT_EQ(written.size(), 53);
    EXPECT_EQ(written, PositionStream(true, 6.0, 20.0f)) << HexDump(written);

    // An inch stream read into a millimetre job: staged, then converted and
    // written to the profile when the project is committed.
    Load(owners.PositionData(), PositionStream(false, 0.25, 1.0f));
    EXPECT_EQ(job.SafeZGap, 6.0);
    owners.PositionData().CommitLoad(project);
    EXPECT_TRUE(job.InMM);
    EXPECT_NEAR(job.SafeZGap, 6.35, 1e-5);
    EXPECT_NEAR(job.HomeZ, 25.4f, 1e-4);
    EXPECT_NEAR(dz::util::GetProfileDouble(QStringLiteral("Material"), QStringLiteral("SafeZGap"), 0.0), 6.35, 1e-5);

    // Another version is refused with the stream's text.
    try {
        Load(owners.PositionData(), ByteBuilder().i32(2).i32(0).f64(0.0));
        FAIL() << "version 2 read";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ToolpathPosForm::Serialize - wrong version");
    }
}

TEST_F(ToolpathStreamFixture, TheToolpathListIsTakenOnlyWhenTheProjectIsCommitted)
{
    mcToolpathManager& manager = project.ToolpathManager();
    auto kept = std::make_unique<mcToolpath>(QStringLiteral("Antes"), nullptr, nullptr, nullptr);
    manager.AddToolpath(kept);
    // A stream of two toolpaths, written by a manager of its own.
    QByteArray stream;
    {
        mcToolpathManager other(nullptr);
        for (const char* name : {"Uno", "Dos"}) {
            auto toolpath = std::make_unique<mcToolpath>(QString::fromLatin1(name), nullptr, nullptr, nullptr);
            other.AddToolpath(toolpath);
        }
        stream = Stored([&other](CArchive& ar) { other.Serialize(ar); });
    }
    // A stream cut short: refused, nothing taken.
    EXPECT_ANY_THROW(Load(owners.ToolpathData(), stream.left(stream.size() - 3)));
    owners.ToolpathData().DiscardLoad();
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetName(), QStringLiteral("Antes"));
    // A whole stream waits for the commit.
    Load(owners.ToolpathData(), stream);
    EXPECT_EQ(manager.GetCount(), 1);
    owners.ToolpathData().CommitLoad(project);
    ASSERT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetToolpath(1)->GetName(), QStringLiteral("Dos"));
}

TEST(ToolpathStreamOwners, RegisterForTheTwoStreamsAndPutThePreviousBack)
{
    ProjectStreamOwner* before = GetProjectStreamOwner(ToolpathStream::ToolpathData);
    {
        ToolpathStreamOwners owners;
        owners.Register();
        EXPECT_EQ(GetProjectStreamOwner(ToolpathStream::ToolpathData), &owners.ToolpathData());
        EXPECT_EQ(GetProjectStreamOwner(ToolpathStream::ToolpathPosData), &owners.PositionData());
    }
    EXPECT_EQ(GetProjectStreamOwner(ToolpathStream::ToolpathData), before);
}

namespace {

struct DocumentPreviewFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    GUID id;

    DocumentPreviewFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 20, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        auto toolpath = std::make_unique<mcToolpath>();
        id = toolpath->GetId();
        document.ToolpathManager().AddToolpath(toolpath);
    }
    ~DocumentPreviewFixture() override { document.ToolpathManager().RemoveAllToolpaths(); }

    static std::unique_ptr<vdContourGroup> Path(double x)
    {
        auto group = std::make_unique<vdContourGroup>();
        group->AddTail(OpenContour({{x, 0}, {x + 10, 0}}));
        return group;
    }
    vcCadLayer* Layer() { return document.GetLayerManager().GetToolpathPreviewLayer(false); }
};

} // namespace

TEST_F(DocumentPreviewFixture, ATotalOfOnePreviewPerToolpathThatGoesWithIt)
{
    document.AddToolpathPreview(Path(0), id, vcCadToolpathPreview::kLines, 2.0, true,
                                {.showStart = true, .rotate = false});
    ASSERT_TRUE(Layer());
    ASSERT_EQ(Layer()->Count(), 1);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.UndoMenuState().text, QStringLiteral("Deshacer Crear trayectoria de herramienta"));
    // A new preview of the same toolpath replaces the old one.
    document.AddToolpathPreview(Path(50), id, vcCadToolpathPreview::kLines, 2.0, true,
                                {.showStart = true, .rotate = false});
    ASSERT_EQ(Layer()->Count(), 1);
    vcCadToolpathPreview* preview = document.FindToolpathPreview(id);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Paths()->GetHead()->StartPoint2D(), gePoint2(50, 0));
    // A hidden layer finds none; an empty group makes none.
    Layer()->SetVisible(false);
    EXPECT_FALSE(document.FindToolpathPreview(id));
    Layer()->SetVisible(true);
    document.AddToolpathPreview(std::make_unique<vdContourGroup>(), dz::util::NewUuid(), 0, 0.0, true,
                                {.showStart = true, .rotate = false});
    EXPECT_EQ(Layer()->Count(), 1);
    // The toolpath goes: its preview goes with it.
    document.ToolpathManager().RemoveToolpath(id);
    EXPECT_EQ(Layer()->Count(), 0);
}

TEST_F(DocumentPreviewFixture, PreviewsComeBackFromToolpathSpaceByTheOutputDirection)
{
    document.SetInt(QStringLiteral("OutputDirection"), 2);
    document.AddToolpathPreview(Path(10), id, vcCadToolpathPreview::kLines, 0.0, true,
                                {.showStart = true, .rotate = true});
    const vcCadToolpathPreview* preview = document.FindToolpathPreview(id);
    ASSERT_TRUE(preview);
    // Toolpaths are turned by -90 degrees: the preview by +90.
    const gePoint2 start = preview->Paths()->GetHead()->StartPoint2D();
    EXPECT_NEAR(start.x, 0.0, 1e-9);
    EXPECT_NEAR(start.y, 10.0, 1e-9);
}

namespace {

// Writes what the save form wrote when the fixture is missing (a person
// checks it once and commits it).
void CompareWithFixture(const QByteArray& written, const QString& fixture)
{
    if (!QFile::exists(fixture)) {
        QFile file(fixture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
        FAIL() << "wrote " << fixture.toStdString() << ": check it and commit it";
    }
    EXPECT_EQ(written, ReadFile(fixture));
}

} // namespace

TEST_F(ToolpathProgramFixture, FromASelectionToAGcodeFileOnRealWidgets)
{
    Start();
    mcMachineCatalogue& catalogue = TheMachineCatalogue();
    catalogue.SelectMachine(catalogue.FindMachineByName(QStringLiteral("Router G-code mm")));
    NewProject();
    KorvaneCadDoc* document = GetCadDocument();
    ASSERT_NE(document, nullptr);
    DrawAndSelect(*document);
    ASSERT_EQ(document->GetSelection().Count(), 4);

    Run(32894);
    auto* form = dynamic_cast<uiKerfexForm*>(Frame().ToolpathToolbox()->HostedForm());
    ASSERT_NE(form, nullptr);
    // From the drawing tab: the toolpath tab comes forward with the form.
    EXPECT_TRUE(form->isVisible());
    PickInToolDatabase(form->Controls().FindButton(uiKerfexForm::kSelectVBit), QStringLiteral("V-Bit 60"));
    ASSERT_TRUE(form->VBitTool());
    EXPECT_EQ(form->VBitTool()->GetName(), QStringLiteral("V-Bit 60"));
    QTest::mouseClick(form->Controls().FindButton(uiKerfexForm::IDOK), Qt::LeftButton);
    Settle();
    mcToolpathManager& manager = OpenToolpaths();
    ASSERT_EQ(manager.GetCount(), 1) << (sink.Messages().empty() ? "" : sink.Messages()[0].text.toStdString());

    // The list shows it.
    CToolpathListDialog* panel = ListPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->List()->GetItemCount(), 1);
    EXPECT_EQ(panel->List()->GetItemText(0, 0), QStringLiteral("Kerfex 1"));
    // The preview layer holds its preview, and the 2D view shows it.
    const GUID id = manager.GetToolpath(0)->GetId();
    ASSERT_NE(document->FindToolpathPreview(id), nullptr);
    EXPECT_EQ(document->GetLayerManager().GetToolpathPreviewLayer(false)->Count(), 1);
    vcCadView* view = hooks->Template()->View();
    ASSERT_NE(view, nullptr);
    view->InvalidateView(true);
    Settle();
    const QImage shot = view->viewport()->grab().toImage();
    int previewPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            previewPixels += QColor(shot.pixel(x, y)) == QColor(72, 150, 150) ? 1 : 0;
    EXPECT_GT(previewPixels, 100);
    if (!qEnvironmentVariableIsEmpty("DZ_SHOTS"))
        shot.save(qEnvironmentVariable("DZ_SHOTS") + QStringLiteral("/view-after-calculate.png"));

    // Calculate again: still one toolpath, in place.
    QTest::mouseClick(form->Controls().FindButton(uiKerfexForm::IDOK), Qt::LeftButton);
    Settle();
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetId(), id);

    // The save form with the machine's post writes the G-code file, the same
    // under a Spanish locale.
    Run(32902);
    auto* save = dynamic_cast<ToolpathSaveForm*>(Frame().ToolpathToolbox()->HostedForm());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Controls().Text(mcToolpathSaver::kPost), QStringLiteral("G-code con arcos (mm)"));
    const QString fixture = QStringLiteral(DZ_SOURCE_DIR "/tests/data/gcode/kerfex_frame_and_b_mm_arcs.nc");
    const std::string keptLocale = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "es_ES.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        const QString path = folder.file(QStringLiteral("letrero-%1.nc").arg(QLatin1String(locale)));
        dialogs.answers.push_back(path);
        QTest::mouseClick(save->Controls().FindButton(mcToolpathSaver::kSave), Qt::LeftButton);
        Settle();
        CompareWithFixture(ReadFile(path), fixture);
    }
    std::setlocale(LC_ALL, keptLocale.c_str());
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages()[0].text.toStdString();

    // Along every move of the file, arcs as the controller cuts them: the
    // V-bit never below the surface nor past the outline, within the
    // rounding of the file's three decimals.
    const double slope = 1.0 / std::tan(30.0 * M_PI / 180.0);
    const double rounding = 0.0005 * std::sqrt(2.0) + 0.0005 / slope;
    const CarveChecker checker(*FrameAndB(), slope, 0.0, 0.01 + slope * rounding);
    const MoveReport report = checker.CheckGcodeAlongMoves(ReadFile(fixture), CarveChecker::kReachLimit + rounding);
    EXPECT_GT(report.arcs, 0);
    EXPECT_EQ(report.deeper, 0) << "worst " << report.worstDeeper;
    EXPECT_EQ(report.past, 0) << "worst " << report.worstPast;
}

TEST_F(ToolpathProgramFixture, TheShippedSampleProjectOpensWithItsDrawing)
{
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(QStringLiteral(DZ_SOURCE_DIR "/data/Sample Files/Engraving_Text.kfx")));
    Settle();
    KorvaneCadDoc* document = GetCadDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_DOUBLE_EQ(app->GetMaterialBlock().GetWidth(), 300);
    int objects = 0;
    for (const auto& layer : document->GetLayerManager().GetLayers())
        if (!layer->IsSystemLayer())
            objects += layer->Count();
    // The border's two rectangles and the letters B (3 contours), O (2) and
    // A (2).
    EXPECT_EQ(objects, 9);
}

namespace {

// The router's new project holding a text of DejaVu Serif 20 mm high,
// selected, for the V-bit form to carve with the 60-degree V-bit.
struct TextCarvingFixture : ToolpathProgramFixture {
    const PrivateFontConfig fonts{std::vector<QString>{DejaVuSerifFile()}};
    KorvaneCadDoc* document = nullptr;
    txtBlock* text = nullptr;

    void OpenWithText(const QString& words, const gePoint2& anchor)
    {
        Start(true);
        mcMachineCatalogue& catalogue = TheMachineCatalogue();
        catalogue.SelectMachine(catalogue.FindMachineByName(QStringLiteral("Router G-code mm")));
        NewProject();
        document = GetCadDocument();
        ASSERT_NE(document, nullptr);
        txtAutoLayout layout;
        layout.fontName = kDejaVuSerif;
        layout.height = 20.0;
        layout.anchor = anchor;
        std::unique_ptr<txtBlock> made = layout.CreateTextBlock(words);
        ASSERT_NE(made, nullptr);
        text = made.get();
        document->GetLayerManager().GetActiveLayer()->AddObject(std::move(made));
        document->GetSelection().Add(text);
    }
    // The V-bit form's Calculate on the selection, which makes the one
    // toolpath of the list.
    void Carve()
    {
        Run(32894);
        auto* form = dynamic_cast<uiKerfexForm*>(Frame().ToolpathToolbox()->HostedForm());
        ASSERT_NE(form, nullptr);
        PickInToolDatabase(form->Controls().FindButton(uiKerfexForm::kSelectVBit), QStringLiteral("V-Bit 60"));
        QTest::mouseClick(form->Controls().FindButton(uiKerfexForm::IDOK), Qt::LeftButton);
        Settle();
        ASSERT_EQ(OpenToolpaths().GetCount(), 1)
            << (sink.Messages().empty() ? "" : sink.Messages()[0].text.toStdString());
    }
};

} // namespace

// A text is carved letter by letter through the V-bit form: every cutting
// point of the G-code file lies at the V-bit's exact depth over the
// characters' outlines (flattened as the calculations flatten curves),
// within the file's three-decimal rounding.
TEST_F(TextCarvingFixture, ATextGoesThroughTheVBitFormToGcodeAtItsExactDepths)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithText(QString::fromUtf8("Hola Ñandú"), gePoint2{20.0, 60.0}));
    const std::unique_ptr<vdContourGroupList> characters = GetTextCharacterGroups();
    ASSERT_NE(characters, nullptr);
    ASSERT_EQ(characters->Count(), 9) << "the space carves nothing";
    ASSERT_NO_FATAL_FAILURE(Carve());

    Run(32902);
    auto* save = dynamic_cast<ToolpathSaveForm*>(Frame().ToolpathToolbox()->HostedForm());
    ASSERT_NE(save, nullptr);
    const QString path = folder.file(QStringLiteral("hola.nc"));
    dialogs.answers.push_back(path);
    QTest::mouseClick(save->Controls().FindButton(mcToolpathSaver::kSave), Qt::LeftButton);
    Settle();
    const std::vector<gePoint3> points = GcodeCuttingPoints(ReadFile(path));
    ASSERT_GT(points.size(), 500u);

    vdContourGroup outline;
    for (const auto& character : *characters)
        outline.AppendGroup(character->Clone());
    const double slope = 1.0 / std::tan(30.0 * M_PI / 180.0);
    const double rounding = 0.0005 + slope * 0.0005 * std::sqrt(2.0);
    const CarveChecker checker(*FlattenedOutline(outline, 0.01), slope, 0.0, 0.01 + rounding);
    // The tool steps down 2 mm a pass: a point of an upper pass may stop at
    // its pass's depth, above the exact depth; every other point is exact.
    constexpr double kStepdown = 2.0;
    CarveReport report;
    int passPoints = 0;
    for (const gePoint3& p : points) {
        if (p.z > 0.0)
            continue;
        const int exactBefore = report.exact;
        checker.CheckPoint(p.x, p.y, p.z, report);
        if (report.exact != exactBefore)
            continue;
        bool inside = false;
        const double exactDepth = checker.Distance(gePoint2{p.x, p.y}, inside) * slope;
        const double passes = -p.z / kStepdown;
        EXPECT_TRUE(inside && std::abs(passes - std::round(passes)) < 0.001 && -p.z < exactDepth)
            << "(" << p.x << ", " << p.y << ", " << p.z << ") exact depth " << exactDepth;
        ++passPoints;
    }
    EXPECT_GT(report.points, 500);
    EXPECT_EQ(report.deeper, 0) << "worst error " << report.worstError;
    EXPECT_LT(passPoints, report.points / 10);
    EXPECT_LE(report.farthestOutside, 0.0005 * std::sqrt(2.0)) << "only the rounding leaves the outline";
    // Between the points too: never below the surface, never past the
    // outline (the file's rounding aside).
    const MoveReport along = checker.CheckGcodeAlongMoves(ReadFile(path), CarveChecker::kReachLimit + rounding / slope);
    EXPECT_GT(along.Walked(), 500);
    EXPECT_EQ(along.deeper, 0) << "worst " << along.worstDeeper;
    EXPECT_EQ(along.past, 0) << "worst " << along.worstPast;
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages()[0].text.toStdString();
}

// The output direction turns what is written and nothing that is drawn.
// "Hola" is carved through the V-bit form after the material form set the
// centre origin and each direction in turn; the toolpath is written through
// plain G-code (GCode_mm.pp) and the engraver's post (Tavik-A.pp). Every
// cutting point of both files lies inside the text turned by 0, 180, -90
// and +90 degrees about the origin, no deeper than the V-bit's exact depth
// there; the 2D preview lies over the text as drawn; the drawing keeps the
// sheet as set while the block, and the simulated block, are turned and
// hold every cut. A change of direction with a toolpath made says that the
// toolpaths must be calculated again.
TEST_F(TextCarvingFixture, TheOutputDirectionTurnsTheWrittenCarvingAndLeavesTheDrawing)
{
    SimulationDouble simulation;
    // Off the centre, so that each turn puts the text elsewhere.
    ASSERT_NO_FATAL_FAILURE(OpenWithText(QStringLiteral("Hola"), gePoint2{20.0, 30.0}));
    const std::unique_ptr<vdContourGroupList> characters = GetTextCharacterGroups();
    ASSERT_NE(characters, nullptr);
    vdContourGroup drawn;
    for (const auto& character : *characters)
        drawn.AppendGroup(character->Clone());
    geBox2 drawnBox = drawn.BoundingBox2D();
    drawnBox.Expand(0.01);
    const double slope = 1.0 / std::tan(30.0 * M_PI / 180.0);
    const double rounding = 0.0005 + slope * 0.0005 * std::sqrt(2.0);
    const geBox2 sheet(-150, -100, 150, 100);

    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        const bool hadToolpaths = OpenToolpaths().GetCount() > 0;
        sink.Clear();
        Run(32937);
        auto* material = dynamic_cast<SheetForm*>(Frame().DrawingToolbox()->HostedForm());
        ASSERT_NE(material, nullptr);
        QTest::mouseClick(material->Control(SheetForm::kCentre), Qt::LeftButton);
        QTest::mouseClick(material->Control(SheetForm::kDirection0 + direction), Qt::LeftButton);
        QTest::mouseClick(material->Control(SheetForm::IDOK), Qt::LeftButton);
        Settle();
        ASSERT_EQ(document->OutputDirection(), direction);
        // Said only when the direction changed under a toolpath.
        EXPECT_EQ(sink.Messages().size(), hadToolpaths && direction > 0 ? 1u : 0u);
        if (!sink.Messages().empty())
            EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("calcularse de nuevo")));
        const geMatrix3 turn = DrawingToToolpath(direction);
        EXPECT_EQ(document->GetMaterialRect(), sheet);
        EXPECT_EQ(document->GetToolpathMaterialRect(), TurnedBox(sheet, turn));

        OpenToolpaths().RemoveAllToolpaths();
        sink.Clear();
        document->GetSelection().Add(text);
        ASSERT_NO_FATAL_FAILURE(Carve());
        mcToolpath* toolpath = OpenToolpaths().GetToolpath(0);

        const vcCadToolpathPreview* preview = document->FindToolpathPreview(toolpath->GetId());
        ASSERT_NE(preview, nullptr);
        int previewPoints = 0;
        int awayFromText = 0;
        for (const vdContour* path : *preview->Paths())
            for (const auto& span : path->Spans()) {
                ++previewPoints;
                awayFromText += drawnBox.IsInside(gePoint2(span->End().x, span->End().y), 0.0) ? 0 : 1;
            }
        EXPECT_GT(previewPoints, 50);
        EXPECT_EQ(awayFromText, 0) << "preview points away from the text as drawn";

        const std::unique_ptr<vdContourGroup> turned = drawn.TransformedClone(turn);
        const CarveChecker checker(*FlattenedOutline(*turned, 0.01), slope, 0.0, 0.01 + rounding);
        ASSERT_FALSE(simulation.grids.empty());
        const SimulationGrid& grid = simulation.grids.back();
        const geBox2 simulated(grid.originX, grid.originY, grid.originX + grid.sizeX, grid.originY + grid.sizeY);
        EXPECT_EQ(grid.sizeX > grid.sizeY, direction < 2) << "the simulated block is the turned sheet";
        for (const char* post : {"GCode_mm", "Tavik-A"}) {
            SCOPED_TRACE(post);
            const mcPostPInfo* entry = dz::output::ThePostProcessorList().FindByFileName(QString::fromLatin1(post));
            ASSERT_NE(entry, nullptr);
            const QString path = folder.file(QStringLiteral("hola-%1-%2.nc").arg(direction).arg(QLatin1String(post)));
            mcToolpathOutputData data;
            ASSERT_TRUE(WriteToolpathsFile(path, *entry, {toolpath}, document->MaterialBlock(), data));
            CarveReport report;
            int beyondSimulated = 0;
            for (const gePoint3& p : GcodeCuttingPoints(ReadFile(path))) {
                if (p.z > 0.0)
                    continue;
                checker.CheckPoint(p.x, p.y, p.z, report);
                beyondSimulated += simulated.IsInside(gePoint2(p.x, p.y), 0.0) ? 0 : 1;
            }
            EXPECT_GT(report.points, 100);
            EXPECT_EQ(beyondSimulated, 0);
            EXPECT_EQ(report.deeper, 0) << "worst error " << report.worstError;
            EXPECT_LE(report.farthestOutside, 0.0005 * std::sqrt(2.0)) << "only the rounding leaves the text";
        }
    }
}

