// The entity kinds drawn beyond lines, curves, texts and blocks, each on
// its fixture (tools/MakeDxfFixtures): leaders, multileaders, multilines,
// 3D faces, polylines and meshes, helices, arc dimensions, tables and proxy
// graphics against Debian's ezdxf's rendering of the same entities; hatch
// patterns against ezdxf's hatching, line by line; attributes, tolerances
// and MTEXT's inline codes placed through a shaper double that draws each
// letter as a box; and entities beyond the drawing's reach left out and
// counted.

#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/QtPrinters.h"
#include "tools/MakeDxfFixtures/DxfEntityFixtures.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dz::import;

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + QString::fromLatin1(name);
}

std::unique_ptr<CadDrawing> Read(const char* name)
{
    CadDxfReadResult read = ReadDxfFile(Fixture(name));
    EXPECT_TRUE(read.drawing) << qPrintable(read.reason);
    return std::move(read.drawing);
}

const CadEntity* ByHandle(const CadDrawing& drawing, std::uint64_t handle)
{
    for (const CadEntity& entity : drawing.Entities())
        if (entity.handle == handle)
            return &entity;
    return nullptr;
}

void ExpectBox(const geBox2& box, const geBox2& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(box.minX, expected.minX, tolerance);
    EXPECT_NEAR(box.minY, expected.minY, tolerance);
    EXPECT_NEAR(box.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(box.maxY, expected.maxY, tolerance);
}

// Every letter a 0.6 x 1 box on the baseline; the pen moves 0.8 a letter;
// each line asked for is kept.
class BoxShaper : public LetterBoxes {
public:
    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont& font) override
    {
        requests.push_back({text, font});
        return LetterBoxes::Shape(text, font);
    }

    std::vector<std::pair<QString, CadTextFont>> requests;
};

using Segment = std::pair<gePoint2, gePoint2>;

// The paths of one straight span among the paths, from `first` on, as
// segments.
std::vector<Segment> Segments(const std::vector<std::unique_ptr<vdContour>>& paths, std::size_t first = 0)
{
    std::vector<Segment> segments;
    for (std::size_t i = first; i < paths.size(); ++i)
        if (paths[i]->GetSpanCount() == 1 && !paths[i]->GetFirstSpan()->IsArcType() &&
            !paths[i]->GetFirstSpan()->IsBezierType())
            segments.push_back({paths[i]->StartPoint2D(), paths[i]->EndPoint2D()});
    return segments;
}

// The judge's segments ("handle x1 y1 x2 y2" a line) are ours one to one,
// end to end within 0.01 mm either way round.
void ExpectSameSegments(const QStringList& judged, const std::vector<Segment>& ours)
{
    EXPECT_EQ(static_cast<qsizetype>(ours.size()), judged.size());
    std::vector<bool> matched(ours.size(), false);
    for (const QString& line : judged) {
        const QStringList f = line.split(u' ');
        const gePoint2 a{f.value(1).toDouble(), f.value(2).toDouble()}, b{f.value(3).toDouble(), f.value(4).toDouble()};
        bool found = false;
        for (std::size_t i = 0; i < ours.size() && !found; ++i)
            if (!matched[i] && ((ours[i].first.IsCoincident(a, 0.01) && ours[i].second.IsCoincident(b, 0.01)) ||
                                (ours[i].first.IsCoincident(b, 0.01) && ours[i].second.IsCoincident(a, 0.01))))
                found = matched[i] = true;
        EXPECT_TRUE(found) << qPrintable(line);
    }
    for (std::size_t i = 0; i < matched.size(); ++i)
        EXPECT_TRUE(matched[i]) << ours[i].first.x << " " << ours[i].first.y;
}

