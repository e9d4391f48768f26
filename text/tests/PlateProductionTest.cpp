// Plate production without its dialog, on a real project document: a
// template of a 40 x 15 rectangle with a one-pass profile toolpath, a text
// "!!Nombre!!" and a counter "!!Num!!" laid out from the committed data
// file on sheets of 3 x 2 plates; the sheets, the copies' places and texts,
// the toolpath copies and their G-code, one undo step, a second run, a
// cancel at every step, and the state kept with the project.

#include "project/KorvaneCadDoc.h"
#include "project/PlateProjectDocument.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/umUndoManager.h"
#include "cad/umToolpathStore.h"
#include "cad/umUndoRedoState.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/uiToolpathForms.h"
#include "cad/veEntityGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathServices.h"
#include "machining/mcToolpathUndoStore.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "output/mcConfigPostProcessor.h"
#include "output/mcToolpathOutputDriver.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProgress.h"
#include "project/plDataFileImport.h"
#include "project/plPlateProduction.h"
#include "project/plTextLine.h"
#include "resources/StringTable.h"
#include "text/tests/support/PlateFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtLine.h"
#include "text/txtVariable.h"
#include "util/MessageBoxes.h"
#include "util/utParameterList.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <limits>

using namespace dz::machining;
using namespace dz::output;

namespace {

QString SourceFile(const char* path)
{
    return QStringLiteral(DZ_SOURCE_DIR "/") + QLatin1String(path);
}

// The toolpath forms as the program registers them at start-up: the
// manager recalculates a profile toolpath copy through the profile form's
// chain, without the form.
struct RegisteredToolpathForms {
    uiToolpathFormRegistry registry;
    mcToolpathForms* previous = nullptr;

    explicit RegisteredToolpathForms(KorvaneCadDoc& document)
    {
        dz::forms::RegisterToolpathForms(registry, QString(), [&document] { return &document; });
        previous = SetToolpathForms(&registry);
    }
    ~RegisteredToolpathForms() { SetToolpathForms(previous); }
    RegisteredToolpathForms(const RegisteredToolpathForms&) = delete;
    RegisteredToolpathForms& operator=(const RegisteredToolpathForms&) = delete;
};

struct PlateRunFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    PlateProject project;
    KorvaneCadDoc& document = project.document;
    PlateProjectDocument plates{document};
    RegisteredToolpathForms forms{document};
    vcCadLayer* userLayer = project.layer;
    vcCadObject* rectangle = project.templateObjects.front();

    // The template's profile toolpath as the profile form calculates it
    // (on the line of the rectangle, one pass 1.5 deep with the 6 mm end
    // mill), and the template selected.
    void MakeTemplate()
    {
        document.GetSelection().Clear();
        document.GetSelection().Add(rectangle);
        uiProfileRecords records;
        records.profile.ToolpathName = QStringLiteral("Perfil 1");
        records.profile.ProfileType = mcProfileToolpathData::kOnTheLine;
        records.profile.CutDepth = 1.5;
        mcToolpathPosData position;
        GetJobPositionData(position);
        const std::unique_ptr<mcTool> tool = EndMill6();
        uiUnattendedFeedback unattended;
        ASSERT_NE(uiProfileCalculation::CalculateToolpath(&document, unattended, records, position, tool.get(), false), nullptr);
        SelectTemplate();
    }
    void SelectTemplate() { project.SelectTemplate(); }

