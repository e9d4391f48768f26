// The document's drawing import and export: DXF files walked into layers
// and contours (joining, layers by name and colour, undo, cancel, the
// mends), the PostScript import through a job double, and the selection
// exported as DXF, EPS and AI (the DXF read back by our reader and by
// Debian's ezdxf, also under a Spanish locale).

#include "app/DrawingImportHooks.h"
#include "project/tests/HostileDxf.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/CadDrawing.h"
#include "import/CadDxfReader.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"
#include "import/PostScriptImportJob.h"
#include "import/veContourData.h"
#include "import/veCustomEntity.h"
#include "import/veCustomEntityRegistry.h"
#include "cad/veEntityGroup.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "text/txtCadTextShaper.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtKorvaneFontList.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SpanChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProgress.h"
#include "tools/MakeDxfFixtures/DxfFixtures.h"
#include "util/MessageBoxes.h"
#include "util/utMemoryBudget.h"
#include "voronoi/vdProgress.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <functional>
#include <new>
#include <optional>

using namespace dz::resources;
using namespace dz::import;

namespace {

using S = SpanExpect;

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + QString::fromLatin1(name);
}

struct ImportFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    TempFolder folder;

    ImportFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        RegisterCustomEntityPrototypes(TheCustomEntityRegistry());
    }

    vcCadLayer* Layer(const char* name)
    {
        return document.GetLayerManager().FindLayerWithName(QString::fromUtf8(name));
    }
    std::vector<vcCadContour*> Contours(const char* layer)
    {
        std::vector<vcCadContour*> found;
        if (vcCadLayer* l = Layer(layer))
            for (vcCadObject* object : l->Objects())
                if (auto* contour = dynamic_cast<vcCadContour*>(object))
                    found.push_back(contour);
        return found;
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        QFile file(folder.file(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The drawing's stored bytes: what a save would write of it.
    QByteArray DrawingBytes()
    {
        CMemFile memory;
        {
            CArchive ar(memory, CArchive::store);
            document.SerializeCadData(ar);
        }
        return memory.Data();
    }
};

TEST_F(ImportFixture, ASignFileBringsItsLayersAndShapesAsOneUndoStep)
{
    geBox2 box;
    veEntityGroup created;
    ASSERT_TRUE(document.ImportCadFile(Fixture("sign.dxf"), &box, true, &created));
    for (const char* name : {"0", "Borde", "Letras", "Adornos"})
        EXPECT_TRUE(Layer(name)) << name;
    EXPECT_EQ(Contours("Borde").size(), 1u);
    EXPECT_EQ(Contours("Letras").size(), 3u);
    // Two circles, the wave, the ellipse and two stars.
    EXPECT_EQ(Contours("Adornos").size(), 6u);
    EXPECT_EQ(created.GetCount(), 10);
    EXPECT_EQ(document.GetSelection().Count(), 10);
    EXPECT_NEAR(box.minX, 0.0, 1e-9);
    EXPECT_NEAR(box.maxX, 200.0, 1e-9);
    EXPECT_EQ(document.GetLayerManager().ActiveLayer(), Layer("Borde"));
    // The text was left out: one message says so.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(CadString(CadStrings::kSkippedTexts, "1")));
    EXPECT_TRUE(document.IsModified());

    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(*document.GetUndoManager().GetUndoDescription(), ResourceString(500));
    document.OnEditUndo();
    EXPECT_FALSE(Layer("Borde"));
    EXPECT_TRUE(Contours("Capa 1").empty());
    document.OnEditRedo();
    EXPECT_EQ(Contours("Adornos").size(), 6u);
}

// Units were read but not applied: an inch drawing came into a millimetre
// job 25.4 times too small, without a word. The drawing comes in at its
// true size and the message names the units used.
TEST_F(ImportFixture, DrawingsComeInAtTheirTrueSizeAndTheMessageNamesTheirUnits)
{
    struct Case {
        const char* file;
        const char* layer;
        bool metricJob;
        double width, height;
        QString message;
    };
    namespace T = CadStrings;
    const Case cases[] = {
        {"inches.dxf", "Contorno", true, 88.9, 76.2, CadString(T::kUnitsFromInsUnits, CadString(T::kUnitInches))},
        {"inches.dxf", "Contorno", false, 3.5, 3.0, CadString(T::kUnitsFromInsUnits, CadString(T::kUnitInches))},
        {"sign.dxf", "Borde", false, 200 / 25.4, 100 / 25.4,
         CadString(T::kUnitsFromInsUnits, CadString(T::kUnitMillimetres))},
        {"unitless.dxf", "0", true, 10, 10, CadString(T::kUnitsAssumed, CadString(T::kUnitMillimetres))},
        {"unitless.dxf", "0", false, 10, 10, CadString(T::kUnitsAssumed, CadString(T::kUnitInches))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.metricJob ? " in millimetres" : " in inches"));
        TestDocumentHost job;
        job.startingMaterial.SetBlock(c.metricJob, 300, 200, 10, 0, gePoint2(0, 0), 0);
        KorvaneCadDoc target{job};
        utRecordingMessageSink messages;
        ASSERT_TRUE(target.ImportCadFile(Fixture(c.file), nullptr, false));
        vcCadLayer* layer = target.GetLayerManager().FindLayerWithName(QString::fromLatin1(c.layer));
        ASSERT_TRUE(layer && layer->Count() > 0);
        const geBox2 box = (*layer->Objects().begin())->GetContour()->BoundingBox2D();
        EXPECT_NEAR(box.maxX - box.minX, c.width, 1e-9);
        EXPECT_NEAR(box.maxY - box.minY, c.height, 1e-9);
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_TRUE(messages.Messages().front().text.startsWith(c.message)) << qPrintable(messages.Messages().front().text);
    }
}

// A sign maker's DXF is mostly text: texts arrive as letter outlines in the
// style's font at their height, the hatch as its boundary, each on its
// layer, through the program's own text engine.
TEST_F(ImportFixture, AnInchSignBringsItsTextsAsOutlinesAndItsHatchAsVectors)
{
    txtKorvaneFontList::Instance().ScanFolder(QStringLiteral(DZ_SOURCE_DIR "/data/Fonts"), false);
    txtCadTextShaper shaper;
    CadTextShaper* previous = SetCadTextShaper(&shaper);
    ASSERT_TRUE(document.ImportCadFile(Fixture("inches.dxf"), nullptr, true));
    SetCadTextShaper(previous);
    const auto box = [](const std::vector<vcCadContour*>& contours, auto&& keep) {
        geBox2 b;
        for (vcCadContour* c : contours)
            if (keep(*c->GetContour()))
                b.Merge(c->GetContour()->BoundingBox2D());
        return b;
    };
    // "DZ": single-line strokes (open), capitals half an inch high from
    // (0.5, 1.8) inches; "Letrero": closed outlines whose capital's top
    // stands at 1.5 inches.
    const auto labels = Contours("Rotulo");
    const geBox2 strokes = box(labels, [](const vdContour& c) { return !c.IsClosed(); });
    const geBox2 outlines = box(labels, [](const vdContour& c) { return c.IsClosed(); });
    ASSERT_FALSE(strokes.IsInvalid());
    ASSERT_FALSE(outlines.IsInvalid());
    EXPECT_NEAR(strokes.minY, 1.8 * 25.4, 0.05);
    EXPECT_NEAR(strokes.maxY - strokes.minY, 0.5 * 25.4, 0.05);
    // The first letter's side bearing stands between the point and its ink.
    EXPECT_GE(strokes.minX, 0.5 * 25.4);
    EXPECT_LT(strokes.minX, 0.5 * 25.4 + 0.25 * 0.5 * 25.4);
    EXPECT_NEAR(outlines.maxY, 1.5 * 25.4, 0.05);
    EXPECT_GT(outlines.maxX - outlines.minX, 5 * 0.3 * 25.4 * 0.5);
    // The hatch: its circle of radius 0.4 inch, closed.
    const auto fill = Contours("Relleno");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_TRUE(fill[0]->GetContour()->IsClosed());
    const geBox2 circle = fill[0]->GetContour()->BoundingBox2D();
    EXPECT_NEAR(circle.maxX - circle.minX, 0.8 * 25.4, 1e-6);
    // One message: the units, nothing left out.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, CadString(CadStrings::kUnitsFromInsUnits, CadString(CadStrings::kUnitInches)));
}

// A character that no installed face has is left out of its text and named
// in the message by its code, with how often the drawn texts held it; a
// drawing whose texts hold nothing else brings nothing and says both.
TEST_F(ImportFixture, CharactersNoInstalledFontHasAreNamedInTheMessage)
{
    PrivateFontConfig fonts{{DejaVuSansFile()}};
    struct Registered : txtCadTextShaper {
        CadTextShaper* previous = SetCadTextShaper(this);
        ~Registered() override { SetCadTextShaper(previous); }
    } shaper;
    const auto text = [](const char* kind, const char* y, const QByteArray& value) {
        return "0\n" + QByteArray(kind) + "\n8\n0\n10\n0\n20\n" + QByteArray(y) + "\n40\n5\n1\n" + value + "\n";
    };
    const QByteArray privateUse = "\xEE\x80\x80";            // U+E000
    const QByteArray farPrivateUse = "\xF3\xB0\x80\x80";    // U+F0000
    struct Case {
        const char* file;
        QByteArray entities;
        bool imported;
        QString line;
    };
    const Case cases[] = {
        {"letras.dxf", text("TEXT", "0", "A" + privateUse + "B" + privateUse) + text("MTEXT", "10", "C" + farPrivateUse),
         true,
         CadString(CadStrings::kSkippedCharacters, QStringLiteral("U+E000, U+F0000"), QStringLiteral("3"))},
        {"ninguna.dxf", text("TEXT", "0", privateUse + " " + privateUse), false,
         CadString(CadStrings::kSkippedCharacters, QStringLiteral("U+E000"), QStringLiteral("2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sink.Clear();
        const QString path = Write(c.file, "0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n");
        EXPECT_EQ(document.ImportCadFile(path, nullptr, true), c.imported);
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& told = sink.Messages()[0].text;
        EXPECT_TRUE(told.endsWith(QStringLiteral("\n") + CadString(CadStrings::kSkippedTitle) + QStringLiteral("\n") +
                                  c.line))
            << told.toStdString();
        EXPECT_EQ(told.startsWith(ResourceString(43040, path)), !c.imported) << told.toStdString();
    }
}

// Circles and arcs of a radius of 0 or less draw nothing and are counted by
// their kind, in model space and in an inserted block; a file of nothing
// else says why it brought nothing.
TEST_F(ImportFixture, CirclesAndArcsOfNoRadiusAreNamedInTheMessage)
{
    const auto circle = [](const char* radius) {
        return "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n" + QByteArray(radius) + "\n";
    };
    const auto arc = [](const char* radius) {
        return "0\nARC\n8\n0\n10\n5\n20\n5\n40\n" + QByteArray(radius) + "\n50\n0\n51\n90\n";
    };
    const QByteArray line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
    const QByteArray block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + arc("-2") +
                             "0\nENDBLK\n8\n0\n0\nENDSEC\n";
    const QByteArray insert = "0\nINSERT\n8\n0\n2\nB\n10\n20\n20\n0\n";
    struct Case {
        const char* file;
        QByteArray blocks, entities;
        bool imported;
        const char* count;
    };
    const Case cases[] = {
        {"solos.dxf", {}, circle("0") + circle("-1"), false, "2"},
        {"con_linea.dxf", {}, line + arc("0") + circle("3"), true, "1"},
        {"en_bloque.dxf", block, line + insert + insert, true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sink.Clear();
        const QString path =
            Write(c.file, c.blocks + "0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n");
        EXPECT_EQ(document.ImportCadFile(path, nullptr, true), c.imported);
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& told = sink.Messages()[0].text;
        EXPECT_TRUE(told.endsWith(QStringLiteral("\n") + CadString(CadStrings::kSkippedTitle) + QStringLiteral("\n") +
                                  CadString(CadStrings::kSkippedNonPositiveRadii, QString::fromUtf8(c.count))))
            << told.toStdString();
        EXPECT_EQ(told.startsWith(ResourceString(43040, path)), !c.imported) << told.toStdString();
    }
    EXPECT_EQ(CadString(CadStrings::kSkippedNonPositiveRadii, QStringLiteral("2")),
              QStringLiteral("círculos o arcos de radio nulo o negativo: 2"));
}

TEST_F(ImportFixture, TouchingEntitiesJoinUnlessCtrlIsHeldOrTheyTurnStraightBack)
{
    const QByteArray lines = "0\nSECTION\n2\nENTITIES\n"
                             "0\nLINE\n8\nA\n10\n0\n20\n0\n11\n10\n21\n0\n"
                             "0\nLINE\n8\nA\n10\n10\n20\n0\n11\n10\n21\n10\n"
                             "0\nLINE\n8\nB\n10\n0\n20\n0\n11\n10\n21\n0\n"
                             "0\nLINE\n8\nB\n10\n10\n20\n0\n11\n5\n21\n0\n"
                             "0\nENDSEC\n0\nEOF\n";
    const QString path = Write("lines.dxf", lines);
    ASSERT_TRUE(document.ImportCadFile(path, nullptr, true));
    ASSERT_EQ(Contours("A").size(), 1u);
    EXPECT_TRUE(SpansAre(Contours("A")[0]->GetContour(), {S::Line({0, 0}, {10, 0}), S::Line({10, 0}, {10, 10})}));
    EXPECT_EQ(Contours("A")[0]->GetEntityIndex(), 1);
    EXPECT_FALSE(Contours("A")[0]->Get0x20());
    // Back along itself: two objects.
    EXPECT_EQ(Contours("B").size(), 2u);

    KorvaneCadDoc other(host);
    other.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    host.modifiers = Qt::ControlModifier;
    ASSERT_TRUE(other.ImportCadFile(path, nullptr, true));
    EXPECT_EQ(other.GetLayerManager().FindLayerWithName(QStringLiteral("A"))->Count(), 2);
}

TEST_F(ImportFixture, LayersOfTheDocumentsNameTakeTheVectorsAndFileLayersKeepColourVisibilityAndLock)
{
    vcCadLayer* existing = Layer("Capa 1");
    const int layersBefore = document.GetLayerManager().LayerCount();
    const QString same = Write("same.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nCapa 1\n10\n0\n20\n0\n40\n5\n"
                                           "0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(document.ImportCadFile(same, nullptr, true));
    EXPECT_EQ(document.GetLayerManager().LayerCount(), layersBefore);
    EXPECT_EQ(existing->Count(), 1);

    ASSERT_TRUE(document.ImportCadFile(Fixture("layers.dxf"), nullptr, true));
    EXPECT_EQ(Layer("Blanca")->GetColour(), MakeColourRef(0, 0, 0));
    EXPECT_EQ(Layer("Bloqueada")->GetColour(), MakeColourRef(255, 0, 0));
    EXPECT_TRUE(Layer("Bloqueada")->IsLocked());
    EXPECT_FALSE(Layer("Oculta")->IsVisible());
    EXPECT_FALSE(Layer("Congelada")->IsVisible());
    EXPECT_TRUE(Layer("Blanca")->IsVisible());
    EXPECT_EQ(document.GetLayerManager().ActiveLayer(), existing);
}

// The walk put a hidden layer's entities on whatever layer was active: they
// now go onto their own layer, which stays hidden.
TEST_F(ImportFixture, EntitiesOfAHiddenLayerLandOnThatLayer)
{
    ASSERT_TRUE(document.ImportCadFile(Fixture("layers.dxf"), nullptr, true));
    EXPECT_EQ(Layer("Oculta")->Count(), 1);
    EXPECT_EQ(Layer("Congelada")->Count(), 1);
    EXPECT_EQ(Layer("Blanca")->Count(), 1);
}

// Joining appended a touching entity to the layer's last object even when
// that object was there before the import, changing it without an undo
// state: undoing the import left the appended spans behind.
TEST_F(ImportFixture, AnImportNeverJoinsOntoAnObjectThatWasThereBefore)
{
    auto line = std::make_unique<vdContour>(-1, 0.001);
    line->AddLine2D({-10, 0}, {0, 0}, 1);
    Layer("Capa 1")->AddObject(std::make_unique<vcCadContour>(std::move(line)));
    const QString path = Write("touch.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nCapa 1\n10\n0\n20\n0\n11\n10\n21\n0\n"
                                            "0\nENDSEC\n0\nEOF\n");
    const QByteArray before = DrawingBytes();
    ASSERT_TRUE(document.ImportCadFile(path, nullptr, true));
    EXPECT_EQ(Layer("Capa 1")->Count(), 2);
    document.OnEditUndo();
    EXPECT_EQ(DrawingBytes(), before);
}

// A polyline flagged closed whose last vertex lies within the closing gap
// of its first came in as an open contour a hair short of closing.
TEST_F(ImportFixture, APolylineClosedWithinTheGapImportsAsAClosedContour)
{
    ASSERT_TRUE(document.ImportCadFile(Fixture("closing.dxf"), nullptr, true));
    const auto contours = Contours("0");
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_TRUE(contours[0]->IsClosed());
    EXPECT_TRUE(SpansAre(contours[0]->GetContour(), {S::Line({0, 0}, {10, 0}), S::Line({10, 0}, {10, 10}),
                                                     S::Line({10, 10}, {0, 10}), S::Line({0, 10}, {0, 0})}));
    EXPECT_TRUE(contours[1]->IsClosed());
    EXPECT_EQ(contours[1]->GetSpanCount(), 5);
}

// A polyline that gave no record showed string 101, "insufficient memory",
// once per entity: a polyline of one vertex is no path, named among the
// lines of no length.
TEST_F(ImportFixture, AOneVertexPolylineIsNoPathAndNoMemoryMessage)
{
    const QString path = Write("dot.dxf", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nP\n90\n1\n70\n0\n10\n1\n20\n1\n"
                                          "0\nLINE\n8\nP\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(document.ImportCadFile(path, nullptr, true));
    EXPECT_EQ(Contours("P").size(), 1u);
    // The units line and the polyline's.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, CadString(CadStrings::kUnitsAssumed, CadString(CadStrings::kUnitMillimetres)) +
                                           QStringLiteral("\n") + CadString(CadStrings::kSkippedTitle) +
                                           QStringLiteral("\n") +
                                           CadString(CadStrings::kSkippedZeroLength, QStringLiteral("1")));
}

// A cancel takes the import back whole: its layers and objects, its undo
// step, and the redo list it would have emptied (a step undone before the
// import can still be redone).
TEST_F(ImportFixture, ACancelLeavesTheDocumentAsItWas)
{
    auto circle = std::make_unique<vdContourGroup>();
    circle->AddTail(vdContour::CreateCircle(5, 5, 5, 0.001, 0));
    ASSERT_NE(document.AddContourGroupToDrawing(std::move(circle), {.withUndo = true}), nullptr);
    document.OnEditUndo();
    document.SetModifiedFlag(false);
    const QByteArray before = DrawingBytes();
    const int undoBefore = document.GetUndoManager().GetUndoCount();
    ASSERT_EQ(document.GetUndoManager().GetRedoCount(), 1);
    for (int cancelAt : {1, 3, 8}) {
        SCOPED_TRACE(cancelAt);
        TestProgressFactory progress(cancelAt);
        EXPECT_FALSE(document.ImportCadFile(Fixture("sign.dxf"), nullptr, true));
        EXPECT_EQ(progress.made, 1);
        EXPECT_EQ(DrawingBytes(), before);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), undoBefore);
        EXPECT_EQ(document.GetUndoManager().GetRedoCount(), 1);
        EXPECT_EQ(document.GetUndoManager().GetBatchDepth(), 0);
        EXPECT_TRUE(document.GetSelection().IsEmpty());
        EXPECT_FALSE(document.IsModified());
    }
    EXPECT_TRUE(sink.Messages().empty());
    document.OnEditRedo();
    EXPECT_NE(DrawingBytes(), before);
}

TEST_F(ImportFixture, ContourEntitiesOfTheProgramTakeTheirSwitchFromTheRecord)
{
    CadDrawing drawing;
    const int layer = drawing.AddLayer(QStringLiteral("Viejo"));
    auto record = veContourData::CreateFromPoints({{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    for (bool switched : {true, false}) {
        record->SetFlags(switched ? 0x101 : 0x1);
        CadEntity entity;
        entity.type = CadEntityType::Custom;
        entity.customType = switched ? veCustomEntityRegistry::kContour : veCustomEntityRegistry::kLinearContour;
        entity.customData = record->StoredBytes();
        drawing.AddEntity(layer, std::move(entity));
    }
    CadEntity rectangle;
    rectangle.type = CadEntityType::Custom;
    rectangle.customType = veCustomEntityRegistry::kRectangle;
    rectangle.customData = TheCustomEntityRegistry().FindEntity(veCustomEntityRegistry::kRectangle)->PrototypeData();
    drawing.AddEntity(layer, std::move(rectangle));
    ASSERT_TRUE(document.ImportCadDrawing(drawing, nullptr, {.withUndo = false, .join = false}));
    const auto contours = Contours("Viejo");
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_TRUE(contours[0]->Get0x20());
    EXPECT_FALSE(contours[1]->Get0x20());
    EXPECT_EQ(contours[1]->GetEntityIndex(), 2);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

// ---- Drawings that take much -------------------------------------------------------------

// Circles drawn on one another join end to start into one object, each
// join adding to the box it had: the box is one circle's, as the whole
// object flattened gives it, and the object keeps every circle.
TEST_F(ImportFixture, IdenticalCirclesJoinIntoOneObjectWithTheBoxOfOne)
{
    geBox2 box;
    ASSERT_TRUE(document.ImportCadFile(Write("circulos.dxf", IdenticalCircles(300)), &box, true));
    const auto joined = Contours("0");
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]->GetContour()->GetSpanCount(), 4 * 300);
    EXPECT_EQ(box, geBox2(-10, -10, 10, 10));
    EXPECT_EQ(joined[0]->GetBoundingBox(), box);
}

// A drawing that needs more memory than the import's budget fails with the
// import's message, whether the reading or the document's walk spends it,
// and the document is as it was: no layer, object, undo step or selection.
TEST_F(ImportFixture, ADrawingBeyondItsMemoryBudgetIsTakenBackWithItsMessage)
{
    const QString path = Write("circulos.dxf", IdenticalCircles(2000));
    const QByteArray before = DrawingBytes();
    constexpr std::int64_t kBudget = 64 * 1024;
    const auto spentBy = [&](const std::function<bool()>& import) {
        sink.Clear();
        EXPECT_FALSE(import());
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(ResourceString(508) + QStringLiteral("\n") + path.toHtmlEscaped()))
            << qPrintable(text);
        EXPECT_TRUE(text.contains(CadString(CadStrings::kImportTooBig, QStringLiteral("0")))) << qPrintable(text);
        EXPECT_EQ(DrawingBytes(), before);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
        EXPECT_TRUE(document.GetSelection().IsEmpty());
        EXPECT_FALSE(document.IsModified());
    };
    {
        SCOPED_TRACE("spent by the reading");
        const std::int64_t previous = SetImportBudgetBytes(kBudget);
        spentBy([&] { return document.ImportCadFile(path, nullptr, true); });
        SetImportBudgetBytes(previous);
    }
    {
        // Read whole, then walked with an object for every circle (none
        // join).
        SCOPED_TRACE("spent by the walk");
        CadDxfReadResult read = ReadDxfFile(path);
        ASSERT_TRUE(read.drawing);
        utMemoryBudget budget(kBudget);
        spentBy([&] {
            return document.ImportCadDrawing(*read.drawing, nullptr,
                                             {.withUndo = true, .join = false, .budget = &budget, .path = path});
        });
    }
}

// Under an address-space limit (ulimit -v) only a little above what the
// program already maps, the import's budget follows the limit: a drawing
// that would need more gets the "too big" message before its memory is
// taken, not a failed allocation.
TEST_F(ImportFixture, UnderAnAddressSpaceLimitABigDrawingIsTooBigNotOutOfMemory)
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    constexpr int kLines = 1200000;
    text.reserve(kLines * 64);
    for (int i = 0; i < kLines; ++i)
        text += "0\nLINE\n8\n0\n10\n" + QByteArray::number(i % 1000) + "\n20\n" + QByteArray::number(i / 1000) +
                "\n11\n" + QByteArray::number(i % 1000 + 0.5) + "\n21\n" + QByteArray::number(i / 1000 + 0.5) + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    const QString path = Write("lineas.dxf", text);
    text = QByteArray();

    // Room for the file's bytes and a little work, far from what reading
    // and walking all of it would take.
    constexpr std::int64_t kRoom = std::int64_t{384} << 20;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    long long pages = 0;
    ASSERT_EQ(std::fscanf(statm, "%lld", &pages), 1);
    std::fclose(statm);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &previous), 0);
    const rlim_t wanted = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + kRoom);
    if (previous.rlim_max != RLIM_INFINITY && previous.rlim_max < wanted)
        GTEST_SKIP() << "the address-space limit is already lower than the test's";
    const rlimit limited{wanted, previous.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_AS, &limit); }
    } restore{previous};

    EXPECT_LT(ImportBudgetBytes(), kRoom);
    sink.Clear();
    const QByteArray before = DrawingBytes();
    EXPECT_FALSE(document.ImportCadFile(path, nullptr, true));
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& told = sink.Messages()[0].text;
    EXPECT_TRUE(told.contains(ResourceString(CadStrings::kImportTooBig).section(QStringLiteral("%1"), 0, 0)))
        << qPrintable(told);
    EXPECT_FALSE(told.contains(ResourceString(101))) << qPrintable(told);
    EXPECT_EQ(DrawingBytes(), before);
}

