// Reading DXF files into the drawing: the committed fixtures (written pair
// by pair by tools/MakeDxfFixtures) give the spans written here by hand,
// and every kind of bad file is refused with its line, before the DXF
// library could allocate, loop or read a bad number.

#include "import/CadDxfReader.h"
#include "import/CadDxfScan.h"
#include "import/CadEntityReaders.h"
#include "import/CadStrings.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SpanChecks.h"
#include "tools/MakeDxfFixtures/DxfFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::import;

namespace {

using S = SpanExpect;

// The path starts at the source tree's root, a compile-time definition, so the tests find the
// fixtures whatever directory they run from.
QString FixturePath(const QString& name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/") + name;
}

// Reads with the default options. A refused file is recorded as a failure together with its
// reason, but the function then still returns, with a null pointer: an ASSERT cannot be used in a
// function that returns a value. Every caller therefore asserts the drawing before it touches it.
std::unique_ptr<CadDrawing> ReadFixture(const char* name)
{
    CadDxfReadResult result = ReadDxfFile(FixturePath(QString::fromLatin1(name)));
    EXPECT_TRUE(result.drawing) << qPrintable(result.reason);
    return std::move(result.drawing);
}

// The entity as the document's import reads it: polylines and arcs by
// their readers, everything else path by path.
std::vector<std::unique_ptr<vdContour>> Contours(const CadEntity& entity)
{
    std::vector<std::unique_ptr<veContourData>> records;
    // A fitted polyline must not go to ReadCadPolyline, which gives null for it; its curve is held
    // as paths and is read in the last branch.
    if (entity.type == CadEntityType::Polyline && !entity.fitted) {
        records.push_back(ReadCadPolyline(entity));
    } else if (entity.type == CadEntityType::Arc) {
        records.push_back(ReadCadArc(entity));
    } else {
        // Path 0 is read before the number of paths is known, because that first call is what
        // fills in the count. The same offset is handed to every call and never reset between
        // them, so the paths have to be read in rising order.
        int count = 0, offset = 0;
        records.push_back(ReadCadEntityPath(entity, 0, &count, &offset));
        for (int i = 1; i < count; ++i)
            records.push_back(ReadCadEntityPath(entity, i, nullptr, &offset));
    }
    std::vector<std::unique_ptr<vdContour>> contours;
    // A record that could not be read leaves a null contour in its place, so that index i of the
    // result stays path i of the entity. Tests that dereference a contour check it first.
    for (const auto& record : records)
        contours.push_back(record ? record->ToContour(0.001) : nullptr);
    return contours;
}

TEST(DxfFixtures, CommittedFilesAreWhatTheToolWrites)
{
    // The comparison is byte for byte, and the file is opened without the text flag so that no
    // line ending is translated on the way. The tests below write their expected spans by hand
    // against these files, so a fixture that drifts from the tool is caught here rather than as a
    // puzzling span elsewhere.
    for (const auto& [name, bytes] : dxffixtures::All()) {
        QFile file(FixturePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(file.readAll(), bytes) << qPrintable(name) << ": run MakeDxfFixtures tests/data/dxf";
    }
}

TEST(DxfReader, PolylineBulgesBecomeArcsAndAHalfTurnAndMoreTwoArcs)
{
    auto drawing = ReadFixture("bulges.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 1);
    const CadEntity& polyline = drawing->EntityAt(0);
    EXPECT_EQ(polyline.type, CadEntityType::Polyline);
    EXPECT_EQ(polyline.id, 1);
    const auto record = ReadCadPolyline(polyline);
    ASSERT_TRUE(record);
    // The record counts the polyline's own segments, three arcs and a line. The bulge of 3 is
    // still one segment here and becomes two arcs only in ToContour, which is why five spans are
    // expected below.
    EXPECT_EQ(record->SegmentCount(), 4);
    // The size is a fixed part and 56 for each segment: 216 + 224 = 440. A change to the record's
    // layout shows here.
    EXPECT_EQ(record->Size(), 216 + 56 * 4);
    EXPECT_FALSE(record->IsClosed());
    // Bulge 3 sweeps 286 degrees: two arcs meeting at the arc's middle
    // (35, 5), each of bulge tan(atan(3) / 2) = (sqrt(10) - 1) / 3.
    const double half = (std::sqrt(10.0) - 1.0) / 3.0;
    // An arc rises from its chord by the bulge times half the chord. From (20, 0) to (20, 10) that
    // is 3 * 5 = 15, and a positive bulge, running counter-clockwise, swells to the right of its
    // direction, so the arc's middle lies at x = 35. The bulge of 0.5 stays one arc, and so does
    // the half turn of -1.
    EXPECT_TRUE(SpansAre(record->ToContour(0.001).get(),
                         {S::Arc({0, 0}, {10, 0}, 0.5), S::Arc({10, 0}, {20, 0}, -1.0), S::Arc({20, 0}, {35, 5}, half),
                          S::Arc({35, 5}, {20, 10}, half), S::Line({20, 10}, {30, 10})}));
}

TEST(DxfReader, AClosedPolylineGetsAClosingSegmentOnlyBeyondTheGap)
{
    auto drawing = ReadFixture("closing.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 2);
    const auto within = ReadCadPolyline(drawing->EntityAt(0));
    ASSERT_TRUE(within);
    // The end is 0.0001 away from the start, which counts as closed already: no fifth segment is
    // added, and vertex 4, the end of the last segment, stays where the file put it instead of
    // being moved onto the start.
    EXPECT_EQ(within->SegmentCount(), 4);
    EXPECT_TRUE(within->IsClosed());
    EXPECT_EQ(within->VertexPoint(4), gePoint2(0.0001, 0.0));
    const auto beyond = ReadCadPolyline(drawing->EntityAt(1));
    ASSERT_TRUE(beyond);
    // Here the gap is 0.00015, just beyond what is let pass, so a fifth segment is added. Together
    // the two polylines pin the limit from both sides.
    EXPECT_EQ(beyond->SegmentCount(), 5);
    EXPECT_TRUE(beyond->IsClosed());
    // The last span is the added one, only 0.00015 long, and it ends on the first vertex.
    EXPECT_TRUE(SpansAre(beyond->ToContour(0.001).get(),
                         {S::Line({20, 0}, {30, 0}), S::Line({30, 0}, {30, 10}), S::Line({30, 10}, {20, 10}),
                          S::Line({20, 10}, {20.00015, 0}), S::Line({20.00015, 0}, {20, 0})}));
}

TEST(DxfReader, ArcsCirclesAndAMirroredExtrusion)
{
    auto drawing = ReadFixture("arcs.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 4);
    // A bulge is the tangent of a quarter of the swept angle, so a quarter turn of 90 degrees has
    // tan(22.5 degrees). The sign gives the direction: positive is counter-clockwise.
    const double quarter = 0.41421356237309503;   // tan(22.5 degrees)
    const double clockwise = -0.41421356237309515; // the circle record's quarter
    auto arc = Contours(drawing->EntityAt(0));
    EXPECT_TRUE(SpansAre(arc[0].get(), {S::Arc({10, 5}, {5, 10}, quarter)}));
    auto circle = Contours(drawing->EntityAt(1));
    // The circle about (20, 5) with radius 2.5 comes as four quarter arcs that start at its
    // rightmost point and run clockwise through the bottom, unlike the arc above, which runs
    // counter-clockwise.
    EXPECT_TRUE(SpansAre(circle[0].get(), {S::Arc({22.5, 5}, {20, 2.5}, clockwise), S::Arc({20, 2.5}, {17.5, 5}, clockwise),
                                          S::Arc({17.5, 5}, {20, 7.5}, clockwise),
                                          S::Arc({20, 7.5}, {22.5, 5}, clockwise)}));
    // Seen from below, the arc about (5, 5) lies about (-5, 5) and runs
    // clockwise.
    auto mirrored = Contours(drawing->EntityAt(2));
    // Against the first arc each x has changed its sign, 10 to -10 and 5 to -5. Start and end keep
    // their order, so the bulge must change its sign too; left positive, the arc would swell to
    // the other side of its chord.
    EXPECT_TRUE(SpansAre(mirrored[0].get(), {S::Arc({-10, 5}, {-5, 10}, -quarter)}));
    // A single line has no type of its own: it is held as a path of one span, and Contours reads
    // it through the path branch.
    EXPECT_EQ(drawing->EntityAt(3).type, CadEntityType::Path);
    auto line = Contours(drawing->EntityAt(3));
    EXPECT_TRUE(SpansAre(line[0].get(), {S::Line({30, 0}, {40, 0})}));
}

TEST(DxfReader, CubicAndQuadraticSplinesBecomeBezierSpansExactly)
{
    auto drawing = ReadFixture("splines.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 2);
    auto cubic = Contours(drawing->EntityAt(0));
    // The spans are given as start, end and then the two inner controls. The curve is cut at (10,
    // 10), and the controls on either side of the cut, (5, 10) and (15, 10), lie on one line with
    // it, so the direction carries on without a corner.
    EXPECT_TRUE(SpansAre(cubic[0].get(), {S::Bezier({0, 0}, {10, 10}, {0, 10}, {5, 10}),
                                          S::Bezier({10, 10}, {20, 0}, {15, 10}, {20, 10})},
                         1e-12));
    auto quadratic = Contours(drawing->EntityAt(1));
    // A quadratic curve has one inner control and a Bezier span two, so its degree is raised: each
    // new control lies two thirds of the way from an end to the old one. With that at (36, 9), the
    // new ones are 30 + 4 = 34 and 42 - 4 = 38, both at height 6. The thirds may leave rounding,
    // hence the small tolerance.
    EXPECT_TRUE(SpansAre(quadratic[0].get(), {S::Bezier({30, 0}, {42, 0}, {34, 6}, {38, 6})}, 1e-12));
}

// Largest distance from the spans' points to the ellipse centre + u cos t +
// v sin t (u, v at right angles), measured along the ellipse's own radius.
double EllipseDeviation(const vdContour& contour, const gePoint2& c, const geVector2& u, const geVector2& v)
{
    std::vector<gePoint2> points;
    // The curve is flattened a thousand times finer than the 0.001 it is judged by, so that enough
    // points between the ends of each span are looked at. A contour that gives no points would
    // come out as 0, a perfect match, so the callers also check its start point.
    contour.Flatten(points, 1e-6);
    double worst = 0.0;
    for (const gePoint2& p : points) {
        const geVector2 d = p - c;
        // These are the point's coordinates counted in axis lengths: for (50, 60) about (50, 50)
        // with v = (0, 10), b is 100 / 100 = 1. The two can be taken apart like this only because
        // u and v are at right angles; on the ellipse itself a * a + b * b is 1.
        const double a = DotProduct(d, u) / u.LengthSq(), b = DotProduct(d, v) / v.LengthSq();
        const double t = std::atan2(b, a);
        // The angle comes from a and b together, so this point lies on the same ray from the
        // centre as p. The distance along that ray is never less than the distance to the nearest
        // point of the ellipse, so the measure errs on the strict side.
        const gePoint2 on = c + u * std::cos(t) + v * std::sin(t);
        worst = std::max(worst, std::sqrt(DistBetweenPointsSq(p, on)));
    }
    return worst;
}

TEST(DxfReader, EllipsesBecomeBezierSpansWithinTheTolerance)
{
    CadDxfReadOptions options;
    // The deviation is held below against this same figure, so the two must be changed together.
    options.tolerance = 0.001;
    CadDxfReadResult result = ReadDxfFile(FixturePath(QStringLiteral("ellipse.dxf")), options);
    ASSERT_TRUE(result.drawing);
    ASSERT_EQ(result.drawing->EntityCount(), 2);
    auto whole = Contours(result.drawing->EntityAt(0));
    ASSERT_TRUE(whole[0]);
    EXPECT_TRUE(whole[0]->IsClosed());
    // The whole ellipse starts at the end of its major axis, 50 + 20 = 70.
    EXPECT_EQ(whole[0]->StartPoint2D(), gePoint2(70, 50));
    EXPECT_LE(EllipseDeviation(*whole[0], {50, 50}, {20, 0}, {0, 10}), 0.001);
    // The minor axis is the major turned a quarter counter-clockwise: the
    // upper half of a tilted ellipse runs over its left side.
    auto half = Contours(result.drawing->EntityAt(1));
    ASSERT_TRUE(half[0]);
    EXPECT_TRUE(half[0]->StartPoint2D().IsCoincident({100, 80}, 1e-9));
    EXPECT_TRUE(half[0]->EndPoint2D().IsCoincident({100, 20}, 1e-9));
    // Both halves of the ellipse share their end points and have no deviation from it, so only the
    // box tells them apart. The left half reaches 100 - 7.5 = 92.5, while the right one would go
    // no further left than 100.
    EXPECT_LT(half[0]->BoundingBox2D().minX, 92.5 + 0.001);
    EXPECT_LE(EllipseDeviation(*half[0], {100, 50}, {0, 30}, {-7.5, 0}), 0.001);
}

TEST(DxfReader, NestedInsertsKeepArcsUnderRotationScalingAndMirroring)
{
    auto drawing = ReadFixture("inserts.dxf");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->EntityCount(), 2);
    const CadEntity& pair = drawing->EntityAt(0);
    // An entity holds its layer as an index into the drawing's layers, not as a name.
    EXPECT_EQ(drawing->Layers()[static_cast<std::size_t>(pair.layer)].name, QStringLiteral("Piezas"));
    auto paths = Contours(pair);
    ASSERT_EQ(paths.size(), 2u);
    // LEAF turned a quarter and doubled, then mirrored with PAIR: the half
    // circle runs clockwise.
    EXPECT_TRUE(SpansAre(paths[0].get(), {S::Arc({100, 0}, {100, 20}, -1.0), S::Line({100, 20}, {110, 20})}));
    EXPECT_TRUE(SpansAre(paths[1].get(), {S::Arc({70, 0}, {60, 0}, -1.0), S::Line({60, 0}, {60, 5})}));
    auto columns = Contours(drawing->EntityAt(1));
    ASSERT_EQ(columns.size(), 2u);
    // An insert repeated in columns stays one entity, with one path for each copy. The second copy
    // is the first moved by 20 along x, with the same bulge, since nothing is mirrored.
    EXPECT_TRUE(SpansAre(columns[0].get(), {S::Arc({0, 100}, {10, 100}, 1.0), S::Line({10, 100}, {10, 105})}));
    EXPECT_TRUE(SpansAre(columns[1].get(), {S::Arc({20, 100}, {30, 100}, 1.0), S::Line({30, 100}, {30, 105})}));
}

TEST(DxfReader, LayersKeepOrderColourVisibilityAndLock)
{
    auto drawing = ReadFixture("layers.dxf");
    ASSERT_TRUE(drawing);
    const auto& layers = drawing->Layers();
    // This must stop the test when it fails, because the loop below reads five layers by index.
    ASSERT_EQ(layers.size(), 5u);
    struct Row {
        const char* name;
        int colour;
        bool hidden;
        bool locked;
        std::size_t entities;
    };
    // A layer can be hidden in two ways. Oculta is hidden with a negative colour, and the index
    // keeps its sign; Congelada is hidden although its colour is positive, so the sign alone does
    // not decide. Bloqueada is locked but still visible.
    const Row rows[] = {{"0", 7, false, false, 0},         {"Blanca", 7, false, false, 1},
                        {"Oculta", -3, true, false, 1},    {"Congelada", 5, true, false, 1},
                        {"Bloqueada", 1, false, true, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(layers[i].name, QString::fromUtf8(rows[i].name));
        EXPECT_EQ(layers[i].colourIndex, rows[i].colour);
        EXPECT_EQ(layers[i].IsHidden(), rows[i].hidden);
        EXPECT_EQ(layers[i].locked, rows[i].locked);
        // Entities on hidden and locked layers are read and listed like the others; layer 0 is
        // kept although it has none.
        EXPECT_EQ(layers[i].entities.size(), rows[i].entities);
    }
}

TEST(DxfReader, KindsWithoutAPathAreLeftOutAndCounted)
{
    // No text shaper is registered here: the sign's text is left out.
    auto drawing = ReadFixture("sign.dxf");
    // The sign gives ten entities and one left out text, so the two counts together cover the
    // whole file.
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->Skipped().texts, 1);
    EXPECT_EQ(drawing->Skipped().Total(), 1);
    // Border, D (two), Z, two circles, the wave, the ellipse, two stars.
    EXPECT_EQ(drawing->EntityCount(), 10);
    EXPECT_EQ(drawing->Units().nameId, CadStrings::kUnitMillimetres);

    // Kinds that are never drawn, each counted under its own line; a
    // dimension without its block; an arc in a tilted plane.
    const QByteArray mixed = "0\nSECTION\n2\nENTITIES\n"
                             "0\nDIMENSION\n8\n0\n2\n*D9\n70\n0\n"
                             "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n210\n0.6\n220\n0\n230\n0.8\n"
                             "0\nXLINE\n8\n0\n0\nRAY\n8\n0\n0\nRAY\n8\n0\n"
                             "0\nIMAGE\n8\n0\n0\nWIPEOUT\n8\n0\n0\nREGION\n8\n0\n"
                             "0\n3DSOLID\n8\n0\n0\nBODY\n8\n0\n0\nEXTRUDEDSURFACE\n8\n0\n0\nLIGHT\n8\n0\n"
                             "0\nACAD_PROXY_ENTITY\n8\n0\n90\n498\n"
                             "0\nSHAPE\n8\n0\n0\nOLE2FRAME\n8\n0\n0\nOLE2FRAME\n8\n0\n"
                             "0\nENDSEC\n0\nEOF\n";
    CadDxfReadResult result = ReadDxfBytes(mixed);
    ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
    CadSkipped expected;
    expected.dimensions = 1;  // its block is missing
    expected.threeD = 1;      // the tilted arc
    expected.xlines = 1, expected.rays = 2, expected.images = 1, expected.wipeouts = 1, expected.regions = 1;
    // A 3DSOLID and a BODY are counted together as solids, while the extruded surface has a count
    // of its own.
    expected.solids = 2, expected.surfaces = 1, expected.lights = 1, expected.proxies = 1;
    expected.others = {{"OLE2FRAME", 2}, {"SHAPE", 1}};
    // The finished lines are compared, not the fields, so the wording and the order of the kinds
    // in the message are held as well as the numbers.
    EXPECT_EQ(result.drawing->Skipped().Lines(), expected.Lines());
    // The drawn-out sum is 8 up to the region, 5 for solids, surface, light and proxy, and 3 for
    // the other kinds.
    EXPECT_EQ(result.drawing->Skipped().Total(), 16);
    // The kinds that have no line of their own are named in theirs.
    EXPECT_TRUE(result.drawing->Skipped().Lines().contains(
        QStringLiteral("elementos de otros tipos (OLE2FRAME, SHAPE): 3")));
    // A file in which nothing can be drawn is not refused: it gives an empty drawing whose counts
    // say what was left out.
    EXPECT_EQ(result.drawing->EntityCount(), 0);
}

// A table's block turns by the table's direction only where that is a unit
// vector in the plane; any other stands along x and is counted. Inserts of
// blocks the drawing lacks are named by the block.
TEST(DxfReader, ATableTurnsOnlyByADirectionAndAMissingBlockIsNamed)
{
    // The direction is spliced in after group 11 and has to bring groups 21 and 31 with it, so
    // each call writes all three coordinates in one string.
    const auto table = [](int x, const QByteArray& block, const QByteArray& direction) {
        return "0\nACAD_TABLE\n8\n0\n100\nAcDbBlockReference\n2\n" + block + "\n10\n" + QByteArray::number(x) +
               "\n20\n0\n30\n0\n100\nAcDbTable\n11\n" + direction + "\n90\n22\n91\n1\n92\n1\n";
    };
    const QByteArray file =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*T1\n70\n1\n10\n0\n20\n0\n30\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n" +
        table(100, "*T1", "0\n21\n1\n31\n0") +
        // What a converter once wrote for a table it misread.
        table(200, "*T1", "-2.0000000000091607\n21\n1.0\n31\n8.658207398223617e-304") +
        table(300, "*T1", "0.6\n21\n0.8\n31\n0.5") + table(400, "*T9", "1\n21\n0\n31\n0") +
        "0\nINSERT\n8\n0\n2\nFALTA\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nFALTA\n10\n0\n20\n0\n"
        "0\nINSERT\n8\n0\n2\n\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    const CadDxfReadResult result = ReadDxfBytes(file);
    ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
    const CadDrawing& drawing = *result.drawing;
    // Four tables and three inserts give three entities: the table of *T9 and all the inserts name
    // blocks the file does not define.
    ASSERT_EQ(drawing.EntityCount(), 3);
    // The block's line runs from (0, 0) to (10, 0). The first table's direction (0, 1, 0) turns it
    // a quarter, so it goes up to (100, 10). The second direction is longer than a unit. The third
    // has length 1 in the plane, but its z of 0.5 takes it out of the plane. Both of those are
    // left lying along x.
    const gePoint2 ends[][2] = {{{100, 0}, {100, 10}}, {{200, 0}, {210, 0}}, {{300, 0}, {310, 0}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CadEntity& entity = drawing.EntityAt(i);
        ASSERT_EQ(entity.paths.size(), 1u);
        const auto& span = *entity.paths.front()->Spans().front();
        EXPECT_LT((span.Start().XY() - ends[i][0]).Length(), 1e-9);
        EXPECT_LT((span.End().XY() - ends[i][1]).Length(), 1e-9);
    }
    CadSkipped expected;
    // These two tables are drawn and counted as well, so the total is not just what is missing
    // from the drawing.
    expected.tableDirections = 2;
    // The insert with an empty name is counted under an empty key, which the message shows as "sin
    // nombre". The total of 6 is these four and the two directions.
    expected.missingBlocks = {{QStringLiteral("*T9"), 1}, {QStringLiteral("FALTA"), 2}, {QString(), 1}};
    EXPECT_EQ(drawing.Skipped().Lines(), expected.Lines());
    EXPECT_EQ(drawing.Skipped().Total(), 6);
    EXPECT_TRUE(drawing.Skipped().Lines().contains(
        QStringLiteral("inserciones de bloques que el dibujo no tiene (sin nombre, *T9, FALTA): 4")));
    EXPECT_TRUE(drawing.Skipped().Lines().contains(
        QStringLiteral("tablas sin una dirección válida, dibujadas a lo largo del eje X: 2")));
}

// The old 3DLINE is a line in space, drawn projected; a jogged radius
// dimension draws its block, as the other dimensions do.
TEST(DxfReader, AnOldLineInSpaceAndAJoggedRadiusDimensionAreDrawn)
{
    const QByteArray file =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n"
        "0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nPOINT\n8\nDEFPOINTS\n10\n9\n20\n9\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\n3DLINE\n8\n0\n10\n5\n20\n9\n30\n0\n11\n6\n21\n10\n31\n1\n"
        "0\nLARGE_RADIAL_DIMENSION\n8\n0\n100\nAcDbEntity\n100\nAcDbDimension\n2\n*D1\n10\n0\n20\n0\n30\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    const CadDxfReadResult result = ReadDxfBytes(file);
    ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
    const CadDrawing& drawing = *result.drawing;
    // Nothing is counted, although the dimension's block also holds a point on DEFPOINTS. That
    // point is not drawn either: the span count below finds only the line.
    EXPECT_EQ(drawing.Skipped().Total(), 0) << qPrintable(drawing.Skipped().Lines().join(u'\n'));
    ASSERT_EQ(drawing.EntityCount(), 2);
    // The old line's second end lies at z = 1, which is dropped. The dimension's line keeps the
    // coordinates it has in its block.
    const gePoint2 ends[][2] = {{{5, 9}, {6, 10}}, {{1, 2}, {3, 4}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CadEntity& entity = drawing.EntityAt(i);
        ASSERT_EQ(entity.paths.size(), 1u);
        ASSERT_EQ(entity.paths.front()->GetSpanCount(), 1);
        const auto& span = *entity.paths.front()->Spans().front();
        EXPECT_LT((span.Start().XY() - ends[i][0]).Length(), 1e-9);
        EXPECT_LT((span.End().XY() - ends[i][1]).Length(), 1e-9);
    }
}

TEST(DxfReader, ASplineFittedPolylineRunsThroughItsFittedVerticesOnly)
{
    // The flags on the vertices tell the curve from its frame: the three with 8 lie on the fitted
    // curve, and the one with 16, at (5, 9), only shaped it and must not appear in the path.
    const QByteArray file = "0\nSECTION\n2\nENTITIES\n"
                            "0\nPOLYLINE\n8\n0\n66\n1\n70\n4\n"
                            "0\nVERTEX\n8\n0\n10\n0\n20\n0\n70\n8\n"
                            "0\nVERTEX\n8\n0\n10\n5\n20\n9\n70\n16\n"
                            "0\nVERTEX\n8\n0\n10\n5\n20\n4\n70\n8\n"
                            "0\nVERTEX\n8\n0\n10\n10\n20\n0\n70\n8\n"
                            "0\nSEQEND\n8\n0\n"
                            "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n"
                            "0\nENDSEC\n0\nEOF\n";
    CadDxfReadResult result = ReadDxfBytes(file);
    ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
    ASSERT_EQ(result.drawing->EntityCount(), 2);
    const CadEntity& fitted = result.drawing->EntityAt(0);
    EXPECT_TRUE(fitted.fitted);
    // A fitted polyline has no polyline record, and null is the answer to rely on; Contours checks
    // the flag before it chooses a reader.
    EXPECT_FALSE(ReadCadPolyline(fitted));
    auto paths = Contours(fitted);
    EXPECT_TRUE(SpansAre(paths[0].get(), {S::Line({0, 0}, {5, 4}), S::Line({5, 4}, {10, 0})}));
    // The lightweight polyline after it is not taken for a fitted one.
    EXPECT_FALSE(result.drawing->EntityAt(1).fitted);
    EXPECT_EQ(result.drawing->EntityAt(1).vertices.size(), 2u);
}

// ---- Bad files ----------------------------------------------------------------------

QByteArray Entities(const QByteArray& body)
{
    // The body has to end with a line break, or its last value would run into the closing 0.
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// The 1-based number of the first line that reads `text`.
int LineOf(const QByteArray& bytes, const QByteArray& text)
{
    // Whole lines are compared, codes and values alike, and the first match wins. A text looked
    // for must therefore not appear earlier in the file with another meaning, which is why the bad
    // values are unusual ones.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i] == text)
            return static_cast<int>(i) + 1;
    // A text that is not there puts line -1 into the expected reason, where the mismatch shows it.
    return -1;
}

QString Line(const QByteArray& bytes, const QByteArray& text)
{
    return QString::number(LineOf(bytes, text));
}

// The reason is the complete message with its line number and values, so a file refused for
// another fault than the one planted in it fails the test.
struct BadFile {
    const char* name;
    QByteArray bytes;
    QString reason;
};

std::vector<BadFile> BadFiles()
{
    namespace T = CadStrings;
    // The length is given because the text contains a NUL, at which a plain conversion would stop:
    // 18 letters, the line ending, one control byte and the NUL make 22.
    QByteArray binary("AutoCAD Binary DXF\r\n\x1a\0", 22);
    binary += QByteArray(40, '\x01');
    const QByteArray dwg("AC1015\0\0\0\0\0\x01", 12);
    QByteArray nul = Entities("0\nLINE\n8\n0\n10\n1\n20\n1\n11\n2\n21\n2\n");
    // The byte after "11" and its line break is the value 2, so the NUL becomes a whole line by
    // itself and can be found as one when the expected line number is worked out.
    nul[nul.indexOf("11\n") + 3] = '\0';
    // Two thousand million still fits a signed 32-bit integer, whose largest value is 2147483647,
    // so this is a readable number and is refused as a count. The 3000000000 further down does not
    // fit and is refused as a number.
    const QByteArray hugePolyline = Entities("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n1\n20\n2\n");
    const QByteArray hugeKnots = Entities("0\nSPLINE\n8\n0\n71\n3\n72\n2000000000\n73\n4\n");
    const QByteArray hugeControls = Entities("0\nSPLINE\n8\n0\n71\n3\n73\n2000000000\n");
    const QByteArray hugeFits = Entities("0\nSPLINE\n8\n0\n71\n3\n74\n2000000000\n");
    const QByteArray hugeLeader = Entities("0\nLEADER\n8\n0\n76\n2000000000\n10\n1\n20\n1\n");
    // The library reads entities in a section of any name.
    const QByteArray misnamed = "0\nSECTION\n2\nENTITIE`\n0\nSPLINE\n8\n0\n71\n3\n73\n57309503\n0\nENDSEC\n0\nEOF\n";
    // A count below zero gets the same reason as one beyond the file.
    const QByteArray negative = Entities("0\nLWPOLYLINE\n8\n0\n90\n-5\n10\n1\n20\n1\n");
    // One vertex is announced and two follow. The reason names the kind, the line of the count,
    // which comes right after the line with its code 90, the 1 announced and the 2 found.
    const QByteArray tooFew = Entities("0\nLWPOLYLINE\n8\n0\n90\n1\n10\n1\n20\n1\n10\n2\n20\n2\n");
    const QByteArray nan = Entities("0\nLINE\n8\n0\n10\nnan\n20\n1\n11\n2\n21\n2\n");
    // 1e400 is well formed but beyond the range of a double, which ends near 1.8e308, so it would
    // be read as infinity.
    const QByteArray infinite = Entities("0\nLINE\n8\n0\n10\n1\n20\n1e400\n11\n2\n21\n2\n");
    const QByteArray badInteger = Entities("0\nLWPOLYLINE\n8\n0\n90\n3000000000\n");
    const QByteArray badCode = Entities("0\nLINE\nlayer\n0\n");
    // A inserts B and B inserts "a", so the ring closes only if block names are compared without
    // regard to case; C inserts itself directly, and L holds a single line. All four blocks are in
    // each file that uses this section, and each file is refused for what its own insert reaches.
    const QByteArray blocks = "0\nSECTION\n2\nBLOCKS\n"
                              "0\nBLOCK\n8\n0\n2\nA\n70\n0\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n0\nENDBLK\n"
                              "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                              "0\nINSERT\n8\n0\n2\na\n10\n1\n20\n0\n0\nENDBLK\n"
                              "0\nBLOCK\n8\n0\n2\nC\n70\n0\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nC\n10\n0\n20\n0\n0\nENDBLK\n"
                              "0\nBLOCK\n8\n0\n2\nL\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                              "0\nENDBLK\n0\nENDSEC\n";
    const QByteArray truncated = dxffixtures::Bulges().chopped(8);
    // The ring's reason names the block as the insert that closes it spells it, hence the small
    // "a". The last file holds no ring in its insert but 2000 columns by 2000 rows of a one-line
    // block: four million segments against a limit of two million, from a file of a few hundred
    // bytes.
    return {
        {"empty", QByteArray(), CadString(T::kEmptyFile)},
        {"binary DXF", binary, CadString(T::kBinaryDxf)},
        {"DWG", dwg, CadString(T::kDwgFile)},
        {"truncated before its end marker", truncated, CadString(T::kTruncated)},
        {"truncated inside a pair", dxffixtures::Bulges().left(201), CadString(T::kTruncated)},
        {"NUL byte", nul, CadString(T::kNulByte, Line(nul, QByteArray("\0", 1)))},
        {"huge LWPOLYLINE count", hugePolyline, CadString(T::kCountBeyondFile, Line(hugePolyline, "2000000000"), "2000000000")},
        {"huge SPLINE knot count", hugeKnots, CadString(T::kCountBeyondFile, Line(hugeKnots, "2000000000"), "2000000000")},
        {"huge SPLINE control count", hugeControls,
         CadString(T::kCountBeyondFile, Line(hugeControls, "2000000000"), "2000000000")},
        {"huge SPLINE fit count", hugeFits, CadString(T::kCountBeyondFile, Line(hugeFits, "2000000000"), "2000000000")},
        {"huge LEADER count", hugeLeader, CadString(T::kCountBeyondFile, Line(hugeLeader, "2000000000"), "2000000000")},
        {"huge count in a misnamed section", misnamed,
         CadString(T::kCountBeyondFile, Line(misnamed, "57309503"), "57309503")},
        {"negative count", negative, CadString(T::kCountBeyondFile, Line(negative, "-5"), "-5")},
        {"count below its items", tooFew, CadString(T::kCountTooSmall, "LWPOLYLINE", QString::number(LineOf(tooFew, "90") + 1), "1", "2")},
        {"NaN coordinate", nan, CadString(T::kNotANumber, Line(nan, "nan"), "nan")},
        {"infinite coordinate", infinite, CadString(T::kNotANumber, Line(infinite, "1e400"), "1e400")},
        {"integer out of range", badInteger, CadString(T::kNotANumber, Line(badInteger, "3000000000"), "3000000000")},
        {"not a group code", badCode, CadString(T::kBadGroupCode, Line(badCode, "layer"), "layer")},
        {"block inserting itself through another", blocks + Entities("0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n").mid(0),
         CadString(T::kSelfInsertingBlock, "a")},
        {"block inserting itself", blocks + Entities("0\nINSERT\n8\n0\n2\nC\n10\n0\n20\n0\n"),
         CadString(T::kSelfInsertingBlock, "C")},
        {"inserts beyond the budget",
         blocks + Entities("0\nINSERT\n8\n0\n2\nL\n10\n0\n20\n0\n70\n2000\n71\n2000\n44\n1\n45\n1\n"),
         CadString(T::kTooManySegments, "2000000")},
    };
}

TEST(DxfReader, BadFilesAreRefusedWithTheirReason)
{
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        const CadDxfReadResult result = ReadDxfBytes(bad.bytes);
        EXPECT_FALSE(result.drawing);
        EXPECT_EQ(result.reason, bad.reason);
        // If the text table lacked a message, both sides above could be empty and agree; this
        // keeps a refusal from going unexplained.
        EXPECT_FALSE(result.reason.isEmpty());
    }
}

// The library sizes its vertex array from group 90: two thousand million
// vertices in 82 bytes ended the process with std::bad_alloc.
TEST(DxfReader, AHugeVertexCountIsRefusedBeforeTheLibraryAllocates)
{
    const QByteArray file = Entities("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n1\n20\n2\n");
    EXPECT_LE(file.size(), 110);
    // The scan is called by itself, which shows that the count is refused from the bytes alone,
    // without the library.
    const CadDxfScanResult scan = ScanDxf(file);
    EXPECT_FALSE(scan.ok);
    // The largest count the rest of the file could hold passes the scan.
    const QByteArray fits = Entities("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n1\n20\n2\n10\n3\n20\n4\n");
    // Two vertices announced and exactly two present: a stricter limit would refuse sound files.
    EXPECT_TRUE(ScanDxf(fits).ok);
}

// A line longer than the library's buffer made it read for ever, and then
// refused the whole file: CAD programs write texts of 2049 characters and
// longer data lines. Each value comes whole to what reads it.
TEST(DxfReader, LinesLongerThanTheLibrarysBufferAreReadWhole)
{
    LetterBoxes shaper;
    // The long line here lies in a section that draws nothing, and it must not stop the reading
    // either.
    const QByteArray objects = "0\nSECTION\n2\nOBJECTS\n0\nXRECORD\n5\n300\n1\n" + QByteArray(2006, 'x') + "\n0\nENDSEC\n";
    // Two-byte letters, so that a cut at the buffer's end would fall
    // inside one.
    const QByteArray wide = QString(1500, QChar(0x00F1)).toUtf8();
    // The first text's line ends in a carriage return and a line feed, the others in a line feed
    // alone. The long LINE value is 1100 blanks before a 5, so what counts comes after them.
    const QByteArray file = "0\nSECTION\n2\nENTITIES\n"
                            "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" + wide + "\r\n"
                            "0\nMTEXT\n8\n0\n10\n0\n20\n50\n40\n1\n3\n" + QByteArray(3000, 'a') + "\n1\nbb\n"
                            "0\nLINE\n8\n0\n10\n" + QByteArray(1100, ' ') + "5\n20\n-10\n11\n9\n21\n-10\n"
                            "0\nENDSEC\n" + objects + "0\nEOF\n";
    const CadDxfReadResult read = ReadDxfBytes(file);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    ASSERT_EQ(read.drawing->EntityCount(), 3);
    // The shaper gives one path for each letter, so paths count letters: 1500 letters of two bytes
    // each, with none lost, none split and no path for the carriage return.
    EXPECT_EQ(read.drawing->EntityAt(0).paths.size(), 1500u);
    // The text comes in two pieces, 3000 letters under code 3 and the last two under code 1, and
    // they are joined in that order.
    EXPECT_EQ(read.drawing->EntityAt(1).paths.size(), 3002u);
    ASSERT_EQ(read.drawing->EntityAt(2).paths.size(), 1u);
    EXPECT_TRUE(read.drawing->EntityAt(2).paths[0]->StartPoint2D().IsCoincident({5, -10}, 1e-12));
}

// The drawing comes in at its true size: the file's $INSUNITS (or
// $MEASUREMENT without it) against the document's units; a file that says
// neither is taken in the document's units.
TEST(DxfReader, UnitsOfTheFileScaleTheDrawingIntoTheDocuments)
{
    // The scale is what a length in the file is multiplied by; the source says which variable, if
    // any, gave the unit.
    struct Case {
        const char* name;
        QByteArray header;
        CadTargetUnits target;
        double scale;
        CadUnitSource source;
        int nameId;
    };
    const auto header = [](const QByteArray& variables) {
        return "0\nSECTION\n2\nHEADER\n" + variables + "0\nENDSEC\n";
    };
    namespace T = CadStrings;
    // $INSUNITS comes first. Where it is missing or 0, $MEASUREMENT decides between inches and
    // millimetres, and with neither, or with an unknown 99, the document's own unit is assumed at
    // scale 1. Left as drawn, the scale is 1 as well, but the file's unit is still reported.
    const Case cases[] = {
        {"inches into millimetres", header("9\n$INSUNITS\n70\n1\n"), CadTargetUnits::millimetres, 25.4,
         CadUnitSource::insUnits, T::kUnitInches},
        {"millimetres into inches", header("9\n$INSUNITS\n70\n4\n"), CadTargetUnits::inches, 1 / 25.4,
         CadUnitSource::insUnits, T::kUnitMillimetres},
        {"metres into millimetres", header("9\n$INSUNITS\n70\n6\n"), CadTargetUnits::millimetres, 1000.0,
         CadUnitSource::insUnits, T::kUnitMetres},
        {"imperial measurement, no unit", header("9\n$MEASUREMENT\n70\n0\n"), CadTargetUnits::millimetres, 25.4,
         CadUnitSource::measurement, T::kUnitInches},
        {"unitless, metric measurement", header("9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n1\n"),
         CadTargetUnits::inches, 1 / 25.4, CadUnitSource::measurement, T::kUnitMillimetres},
        {"nothing said, millimetre document", QByteArray(), CadTargetUnits::millimetres, 1.0,
         CadUnitSource::assumed, T::kUnitMillimetres},
        {"nothing said, inch document", header("9\n$INSUNITS\n70\n99\n"), CadTargetUnits::inches, 1.0,
         CadUnitSource::assumed, T::kUnitInches},
        {"left as drawn", header("9\n$INSUNITS\n70\n1\n"), CadTargetUnits::asDrawn, 1.0, CadUnitSource::insUnits,
         T::kUnitInches},
    };
    // The three kinds keep their sizes in different places, in vertices, in a radius with end
    // points and in paths, so each could miss the scaling by itself.
    const QByteArray shapes = "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n10\n3.5\n20\n3\n"
                              "0\nARC\n8\n0\n10\n1\n20\n1\n40\n0.5\n50\n0\n51\n90\n"
                              "0\nSPLINE\n8\n0\n71\n3\n74\n3\n11\n0\n21\n0\n11\n1\n21\n1\n11\n2\n21\n0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDxfReadOptions options;
        options.target = c.target;
        const CadDxfReadResult result = ReadDxfBytes(c.header + Entities(shapes), options);
        ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
        const CadDrawing& drawing = *result.drawing;
        EXPECT_DOUBLE_EQ(drawing.Scale(), c.scale);
        EXPECT_EQ(drawing.Units().source, c.source);
        EXPECT_EQ(drawing.Units().nameId, c.nameId);
        EXPECT_TRUE(drawing.Units().Describe().contains(CadString(c.nameId)));
        const CadVertex& corner = drawing.EntityAt(0).vertices.at(1);
        EXPECT_NEAR(corner.x, 3.5 * c.scale, 1e-12);
        EXPECT_NEAR(corner.y, 3.0 * c.scale, 1e-12);
        EXPECT_NEAR(drawing.EntityAt(1).radius, 0.5 * c.scale, 1e-12);
        // The arc about (1, 1) ends a quarter turn on at height 1 + 0.5. In millimetres from
        // inches that is 1.5 * 25.4 = 38.1, which holds only if the centre is scaled along with
        // the radius.
        EXPECT_NEAR(drawing.EntityAt(1).end.y, 1.5 * c.scale, 1e-12);
        const vdContour& curve = *drawing.EntityAt(2).paths.at(0);
        EXPECT_NEAR(curve.EndPoint2D().x, 2.0 * c.scale, 1e-12);
    }
}

TEST(DxfReader, ACancelStopsTheReadingWithoutAReason)
{
    int ticks = 0;
    CadDxfReadOptions options;
    // The first call lets the reading go on and the second stops it, so the cancel comes in the
    // midst of the work. The 5000 lines are there so that a second call is reached.
    options.tick = [&] { return ++ticks < 2; };
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const CadDxfReadResult result = ReadDxfBytes(Entities(many), options);
    EXPECT_FALSE(result.drawing);
    // The flag is what tells a cancel from a refusal: both come without a drawing, but only a
    // refusal carries a reason to show.
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.reason.isEmpty());
}

} // namespace