    // The dialog's state for the run: the committed data file, "Nombre"
    // from its first column, "Num" a counter of three digits, 3 x 2 plates.
    std::unique_ptr<plPlateProduction> Production(const char* file = "tests/data/plates/nombres.csv")
    {
        auto production = std::make_unique<plPlateProduction>(plates);
        production->Open();
        const plDataFileImport read = plDataFileImport::ReadFile(SourceFile(file));
        EXPECT_EQ(read.status, plDataFileImport::Status::kRead);
        production->data.Clear();
        production->data.SetSeparator(plTextLine::kSemicolon, 124);
        production->data.SetHeadings(true);
        for (const QString& line : read.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            production->data.AddLine(line);
        txtVariableList& variables = production->Variables();
        EXPECT_EQ(variables.Count(), 2);
        if (txtVariable* name = variables.FindByName(QStringLiteral("Nombre")))
            name->SetColumn(0);
        if (txtVariable* number = variables.FindByName(QStringLiteral("Num"))) {
            number->SetKind(txtVariable::kCounter);
            number->SetDigits(3);
            number->SetCounter(1.0, 1.0);
        }
        production->autoCount = false;
        production->platesX = 3;
        production->platesY = 2;
        production->layout.margins = {10, 10, 10, 10, 5, 5};
        return production;
    }

    vcCadLayer* Layer(const QString& name) { return document.GetLayerManager().FindLayerWithName(name); }

    // The vector data as the project file stores it.
    QByteArray StoredDrawing()
    {
        CMemFile file;
        {
            CArchive ar(file, CArchive::store);
            document.SerializeCadData(ar);
        }
        return file.Data();
    }
    QByteArray StoredToolpaths()
    {
        CMemFile file;
        {
            CArchive ar(file, CArchive::store);
            document.ToolpathManager().Serialize(ar);
        }
        return file.Data();
    }

    QStringList ToolpathNames() const
    {
        QStringList names;
        for (int i = 0; i < document.ToolpathManager().GetCount(); ++i)
            names << document.ToolpathManager().GetToolpath(i)->GetName();
        return names;
    }
};

// The texts of a sheet's plates in layer order, each with its box.
struct PlateText {
    QString text;
    geBox2 box;
};
std::vector<PlateText> TextsOn(const vcCadLayer& layer)
{
    std::vector<PlateText> texts;
    for (vcCadObject* object : layer.Objects())
        if (auto* block = dynamic_cast<txtBlock*>(object))
            texts.push_back({block->GetLine(0)->GetText(), block->GetBoundingBox()});
    return texts;
}

std::vector<geBox2> RectanglesOn(const vcCadLayer& layer)
{
    std::vector<geBox2> boxes;
    for (vcCadObject* object : layer.Objects())
        if (dynamic_cast<vcCadContour*>(object))
            boxes.push_back(object->GetBoundingBox());
    return boxes;
}

QByteArray GcodeOf(mcToolpath* toolpath, const mcMaterialBlock& material)
{
    TempFolder folder;
    mcConfigPostProcessor post(SourceFile("data/DravonPostP/GCode_mm.pp"));
    EXPECT_FALSE(post.ReadingFailed());
    const QString path = folder.file(QStringLiteral("out.nc"));
    EXPECT_TRUE(OutputToolpaths(post, {toolpath}, material, path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray Fixture(const char* name)
{
    QFile file(SourceFile("tests/data/plates/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST_F(PlateRunFixture, SevenRowsMakeTwoSheetsOfNamedAndNumberedPlatesWithTheirToolpaths)
{
    for (const char* file : {"tests/data/plates/nombres.csv", "tests/data/plates/nombres-1252.csv"}) {
        SCOPED_TRACE(file);
        MakeTemplate();
        auto production = Production(file);
        EXPECT_TRUE(production->createToolpaths) << "the template's toolpath was found";
        ASSERT_EQ(production->Associations().size(), 1u);
        ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
        EXPECT_TRUE(messages.Messages().empty());

        vcCadLayer* first = Layer(QStringLiteral("Hoja 1"));
        vcCadLayer* second = Layer(QStringLiteral("Hoja 2"));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(document.GetLayerManager().ActiveLayer(), first);
        EXPECT_TRUE(first->IsVisible());
        EXPECT_FALSE(second->IsVisible());
        EXPECT_FALSE(userLayer->IsVisible());
        const std::vector<geBox2> boxes = RectanglesOn(*first);
        ASSERT_EQ(boxes.size(), 6u);
        for (int p = 0; p < 6; ++p) {
            const double x = 10 + (p % 3) * 45.0;
            const double y = 10 + (p / 3) * 20.0;
            EXPECT_NEAR(boxes[p].minX, x, 1e-9) << p;
            EXPECT_NEAR(boxes[p].minY, y, 1e-9) << p;
            EXPECT_NEAR(boxes[p].maxX, x + 40, 1e-9) << p;
            EXPECT_NEAR(boxes[p].maxY, y + 15, 1e-9) << p;
        }
        const std::vector<geBox2> lastBoxes = RectanglesOn(*second);
        ASSERT_EQ(lastBoxes.size(), 1u);
        EXPECT_NEAR(lastBoxes[0].minX, 10, 1e-9);
        const QStringList names{"Ana", "Luis", "Marta", "Jorge", "Elena", "Pablo", "Sofía"};
        std::vector<PlateText> texts = TextsOn(*first);
        const std::vector<PlateText> more = TextsOn(*second);
        texts.insert(texts.end(), more.begin(), more.end());
        ASSERT_EQ(texts.size(), 14u);
        for (int p = 0; p < 7; ++p) {
            EXPECT_EQ(texts[2 * p].text, names[p]);
            EXPECT_EQ(texts[2 * p + 1].text, QStringLiteral("00%1").arg(p + 1));
            // Each text stays centred where the template's stands on its plate.
            const geBox2& plate = p < 6 ? boxes[p] : lastBoxes[0];
            EXPECT_NEAR(texts[2 * p].box.Centre().x, plate.minX + 20, 0.01);
            EXPECT_TRUE(plate.IsInside(texts[2 * p + 1].box)) << p;
        }

        ASSERT_EQ(ToolpathNames(), (QStringList{"Perfil 1", "S1 - Perfil 1", "S2 - Perfil 1"}));
        mcToolpathManager& manager = document.ToolpathManager();
        EXPECT_FALSE(manager.GetToolpath(0)->GetVisibleFlag());
        EXPECT_TRUE(manager.GetToolpath(1)->GetVisibleFlag());
        EXPECT_FALSE(manager.GetToolpath(2)->GetVisibleFlag());
        EXPECT_EQ(manager.GetCurrentIndex(), 1);
        EXPECT_EQ(manager.GetToolpath(1)->GetEntityGroup()->GetCount(), 6);
        const std::string keptLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "es_ES.UTF-8");
        EXPECT_EQ(GcodeOf(manager.GetToolpath(1), manager.Material()).toStdString(), Fixture("sheet1_mm.nc").toStdString());
        EXPECT_EQ(GcodeOf(manager.GetToolpath(2), manager.Material()).toStdString(), Fixture("sheet2_mm.nc").toStdString());
        std::setlocale(LC_ALL, keptLocale.c_str());

        // Start again for the other encoding.
        document.GetSelection().Clear();
        document.GetUndoManager().Clear();
        manager.RemoveAllToolpaths();
        for (const QString& sheet : {QStringLiteral("Hoja 1"), QStringLiteral("Hoja 2")}) {
            vcCadLayer* layer = Layer(sheet);
            layer->DeleteAllObjects();
            document.GetLayerManager().RemoveLayer(layer);
        }
        userLayer->SetVisible(true);
        document.GetLayerManager().SetActiveLayer(userLayer);
    }
}

// Sheets "Hoja n" were emptied and deleted without undo, so a user's own
// layer "hoja 2" was lost for good: the deletions are in the run's batch,
// and one undo gives back the document as it was stored before the run.
TEST_F(PlateRunFixture, OneUndoGivesBackTheDocumentAUserLayerNamedLikeASheetIncluded)
{
    MakeTemplate();
    auto own = std::make_unique<vcCadLayer>(QStringLiteral("hoja 2"));
    vcCadLayer* ownLayer = own.get();
    document.GetLayerManager().AddLayer(std::move(own), -1);
    ownLayer->AddObject(PlateRectangle(200, 150, 210, 160));
    ownLayer->AddObject(PlateRectangle(220, 150, 230, 160));
    document.GetLayerManager().SetActiveLayer(userLayer);
    const QByteArray drawing = StoredDrawing();
    const QByteArray toolpaths = StoredToolpaths();

    auto production = Production();
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    EXPECT_EQ(Layer(QStringLiteral("hoja 2")), nullptr);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Disposición de la placa"));

    document.OnEditUndo();
    EXPECT_EQ(StoredDrawing(), drawing);
    EXPECT_EQ(StoredToolpaths(), toolpaths);

    // Redone, the toolpath copies come back with their 2D previews.
    document.OnEditRedo();
    EXPECT_EQ(ToolpathNames(), (QStringList{"Perfil 1", "S1 - Perfil 1", "S2 - Perfil 1"}));
    const vcCadLayer* previews = document.GetLayerManager().GetToolpathPreviewLayer(false);
    ASSERT_TRUE(previews);
    EXPECT_EQ(previews->Count(), 2);
    EXPECT_TRUE(previews->IsVisible()) << "the previews follow their toolpaths, not the sheets";

    // A second run of the same dialog leaves only its own sheets.
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    QStringList layers;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        layers << layer->GetName();
    EXPECT_EQ(layers, (QStringList{"Previsualiza Camino Herramienta", "Capa 1", "Hoja 1", "Hoja 2"}));
    EXPECT_EQ(ToolpathNames(), (QStringList{"Perfil 1", "S1 - Perfil 1", "S2 - Perfil 1"}));
    document.OnEditUndo();
    EXPECT_EQ(StoredDrawing(), drawing);
    EXPECT_EQ(StoredToolpaths(), toolpaths);
}

// A run with the copying of toolpaths off recorded every toolpath of the
// project as one it had made, so that its undo, or a cancel, took them all
// away.
TEST_F(PlateRunFixture, ARunWithoutToolpathCopiesLeavesTheProjectsToolpathsToItsUndoAndCancel)
{
    MakeTemplate();
    const QByteArray toolpaths = StoredToolpaths();
    auto production = Production();
    production->createToolpaths = false;
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    EXPECT_EQ(ToolpathNames(), QStringList{"Perfil 1"});
    document.OnEditUndo();
    EXPECT_EQ(StoredToolpaths(), toolpaths);

    SelectTemplate();
    auto cancelled = Production();
    cancelled->createToolpaths = false;
    TestProgress progress(3);
    ASSERT_EQ(cancelled->Calculate(&progress), plPlateProduction::Result::kCancelled);
    EXPECT_EQ(StoredToolpaths(), toolpaths);
}

// A cancel at any step of a run, the toolpath copies' recalculations
// included, aborts the run's batch: the drawing, the toolpaths, the undo
// and the redo lists and the modified mark are as they were.
TEST_F(PlateRunFixture, ACancelAtAnyStepLeavesTheDocumentAsItWas)
{
    MakeTemplate();
    umUndoManager& undo = document.GetUndoManager();
    int steps = 0;
    {
        auto production = Production();
        TestProgress counting;
        ASSERT_EQ(production->Calculate(&counting), plPlateProduction::Result::kDone);
        steps = counting.steps;
        document.OnEditUndo();
        undo.ClearRedo();
    }
    ASSERT_GE(steps, 8);
    // A step of the user's own to redo, and the project saved.
    vcCadObject* extra = project.Add(PlateRectangle(200, 150, 210, 160));
    document.AddUndoState(std::make_unique<umVectorCreateState>(322, *extra));
    document.OnEditUndo();
    ASSERT_EQ(undo.GetRedoCount(), 1);
    document.SetModifiedFlag(false);
    const QByteArray drawing = StoredDrawing();
    const QByteArray toolpaths = StoredToolpaths();
    const int undoCount = undo.GetUndoCount();

    for (int cancelAt = 1; cancelAt <= steps; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        SelectTemplate();
        auto production = Production();
        TestProgress progress(cancelAt);
        EXPECT_EQ(production->Calculate(&progress), plPlateProduction::Result::kCancelled);
        EXPECT_EQ(StoredDrawing(), drawing);
        EXPECT_EQ(StoredToolpaths(), toolpaths);
        EXPECT_EQ(undo.GetUndoCount(), undoCount);
        EXPECT_EQ(undo.GetRedoCount(), 1);
        EXPECT_EQ(undo.GetBatchDepth(), 0);
        EXPECT_FALSE(document.IsModified());
        EXPECT_FALSE(production->HasRun());
    }
    // The user's step is still there to redo.
    document.OnEditRedo();
    EXPECT_EQ(userLayer->Count(), 4);
}

// A second "Calcular" takes the dialog's first run back before it starts;
// cancelled, it gives that run back, and the next one still replaces it.
TEST_F(PlateRunFixture, ACancelledSecondRunGivesTheFirstRunBack)
{
    MakeTemplate();
    const QByteArray before = StoredDrawing();
    umUndoManager& undo = document.GetUndoManager();
    auto production = Production();
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    const QByteArray drawing = StoredDrawing();
    const QByteArray toolpaths = StoredToolpaths();
    ASSERT_EQ(undo.GetUndoCount(), 1);

    for (const int cancelAt : {1, 3, 8}) {
        SCOPED_TRACE(cancelAt);
        TestProgress progress(cancelAt);
        EXPECT_EQ(production->Calculate(&progress), plPlateProduction::Result::kCancelled);
        EXPECT_EQ(StoredDrawing(), drawing);
        EXPECT_EQ(StoredToolpaths(), toolpaths);
        EXPECT_EQ(undo.GetUndoCount(), 1);
        EXPECT_EQ(undo.GetRedoCount(), 0);
        EXPECT_TRUE(production->HasRun());
    }
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    EXPECT_EQ(undo.GetUndoCount(), 1);
    EXPECT_EQ(ToolpathNames(), (QStringList{"Perfil 1", "S1 - Perfil 1", "S2 - Perfil 1"}));
    document.OnEditUndo();
    EXPECT_EQ(StoredDrawing(), before);
}

TEST_F(PlateRunFixture, ATextThatCannotBeMadeIsToldOncePerRunAndKeepsItsMarker)
{
    MakeTemplate();
    auto production = Production();
    // The template text's font is no longer installed.
    PrivateFontConfig none({});
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    int failures = 0;
    for (const auto& m : messages.Messages())
        failures += m.text == dz::resources::ResourceString(2408);
    EXPECT_EQ(failures, 1) << "once per run, not once per plate";
    const std::vector<PlateText> texts = TextsOn(*Layer(QStringLiteral("Hoja 1")));
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0].text, QStringLiteral("!!Nombre!!"));
}

// The template text's face is missing here but another is installed: the
// plates are made in the stand-in, the run says so once, and every copy
// keeps the template's face name.
TEST_F(PlateRunFixture, TextsInAMissingFaceAreMadeInItsStandInAndTheRunSaysSoOnce)
{
    MakeTemplate();
    auto production = Production();
    const PrivateFontConfig elsewhere({NimbusSansOtfFile()});
    ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    int told = 0;
    for (const auto& m : messages.Messages())
        told += m.text.contains(QStringLiteral("«DejaVu Sans»")) && m.text.contains(QStringLiteral("«Nimbus Sans»"));
    EXPECT_EQ(told, 1) << "once per run, not once per plate";
    vcCadLayer* sheet = Layer(QStringLiteral("Hoja 1"));
    ASSERT_NE(sheet, nullptr);
    int texts = 0;
    for (vcCadObject* object : sheet->Objects()) {
        auto* block = dynamic_cast<txtBlock*>(object);
        if (!block)
            continue;
        ++texts;
        EXPECT_FALSE(block->GetLine(0)->GetText().contains(QStringLiteral("!!")));
        txtAutoLayout stored;
        QString text;
        ASSERT_TRUE(stored.Load(block, text));
        EXPECT_EQ(stored.fontName, kDejaVuSans);
    }
    EXPECT_EQ(texts, 12);
}

// A drawing whose in-memory paste fails from a given paste on, as when
// memory runs out.
class FailingPasteDocument : public vcDrawingDocument, public plPlateDocument {
public:
    vcCadLayerManager& GetLayerManager() override { return layers; }
    vcSelectionList& GetSelection() override { return selection; }
    bool AddUndoState(std::unique_ptr<umUndoRedoState> state) override { return undo.Push(std::move(state)); }
    bool PasteObjectsFromBytes(const QByteArray& bytes, bool useRecordedLayers) override
    {
        if (++pastes >= failAt)
            return false;
        return vcDrawingDocument::PasteObjectsFromBytes(bytes, useRecordedLayers);
    }

    vcDrawingDocument& Drawing() override { return *this; }
    umUndoManager& UndoManager() override { return undo; }
    utParameterList& Parameters() override { return parameters; }
    mcToolpathManager& Toolpaths() override { return toolpaths; }
    geBox2 MaterialRect() const override { return geBox2(0, 0, 300, 200); }
    void Undo() override { undo.Undo(this); }
    void Redo() override { undo.Redo(this); }
    bool IsModified() const override { return false; }
    void SetModified(bool) override {}
    void RedrawView() override {}

    QByteArray Stored()
    {
        CMemFile file;
        {
            CArchive ar(file, CArchive::store);
            layers.Serialize(ar);
        }
        return file.Data();
    }

    vcCadLayerManager layers;
    vcSelectionList selection;
    umUndoManager undo;
    utParameterList parameters;
    mcToolpathManager toolpaths;
    int pastes = 0;
    int failAt = 1000;
};

// A run that stopped where a copy could not be made left its batch open and
// told no one: the batch is closed on every way out (one undo takes the
// sheets back) and one message says why.
TEST(PlateRun, ARunThatEndsEarlyClosesItsBatchAndSaysWhy)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    FailingPasteDocument document;
    document.layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    auto square = PlateRectangle(0, 0, 20, 20);
    vcCadObject* raw = square.get();
    document.layers.GetActiveLayer()->AddObject(std::move(square));
    document.selection.Add(raw);
    const QByteArray before = document.Stored();
    document.failAt = 3;
    plPlateProduction production(document);
    production.Open();
    for (const char* row : {"a", "b", "c", "d"})
        production.data.AddLine(QString::fromLatin1(row));
    production.autoCount = false;
    production.platesX = 1;
    production.platesY = 1;
    EXPECT_EQ(production.Calculate(nullptr), plPlateProduction::Result::kEndedEarly);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("interrumpida")));
    EXPECT_EQ(document.undo.GetBatchDepth(), 0);
    EXPECT_EQ(document.undo.GetUndoCount(), 1);
    EXPECT_NE(document.layers.FindLayerWithName(QStringLiteral("Hoja 2")), nullptr);
    EXPECT_EQ(document.layers.FindLayerWithName(QStringLiteral("Hoja 3"))->Count(), 0);
    EXPECT_TRUE(production.HasRun());
    document.selection.Clear();
    document.undo.Undo(&document);
    EXPECT_EQ(document.Stored(), before);
}

// A spacing that put the third plate 1200040 out ended the run with "the
// template could not be copied" and no word why: the message says the next
// plate would lie beyond the drawing's reach, and the plates made before it
// stay, one undo step.
TEST(PlateRun, APlateBeyondTheReachEndsTheRunAndSaysWhy)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    FailingPasteDocument document;
    document.layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    auto square = PlateRectangle(0, 0, 20, 20);
    vcCadObject* raw = square.get();
    document.layers.GetActiveLayer()->AddObject(std::move(square));
    document.selection.Add(raw);
    plPlateProduction production(document);
    production.Open();
    for (const char* row : {"a", "b", "c"})
        production.data.AddLine(QString::fromLatin1(row));
    production.autoCount = false;
    production.platesX = 3;
    production.platesY = 1;
    production.layout.margins.xSpacing = 600000;
    EXPECT_EQ(production.Calculate(nullptr), plPlateProduction::Result::kEndedEarly);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("La placa siguiente llegaría a más de 1000000 unidades")))
        << qPrintable(messages.Messages()[0].text);
    EXPECT_EQ(document.layers.FindLayerWithName(QStringLiteral("Hoja 1"))->Count(), 2);
    EXPECT_EQ(document.undo.GetUndoCount(), 1);
}

