// The document's PostScript import through the real converter job (the
// PostScript hooks' factory): committed drawings give their page layers,
// the program's own EPS and AI exports come back to their contours, and
// bad files, the time limit and Cancel each say why and leave the document
// as it was.

#include "app/PostScriptHooks.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "import/PScriptFontCheck.h"
#include "import/PostScriptImportJob.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShell.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiCancelButton.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dz::resources;

namespace {

double Distance(const gePoint2& a, const gePoint2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/postscript/") + QString::fromLatin1(name);
}

struct PostScriptDocumentFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    TempFolder folder;
    PostScriptHooks hooks;

    PostScriptDocumentFixture()
    {
        host.installFolder = QStringLiteral(DZ_SOURCE_DIR "/data/");
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    }
    void SetUp() override
    {
        if (dz::import::FindPostScriptProgram(PostScriptProgram::converter).isEmpty())
            GTEST_SKIP() << "pstoedit is not installed (scripts/install-deps.sh)";
    }
    vcCadLayer* Layer(const char* name)
    {
        return document.GetLayerManager().FindLayerWithName(QString::fromUtf8(name));
    }
    int Count(const char* name)
    {
        vcCadLayer* layer = Layer(name);
        return layer != nullptr ? layer->Count() : -1;
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        QFile file(folder.file(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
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

TEST_F(PostScriptDocumentFixture, PagesOfACommittedPdfAndPsBecomeLayers)
{
    const QString base = QStringLiteral("dibujo");
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("three-pages.pdf"), &base, nullptr, nullptr));
    EXPECT_EQ(Count("Página 1"), 1);
    EXPECT_EQ(Count("Página 2"), 1);
    EXPECT_EQ(Count("Página 3"), 1);
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("two-pages.ps"), &base, nullptr, nullptr));
    EXPECT_EQ(Count("Página 1"), 2);
    EXPECT_EQ(Count("Página 2"), 2);
    // One page: one import layer.
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("curve.eps"), &base, nullptr, nullptr));
    EXPECT_EQ(Count("Importar - dibujo"), 1);
    EXPECT_TRUE(sink.Messages().empty());
}

// A page drawn with a transparent shape brought no vectors; its picture was
// dropped without a word; and the drawing landed on the page's corner. The
// shapes arrive where they stand on the page, and one message names the
// picture left out.
TEST_F(PostScriptDocumentFixture, APdfWithATransparentShapeBringsItsVectorsAndNamesItsPicture)
{
    const QString base = QStringLiteral("transparente");
    geBox2 box;
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("transparent.pdf"), &base, &box, nullptr));
    EXPECT_EQ(Count("Importar - transparente"), 4);
    const double mm = 25.4 / 72.0;
    EXPECT_NEAR(box.minX, 10 * mm, 0.01);
    EXPECT_NEAR(box.minY, 10 * mm, 0.01);
    EXPECT_NEAR(box.maxX, 180 * mm, 0.01);
    EXPECT_NEAR(box.maxY, 90 * mm, 0.01);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(3020) + QStringLiteral("\nimágenes: 1\n\n") + ResourceString(42040));
}

// Text in bitmap fonts left no trace: it is named beside the pictures, in
// one message with the vectors imported; colours and fonts whose names
// hold "image" are no pictures, and a drawing of vectors alone says nothing.
TEST_F(PostScriptDocumentFixture, WhatCameInAsNoVectorIsNamedInOneMessage)
{
    const QString base = QStringLiteral("mapa");
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("bitmap-font.eps"), &base, nullptr, nullptr));
    EXPECT_EQ(Count("Importar - mapa"), 1);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              ResourceString(3020) +
                  QStringLiteral("\nimágenes: 1\ntexto en fuentes de mapa de bits, cuyas letras son imágenes: 9 "
                                 "caracteres\n\n") +
                  ResourceString(42040));
    sink.Clear();
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("names.eps"), &base, nullptr, nullptr));
    EXPECT_TRUE(sink.Messages().empty()) << qPrintable(sink.Messages()[0].text);
}