TEST(DxfEntityKinds, CommittedFixturesAreWhatTheToolWrites)
{
    for (const auto& [name, bytes] : dxffixtures::EntityFixtures()) {
        QFile file(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(file.readAll(), bytes) << qPrintable(name) << ": run MakeDxfFixtures tests/data/dxf";
    }
}

// One far line among near ones: the near ones come in, the far one (and a
// block's far line in each of its inserts) is counted by its kind, and so
// are the infinite lines.
TEST(DxfEntityKinds, WhatReachesTooFarIsLeftOutAndCountedTheRestComesIn)
{
    auto drawing = Read("reach.dxf");
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->EntityCount(), 5);
    for (const std::uint64_t insert : {0x104u, 0x105u}) {
        const CadEntity* entity = ByHandle(*drawing, insert);
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->paths.size(), 1u);
        EXPECT_NEAR(EntityBox(*entity).maxX, 5.0, 1e-9);
    }
    CadSkipped expected;
    expected.outOfReach = {{"LINE", 3}};
    expected.xlines = 1, expected.rays = 1;
    EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
    EXPECT_TRUE(drawing->Skipped().Lines().last().contains(QStringLiteral("3 LINE")));

    // A drawing of nothing but far lines reads as one of no entities (the
    // import then says there is nothing to import, with the count).
    const QByteArray far = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1e10\n21\n0\n0\nENDSEC\n0\nEOF\n";
    const CadDxfReadResult read = ReadDxfBytes(far);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    EXPECT_EQ(read.drawing->EntityCount(), 0);
    EXPECT_EQ(read.drawing->Skipped().outOfReach.at("LINE"), 1);
}

// Reach is measured in the document's units and to the farthest point an
// entity draws: a check that forgot the unit scale, a curve's radius or an
// annotation's paths would draw these or leave them out uncounted.
TEST(DxfEntityKinds, ReachCountsUnitsRadiiAndAnnotations)
{
    BoxShaper shaper;
    struct Row {
        const char* name;
        QByteArray header;
        QByteArray far;
        const char* type;
    };
    const QByteArray inches = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n";
    const Row rows[] = {
        {"a line of 50000 inches read into millimetres", inches, "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n50000\n21\n0\n", "LINE"},
        {"a circle whose radius reaches", {}, "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2000000\n", "CIRCLE"},
        {"an arc whose radius reaches", {}, "0\nARC\n8\n0\n10\n999000\n20\n0\n40\n5000\n50\n0\n51\n90\n", "ARC"},
        {"a far text", {}, "0\nTEXT\n8\n0\n10\n2000000\n20\n0\n40\n2.5\n1\nlejos\n", "TEXT"},
        {"a far multiline text", {}, "0\nMTEXT\n8\n0\n10\n0\n20\n-2000000\n40\n2.5\n1\nlejos\n", "MTEXT"},
        {"a far leader", {},
         "0\nLEADER\n8\n0\n100\nAcDbLeader\n71\n0\n72\n0\n76\n2\n10\n2000000\n20\n0\n10\n2000010\n20\n5\n",
         "LEADER"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CadDxfReadOptions options;
        options.target = CadTargetUnits::millimetres;
        const CadDxfReadResult read = ReadDxfBytes(row.header + "0\nSECTION\n2\nENTITIES\n" + row.far +
                                                       "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n",
                                                   options);
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        EXPECT_EQ(read.drawing->EntityCount(), 1);
        CadSkipped expected;
        expected.outOfReach = {{row.type, 1}};
        EXPECT_EQ(read.drawing->Skipped().Lines(), expected.Lines());
    }
}

// What lies within the reach is drawn, however far a bound worked out
// before drawing would put it: a text's height and wrapping width, or the
// circle a boundary's bulge belongs to, are no part of what it draws.
TEST(DxfEntityKinds, NearEntitiesWhoseEstimatesReachFarAreDrawn)
{
    BoxShaper shaper;
    struct Row {
        const char* name;
        QByteArray near;
        const char* type;
    };
    const Row rows[] = {
        // A table title: 6 m letters, 197 m wrapping width, 846 m out.
        {"a multiline text with a wide reference width",
         "0\nMTEXT\n8\n0\n10\n846478\n20\n0\n40\n6000\n41\n197000\n1\nTabla\n", "MTEXT"},
        {"a tall text near the reach", "0\nTEXT\n8\n0\n10\n995000\n20\n0\n40\n6000\n1\nA\n", "TEXT"},
        {"a text in a block near the reach",
         "0\nINSERT\n8\n0\n2\nT\n10\n995000\n20\n0\n", "INSERT"},
        {"a hatch whose boundary bulges gently",
         "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n3\n72\n1\n73\n1\n93\n4\n"
         "10\n990000\n20\n0\n42\n0.05\n10\n998000\n20\n0\n10\n998000\n20\n100\n10\n990000\n20\n100\n"
         "97\n0\n75\n0\n76\n1\n98\n0\n",
         "HATCH"},
    };
    const QByteArray blocks =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nT\n70\n0\n10\n0\n20\n0\n"
        "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n6000\n1\nA\n0\nENDBLK\n0\nENDSEC\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CadDxfReadOptions options;
        options.target = CadTargetUnits::millimetres;
        const CadDxfReadResult read =
            ReadDxfBytes(blocks + "0\nSECTION\n2\nENTITIES\n" + row.near + "0\nENDSEC\n0\nEOF\n", options);
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        EXPECT_EQ(read.drawing->EntityCount(), 1);
        EXPECT_TRUE(read.drawing->Skipped().outOfReach.empty()) << row.type;
        EXPECT_EQ(read.drawing->Skipped().Total(), 0);
    }
}