// A progress bar whose Cancel is pressed at a given step; it notes when.
struct CancelAtStep : vdProgress {
    using Clock = std::chrono::steady_clock;
    explicit CancelAtStep(int at) : at(at) {}
    bool SetProgress(int) override { return Step(); }
    bool Step() override
    {
        ++steps;
        if (IsCancelled() && !pressed)
            pressed = Clock::now();
        return !IsCancelled();
    }
    bool IsCancelled() override { return at > 0 && steps >= at; }
    bool SetStatusText(const QString&, bool) override { return false; }
    void Close() override {}
    int at;
    int steps = 0;
    std::optional<Clock::time_point> pressed;
};

// A second in the program as users run it. Under AddressSanitizer the same
// work (taking back and freeing hundreds of thousands of spans) runs several
// times slower, and beside the other tests it can pass a second.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kCancelSeconds = 3.0;
#else
constexpr double kCancelSeconds = 1.0;
#endif

// One hatch of many thousand edges is one entity whose path of hundreds
// of thousands of spans becomes a record and an object in the walk: Cancel
// pressed at any step of it stops the walk within a second, and takes the
// import back whole. Under the budget the entity's path is let go as soon
// as its record holds it, and what the walk charged is the object's.
TEST_F(ImportFixture, CancelInTheWalkOfAHugeHatchStopsWithinASecond)
{
    const QString path = Write("trama.dxf", HatchOfEllipseEdges(20000, 1000.0));
    const QByteArray before = DrawingBytes();
    const auto walk = [&](CancelAtStep& progress, utMemoryBudget& budget) {
        CadDxfReadOptions options;
        options.budget = &budget;
        CadDxfReadResult read = ReadDxfFile(path, options);
        EXPECT_TRUE(read.drawing);
        if (!read.drawing)
            return false;
        EXPECT_EQ(read.drawing->EntityCount(), 1);
        return document.ImportCadDrawing(*read.drawing, nullptr,
                                         {.withUndo = true, .join = true, .budget = &budget, .path = path}, nullptr,
                                         &progress);
    };
    int steps = 0;
    {
        // Walked whole: the steps it takes, one object of the whole path.
        CancelAtStep progress(0);
        utMemoryBudget budget(kImportBudgetBytes);
        ASSERT_TRUE(walk(progress, budget));
        steps = progress.steps;
        const auto made = Contours("0");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_GT(made[0]->GetContour()->GetSpanCount(), 20000 * 8);
        EXPECT_GT(steps, made[0]->GetContour()->GetSpanCount() / veContourData::kSegmentsPerCheck);
        // The object's path, and the entity it came from without its path.
        const std::int64_t object = PathBytes(*made[0]->GetContour());
        EXPECT_GE(budget.Charged(), object);
        EXPECT_LT(budget.Charged(), object + 4096);
        document.OnEditUndo();
        EXPECT_EQ(DrawingBytes(), before);
    }
    for (int at : {3, steps / 3, steps / 2, steps - 1, steps}) {
        SCOPED_TRACE(at);
        CancelAtStep progress(at);
        utMemoryBudget budget(kImportBudgetBytes);
        EXPECT_FALSE(walk(progress, budget));
        const auto end = CancelAtStep::Clock::now();
        ASSERT_TRUE(progress.pressed);
        EXPECT_LT(std::chrono::duration<double>(end - *progress.pressed).count(), kCancelSeconds);
        EXPECT_EQ(DrawingBytes(), before);
        EXPECT_TRUE(document.GetSelection().IsEmpty());
    }
}