// A stroked path of no length is a dot on paper, which no contour holds:
// it went without a word. It is named beside the line that comes in.
TEST_F(PostScriptDocumentFixture, DotsStrokedOfPathsOfNoLengthAreNamed)
{
    const QString base = QStringLiteral("puntos");
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("dots.eps"), &base, nullptr, nullptr));
    EXPECT_EQ(Count("Importar - puntos"), 1);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              ResourceString(3020) + QStringLiteral("\ntrazos sin longitud, que en el papel son puntos: 2"));
}

// A font that is not installed is drawn in one the interpreter chooses:
// the texts came in changed without a word. The font is named once;
// Helvetica, from the program's font folder (also when handed to
// selectfont as a font), and a font the file defines are not. A PDF's font
// that is neither embedded nor installed is named too.
TEST_F(PostScriptDocumentFixture, FontsThatAreNotInstalledAreNamed)
{
    const QString base = QStringLiteral("fuentes");
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("missing-font.eps"), &base, nullptr, nullptr));
    EXPECT_GT(Count("Importar - fuentes"), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              ResourceString(3020) +
                  QStringLiteral("\nfuentes que no están instaladas, cuyos textos se han dibujado con otra: "
                                 "Dz-Inexistente"));
    sink.Clear();
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("missing-font.pdf"), &base, nullptr, nullptr));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.endsWith(QStringLiteral(": Dz-Inexistente"))) << qPrintable(sink.Messages()[0].text);
    sink.Clear();
    ASSERT_TRUE(document.ImportPostScriptFile(Fixture("helvetica.eps"), &base, nullptr, nullptr));
    EXPECT_TRUE(sink.Messages().empty()) << qPrintable(sink.Messages()[0].text);
}

// A smooth shading stopped the converter, and the whole drawing with it:
// the vectors now come in, and each shading painted is counted. A PDF's
// shadings came in as filled strips, and shapes painted with a gradient as
// plain outlines, without a word: the shadings are counted, and the shapes
// are named on a line of their own.
TEST_F(PostScriptDocumentFixture, SmoothShadingsAreCountedAndTheVectorsComeIn)
{
    struct Case {
        const char* file;
        int contours;
        const char* line;
    };
    const Case cases[] = {
        {"shading.eps", 1, "degradados de color (sombreados suaves), que no tienen vectores: 2"},
        {"shading.pdf", 1, "degradados de color (sombreados suaves), que no tienen vectores: 3"},
        {"shaded-paint.eps", 4,
         "figuras pintadas con un degradado de color, de las que solo se ha importado el contorno: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sink.Clear();
        const QString base = QString::fromLatin1(c.file);
        ASSERT_TRUE(document.ImportPostScriptFile(Fixture(c.file), &base, nullptr, nullptr));
        EXPECT_EQ(Count(("Importar - " + std::string(c.file)).c_str()), c.contours);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, ResourceString(3020) + QStringLiteral("\n") + QString::fromUtf8(c.line));
    }
}

// A conversion whose contours have a point that is no finite number.
class NonFiniteJob : public PostScriptImportJob {
public:
    explicit NonFiniteJob(int finite) : finite_(finite) {}
    int ErrorCode() const override { return 0; }
    int PageCount() const override { return 1; }
    std::unique_ptr<vdContour> Line(const gePoint2& end) const
    {
        auto line = std::make_unique<vdContour>(1, 0.001);
        line->AddLine2D({1, 1}, end, 1);
        return line;
    }
    std::unique_ptr<vdContourGroup> TakeContours(bool) override
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        auto group = std::make_unique<vdContourGroup>();
        group->AddTail(Line({nan, 5}));
        for (int i = 0; i < finite_; ++i)
            group->AddTail(Line({5, 5 + i}));
        auto curve = std::make_unique<vdContour>(1, 0.001);
        curve->AddBezier2D({0, 0}, {std::numeric_limits<double>::infinity(), 0}, {3, 1}, {6, 1});
        group->AddTail(std::move(curve));
        return group;
    }

private:
    int finite_;
};

