// Numbers at the edges of what a double holds, read from DXF: angles of
// any size turn as their remainder of a turn and draw finite, sizes too
// small to draw and lines of no length are named, a transform that
// overflows leaves its entity out beyond the reach, inserts of external
// references name their drawings, an insert placed beyond the reach
// whose items come back is drawn, and entities whose data leave nothing to
// draw are named by their kind.

#include "geometry/vdContourFinite.h"
#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/QtPrinters.h"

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

std::unique_ptr<CadDrawing> ReadFixture(const char* name)
{
    CadDxfReadResult read = ReadDxfFile(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + QString::fromLatin1(name));
    EXPECT_TRUE(read.drawing) << qPrintable(read.reason);
    return std::move(read.drawing);
}

// Every coordinate the drawing hands on is a finite number.
void ExpectFinite(const CadDrawing& drawing)
{
    for (const CadEntity& entity : drawing.Entities()) {
        for (const auto& path : entity.paths)
            EXPECT_TRUE(dz::geometry::HasOnlyFinitePoints(*path)) << "entity " << entity.handle;
        for (const CadVertex& v : entity.vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.bulge));
        for (const gePoint3& p : {entity.centre, entity.start, entity.middle, entity.end})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(std::isfinite(EntityBox(entity).minX)) << "entity " << entity.handle;
    }
}

// A block of an L: one line along x, one up.
const QByteArray kBlockL = "0\nBLOCK\n8\n0\n2\nL\n70\n0\n10\n0\n20\n0\n"
                           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                           "0\nLINE\n8\n0\n10\n10\n20\n0\n11\n10\n21\n5\n0\nENDBLK\n8\n0\n";

QByteArray Text(const char* type, const char* rotation, const char* extra = "")
{
    return "0\n" + QByteArray(type) + "\n8\n0\n10\n3\n20\n4\n40\n2.5\n1\nGIRO\n50\n" + rotation + "\n" + extra;
}

QByteArray Insert(const char* fields)
{
    return "0\nINSERT\n8\n0\n2\nL\n10\n50\n20\n0\n" + QByteArray(fields);
}

QByteArray Arc(const char* start, const char* end)
{
    return "0\nARC\n8\n0\n10\n80\n20\n0\n40\n5\n50\n" + QByteArray(start) + "\n51\n" + end + "\n";
}

