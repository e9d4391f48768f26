// Numbers outside the range their field means: each is drawn as ezdxf
// draws it, or named on a line of its own. Before, each was drawn changed
// or lost without a word: letters of no width, a block flattened onto a
// line, a hatch edge swapped for a straight line, an array of no columns
// drawn with one, a spline whose knots' spread overflowed drawn wrong; and
// an insert scaled to nothing, a spline that makes no curve and a line
// standing along z were named as what they are not.

#include "geometry/vdContourFinite.h"
#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include "import/tests/DxfTestFiles.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

QByteArray File(const QByteArray& blocks, const QByteArray& entities)
{
    return dz::test::DxfFile(blocks, entities);
}

std::unique_ptr<CadDrawing> Read(const QByteArray& bytes)
{
    return dz::test::ReadDxfDrawing(bytes);
}

void ExpectFinite(const CadDrawing& drawing)
{
    for (const CadEntity& entity : drawing.Entities())
        for (const auto& path : entity.paths)
            EXPECT_TRUE(dz::geometry::HasOnlyFinitePoints(*path)) << "entity " << entity.handle;
}

// A block of an L: one line along x, one up.
const QByteArray kBlockL = "0\nBLOCK\n8\n0\n2\nL\n70\n0\n10\n0\n20\n0\n"
                           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                           "0\nLINE\n8\n0\n10\n10\n20\n0\n11\n10\n21\n5\n0\nENDBLK\n8\n0\n";

QByteArray Text(const char* widthFactor, const char* extra = "")
{
    return "0\nTEXT\n8\n0\n10\n3\n20\n4\n40\n2.5\n1\nANCHO\n41\n" + QByteArray(widthFactor) + "\n" + extra;
}

QByteArray Insert(const char* fields)
{
    return "0\nINSERT\n8\n0\n2\nL\n10\n50\n20\n0\n" + QByteArray(fields);
}

// A closed boundary: the edge given, then a line back from its end to its
// start ((10,0) to (0,0) for the arcs and ellipses below).
QByteArray HatchWith(const QByteArray& edge)
{
    return "0\nHATCH\n5\n2B\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n"
           "2\nSOLID\n70\n1\n71\n0\n91\n1\n"
           "92\n1\n93\n2\n" +
           edge + "72\n1\n10\n10\n20\n0\n11\n0\n21\n0\n97\n0\n75\n0\n76\n1\n98\n0\n";
}

QByteArray ArcEdge(const char* radius)
{
    return "72\n2\n10\n5\n20\n0\n40\n" + QByteArray(radius) + "\n50\n180\n51\n360\n73\n1\n";
}

QByteArray EllipseEdge(const char* ratio)
{
    return "72\n3\n10\n5\n20\n0\n11\n5\n21\n0\n40\n" + QByteArray(ratio) + "\n50\n180\n51\n360\n73\n1\n";
}

// A cubic Bezier from (0,0) to (10,0) through control points at y -6, as a
// spline edge between the two knots given (each four times).
QByteArray SplineEdge(const char* from, const char* to)
{
    QByteArray e = "72\n4\n94\n3\n73\n0\n74\n0\n95\n8\n96\n4\n";
    for (const char* k : {from, from, from, from, to, to, to, to})
        e += "40\n" + QByteArray(k) + "\n";
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"2", "-6"}, {"8", "-6"}, {"10", "0"}})
        e += "10\n" + QByteArray(x) + "\n20\n" + y + "\n";
    return e;
}

// What was drawn and what was named.
struct Outcome {
    int drawn = 0;
    CadSkipped named;
};

Outcome Counted(int drawn, int CadSkipped::*count, int counted = 1)
{
    Outcome outcome{drawn, {}};
    outcome.named.*count = counted;
    return outcome;
}