// A contour with a point that is no finite number reached the drawing
// (its box, every view and toolpath of it nonsense). It is left out and
// counted; a file of nothing else imports nothing and says why.
TEST_F(PostScriptDocumentFixture, AContourWithAPointThatIsNoNumberNeverReachesTheDrawing)
{
    const QString base = QStringLiteral("nan");
    const QString line = ResourceString(3096).arg(2);
    for (const int finite : {1, 0}) {
        SCOPED_TRACE(finite);
        const PostScriptImportJob::Factory previous = PostScriptImportJob::SetFactory(
            [finite](const PostScriptImportJob::Request&) { return std::make_unique<NonFiniteJob>(finite); });
        sink.Clear();
        geBox2 box;
        const QByteArray before = DrawingBytes();
        const bool imported = document.ImportPostScriptFile(QStringLiteral("nan.eps"), &base, &box, nullptr);
        PostScriptImportJob::SetFactory(previous);
        EXPECT_EQ(imported, finite > 0);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(ResourceString(3020) + QStringLiteral("\n") + line))
            << qPrintable(sink.Messages()[0].text);
        if (finite > 0) {
            EXPECT_EQ(Count("Importar - nan"), 1);
            EXPECT_TRUE(std::isfinite(box.minX) && std::isfinite(box.maxX) && std::isfinite(box.maxY));
            EXPECT_DOUBLE_EQ(box.maxX, 5);
        } else {
            EXPECT_TRUE(sink.Messages()[0].text.startsWith(ResourceString(163)));
            EXPECT_EQ(DrawingBytes(), before);
        }
    }
}