// Each entity's box against ezdxf's rendering of it.
TEST(DxfEntityKinds, AnnotationsFacesHelicesTablesAndProxiesHaveEzdxfsBoxes)
{
    NoLetters shaper;
    struct Case {
        const char* file;
        std::vector<std::uint64_t> handles;
    };
    const Case cases[] = {
        {"leaders.dxf", {0x100, 0x101, 0x102, 0x103}},
        {"multilines.dxf", {0x100, 0x101}},
        {"faces.dxf", {0x100, 0x101, 0x102, 0x103, 0x120}},
        {"helix.dxf", {0x100, 0x101, 0x102}},
        {"proxy.dxf", {0x100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto drawing = Read(c.file);
        ASSERT_TRUE(drawing);
        const auto judged = EzdxfBoxes(Fixture(c.file));
        for (const std::uint64_t handle : c.handles) {
            SCOPED_TRACE(handle);
            const CadEntity* entity = ByHandle(*drawing, handle);
            ASSERT_TRUE(entity);
            ASSERT_TRUE(judged.count(handle));
            EXPECT_LT(BoxDifference(EntityBox(*entity), judged.at(handle)), 0.01);
        }
    }
}

// Lines of a multiline and a leader, one by one: each of ezdxf's lines is
// one of ours, end to end within 0.01 mm, and there are as many.
TEST(DxfEntityKinds, MultilineElementsCapsAndMitersAreEzdxfsLines)
{
    const JudgeResult judged = RunPythonJudge(R"(
import sys, ezdxf
for e in ezdxf.readfile(sys.argv[1]).modelspace():
    for v in e.virtual_entities():
        if v.dxftype() == 'LINE':
            print(e.dxf.handle, v.dxf.start.x, v.dxf.start.y, v.dxf.end.x, v.dxf.end.y)
        else:
            print(e.dxf.handle, v.dxftype())
)",
                                              {Fixture("multilines.dxf")});
    ASSERT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    auto drawing = Read("multilines.dxf");
    ASSERT_TRUE(drawing);
    std::map<std::uint64_t, QStringList> lines;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts))
        lines[line.section(u' ', 0, 0).toULongLong(nullptr, 16)] << line;
    for (const auto& [handle, theirs] : lines) {
        SCOPED_TRACE(handle);
        const CadEntity* entity = ByHandle(*drawing, handle);
        ASSERT_TRUE(entity);
        // The round cap's arc is judged by its box above.
        QStringList straight = theirs.filter(QStringLiteral(".")), arcs = theirs.filter(QStringLiteral("ARC"));
        EXPECT_EQ(entity->paths.size(), static_cast<std::size_t>(theirs.size()));
        ExpectSameSegments(straight, Segments(entity->paths));
        EXPECT_EQ(arcs.size() + straight.size(), theirs.size());
    }
}

// The pattern's dashes against ezdxf's hatching of the same hatch, each
// both ways within 0.01 mm; a solid hatch keeps its boundary alone.
TEST(DxfEntityKinds, HatchPatternLinesAreEzdxfsDashesClippedToTheBoundary)
{
    const JudgeResult judged = RunPythonJudge(R"(
import sys, ezdxf
from ezdxf.render import hatching
for e in ezdxf.readfile(sys.argv[1]).modelspace().query('HATCH'):
    for s, t in hatching.hatch_entity(e):
        if (t - s).magnitude > 0.002:
            print(e.dxf.handle, s.x, s.y, t.x, t.y)
)",
                                              {Fixture("hatchpattern.dxf")});
    ASSERT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    auto drawing = Read("hatchpattern.dxf");
    ASSERT_TRUE(drawing);
    const CadEntity* patterned = ByHandle(*drawing, 0x100);
    const CadEntity* solid = ByHandle(*drawing, 0x101);
    ASSERT_TRUE(patterned && solid);
    ASSERT_EQ(solid->paths.size(), 1u);
    EXPECT_TRUE(solid->paths[0]->IsClosed());
    // The two boundary paths, then the dashes.
    const QStringList lines = judged.output.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GT(lines.size(), 100);
    ExpectSameSegments(lines, Segments(patterned->paths, 2));
}

