// Texts, hatches, points, solids and dimensions of DXF files become paths
// on their layers: texts laid out through a shaper double that draws every
// letter as a box (so that places and sizes can be checked by hand), hatch
// boundaries judged against Debian's ezdxf, and binary DXF read as the text
// it stands for (ezdxf writes the binary file).

#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeDxfFixtures/DxfFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dz::import;

namespace {

// Every letter is a 0.6 x 1 box on the baseline; the pen moves 0.8 a
// letter; the font reaches 0.25 below the baseline.
class BoxShaper : public CadTextShaper {
public:
    static constexpr double kAdvance = 0.8;
    static constexpr double kDescent = 0.25;

    BoxShaper() : previous_(SetCadTextShaper(this)) {}
    ~BoxShaper() override { SetCadTextShaper(previous_); }

    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont& font) override
    {
        requests.push_back({text, font});
        CadShapedLine line;
        double pen = 0.0;
        for (const QChar c : text) {
            if (c != u' ') {
                auto box = std::make_unique<vdContour>(-1, 0.001);
                box->AddLine2D({pen, 0}, {pen + 0.6, 0}, 1);
                box->LineTo(pen + 0.6, 1);
                box->LineTo(pen, 1);
                box->LineTo(pen, 0);
                line.outlines.push_back(std::move(box));
            }
            pen += kAdvance;
        }
        line.advance = pen;
        line.descent = kDescent;
        return line;
    }

    std::vector<std::pair<QString, CadTextFont>> requests;

private:
    CadTextShaper* previous_;
};

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + QString::fromLatin1(name);
}

geBox2 Box(const CadEntity& entity)
{
    geBox2 box;
    for (const auto& path : entity.paths)
        box.Merge(path->BoundingBox2D());
    return box;
}

void ExpectBox(const geBox2& box, double minX, double minY, double maxX, double maxY, double tolerance = 1e-9)
{
    EXPECT_NEAR(box.minX, minX, tolerance);
    EXPECT_NEAR(box.minY, minY, tolerance);
    EXPECT_NEAR(box.maxX, maxX, tolerance);
    EXPECT_NEAR(box.maxY, maxY, tolerance);
}

// The entities of the layer, in file order.
std::vector<const CadEntity*> OnLayer(const CadDrawing& drawing, const char* name)
{
    std::vector<const CadEntity*> found;
    const int layer = drawing.FindLayer(QString::fromLatin1(name));
    if (layer >= 0)
        for (int index : drawing.Layers()[static_cast<std::size_t>(layer)].entities)
            found.push_back(&drawing.EntityAt(index));
    return found;
}