TEST_F(PlateRunFixture, NoRowsTooManyPlatesOrAnEmptyTemplateChangeNothing)
{
    MakeTemplate();
    const QByteArray drawing = StoredDrawing();
    auto production = Production();
    production->platesX = plPlateProduction::kMostPlatesPerAxis + 1;
    EXPECT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kNothingToDo);
    production->platesX = 3;
    production->data.Clear();
    EXPECT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kNothingToDo);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("1000")));
    EXPECT_TRUE(messages.Messages()[1].text.contains(QStringLiteral("No hay datos para placas")));
    EXPECT_EQ(StoredDrawing(), drawing);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

TEST_F(PlateRunFixture, TemplateObjectsOnASheetLayerLeaveTheTemplate)
{
    MakeTemplate();
    auto sheet = std::make_unique<vcCadLayer>(QStringLiteral("HOJA 3"));
    vcCadLayer* sheetLayer = sheet.get();
    document.GetLayerManager().AddLayer(std::move(sheet), -1);
    auto lost = PlateRectangle(0, 0, 5, 5);
    vcCadObject* onSheet = lost.get();
    sheetLayer->AddObject(std::move(lost));
    document.GetSelection().Add(onSheet);
    plPlateProduction production(plates);
    EXPECT_EQ(production.Template().Count(), 4);
    EXPECT_FALSE(production.CheckTemplateAgainstSheets());
    EXPECT_EQ(production.Template().Count(), 3);
    EXPECT_FALSE(document.GetSelection().Contains(onSheet));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(QStringLiteral("Uno o varios")));
    EXPECT_TRUE(production.CheckTemplateAgainstSheets());
}