// A pattern too dense to draw keeps the hatch's boundary and is counted.
TEST(DxfEntityKinds, APatternBeyondTheLimitKeepsItsBoundary)
{
    QByteArray file = dxffixtures::HatchPattern();
    // Lines 0.0001 apart over 30 units: 300 000 lines.
    file.replace("45\n-2.1213203435596424\n 46\n2.1213203435596424", "45\n0.0\n 46\n0.0001");
    const CadDxfReadResult read = ReadDxfBytes(file);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    EXPECT_EQ(read.drawing->EntityAt(0).paths.size(), 2u);
    EXPECT_EQ(read.drawing->Skipped().hatches, 1);
}

TEST(DxfEntityKinds, AttributesAreDrawnWhereTheFileAndTheirBlocksPlaceThem)
{
    BoxShaper shaper;
    auto drawing = Read("attributes.dxf");
    ASSERT_TRUE(drawing);
    // The label and its visible attribute "A1" (5 high at (102, 2)); the
    // invisible one is not drawn.
    const CadEntity* label = ByHandle(*drawing, 0x100);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->paths.size(), 3u);
    ExpectBox(label->paths[1]->BoundingBox2D(), {102, 2, 105, 7});
    ExpectBox(EntityBox(*label), {100, 0, 120, 10});
    // Inside a block turned a quarter about the origin and moved up 100:
    // the label and its attribute "AB" turn with it.
    const CadEntity* turned = ByHandle(*drawing, 0x104);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->paths.size(), 3u);
    geBox2 letters;
    letters.Merge(turned->paths[1]->BoundingBox2D());
    letters.Merge(turned->paths[2]->BoundingBox2D());
    ExpectBox(letters, {-7, 112, -2, 119}, 1e-9);
    ExpectBox(EntityBox(*turned), {-10, 110, 0, 130}, 1e-9);
    // A definition outside a block shows its tag.
    const CadEntity* tag = ByHandle(*drawing, 0x105);
    ASSERT_TRUE(tag);
    ExpectBox(EntityBox(*tag), {0, 50, 5 * 4 * 0.8 + 0.6 * 4, 54});
    bool hidden = false;
    for (const auto& [text, font] : shaper.requests)
        hidden = hidden || text == QStringLiteral("OCULTO");
    EXPECT_FALSE(hidden);
}

// The attribute stands mirrored in its own plane, whatever its insert's;
// the table without a direction stands along x; the old line in space and
// the jogged dimension come in; the message names the missing block.
TEST(DxfEntityKinds, PlanesAndOldKindsComeInWithTheirMessage)
{
    BoxShaper shaper;
    auto drawing = Read("planes.dxf");
    ASSERT_TRUE(drawing);
    const CadEntity* labelled = ByHandle(*drawing, 0x100);
    ASSERT_TRUE(labelled);
    ASSERT_EQ(labelled->paths.size(), 3u);
    geBox2 letters;
    letters.Merge(labelled->paths[1]->BoundingBox2D());
    letters.Merge(labelled->paths[2]->BoundingBox2D());
    ExpectBox(letters, {102 - 5 * (0.8 + 0.6), 2, 102, 7});
    const CadEntity* table = ByHandle(*drawing, 0x103);
    ASSERT_TRUE(table);
    ExpectBox(EntityBox(*table), {100, 50, 130, 50});
    for (const std::uint64_t handle : {0x104, 0x105})
        EXPECT_TRUE(ByHandle(*drawing, handle)) << handle;
    EXPECT_EQ(drawing->Skipped().Lines(),
              QStringList({QStringLiteral("inserciones de bloques que el dibujo no tiene (FALTA): 1"),
                           QStringLiteral("tablas sin una dirección válida, dibujadas a lo largo del eje X: 1")}));
}