// Memory that runs out while the drawing is read is the import's failure,
// told with the file, and leaves the document as it was.
TEST_F(ImportFixture, MemoryRunningOutWhileReadingIsTheImportsFailure)
{
    struct ExhaustedShaper : CadTextShaper {
        std::optional<CadShapedLine> Shape(const QString&, const CadTextFont&) override { throw std::bad_alloc(); }
    } shaper;
    CadTextShaper* previous = SetCadTextShaper(&shaper);
    const QByteArray before = DrawingBytes();
    EXPECT_FALSE(document.ImportCadFile(Write("textos.dxf", RowsOfTexts(3)), nullptr, true));
    SetCadTextShaper(previous);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(ResourceString(508)));
    EXPECT_TRUE(sink.Messages()[0].text.contains(ResourceString(101))) << qPrintable(sink.Messages()[0].text);
    EXPECT_EQ(DrawingBytes(), before);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

// ---- PostScript --------------------------------------------------------------------------

class JobDouble : public PostScriptImportJob {
public:
    JobDouble(int error, std::vector<int> pages) : error_(error), pages_(std::move(pages)) {}
    int ErrorCode() const override { return error_; }
    int PageCount() const override { return pages_.empty() ? 0 : *std::max_element(pages_.begin(), pages_.end()); }
    std::unique_ptr<vdContourGroup> TakeContours(bool) override
    {
        auto group = std::make_unique<vdContourGroup>();
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            auto contour = std::make_unique<vdContour>(-1, 0.001);
            contour->AddLine2D({10.0 * i, 5}, {10.0 * i + 5, 5}, 1);
            contour->SetId(pages_[i]);
            group->AddTail(std::move(contour));
        }
        return group;
    }