TEST(DxfAnnotations, EachKindBecomesPathsOnItsLayer)
{
    BoxShaper shaper;
    const CadDxfReadResult read = ReadDxfFile(Fixture("annotations.dxf"));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    const CadDrawing& drawing = *read.drawing;
    EXPECT_EQ(drawing.Skipped().Total(), 0);

    const auto labels = OnLayer(drawing, "Rotulos");
    ASSERT_EQ(labels.size(), 4u);
    // "AB" on its baseline at the origin, 10 high.
    EXPECT_EQ(labels[0]->paths.size(), 2u);
    ExpectBox(Box(*labels[0]), 0, 0, 10 * (BoxShaper::kAdvance + 0.6), 10);
    // The diameter sign centred on (50, 0) and turned a quarter: it rises
    // from the point, its width across x.
    EXPECT_EQ(labels[1]->paths.size(), 1u);
    ExpectBox(Box(*labels[1]), 40, -4, 50, 2);
    // Two paragraphs hanging from (0, 50), 5 high, 5/3 of that apart; the
    // second ends in "1" over "2" at 0.7 of the height with a bar between,
    // whose lower part reaches 0.35 of the height below the baseline.
    EXPECT_EQ(labels[2]->paths.size(), 9u);
    ExpectBox(Box(*labels[2]), 0, 45 - 5 * 5.0 / 3.0 - 0.35 * 5, 5 * 4 * BoxShaper::kAdvance + 0.7 * 5 * 0.8, 50);
    // The dimension draws its three lines, two arrowheads and its text,
    // not its definition points.
    EXPECT_EQ(labels[3]->paths.size(), 7u);
    ExpectBox(Box(*labels[3]), 0, -11, 30, -1);

    const auto hatched = OnLayer(drawing, "Rayados");
    ASSERT_EQ(hatched.size(), 2u);
    ASSERT_EQ(hatched[0]->paths.size(), 3u);
    for (const auto& path : hatched[0]->paths)
        EXPECT_TRUE(path->IsClosed());
    // The bulge of 0.5 on a side of 20 reaches 5 beyond it.
    ExpectBox(hatched[0]->paths[0]->BoundingBox2D(), 0, 0, 25, 20);
    ExpectBox(hatched[0]->paths[1]->BoundingBox2D(), 7, 7, 13, 13, 1e-6);
    // The clockwise arc of the D runs out to the right.
    ExpectBox(hatched[0]->paths[2]->BoundingBox2D(), 30, 0, 35, 10, 1e-6);
    // The point: a small circle about it.
    ASSERT_EQ(hatched[1]->paths.size(), 1u);
    ExpectBox(hatched[1]->paths[0]->BoundingBox2D(), 39.5, 39.5, 40.5, 40.5, 1e-6);

    // Fonts by style: the shape font's style is single-line, the outline
    // style names its file and family; the codes became characters.
    ASSERT_GE(shaper.requests.size(), 4u);
    EXPECT_EQ(shaper.requests[0].first, QStringLiteral("AB"));
    EXPECT_TRUE(shaper.requests[0].second.singleLine);
    EXPECT_EQ(shaper.requests[1].first, QString(QChar(0x00D8)));
    EXPECT_FALSE(shaper.requests[1].second.singleLine);
    EXPECT_EQ(shaper.requests[1].second.fontFile, QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(shaper.requests[1].second.family, QStringLiteral("DejaVu Sans"));
    // The font run keeps its family and weight to its group's end.
    std::map<QString, CadTextFont> fonts;
    for (const auto& [text, font] : shaper.requests)
        fonts[text] = font;
    EXPECT_EQ(fonts[QStringLiteral("Uno")].family, QStringLiteral("Arial"));
    EXPECT_TRUE(fonts[QStringLiteral("Uno")].bold);
    EXPECT_EQ(fonts[QStringLiteral("Dos")].family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts.count(QStringLiteral("1")) + fonts.count(QStringLiteral("2")), 2u);
}

TEST(DxfAnnotations, WithoutAShaperTextsAreCountedAndTheRestComes)
{
    const CadDxfReadResult read = ReadDxfFile(Fixture("annotations.dxf"));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    // The two texts, the paragraphs and the dimension's own text.
    EXPECT_EQ(read.drawing->Skipped().texts, 4);
    EXPECT_EQ(OnLayer(*read.drawing, "Rotulos").size(), 1u);
    EXPECT_EQ(OnLayer(*read.drawing, "Rayados").size(), 2u);
}

QByteArray Entities(const QByteArray& body)
{
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

TEST(DxfAnnotations, TextJustificationsPlaceTheLetters)
{
    BoxShaper shaper;
    // "AB" is 1.4 wide and 1 high before its height of 10; the pen ends at
    // 1.6, which justification measures.
    struct Case {
        const char* name;
        QByteArray codes;
        geBox2 box;
    };
    const Case cases[] = {
        {"right, top", "72\n2\n73\n3\n11\n100\n21\n50\n", {84, 40, 98, 50}},
        {"centre, bottom (the descent on the point)", "72\n1\n73\n1\n11\n100\n21\n50\n", {92, 52.5, 106, 62.5}},
        {"middle", "72\n4\n11\n100\n21\n50\n", {92, 45, 106, 55}},
        {"backwards", "71\n2\n", {-14, 0, 0, 10}},
        {"upside down", "71\n4\n", {0, -10, 14, 0}},
        {"half as wide", "41\n0.5\n", {0, 0, 7, 10}},
        {"fitted between two points: the width stretches", "72\n5\n11\n32\n21\n0\n", {0, 0, 28, 10}},
        {"aligned between two points: the height follows", "72\n3\n11\n8\n21\n0\n", {0, 0, 7, 5}},
        {"slanted by 45 degrees", "51\n45\n", {0, 0, 24, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CadDxfReadResult read = ReadDxfBytes(Entities("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n10\n1\nAB\n" + c.codes));
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        ASSERT_EQ(read.drawing->EntityCount(), 1);
        ExpectBox(Box(read.drawing->EntityAt(0)), c.box.minX, c.box.minY, c.box.maxX, c.box.maxY);
    }
}

TEST(DxfAnnotations, MultilineTextWrapsAtItsWidthAndHangsFromItsAttachmentPoint)
{
    BoxShaper shaper;
    // Three words of two letters (8 wide at height 5) in a width of 10: a
    // line each, centred on x = 0 (the letters from -4 to 3), the block
    // centred on y = 0.
    const CadDxfReadResult read = ReadDxfBytes(
        Entities("0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n41\n10\n71\n5\n44\n1.2\n1\naa bb cc\n"));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    ASSERT_EQ(read.drawing->EntityCount(), 1);
    const CadEntity& block = read.drawing->EntityAt(0);
    EXPECT_EQ(block.paths.size(), 6u);
    const double pitch = 5 * 5.0 / 3.0 * 1.2;
    const double height = 5 + 2 * pitch;
    ExpectBox(Box(block), -4, -height / 2, 3, height / 2);

    // Four words in two lines: each line takes as many words as fit, no
    // more and no fewer. Two words are 20 wide, 24 with the space after
    // them, three 32.
    struct Case {
        const char* name;
        QByteArray width;
        double halfWidest;  // the first line, centred
    };
    const Case cases[] = {
        {"two words fit, a third does not", "22", 10},
        {"the space after two words fits, a third word does not", "25", 10},
        {"three words fit", "33", 16},
    };
    const double twoLines = 5 + pitch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CadDxfReadResult wrapped = ReadDxfBytes(
            Entities("0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n41\n" + c.width + "\n71\n5\n44\n1.2\n1\naa bb cc dd\n"));
        ASSERT_TRUE(wrapped.drawing) << qPrintable(wrapped.reason);
        ASSERT_EQ(wrapped.drawing->EntityCount(), 1);
        EXPECT_EQ(wrapped.drawing->EntityAt(0).paths.size(), 8u);
        ExpectBox(Box(wrapped.drawing->EntityAt(0)), -c.halfWidest, -twoLines / 2, c.halfWidest - 1, twoLines / 2);
    }
}

// Newer CAD programs follow an MTEXT with its "Embedded Object" part,
// which gives column and frame data under the codes of the text's own
// position, height and attachment: the text stays where its own fields put
// it (its bottom left corner at 5, 7).
TEST(DxfAnnotations, AMultilineTextsEmbeddedPartLeavesItWhereItsOwnFieldsPutIt)
{
    BoxShaper shaper;
    const QByteArray own = "0\nMTEXT\n8\n0\n100\nAcDbEntity\n100\nAcDbMText\n10\n5\n20\n7\n30\n0\n40\n2\n41\n0\n"
                           "71\n7\n72\n5\n1\nab\n73\n1\n44\n1\n";
    const QByteArray embedded = "101\nEmbedded Object\n70\n1\n10\n1\n20\n0\n30\n0\n11\n500\n21\n-300\n31\n0\n"
                                "40\n40\n41\n0\n42\n3\n43\n2\n71\n2\n72\n1\n44\n1\n45\n1\n73\n0\n74\n0\n46\n0\n";
    const CadDxfReadResult alone = ReadDxfBytes(Entities(own));
    const CadDxfReadResult followed = ReadDxfBytes(Entities(own + embedded));
    ASSERT_TRUE(alone.drawing) << qPrintable(alone.reason);
    ASSERT_TRUE(followed.drawing) << qPrintable(followed.reason);
    ASSERT_EQ(followed.drawing->EntityCount(), 1);
    const geBox2 box = Box(followed.drawing->EntityAt(0));
    const geBox2 expected = Box(alone.drawing->EntityAt(0));
    ExpectBox(box, expected.minX, expected.minY, expected.maxX, expected.maxY);
    EXPECT_NEAR(box.minX, 5, 1e-9);
    EXPECT_NEAR(box.maxX, 5 + 2 * (BoxShaper::kAdvance + 0.6), 1e-9);
}

double PolygonArea(const std::vector<gePoint2>& points)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += CrossProduct(points[i] - gePoint2(0, 0), points[(i + 1) % points.size()] - gePoint2(0, 0));
    return std::fabs(twice) / 2;
}

// Debian's ezdxf flattens the hatch's boundary paths.
std::vector<std::vector<gePoint2>> EzdxfHatchPaths(const QString& path)
{
    const JudgeResult judged = RunPythonJudge(R"(
import sys, ezdxf
from ezdxf import path
for hatch in ezdxf.readfile(sys.argv[1]).modelspace().query('HATCH'):
    for p in path.from_hatch(hatch):
        print('path')
        for v in p.flattening(0.0001):
            print('%.12f %.12f' % (v.x, v.y))
)",
                                              {path});
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::vector<std::vector<gePoint2>> paths;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line == QStringLiteral("path")) {
            paths.emplace_back();
        } else if (!paths.empty()) {
            const QStringList xy = line.split(u' ');
            paths.back().push_back({xy.value(0).toDouble(), xy.value(1).toDouble()});
        }
    }
    return paths;
}