TEST_F(PostScriptDocumentFixture, TheProgramsEpsAndAiExportsReimportToTheirContours)
{
    // A square, a half circle and a curve, in millimetres.
    auto square = std::make_unique<vdContour>(-1, 0.001);
    square->AppendPoint(gePoint2{10, 10});
    for (const gePoint2& p : {gePoint2{35.4, 10}, gePoint2{35.4, 35.4}, gePoint2{10, 35.4}, gePoint2{10, 10}})
        square->LineTo(p);
    auto arc = std::make_unique<vdContour>(-1, 0.001);
    arc->AppendPoint(gePoint2{40, 20});
    arc->ArcTo(gePoint2{60, 20}, 1.0);
    auto curve = std::make_unique<vdContour>(-1, 0.001);
    curve->AppendPoint(gePoint2{12, 40});
    curve->BezierTo(gePoint2{30, 40}, gePoint2{15, 48}, gePoint2{25, 48});
    std::vector<std::unique_ptr<vdContour>> originals;
    originals.push_back(std::move(square));
    originals.push_back(std::move(arc));
    originals.push_back(std::move(curve));
    for (const auto& c : originals) {
        auto object = std::make_unique<vcCadContour>(c->Clone());
        vcCadContour* raw = object.get();
        Layer("Capa 1")->AddObject(std::move(object));
        document.GetSelection().Add(raw);
    }
    const double tolerance = 0.001 * 25.4 / 72.0;  // 0.001 pt in millimetres
    for (const bool ai : {false, true}) {
        SCOPED_TRACE(ai ? "AI" : "EPS");
        const QString path = folder.file(ai ? QStringLiteral("out.ai") : QStringLiteral("out.eps"));
        ASSERT_TRUE(ai ? document.ExportSelectionToAI(path) : document.ExportSelectionToEPS(path));
        geBox2 box;
        veEntityGroup created;
        const QString base = ai ? QStringLiteral("ai") : QStringLiteral("eps");
        ASSERT_TRUE(document.ImportPostScriptFile(path, &base, &box, &created));
        ASSERT_EQ(created.GetCount(), 3) << sink.Messages().size();
        std::vector<vcCadContour*> imported;
        for (vcCadObject* object : Layer(ai ? "Importar - ai" : "Importar - eps")->Objects())
            imported.push_back(dynamic_cast<vcCadContour*>(object));
        ASSERT_EQ(imported.size(), 3u);
        // The file's box holds the strokes, and the import puts what the
        // strokes cover on it: the drawing comes back where it was.
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const vdContour& back = *imported[i]->GetContour();
            const vdContour& original = *originals[i];
            EXPECT_LT(Distance(back.StartPoint2D(), original.StartPoint2D()), tolerance);
            EXPECT_LT(Distance(back.EndPoint2D(), original.EndPoint2D()), tolerance);
            // Lines and curves span for span; the half circle as Bezier
            // pieces within 0.001 mm of it.
            if (!original.ContainsArcs()) {
                ASSERT_EQ(back.GetSpanCount(), original.GetSpanCount());
                auto o = original.Spans().begin();
                for (const auto& span : back.Spans()) {
                    const vdSpan& want = **o++;
                    EXPECT_LT(Distance(span->End().XY(), want.End().XY()), tolerance);
                    for (int k = 0; want.IsBezierType() && k < 2; ++k)
                        EXPECT_LT(Distance(span->GetControlPointPosition(k), want.GetControlPointPosition(k)),
                                  tolerance);
                }
            }
            std::vector<gePoint2> points;
            back.Flatten(points, 1e-5);
            for (const gePoint2& p : points)
                EXPECT_LT(Distance(p, original.FindClosestPoint(p, nullptr, nullptr)), 0.001 + tolerance);
        }
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(PostScriptDocumentFixture, BadFilesSayWhyAndChangeNothing)
{
    QFile pdf(Fixture("three-pages.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QFile picture(Fixture("picture-only.eps"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    QFile bomb(Fixture("memory-bomb.eps"));
    ASSERT_TRUE(bomb.open(QIODevice::ReadOnly));
    struct Case {
        const char* name;
        QByteArray bytes;
        int message;        // 162, 163 or 3113 (the job's own codes are not shown)
        const char* detail; // a text the message holds
    };
    const std::vector<Case> cases = {
        {"empty.eps", QByteArray(), 163, ""},
        {"picture.eps", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20), 162, "pstoedit:"},
        {"truncated.pdf", pdf.read(120), 162, "pdftops no ha podido abrir el archivo PDF"},
        {"error.ps", "%!PS-Adobe-3.0\n1 0 div\n", 162, "Error: /undefinedresult in --div--"},
        {"novectors.ps", "%!PS-Adobe-3.0\n/Helvetica findfont 10 scalefont pop showpage\n", 163, ""},
        {"procset.eps", "%!PS-Adobe-3.0\n%%IncludeResource: procset Adobe_AGM_Core\nnewpath 1 1 moveto 5 5 lineto stroke\n",
         163, "«Adobe_AGM_Core»"},
        // A picture alone said only that there were no paths.
        {"picture-only.eps", picture.readAll(), 163, "\n\nAlgunos elementos del dibujo no se han importado:\nimágenes: 1"},
        {"memory-bomb.eps", bomb.readAll(), 3113, "memoria de la permitida, 256 MB"},
        // The converter's limit, in the job's millimetres, and no code.
        {"far.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\nnewpath -1e30 -1e30 moveto 1e30 1e30 lineto "
                    "stroke showpage\n",
         3113, " mm): su tamaño es absurdo"},
    };
    const QByteArray before = DrawingBytes();
    const QString base = QStringLiteral("malo");
    dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("PostScriptMemoryLimit"), 256);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        EXPECT_FALSE(document.ImportPostScriptFile(Write(c.name, c.bytes), &base, nullptr, nullptr));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(ResourceString(c.message).section(QLatin1Char('%'), 0, 0).trimmed()))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Código de error")), c.message == 162) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail).toHtmlEscaped())) << text.toStdString();
        EXPECT_EQ(DrawingBytes(), before);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
    }
}

TEST_F(PostScriptDocumentFixture, TheTimeLimitAndCancelEachSaySoAndChangeNothing)
{
    const QString loop = Write("loop.ps", "%!PS-Adobe-3.0\n{ 1 pop } loop\n");
    const QByteArray before = DrawingBytes();
    const QString base = QStringLiteral("bucle");
    dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("PostScriptTimeLimit"), 2);
    EXPECT_FALSE(document.ImportPostScriptFile(loop, &base, nullptr, nullptr));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("tiempo límite de 2 s")));
    EXPECT_EQ(DrawingBytes(), before);

    // Cancel on the busy bar of the status bar.
    dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("PostScriptTimeLimit"), 60);
    TestShell shell;
    sink.Clear();
    QTimer::singleShot(300, [&shell] {
        if (auto* cancel = shell.status->findChild<uiCancelButton*>())
            PostClick(cancel);
    });
    EXPECT_FALSE(document.ImportPostScriptFile(loop, &base, nullptr, nullptr));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(ResourceString(3102)));
    EXPECT_EQ(DrawingBytes(), before);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

} // namespace