private:
    int error_;
    std::vector<int> pages_;
};

struct JobFactory {
    explicit JobFactory(int error, std::vector<int> pages)
        : previous(PostScriptImportJob::SetFactory([error, pages](const PostScriptImportJob::Request&) {
              return std::make_unique<JobDouble>(error, pages);
          }))
    {
    }
    ~JobFactory() { PostScriptImportJob::SetFactory(std::move(previous)); }
    PostScriptImportJob::Factory previous;
};

TEST_F(ImportFixture, PostScriptPagesBecomeLayersAndOnePageOneImportLayer)
{
    const QString base = QStringLiteral("logo");
    {
        JobFactory job(0, {1, 2, 3, 2});
        veEntityGroup created;
        ASSERT_TRUE(document.ImportPostScriptFile(QStringLiteral("logo.pdf"), &base, nullptr, &created));
        EXPECT_EQ(created.GetCount(), 4);
        EXPECT_EQ(Layer("Página 1")->Count(), 1);
        EXPECT_EQ(Layer("Página 2")->Count(), 2);
        EXPECT_EQ(Layer("Página 3")->Count(), 1);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
    }
    {
        JobFactory job(0, {1});
        ASSERT_TRUE(document.ImportPostScriptFile(QStringLiteral("logo.eps"), &base, nullptr, nullptr));
        EXPECT_EQ(Layer("Importar - logo")->Count(), 1);
        document.OnEditUndo();
        EXPECT_FALSE(Layer("Importar - logo"));
    }
    {
        // Opened as a project: the active layer, no undo state.
        JobFactory job(0, {1});
        const int before = Layer("Capa 1")->Count();
        ASSERT_TRUE(document.ImportPostScriptFile(QStringLiteral("logo.eps"), nullptr, nullptr, nullptr));
        EXPECT_EQ(Layer("Capa 1")->Count(), before + 1);
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(ImportFixture, PostScriptFailuresEachSayWhy)
{
    const QString base = QStringLiteral("x");
    EXPECT_FALSE(document.ImportPostScriptFile(QStringLiteral("x.eps"), &base, nullptr, nullptr));
    {
        JobFactory job(7, {1});
        EXPECT_FALSE(document.ImportPostScriptFile(QStringLiteral("x.eps"), &base, nullptr, nullptr));
    }
    {
        JobFactory job(0, {});
        EXPECT_FALSE(document.ImportPostScriptFile(QStringLiteral("x.eps"), &base, nullptr, nullptr));
    }
    ASSERT_EQ(sink.Messages().size(), 3u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(3040));
    EXPECT_EQ(sink.Messages()[1].text, QStringLiteral("No se ha podido abrir el archivo EPS/AI/PDF\nCódigo de error 7"));
    EXPECT_EQ(sink.Messages()[2].text, ResourceString(163));
}

// ---- Export ------------------------------------------------------------------------------

// Lines, arcs of bulge 0.5 and 3, a circle and a Bezier span on the
// document, selected.
void AddExportShapes(KorvaneCadDoc& document)
{
    vcCadLayer* layer = document.GetLayerManager().GetActiveLayer();
    auto path = std::make_unique<vdContour>(-1, 0.001);
    path->AddLine2D({0, 0}, {10, 0}, 1);
    path->ArcTo(gePoint2(20, 0), 0.5);
    path->ArcTo(gePoint2(20, 10), 3.0);
    path->LineTo(0, 10);
    layer->AddObject(std::make_unique<vcCadContour>(std::move(path)));
    layer->AddObject(std::make_unique<vcCadContour>(vdContour::CreateCircle(50, 5, 5, 0.001, 0.0)));
    auto bezier = std::make_unique<vdContour>(-1, 0.001);
    bezier->AddBezier2D({70, 0}, {90, 0}, {75, 15}, {85, -15});
    layer->AddObject(std::make_unique<vcCadContour>(std::move(bezier)));
    for (vcCadObject* object : layer->Objects())
        document.GetSelection().Add(object);
}

double Deviation(const vdContour& from, const vdContour& to)
{
    std::vector<gePoint2> points;
    from.Flatten(points, 1e-4);
    double worst = 0.0;
    for (const gePoint2& p : points)
        worst = std::max(worst, std::sqrt(DistBetweenPointsSq(p, to.FindClosestPoint(p, nullptr, nullptr))));
    return worst;
}

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool Ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

// Debian's ezdxf reads the file: its audit (the problems it found and the
// fixes it had to make), the units, the layers with their colours, and the
// polylines' layers, closed flags, vertices and bulges.
QString Ezdxf(const QString& path)
{
    const JudgeResult judged = RunPythonJudge(R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
print('errors', len(audit.errors), 'fixes', len(audit.fixes))
print('units', doc.header.get('$MEASUREMENT'), doc.header.get('$INSUNITS'))
for layer in doc.layers:
    print('layer', layer.dxf.name, layer.dxf.color, layer.rgb)
for e in doc.modelspace():
    print(e.dxftype(), e.dxf.layer, e.closed, ' '.join('%.9f,%.9f,%.12f' % (x, y, b) for x, y, b in e.get_points('xyb')))
)",
                                              {path});
    return judged.Transcript();
}

TEST_F(ImportFixture, SelectedVectorsExportToDxfAndReadBackEqualAlsoUnderASpanishLocale)
{
    AddExportShapes(document);
    std::vector<std::unique_ptr<vdContour>> originals;
    for (vcCadObject* object : Layer("Capa 1")->Objects())
        originals.push_back(object->GetContour()->Clone());
    for (const char* locale : {"C", "es_ES.UTF-8"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.Ok());
        const QString path = folder.file(QStringLiteral("out-%1.dxf").arg(QString::fromLatin1(locale)));
        ASSERT_TRUE(document.ExportSelectionToDXF(path, 0.0));

        KorvaneCadDoc back(host);
        ASSERT_TRUE(back.ImportCadFile(path, nullptr, false));
        std::vector<vcCadContour*> read;
        for (vcCadObject* object : back.GetLayerManager().FindLayerWithName(QStringLiteral("Capa 1"))->Objects())
            read.push_back(static_cast<vcCadContour*>(object));
        ASSERT_EQ(read.size(), 3u);
        // Lines and arcs come back as they went, arcs as arcs.
        const double half = (std::sqrt(10.0) - 1.0) / 3.0;
        EXPECT_TRUE(SpansAre(read[0]->GetContour(),
                             {S::Line({0, 0}, {10, 0}), S::Arc({10, 0}, {20, 0}, 0.5), S::Arc({20, 0}, {35, 5}, half),
                              S::Arc({35, 5}, {20, 10}, half), S::Line({20, 10}, {0, 10})}));
        EXPECT_TRUE(read[1]->GetContour()->ContainsArcs());
        EXPECT_FALSE(read[1]->GetContour()->ContainsBeziers());
        EXPECT_LT(Deviation(*originals[1], *read[1]->GetContour()), 1e-9);
        // The Bezier span was smashed into arcs and lines within 0.005 mm.
        EXPECT_FALSE(read[2]->GetContour()->ContainsBeziers());
        EXPECT_LE(Deviation(*originals[2], *read[2]->GetContour()), 0.005);
        EXPECT_LE(Deviation(*read[2]->GetContour(), *originals[2]), 0.005);

        const QString ezdxf = Ezdxf(path);
        EXPECT_TRUE(ezdxf.contains(QStringLiteral("errors 0 fixes 0\n"))) << qPrintable(ezdxf);
        EXPECT_TRUE(ezdxf.contains(QStringLiteral("units 1 4\n"))) << qPrintable(ezdxf);
        EXPECT_TRUE(ezdxf.contains(QStringLiteral(
            "LWPOLYLINE Capa 1 False 0.000000000,0.000000000,0.000000000000 10.000000000,0.000000000,0.500000000000 "
            "20.000000000,0.000000000,0.720759220056 35.000000000,5.000000000,0.720759220056 "
            "20.000000000,10.000000000,0.000000000000 0.000000000,10.000000000,0.000000000000\n")))
            << qPrintable(ezdxf);
        EXPECT_EQ(ezdxf.count(QStringLiteral("LWPOLYLINE")), 3);
    }
}

// The export put every shape on layer "0", wrote closed shapes as open
// polylines that repeat their start, and left owner handles that outside
// readers had to repair. Three coloured layers go out as three layers and
// come back with their names, colours, closed flags and shapes.
TEST_F(ImportFixture, LayersColoursAndClosedShapesMakeTheRoundTripAndEzdxfRepairsNothing)
{
    struct Shape {
        const char* layer;
        utColourRef colour;
        std::function<std::unique_ptr<vdContour>()> make;
    };
    const std::vector<Shape> shapes = {
        {"Rojo", MakeColourRef(255, 0, 0), [] { return vdContour::CreateCircle(10, 10, 5, 0.001, 0.0); }},
        {"Azul claro", MakeColourRef(10, 120, 200),
         [] {
             auto square = std::make_unique<vdContour>(-1, 0.001);
             square->AddLine2D({20, 0}, {30, 0}, 1);
             square->ArcTo(gePoint2(30, 10), 0.4);
             square->LineTo(20, 10);
             square->LineTo(20, 0);
             return square;
         }},
        // Black draws white in drawing programs: index 7. A cusp and an
        // open curve, smashed into lines within 0.005 mm.
        {"Negro", MakeColourRef(0, 0, 0),
         [] {
             auto curve = std::make_unique<vdContour>(-1, 0.001);
             curve->AddBezier2D({40, 0}, {50, 0}, {80, 0.001}, {80, -0.001});
             curve->AddBezier2D({50, 0}, {60, 5}, {52, 10}, {58, 10});
             return curve;
         }},
    };
    document.GetLayerManager().GetActiveLayer()->SetVisible(true);
    std::vector<std::unique_ptr<vdContour>> originals;
    for (const Shape& shape : shapes) {
        auto layer = std::make_unique<vcCadLayer>(QString::fromUtf8(shape.layer));
        layer->SetColour(shape.colour);
        vcCadLayer* raw = layer.get();
        document.GetLayerManager().AddLayer(std::move(layer), -1);
        originals.push_back(shape.make());
        raw->AddObject(std::make_unique<vcCadContour>(originals.back()->Clone()));
        document.GetSelection().Add(raw->GetLastObject());
    }
    const QString path = folder.file(QStringLiteral("capas.dxf"));
    ASSERT_TRUE(document.ExportSelectionToDXF(path, 0.0));

    const QString ezdxf = Ezdxf(path);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("errors 0 fixes 0\n"))) << qPrintable(ezdxf);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("layer Rojo 1 None\n"))) << qPrintable(ezdxf);
    // The nearest index, and the exact colour besides it.
    EXPECT_TRUE(ezdxf.contains(QRegularExpression(QStringLiteral("layer Azul claro \\d+ \\(10, 120, 200\\)\n"))))
        << qPrintable(ezdxf);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("layer Negro 7 None\n"))) << qPrintable(ezdxf);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("LWPOLYLINE Rojo True"))) << qPrintable(ezdxf);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("LWPOLYLINE Azul claro True"))) << qPrintable(ezdxf);
    EXPECT_TRUE(ezdxf.contains(QStringLiteral("LWPOLYLINE Negro False"))) << qPrintable(ezdxf);

    KorvaneCadDoc back(host);
    ASSERT_TRUE(back.ImportCadFile(path, nullptr, false));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(shapes[i].layer);
        vcCadLayer* layer = back.GetLayerManager().FindLayerWithName(QString::fromUtf8(shapes[i].layer));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetColour(), shapes[i].colour);
        ASSERT_EQ(layer->Count(), 1);
        const vdContour& read = *(*layer->Objects().begin())->GetContour();
        EXPECT_EQ(read.IsClosed(), originals[i]->IsClosed());
        EXPECT_LE(Deviation(*originals[i], read), 0.005);
        EXPECT_LE(Deviation(read, *originals[i]), 0.005);
    }
}