TEST(DxfAnnotations, HatchBoundariesFollowEzdxfs)
{
    const QString path = Fixture("annotations.dxf");
    const CadDxfReadResult read = ReadDxfFile(path);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    const auto hatched = OnLayer(*read.drawing, "Rayados");
    ASSERT_FALSE(hatched.empty());
    const auto judged = EzdxfHatchPaths(path);
    ASSERT_EQ(judged.size(), hatched[0]->paths.size());
    for (std::size_t i = 0; i < judged.size(); ++i) {
        SCOPED_TRACE(i);
        const vdContour& ours = *hatched[0]->paths[i];
        double worst = 0.0;
        for (const gePoint2& p : judged[i])
            worst = std::max(worst, (p - ours.FindClosestPoint(p, nullptr, nullptr)).Length());
        EXPECT_LT(worst, 0.01);
        // The same area on both sides: no part of ours strays from theirs.
        std::vector<gePoint2> flat;
        ours.Flatten(flat, 0.0001);
        // ezdxf draws arcs as Bezier pieces a little outside the circle.
        EXPECT_NEAR(PolygonArea(flat), PolygonArea(judged[i]), 0.001 * PolygonArea(judged[i]));
    }
}

// Binary DXF: two-byte codes as DXF 2000 and later write them, one-byte
// codes (and the extended-code byte) as older files do.
TEST(DxfAnnotations, BinaryFilesOfBothCodeWidthsRead)
{
    const QByteArray modern = dxffixtures::BinaryLine();
    const CadDxfReadResult line = ReadDxfBytes(modern);
    ASSERT_TRUE(line.drawing) << qPrintable(line.reason);
    ASSERT_EQ(line.drawing->EntityCount(), 1);
    EXPECT_EQ(line.drawing->Layers().at(0).name, QStringLiteral("Bordes"));
    ExpectBox(Box(line.drawing->EntityAt(0)), 1.5, -2.0, 10.0, 4.25);
    const CadDxfReadResult arc = ReadDxfBytes(dxffixtures::BinaryArc());
    ASSERT_TRUE(arc.drawing) << qPrintable(arc.reason);
    ASSERT_EQ(arc.drawing->EntityCount(), 1);
    EXPECT_NEAR(arc.drawing->EntityAt(0).radius, 5.0, 1e-12);

    // Cut inside a value: refused with its reason.
    for (const QByteArray& cut : {modern.left(modern.indexOf("Bordes") + 3), modern.left(modern.size() - 30)}) {
        const CadDxfReadResult refused = ReadDxfBytes(cut);
        EXPECT_FALSE(refused.drawing);
        EXPECT_EQ(refused.reason, CadString(CadStrings::kBinaryDxf));
    }
}