TEST(DxfEntityKinds, AToleranceFrameBoxesItsFieldsRowByRow)
{
    BoxShaper shaper;
    auto drawing = Read("frames.dxf");
    ASSERT_TRUE(drawing);
    const CadEntity* frame = ByHandle(*drawing, 0x100);
    ASSERT_TRUE(frame);
    // Text 2.5 high, rows 5 high, gaps of 0.625: the position symbol in a
    // square; "⌀0.1" (8 wide) and the maximum material symbol (1.25
    // heights); "A" in a square; "B" below; the empty fields draw nothing.
    // Four boxes, the position symbol's circle and cross, the material
    // symbol's circle, then the letters: "⌀0.1", its "M", "A" and "B".
    ASSERT_EQ(frame->paths.size(), 4u + 3u + 1u + 7u);
    ExpectBox(frame->paths[0]->BoundingBox2D(), {0, -2.5, 5, 2.5});
    ExpectBox(frame->paths[1]->BoundingBox2D(), {5, -2.5, 5 + 8 + 3.125 + 1.25, 2.5});
    ExpectBox(frame->paths[4]->BoundingBox2D(), {2.5 - 0.875, -0.875, 2.5 + 0.875, 0.875}, 1e-6);
    ExpectBox(EntityBox(*frame), {0, -7.5, 22.375, 2.5});
    std::vector<QString> texts;
    for (const auto& [text, font] : shaper.requests)
        texts.push_back(text);
    for (const QString& expected : {QString(QChar(0x2300)) + QStringLiteral("0.1"), QStringLiteral("M")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << qPrintable(expected);
}

TEST(DxfEntityKinds, MultilineTextFollowsItsHeightWidthFontAndStackCodes)
{
    BoxShaper shaper;
    auto drawing = Read("frames.dxf");
    ASSERT_TRUE(drawing);
    const CadEntity* text = ByHandle(*drawing, 0x101);
    ASSERT_TRUE(text);
    // "AB" then "CD" twice as high: the first line hangs 10 from the top.
    // "EF", then "GH" half as wide; "IJ" in an italic serif, a degree sign
    // and 3 over 4 with a bar, the lines 5/3 of their heights apart.
    ASSERT_EQ(text->paths.size(), 14u);
    ExpectBox(text->paths[0]->BoundingBox2D(), {0, 40, 3, 45});
    ExpectBox(text->paths[2]->BoundingBox2D(), {8, 40, 14, 50});
    const double second = 40 - 5 * 5.0 / 3.0;
    ExpectBox(text->paths[6]->BoundingBox2D(), {8, second, 8 + 0.3 * 5, second + 5});
    const double third = second - 5 * 5.0 / 3.0;
    ExpectBox(EntityBox(*text), {0, third + 0.35 * 5 - 3.5, 22, 50});
    std::map<QString, CadTextFont> fonts;
    for (const auto& [t, font] : shaper.requests)
        fonts[t] = font;
    EXPECT_EQ(fonts[QStringLiteral("IJ")].family, QStringLiteral("Serif"));
    EXPECT_TRUE(fonts[QStringLiteral("IJ")].italic);
    EXPECT_EQ(fonts.count(QString(QChar(0x00B0))), 1u);
}

TEST(DxfEntityKinds, FacesDrawTheirVisibleEdgesAndAProxyWithoutGraphicsIsCounted)
{
    auto faces = Read("faces.dxf");
    ASSERT_TRUE(faces);
    // A quadrilateral and a triangle close; the face with its second edge
    // hidden is one open run of the other three.
    EXPECT_TRUE(ByHandle(*faces, 0x100)->paths[0]->IsClosed());
    EXPECT_EQ(ByHandle(*faces, 0x101)->paths[0]->GetSpanCount(), 3);
    const auto& open = ByHandle(*faces, 0x102)->paths;
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]->IsClosed());
    EXPECT_EQ(open[0]->GetSpanCount(), 3);
    EXPECT_TRUE(open[0]->StartPoint2D().IsCoincident({50, 10}, 1e-12));
    EXPECT_TRUE(open[0]->EndPoint2D().IsCoincident({50, 0}, 1e-12));
    // The mesh: each row's two edges and the closing one, and the three
    // edges between the rows.
    EXPECT_EQ(ByHandle(*faces, 0x120)->paths.size(), 9u);

    auto proxy = Read("proxy.dxf");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->Skipped().proxies, 1);
}

} // namespace