// The export patched "$MEASUREMENT\r\n 70\r\n     1" in the file, but the
// DXF library ends lines with "\n" alone: an inch document's file declared
// millimetres. The header variables are written for the units.
TEST_F(ImportFixture, AnInchDocumentsDxfDeclaresInches)
{
    document.MaterialBlock().SetUnits(false, false);
    AddExportShapes(document);
    const QString path = folder.file(QStringLiteral("inches.dxf"));
    ASSERT_TRUE(document.ExportSelectionToDXF(path, 0.0));
    EXPECT_TRUE(Ezdxf(path).contains(QStringLiteral("units 0 1\n")));
}

TEST_F(ImportFixture, ExportCommandsProposeTheProjectsNameAndReportFailureWithThePath)
{
    FileDialogsDouble dialogs;
    AddExportShapes(document);
    document.SetPathName(folder.file(QStringLiteral("letrero.kfx")));
    dialogs.answers = {folder.file(QStringLiteral("a.eps")), folder.file(QStringLiteral("a.ai")),
                       folder.file(QStringLiteral("a.dxf"))};
    for (int command : {DrawingImportHooks::kExportEps, DrawingImportHooks::kExportAi, DrawingImportHooks::kExportDxf})
        DrawingImportHooks::ExportSelection(document, command);
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].proposed, folder.file(QStringLiteral("letrero.eps")));
    EXPECT_EQ(dialogs.requests[1].filter, ResourceString(377));
    EXPECT_EQ(dialogs.requests[2].defaultSuffix, QStringLiteral("dxf"));
    for (const char* name : {"a.eps", "a.ai", "a.dxf"})
        EXPECT_TRUE(QFile::exists(folder.file(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(sink.Messages().empty());

    // Only on a hidden layer: nothing to write, 102 then 369 with the path.
    Layer("Capa 1")->SetVisible(false);
    const QString missed = folder.file(QStringLiteral("nada.dxf"));
    dialogs.answers = {missed};
    DrawingImportHooks::ExportSelection(document, DrawingImportHooks::kExportDxf);
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(102));
    EXPECT_EQ(sink.Messages()[1].text, FillPercentS(ResourceString(369), missed.toHtmlEscaped()));
    EXPECT_FALSE(QFile::exists(missed));
}

} // namespace