TEST(DxfNumbersOutOfRange, WhatCannotBeDrawnAsTheFileSaysIsNamedOnItsOwnLine)
{
    LetterBoxes shaper;
    const QByteArray line = "0\nLINE\n8\n0\n10\n0\n20\n-20\n11\n10\n21\n-20\n";
    const auto polyline3d = [](const char* z) {
        return "0\nPOLYLINE\n8\n0\n66\n1\n70\n8\n10\n0\n20\n0\n30\n0\n"
               "0\nVERTEX\n8\n0\n10\n4\n20\n4\n30\n0\n70\n32\n"
               "0\nVERTEX\n8\n0\n10\n4\n20\n4\n30\n" +
               QByteArray(z) + "\n70\n32\n0\nSEQEND\n8\n0\n";
    };
    Outcome degenerateSpline;
    degenerateSpline.named.degenerate = {{"SPLINE", 1}};
    struct Case {
        const char* what;
        QByteArray blocks, entities;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a text of width factor 1e-320", {}, Text("1e-320"), Counted(0, &CadSkipped::narrowTexts)},
        {"a text of width factor 1e-12", {}, Text("1e-12"), Counted(0, &CadSkipped::narrowTexts)},
        {"a text of width factor -1e-12", {}, Text("-1e-12"), Counted(0, &CadSkipped::narrowTexts)},
        {"a text whose letters are wider than the tolerance draws", {}, Text("0.0005"), {1, {}}},
        {"a text fitted between its points takes no factor", {},
         Text("1e-12", "72\n5\n11\n20\n21\n4\n"), {1, {}}},
        {"an insert scaled 0 in x", kBlockL, Insert("41\n0\n"), Counted(0, &CadSkipped::unscaledInserts)},
        {"an insert scaled 1e-320 in x", kBlockL, Insert("41\n1e-320\n"), Counted(0, &CadSkipped::unscaledInserts)},
        {"an insert scaled 1e-12 in x", kBlockL, Insert("41\n1e-12\n"), Counted(0, &CadSkipped::unscaledInserts)},
        {"an insert scaled -1e-12 in y", kBlockL, Insert("42\n-1e-12\n"), Counted(0, &CadSkipped::unscaledInserts)},
        {"an insert scaled 1e-9 draws", kBlockL, Insert("41\n1e-9\n"), {1, {}}},
        {"a multiple insert of 0 columns", kBlockL, Insert("70\n0\n71\n1\n44\n20\n45\n10\n"),
         Counted(1, &CadSkipped::arrayCountsReplaced)},
        {"a multiple insert of -3 columns", kBlockL, Insert("70\n-3\n71\n2\n44\n20\n45\n10\n"),
         Counted(1, &CadSkipped::arrayCountsReplaced)},
        {"a multiple insert of -1 rows", kBlockL, Insert("70\n2\n71\n-1\n44\n20\n45\n10\n"),
         Counted(1, &CadSkipped::arrayCountsReplaced)},
        {"a hatch arc edge of radius 0", {}, HatchWith(ArcEdge("0")), Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch arc edge of radius -5", {}, HatchWith(ArcEdge("-5")), Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch arc edge of radius 1e-320", {}, HatchWith(ArcEdge("1e-320")),
         Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch ellipse edge of ratio 0", {}, HatchWith(EllipseEdge("0")),
         Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch ellipse edge of ratio -0.5", {}, HatchWith(EllipseEdge("-0.5")),
         Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch ellipse edge of ratio 1e-320", {}, HatchWith(EllipseEdge("1e-320")),
         Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch spline edge whose knots do not rise", {}, HatchWith(SplineEdge("1", "1")),
         Counted(1, &CadSkipped::shapelessHatchEdges)},
        {"a hatch spline edge of knots -1e308 and 1e308 draws", {}, HatchWith(SplineEdge("-1e308", "1e308")), {1, {}}},
        {"a line along z", {}, "0\nLINE\n8\n0\n10\n3\n20\n3\n30\n0\n11\n3\n21\n3\n31\n7\n",
         Counted(0, &CadSkipped::verticalOnly)},
        {"a line of no length", {}, "0\nLINE\n8\n0\n10\n3\n20\n3\n30\n7\n11\n3\n21\n3\n31\n7\n",
         Counted(0, &CadSkipped::zeroLength)},
        {"a 3D polyline along z", {}, polyline3d("9"), Counted(0, &CadSkipped::verticalOnly)},
        {"a 3D polyline of no length", {}, polyline3d("0"), Counted(0, &CadSkipped::zeroLength)},
        {"a spline whose knots do not rise", {},
         "0\nSPLINE\n8\n0\n70\n8\n71\n1\n72\n4\n73\n2\n40\n1\n40\n1\n40\n1\n40\n1\n"
         "10\n0\n20\n0\n30\n0\n10\n5\n20\n5\n30\n0\n",
         degenerateSpline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawing = Read(File(c.blocks, c.entities + line));
        ASSERT_TRUE(drawing);
        // The line beside them always draws.
        EXPECT_EQ(drawing->EntityCount(), c.outcome.drawn + 1);
        EXPECT_EQ(drawing->Skipped().Lines(), c.outcome.named.Lines());
        ExpectFinite(*drawing);
    }
}

// Each new line names its kind and count in the message.
TEST(DxfNumbersOutOfRange, TheNewLinesSayWhatTheyCount)
{
    struct Case {
        int CadSkipped::*count;
        const char* words;
    };
    const Case cases[] = {
        {&CadSkipped::narrowTexts, "anchura"},
        {&CadSkipped::verticalOnly, "(Z)"},
        {&CadSkipped::unscaledInserts, "escala nula"},
        {&CadSkipped::arrayCountsReplaced, "filas o columnas"},
        {&CadSkipped::shapelessHatchEdges, "bordes de sombreado"},
    };
    for (const Case& c : cases) {
        CadSkipped skipped;
        skipped.*c.count = 3;
        const QStringList lines = skipped.Lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.words))) << qPrintable(lines[0]);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": 3"))) << qPrintable(lines[0]);
        EXPECT_EQ(skipped.Total(), 3);
    }
}