TEST_F(PlateRunFixture, TheStateIsKeptWithTheProjectAndReadBackByTheNextDialog)
{
    MakeTemplate();
    {
        auto production = Production();
        production->Variables().FindByName(QStringLiteral("Num"))->SetCounter(5.0, 2.5);
        ASSERT_EQ(production->Calculate(nullptr), plPlateProduction::Result::kDone);
    }
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("placas.kfx"));
    ASSERT_TRUE(document.SaveProjectFile(path));
    TestDocumentHost otherHost;
    KorvaneCadDoc reopened(otherHost);
    ASSERT_TRUE(reopened.LoadProjectFile(path));
    const utParameterList& p = reopened.Parameters();
    EXPECT_EQ(p.GetInt(QStringLiteral("_ppd_Version"), 0), 1);
    EXPECT_EQ(p.GetInt(QStringLiteral("_ppd_NumPlatesX"), 0), 3);
    EXPECT_FALSE(p.GetBool(QStringLiteral("_ppd_AutoCalcNumPlates"), true));
    EXPECT_EQ(p.GetString(QStringLiteral("_ppd_FieldData"), QString()),
              QStringLiteral("1|Nombre|0|0|0|0|1.00000|1.00000|\n1|Num|-1|2|3|0|5.00000|2.50000|\n"));
    EXPECT_EQ(p.GetString(QStringLiteral("_plpldData"), QString()).count(QLatin1Char('\n')), 8);

    // A new dialog on this document takes the stored state.
    document.GetSelection().Clear();
    for (vcCadObject* object : userLayer->Objects())
        document.GetSelection().Add(object);
    plPlateProduction next(plates);
    next.Open();
    EXPECT_FALSE(next.autoCount);
    EXPECT_EQ(next.platesY, 2);
    EXPECT_EQ(next.data.GetRowCount(), 7);
    const txtVariable* number = next.Variables().FindByName(QStringLiteral("Num"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->GetKind(), txtVariable::kCounter);
    EXPECT_EQ(number->GetDigits(), 3);
    EXPECT_DOUBLE_EQ(number->GetIncrement(), 2.5);
    EXPECT_EQ(next.Variables().FindByName(QStringLiteral("Nombre"))->GetColumn(), 0);
}