// 1e308 degrees less whole turns is 296, -1e308 is -296 and 5.7e307 is
// 48 (exactly: these doubles are whole numbers). An angle that was turned
// into radians whole overflowed (or lost its sweep to rounding) and drew
// no number, or nothing.
TEST(DxfEdgeNumbers, AnglesOfAnySizeTurnAsTheirRemainderOfATurn)
{
    LetterBoxes shaper;
    const QByteArray attribute = "66\n1\n0\nATTRIB\n8\n0\n10\n52\n20\n3\n40\n2.5\n1\nAB\n2\nVALOR\n70\n0\n50\n";
    struct Case {
        const char* what;
        QByteArray huge, reduced;
    };
    const Case cases[] = {
        {"a text turned 1e308 degrees", Text("TEXT", "1e308"), Text("TEXT", "296")},
        {"a text turned -1e308 degrees", Text("TEXT", "-1e308"), Text("TEXT", "-296")},
        {"a multiline text turned 1e308 degrees", Text("MTEXT", "1e308"), Text("MTEXT", "296")},
        {"an insert turned 5.7e307 degrees", Insert("50\n5.7e307\n"), Insert("50\n48\n")},
        {"an insert turned 1e308 degrees", Insert("50\n1e308\n"), Insert("50\n296\n")},
        {"an attribute turned -1e308 degrees", Insert(attribute + "-1e308\n0\nSEQEND\n8\n0\n"),
         Insert(attribute + "-296\n0\nSEQEND\n8\n0\n")},
        {"an arc starting at 1e308 degrees", Arc("1e308", "90"), Arc("296", "90")},
        {"an arc ending at -1e308 degrees", Arc("10", "-1e308"), Arc("10", "-296")},
        {"a slant of 345 degrees leans as -15", Text("TEXT", "0", "51\n345\n"), Text("TEXT", "0", "51\n-15\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto huge = Read(File(kBlockL, c.huge));
        auto reduced = Read(File(kBlockL, c.reduced));
        ASSERT_TRUE(huge && reduced);
        ASSERT_GT(reduced->EntityCount(), 0);
        ASSERT_EQ(huge->EntityCount(), reduced->EntityCount());
        ExpectFinite(*huge);
        for (int i = 0; i < huge->EntityCount(); ++i) {
            EXPECT_EQ(huge->EntityAt(i).paths.size(), reduced->EntityAt(i).paths.size());
            EXPECT_LT(BoxDifference(EntityBox(huge->EntityAt(i)), EntityBox(reduced->EntityAt(i))), 1e-9);
        }
        EXPECT_EQ(huge->Skipped().Total(), 0) << huge->Skipped().Lines().join(u'\n').toStdString();
    }
}

// A width factor of 0 laid every letter on one vertical line, with no
// word: it is no factor, and the text draws as one without it.
TEST(DxfEdgeNumbers, AWidthFactorOfZeroDrawsAsTheDefault)
{
    LetterBoxes shaper;
    for (const char* type : {"TEXT", "ATTDEF"}) {
        SCOPED_TRACE(type);
        const QByteArray text = "0\n" + QByteArray(type) + "\n8\n0\n10\n3\n20\n4\n40\n2.5\n1\nANCHO\n2\nETQ\n";
        auto zero = Read(File({}, text + "41\n0\n"));
        auto plain = Read(File({}, text));
        ASSERT_TRUE(zero && plain);
        ASSERT_EQ(zero->EntityCount(), 1);
        ASSERT_EQ(plain->EntityCount(), 1);
        EXPECT_LT(BoxDifference(EntityBox(zero->EntityAt(0)), EntityBox(plain->EntityAt(0))), 1e-9);
        EXPECT_GT(EntityBox(zero->EntityAt(0)).XLength(), 5.0);
    }
}

// What would draw nothing is named by its kind; what the record can still
// hold draws. A check placed after the reader's own drop (or none) lets
// these vanish without a word.
TEST(DxfEdgeNumbers, SizesAndLengthsThatDrawNothingAreNamed)
{
    LetterBoxes shaper;
    const QByteArray line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
    const auto text = [](const char* type, const char* height) {
        return "0\n" + QByteArray(type) + "\n8\n0\n10\n0\n20\n0\n40\n" + height + "\n1\nBAJA\n";
    };
    const auto circle = [](const char* radius) { return "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n" + QByteArray(radius) + "\n"; };
    const auto polyline = [](const char* flags, const QByteArray& vertices) {
        return "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(vertices.count("10\n")) + "\n70\n" + flags + "\n" +
               vertices;
    };
    const QByteArray noLengthBlock = "0\nBLOCK\n8\n0\n2\nNADA\n70\n0\n10\n0\n20\n0\n"
                                     "0\nLINE\n8\n0\n10\n1\n20\n1\n11\n1\n21\n1\n0\nENDBLK\n8\n0\n";
    struct Case {
        const char* what;
        QByteArray blocks, entities;
        int drawn;
        int CadSkipped::*count;
        int counted;
    };
    const Case cases[] = {
        {"a text of height 0", {}, text("TEXT", "0"), 0, &CadSkipped::unsizedTexts, 1},
        {"a text of height -1", {}, text("TEXT", "-1"), 0, &CadSkipped::unsizedTexts, 1},
        {"a text of height 1e-320", {}, text("TEXT", "1e-320"), 0, &CadSkipped::unsizedTexts, 1},
        {"a multiline text of height 1e-320", {}, text("MTEXT", "1e-320"), 0, &CadSkipped::unsizedTexts, 1},
        {"an attribute of height 0", kBlockL,
         Insert("66\n1\n0\nATTRIB\n8\n0\n10\n50\n20\n0\n40\n0\n1\nAB\n2\nVALOR\n70\n0\n0\nSEQEND\n8\n0\n"), 1,
         &CadSkipped::unsizedTexts, 1},
        {"a text as high as the tolerance draws", {}, text("TEXT", "0.001"), 1, nullptr, 0},
        {"a circle of radius 1e-300", {}, circle("1e-300"), 0, &CadSkipped::tinyRadii, 1},
        {"a circle just below the record's smallest", {}, circle("0.99e-7"), 0, &CadSkipped::tinyRadii, 1},
        {"a circle of the record's smallest radius draws", {}, circle("1e-7"), 1, nullptr, 0},
        {"an arc of radius 1e-300", {}, "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1e-300\n50\n0\n51\n90\n", 0,
         &CadSkipped::tinyRadii, 1},
        {"an arc sweeping 1e-320 degrees", {}, Arc("0", "1e-320"), 0, &CadSkipped::emptySweeps, 1},
        {"an arc sweeping 1e-9 degrees", {}, Arc("30", "30.000000001"), 0, &CadSkipped::emptySweeps, 1},
        {"a line of no length", {}, "0\nLINE\n8\n0\n10\n3\n20\n3\n11\n3\n21\n3\n", 0, &CadSkipped::zeroLength, 1},
        {"a line of 1e-9 draws", {}, "0\nLINE\n8\n0\n10\n3\n20\n3\n11\n3.000000001\n21\n3\n", 1, nullptr, 0},
        {"a polyline of one point three times", {}, polyline("0", "10\n2\n20\n2\n10\n2\n20\n2\n10\n2\n20\n2\n"), 0,
         &CadSkipped::zeroLength, 1},
        {"a polyline of one vertex", {}, polyline("0", "10\n2\n20\n2\n"), 0, &CadSkipped::zeroLength, 1},
        {"a closed polyline of one point with a bulge", {}, polyline("1", "10\n2\n20\n2\n42\n1\n10\n2\n20\n2\n"), 0,
         &CadSkipped::zeroLength, 1},
        {"a block's line of no length, inserted twice", noLengthBlock,
         "0\nINSERT\n8\n0\n2\nNADA\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nNADA\n10\n5\n20\n0\n", 0,
         &CadSkipped::zeroLength, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawing = Read(File(c.blocks, c.entities + line));
        ASSERT_TRUE(drawing);
        // The line beside them always draws.
        EXPECT_EQ(drawing->EntityCount(), c.drawn + 1);
        CadSkipped expected;
        if (c.count != nullptr)
            expected.*c.count = c.counted;
        EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
        ExpectFinite(*drawing);
    }
}

// A placement whose numbers overflow puts its block nowhere: it is left
// out and counted beyond the reach by the kind that overflowed, instead
// of handing on points that are no numbers.
TEST(DxfEdgeNumbers, TransformsThatOverflowLeaveTheirEntityOutBeyondTheReach)
{
    const QByteArray offBase = "0\nBLOCK\n8\n0\n2\nF\n70\n0\n10\n5\n20\n5\n"
                               "0\nLINE\n8\n0\n10\n5\n20\n5\n11\n15\n21\n5\n0\nENDBLK\n8\n0\n";
    const QByteArray atOrigin = "0\nBLOCK\n8\n0\n2\nO\n70\n0\n10\n0\n20\n0\n"
                                "0\nLINE\n8\n0\n10\n3\n20\n3\n11\n4\n21\n4\n0\nENDBLK\n8\n0\n";
    const QByteArray nests = "0\nBLOCK\n8\n0\n2\nN\n70\n0\n10\n0\n20\n0\n"
                             "0\nINSERT\n8\n0\n2\nF\n10\n0\n20\n0\n41\n1e200\n42\n1e200\n0\nENDBLK\n8\n0\n";
    struct Case {
        const char* what;
        QByteArray insert;
        const char* type;
    };
    const Case cases[] = {
        {"scaled 1e308 in x, the base point off the origin", "0\nINSERT\n8\n0\n2\nF\n10\n0\n20\n0\n41\n1e308\n",
         "INSERT"},
        {"scaled 1e308 about the origin", "0\nINSERT\n8\n0\n2\nO\n10\n0\n20\n0\n41\n1e308\n42\n1e308\n", "LINE"},
        {"scaled 1e308 and turned, infinities meeting", "0\nINSERT\n8\n0\n2\nO\n10\n0\n20\n0\n41\n1e308\n42\n1e308\n50\n45\n",
         "LINE"},
        {"nested, each scale finite", "0\nINSERT\n8\n0\n2\nN\n10\n0\n20\n0\n41\n1e200\n42\n1e200\n", "INSERT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawing = Read(File(offBase + atOrigin + nests, c.insert + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"));
        ASSERT_TRUE(drawing);
        EXPECT_EQ(drawing->EntityCount(), 1);
        CadSkipped expected;
        expected.outOfReach = {{c.type, 1}};
        EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
        ExpectFinite(*drawing);
    }
}

// An entity that makes no path and is counted nowhere else is named by its
// kind; the line beside it always draws. Before, each of these made no
// entity and no word (a bulge of 1e308 reached the drawing, whose arc
// could not be made there).
TEST(DxfEdgeNumbers, EntitiesThatLeaveNothingToDrawAreNamedByKind)
{
    const QByteArray line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
    const auto ellipse = [](const char* majorX) {
        return "0\nELLIPSE\n8\n0\n10\n50\n20\n50\n11\n" + QByteArray(majorX) +
               "\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n";
    };
    const auto corners = [](const char* type) {
        QByteArray e = "0\n" + QByteArray(type) + "\n8\n0\n";
        for (const char* code : {"10", "11", "12", "13"})
            e += QByteArray(code) + "\n5\n" + QByteArray::number(QByteArray(code).toInt() + 10) + "\n5\n";
        return e;
    };
    const auto hatch = [](const QByteArray& loops, const char* pattern) {
        return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nH\n70\n" +
               QByteArray(pattern[0] ? "0" : "1") + "\n71\n0\n" + loops + "75\n0\n76\n1\n" + pattern + "98\n0\n";
    };
    const QByteArray square = "91\n1\n92\n3\n72\n0\n73\n1\n93\n4\n10\n20\n20\n20\n10\n40\n20\n20\n10\n40\n20\n40\n"
                              "10\n20\n20\n40\n97\n0\n";
    const QByteArray onePoint = "91\n1\n92\n3\n72\n0\n73\n1\n93\n3\n10\n5\n20\n5\n10\n5\n20\n5\n10\n5\n20\n5\n97\n0\n";
    const auto family = [](const char* dx, const char* dy) {
        return "52\n0\n41\n1\n77\n0\n78\n1\n53\n45\n43\n0\n44\n0\n45\n" + QByteArray(dx) + "\n46\n" + dy +
               "\n79\n0\n";
    };
    const auto bulge = [](const char* type, const char* value) {
        if (QByteArray(type) == "LWPOLYLINE")
            return "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n20\n20\n20\n42\n" + QByteArray(value) +
                   "\n10\n30\n20\n20\n";
        return "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n20\n20\n20\n42\n" +
               QByteArray(value) + "\n0\nVERTEX\n8\n0\n10\n30\n20\n20\n0\nSEQEND\n8\n0\n";
    };
    const QByteArray dotBlock = "0\nBLOCK\n8\n0\n2\nPUNTO\n70\n0\n10\n0\n20\n0\n" + corners("SOLID") +
                                "0\nENDBLK\n8\n0\n";
    struct Case {
        const char* what;
        QByteArray blocks, entities;
        int drawn;
        std::map<std::string, int> degenerate, outOfReach;
        int denseHatches;
    };
    const Case cases[] = {
        {"an ellipse of no major axis", {}, ellipse("0"), 0, {{"ELLIPSE", 1}}, {}, 0},
        {"an ellipse whose axis is 1e-300", {}, ellipse("1e-300"), 0, {{"ELLIPSE", 1}}, {}, 0},
        {"a solid of one point", {}, corners("SOLID"), 0, {{"SOLID", 1}}, {}, 0},
        {"a trace of one point", {}, corners("TRACE"), 0, {{"TRACE", 1}}, {}, 0},
        {"a 3D face of one point", {}, corners("3DFACE"), 0, {{"3DFACE", 1}}, {}, 0},
        {"a block's solid of one point, inserted twice", dotBlock,
         "0\nINSERT\n8\n0\n2\nPUNTO\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nPUNTO\n10\n5\n20\n0\n", 0,
         {{"SOLID", 2}}, {}, 0},
        {"a hatch without a boundary", {}, hatch("91\n0\n", ""), 0, {{"HATCH", 1}}, {}, 0},
        {"a patterned hatch without a boundary", {}, hatch("91\n0\n", family("1", "1").constData()), 0,
         {{"HATCH", 1}}, {}, 0},
        {"a hatch whose boundary is one point", {}, hatch(onePoint, ""), 0, {{"HATCH", 1}}, {}, 0},
        {"a leader of one vertex", {}, "0\nLEADER\n8\n0\n76\n1\n10\n5\n20\n5\n30\n0\n", 0, {{"LEADER", 1}}, {}, 0},
        {"a leader of one point twice", {}, "0\nLEADER\n8\n0\n76\n2\n10\n5\n20\n5\n30\n0\n10\n5\n20\n5\n30\n0\n", 0,
         {{"LEADER", 1}}, {}, 0},
        {"a polyline bulging 1e308", {}, bulge("LWPOLYLINE", "1e308"), 0, {}, {{"LWPOLYLINE", 1}}, 0},
        {"a polyline bulging -1e308", {}, bulge("LWPOLYLINE", "-1e308"), 0, {}, {{"LWPOLYLINE", 1}}, 0},
        {"an old polyline bulging 1e308", {}, bulge("POLYLINE", "1e308"), 0, {}, {{"POLYLINE", 1}}, 0},
        {"a pattern family of no spacing keeps its boundary", {}, hatch(square, family("2", "2").constData()), 1,
         {}, {}, 1},
        {"a pattern family of 1e-12 spacing keeps its boundary", {}, hatch(square, family("1", "1.000000000001").constData()),
         1, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawing = Read(File(c.blocks, c.entities + line));
        ASSERT_TRUE(drawing);
        EXPECT_EQ(drawing->EntityCount(), c.drawn + 1);
        CadSkipped expected;
        expected.degenerate = c.degenerate;
        expected.outOfReach = c.outOfReach;
        expected.hatches = c.denseHatches;
        EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
        ExpectFinite(*drawing);
    }
    CadSkipped named;
    named.degenerate = {{"ELLIPSE", 1}, {"SOLID", 2}};
    EXPECT_EQ(named.Lines(), QStringList{QStringLiteral("elementos degenerados, que no dejan nada que dibujar "
                                                        "(ELLIPSE, SOLID): 3")});
}

// Reach is asked of each item as the insert places it: the inserts stand
// 2 000 000 units out, their block's first line and arc come back near the
// origin (one insert turned a quarter), its last line stays out.
TEST(DxfEdgeNumbers, AnInsertBeyondTheReachWhoseItemsComeBackIsDrawn)
{
    auto drawing = ReadFixture("farinserts.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 2);
    const geBox2 along(10, 0, 55, 5), up(-5, 10, 0, 55);
    for (const auto& [index, box] : {std::pair{0, along}, std::pair{1, up}}) {
        const CadEntity& insert = drawing->EntityAt(index);
        EXPECT_EQ(insert.paths.size(), 2u);
        EXPECT_LT(BoxDifference(EntityBox(insert), box), 1e-3) << index;
    }
    CadSkipped expected;
    expected.outOfReach = {{"LINE", 2}};
    EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
}

// An insert of another drawing draws nothing (not the stale copy its block
// holds) and is named once, whatever its rows and columns, by the drawing
// it points to.
TEST(DxfEdgeNumbers, InsertsOfExternalReferencesNameTheirDrawings)
{
    auto drawing = ReadFixture("xrefs.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 1);
    EXPECT_LT(BoxDifference(EntityBox(drawing->EntityAt(0)), geBox2(0, 0, 10, 0)), 1e-12);
    CadSkipped expected;
    expected.externalReferences = {{QStringLiteral("..\\comun\\planta-baja.dwg"), 2}, {QStringLiteral("fachada.dwg"), 1}};
    EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
    EXPECT_EQ(expected.Lines(), QStringList{CadString(CadStrings::kSkippedExternalReferences,
                                                       QStringLiteral("..\\comun\\planta-baja.dwg, fachada.dwg"),
                                                       QStringLiteral("3"))});
}

// The fixture of them all together (a fuzzing seed): what draws is finite,
// the rest is named.
TEST(DxfEdgeNumbers, TheEdgeNumbersFixtureDrawsFiniteAndNamesTheRest)
{
    LetterBoxes shaper;
    auto drawing = ReadFixture("edgenumbers.dxf");
    ASSERT_TRUE(drawing);
    // The two texts, the insert with its attribute, the arc.
    EXPECT_EQ(drawing->EntityCount(), 4);
    ExpectFinite(*drawing);
    CadSkipped expected;
    expected.unsizedTexts = 1;
    expected.tinyRadii = 1;
    expected.emptySweeps = 1;
    expected.zeroLength = 1;
    expected.outOfReach = {{"INSERT", 1}};
    EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
}

// The fixture of them together (a fuzzing seed): a face with every edge
// hidden and an empty text draw nothing as their file wants, and are not
// named.
TEST(DxfEdgeNumbers, TheDegeneratesFixtureNamesWhatLeavesNothingToDraw)
{
    LetterBoxes shaper;
    auto drawing = ReadFixture("degenerates.dxf");
    ASSERT_TRUE(drawing);
    // The hatch's boundary and the line.
    EXPECT_EQ(drawing->EntityCount(), 2);
    ExpectFinite(*drawing);
    CadSkipped expected;
    expected.degenerate = {{"SOLID", 2}, {"ELLIPSE", 1}, {"TRACE", 1}, {"3DFACE", 1}, {"HATCH", 1}, {"LEADER", 1}};
    expected.outOfReach = {{"LWPOLYLINE", 1}};
    expected.hatches = 1;
    EXPECT_EQ(drawing->Skipped().Lines(), expected.Lines());
}

} // namespace