// ezdxf writes one drawing as text and as binary DXF: both read alike.
TEST(DxfAnnotations, ABinaryFileOfEzdxfReadsLikeItsTextFile)
{
    BoxShaper shaper;
    TempFolder folder;
    const QString textFile = folder.file(QStringLiteral("drawing.dxf"));
    const QString binary = folder.file(QStringLiteral("drawing-binary.dxf"));
    const JudgeResult written = RunPythonJudge(R"(
import sys, ezdxf
doc = ezdxf.new('R2010')
msp = doc.modelspace()
doc.layers.add('Piezas', color=3)
msp.add_line((0, 0), (10, 5), dxfattribs={'layer': 'Piezas'})
msp.add_lwpolyline([(0, 0, 0.5), (20, 0, 0), (20, 10, 0)], format='xyb', close=True)
msp.add_circle((5, 5), 2.5)
msp.add_spline(fit_points=[(0, 0), (10, 8), (20, 0), (30, 6)])
msp.add_text('Hola', dxfattribs={'height': 4, 'rotation': 30}).set_placement((3, 4))
hatch = msp.add_hatch()
hatch.paths.add_polyline_path([(40, 0), (50, 0), (50, 10)], is_closed=True)
msp.add_point((7, 7))
doc.saveas(sys.argv[1])
doc.saveas(sys.argv[2], fmt='bin')
)",
                                               {textFile, binary});
    ASSERT_TRUE(written.Ok()) << qPrintable(written.Transcript());
    const CadDxfReadResult text = ReadDxfFile(textFile);
    const CadDxfReadResult fromBinary = ReadDxfFile(binary);
    ASSERT_TRUE(text.drawing && fromBinary.drawing) << qPrintable(text.reason) << qPrintable(fromBinary.reason);
    EXPECT_EQ(text.drawing->EntityCount(), 7);
    EXPECT_EQ(fromBinary.drawing->Skipped().Total(), 0);
    ASSERT_EQ(fromBinary.drawing->EntityCount(), text.drawing->EntityCount());
    for (int i = 0; i < text.drawing->EntityCount(); ++i) {
        SCOPED_TRACE(i);
        const geBox2 a = Box(text.drawing->EntityAt(i)), b = Box(fromBinary.drawing->EntityAt(i));
        ExpectBox(b, a.minX, a.minY, a.maxX, a.maxY, 1e-9);
    }
}

} // namespace