TEST(PlateFieldData, RecordsRoundTripUnderASpanishLocaleAndBadRecordsAreIgnored)
{
    const std::string keptLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "es_ES.UTF-8");
    txtVariable v(QStringLiteral("Nom bre"), GUID{}, {}, {}, txtVariable::kCounter);
    v.SetColumn(-1);
    v.SetDigits(4);
    v.SetDecimals(2);
    v.SetCounter(-12.5, 0.25);
    const QString record = plPlateProduction::FieldDataRecord(v);
    EXPECT_EQ(record, QStringLiteral("1|Nom bre|-1|2|4|2|-12.50000|0.25000|\n"));
    const auto parsed = plPlateProduction::ParseFieldRecord(record.chopped(1));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, QStringLiteral("Nom bre"));
    EXPECT_EQ(parsed->digits, 4);
    EXPECT_EQ(parsed->startValue, -12.5);
    EXPECT_EQ(parsed->increment, 0.25);
    std::setlocale(LC_ALL, keptLocale.c_str());

    for (const char* bad : {"1|Nombre|0|0|0|0|1.0", "1|Nombre|x|0|0|0|1|1|", "1|Nombre", "", "1|Nombre|0|0|99|0|1|1|",
                            "1|Nombre|0|0|0|-1|1|1|", "1|Nombre|99999999999|0|0|0|1|1|"})
        EXPECT_FALSE(plPlateProduction::ParseFieldRecord(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(plPlateProduction::ParseFieldRecord(QStringLiteral("7|N| 2|1|0|3| 1.5|+2")));
    EXPECT_FALSE(plPlateProduction::ParseFieldRecord(QStringLiteral("1|N|2 |1|0|3|1|1|")));
}

// What the record writer writes reads back: a name holding "%1" once took
// the place of the fields after it, and a value beyond a float's range was
// written but refused on reading (sscanf reads it as infinite). A name no
// record holds is neither written nor read.
TEST(PlateFieldData, WhatTheWriterWritesReadsBack)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double start;
        double increment;
        double readStart;
        double readIncrement;
    };
    for (const Case& c : {Case{"%1", 1.0, 1.0, 1.0, 1.0}, Case{"a%0b%2%9", 2.0, 0.5, 2.0, 0.5},
                          Case{"100%", -1e39, 1e300, -kInfinity, kInfinity}, Case{"Inf", kInfinity, 0.0, kInfinity, 0.0}}) {
        SCOPED_TRACE(c.name);
        txtVariable v(QString::fromUtf8(c.name), GUID{}, {}, {}, txtVariable::kCounter);
        v.SetColumn(7);
        v.SetDigits(3);
        v.SetDecimals(2);
        v.SetCounter(c.start, c.increment);
        const QString record = plPlateProduction::FieldDataRecord(v);
        const auto parsed = plPlateProduction::ParseFieldRecord(record.chopped(1));
        ASSERT_TRUE(parsed) << record.toStdString();
        EXPECT_EQ(parsed->name, v.GetName());
        EXPECT_EQ(parsed->column, 7);
        EXPECT_EQ(parsed->kind, txtVariable::kCounter);
        EXPECT_EQ(parsed->digits, 3);
        EXPECT_EQ(parsed->decimals, 2);
        EXPECT_EQ(parsed->startValue, c.readStart);
        EXPECT_EQ(parsed->increment, c.readIncrement);
    }
    const auto tiny = plPlateProduction::ParseFieldRecord(QStringLiteral("1|N|0|0|0|0|1e-50|-1e-50|"));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->startValue, 0.0);
    EXPECT_EQ(tiny->increment, 0.0);

    for (const char* name : {"a|b", "a\nb", "|"}) {
        txtVariable v(QString::fromUtf8(name), GUID{}, {}, {}, txtVariable::kText);
        EXPECT_EQ(plPlateProduction::FieldDataRecord(v), QString()) << name;
    }
    EXPECT_FALSE(plPlateProduction::ParseFieldRecord(QStringLiteral("1|a\nb|0|0|0|0|1|1|")));
}