// A multiple insert of no columns or rows is placed once along that
// direction: the box of the same insert with one.
TEST(DxfNumbersOutOfRange, AnArrayOfNoColumnsOrRowsIsDrawnWithOne)
{
    struct Case {
        const char* what;
        const char* counts;
        const char* repaired;
    };
    const Case cases[] = {
        {"0 columns, 1 row", "70\n0\n71\n1\n", "70\n1\n71\n1\n"},
        {"-3 columns, 2 rows", "70\n-3\n71\n2\n", "70\n1\n71\n2\n"},
        {"3 columns, 0 rows", "70\n3\n71\n0\n", "70\n3\n71\n1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray spacing = "44\n20\n45\n10\n";
        auto odd = Read(File(kBlockL, Insert(c.counts + spacing)));
        auto repaired = Read(File(kBlockL, Insert(c.repaired + spacing)));
        ASSERT_TRUE(odd && repaired);
        ASSERT_EQ(odd->EntityCount(), 1);
        ASSERT_EQ(repaired->EntityCount(), 1);
        EXPECT_EQ(odd->EntityAt(0).paths.size(), repaired->EntityAt(0).paths.size());
        EXPECT_LT(BoxDifference(EntityBox(odd->EntityAt(0)), EntityBox(repaired->EntityAt(0))), 1e-12);
    }
}

// Ratios beyond 1 or below 0, and knots whose spread overflows, have a
// shape: the one ezdxf draws. ezdxf's own arithmetic gives no numbers for
// knots of -1e308 and 1e308; only the knots' ratios shape a curve, so it
// is judged on knots 0 and 1.
TEST(DxfNumbersOutOfRange, EllipsesAndSplinesBeyondTheirUsualRangeDrawAsEzdxfDraws)
{
    const auto ellipse = [](const char* ratio) {
        return "0\nELLIPSE\n5\n2C\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n40\n" + QByteArray(ratio) +
               "\n41\n0\n42\n1.5707963267948966\n";
    };
    const auto spline = [](const char* from, const char* to) {
        QByteArray e = "0\nSPLINE\n5\n2D\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n70\n8\n71\n3\n72\n8\n73\n4\n";
        for (const char* k : {from, from, from, from, to, to, to, to})
            e += "40\n" + QByteArray(k) + "\n";
        for (const auto& [x, y] : {std::pair{"0", "0"}, {"2", "-6"}, {"8", "-6"}, {"10", "0"}})
            e += "10\n" + QByteArray(x) + "\n20\n" + y + "\n30\n0\n";
        return e;
    };
    struct Case {
        const char* what;
        QByteArray entity, judged;
        std::uint64_t handle;
        geBox2 box;
    };
    // The Bezier's lowest point is at 3/4 of -6.
    const Case cases[] = {
        {"an ellipse of ratio 3", ellipse("3"), ellipse("3"), 0x2C, geBox2(0, 0, 10, 30)},
        // ezdxf's points of the ellipse turn its minor axis back up, its
        // path (which it draws) and box do not: the box is the path's.
        {"an ellipse of ratio -5", ellipse("-5"), {}, 0x2C, geBox2(0, -50, 10, 0)},
        {"a spline of knots -1e308 and 1e308", spline("-1e308", "1e308"), spline("0", "1"), 0x2D,
         geBox2(0, -4.5, 10, 0)},
        {"a spline of knots 0 and 1e308", spline("0", "1e308"), spline("0", "1e308"), 0x2D, geBox2(0, -4.5, 10, 0)},
        {"a hatch's spline edge of knots -1e308 and 1e308", HatchWith(SplineEdge("-1e308", "1e308")),
         HatchWith(SplineEdge("0", "1")), 0x2B, geBox2(0, -4.5, 10, 0)},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = File({}, c.entity);
        auto drawing = Read(bytes);
        ASSERT_TRUE(drawing);
        ASSERT_EQ(drawing->EntityCount(), 1);
        EXPECT_EQ(drawing->Skipped().Lines(), QStringList());
        const geBox2 ours = EntityBox(drawing->EntityAt(0));
        EXPECT_LT(BoxDifference(ours, c.box), 2e-3);
        if (c.judged.isEmpty())
            continue;
        const QString path = folder.filePath(QStringLiteral("range.dxf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(File({}, c.judged));
        file.close();
        const auto boxes = EzdxfBoxes(path);
        ASSERT_EQ(boxes.count(c.handle), 1u);
        EXPECT_LT(BoxDifference(ours, boxes.at(c.handle)), 2e-3);
    }
}

} // namespace

namespace {

// The fixture of them together (a fuzzing seed): what draws is finite,
// the rest is named.
TEST(DxfNumbersOutOfRange, TheOutOfRangeFixtureDrawsFiniteAndNamesTheRest)
{
    LetterBoxes shaper;
    CadDxfReadResult read = ReadDxfFile(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/outofrange.dxf"));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    // The hatch, the two arrays, a spline and two ellipses.
    EXPECT_EQ(read.drawing->EntityCount(), 6);
    ExpectFinite(*read.drawing);
    CadSkipped expected;
    expected.narrowTexts = 2;
    expected.unscaledInserts = 3;
    expected.arrayCountsReplaced = 2;
    expected.shapelessHatchEdges = 4;
    expected.verticalOnly = 1;
    expected.degenerate = {{"SPLINE", 1}};
    EXPECT_EQ(read.drawing->Skipped().Lines(), expected.Lines());
}

} // namespace