// A plate field of 19 digits or more overflowed the scanner's 64-bit sum:
// every digit is read, and a value beyond the int range is no number.
TEST(PlateFieldData, AnOverflowingFieldIsNoNumber)
{
    for (const char* column : {"9999999999999999999", "99999999999999999999999999", "2147483648", "-2147483649",
                               "-9223372036854775808"})
        EXPECT_FALSE(plPlateProduction::ParseFieldRecord(QStringLiteral("1|N|%1|1|0|3|1|1|").arg(column))) << column;
    const auto smallest = plPlateProduction::ParseFieldRecord(QStringLiteral("1|N|-2147483648|1|0|3|1|1|"));
    ASSERT_TRUE(smallest);
    EXPECT_EQ(smallest->column, INT_MIN);
    const auto largest = plPlateProduction::ParseFieldRecord(QStringLiteral("1|N|0002147483647|1|0|3|1|1|"));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->column, INT_MAX);
}

TEST(PlateCounts, PlatesThatFitFollowTheRuleAndNeverCount)
{
    struct Case {
        double room;
        double plate;
        double spacing;
        int count;
    };
    const Case cases[] = {
        {280, 50, 5, 5}, {180, 30, 5, 5}, {270, 50, 5, 5}, {269.9, 50, 5, 4}, {40, 50, 5, 0}, {100, 0, 5, 1},
        {100, -3, 5, 1}, {100, 10, 0, 10}, {100, 10, -10, plPlateProduction::kMostPlatesPerAxis + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plPlateProduction::PlatesThatFit(c.room, c.plate, c.spacing), c.count)
            << c.room << " " << c.plate << " " << c.spacing;
    // A tiny plate gives its count at once, however large.
    EXPECT_GT(plPlateProduction::PlatesThatFit(300, 1e-6, 0), 299999000);
    EXPECT_EQ(plPlateProduction::PlatesThatFit(1e300, 1e-300, 0), INT_MAX);
}

} // namespace
