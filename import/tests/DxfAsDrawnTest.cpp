// Drawings come in as the CAD program that wrote them shows them: a
// layout's paper space stays out of the model (and is counted), a
// fit-point spline keeps the one end tangent it was given, a helix is its
// spline alone; and the outside drawings of tests/data read as copies of
// themselves from which the paper space and the "Embedded Object" parts
// were cut as text.

#include "import/CadCurves.h"
#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::import;

namespace {

QString Data(const char* path)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/") + QString::fromLatin1(path);
}

const CadEntity* ByHandle(const CadDrawing& drawing, std::uint64_t handle)
{
    for (const CadEntity& entity : drawing.Entities())
        if (entity.handle == handle)
            return &entity;
    return nullptr;
}

// A drawing with the block records of its model space (1F) and of two
// layouts (1B, 2B), and the entities given.
QByteArray WithLayouts(const QByteArray& entities)
{
    QByteArray tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n3\n";
    for (const auto& [handle, name] : {std::pair{"1F", "*Model_Space"}, {"1B", "*Paper_Space"}, {"2B", "*Paper_Space0"}})
        tables += QByteArray("0\nBLOCK_RECORD\n5\n") + handle + "\n100\nAcDbSymbolTableRecord\n2\n" + name + "\n";
    tables += "0\nENDTAB\n0\nENDSEC\n";
    return tables + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

QByteArray Line(const char* handle, const QByteArray& extra, double y)
{
    const QByteArray at = QByteArray::number(y);
    return QByteArray("0\nLINE\n5\n") + handle + "\n" + extra + "8\n0\n10\n0\n20\n" + at + "\n11\n10\n21\n" + at + "\n";
}

TEST(DxfAsDrawn, PaperSpaceIsLeftOutAndCounted)
{
    const QByteArray entities =
        Line("100", "330\n1F\n", 0) + Line("101", "330\n1F\n67\n1\n", 1) + Line("102", "330\n1B\n", 2) +
        Line("103", "330\n2b\n", 3) +
        // A layout among the reactors is no owner.
        Line("104", "102\n{ACAD_REACTORS\n330\n1B\n102\n}\n330\n1F\n", 4) +
        // A layout's old-style polyline goes with its vertices; its
        // viewport goes uncounted.
        "0\nPOLYLINE\n5\n105\n67\n1\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n5\n"
        "0\nSEQEND\n8\n0\n"
        "0\nVIEWPORT\n5\n106\n67\n1\n8\n0\n10\n0\n20\n0\n"
        "0\nLWPOLYLINE\n5\n107\n67\n1\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n"
        // The model's spline-fit polyline after them keeps its own
        // vertices' flags: its frame's control point is not on the curve.
        "0\nPOLYLINE\n5\n108\n8\n0\n66\n1\n70\n4\n0\nVERTEX\n8\n0\n70\n8\n10\n0\n20\n10\n"
        "0\nVERTEX\n8\n0\n70\n16\n10\n50\n20\n99\n0\nVERTEX\n8\n0\n70\n8\n10\n20\n20\n10\n0\nSEQEND\n8\n0\n";
    const CadDxfReadResult read = ReadDxfBytes(WithLayouts(entities));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    const CadDrawing& drawing = *read.drawing;
    EXPECT_EQ(drawing.EntityCount(), 3);
    EXPECT_TRUE(ByHandle(drawing, 0x100));
    EXPECT_TRUE(ByHandle(drawing, 0x104));
    const CadEntity* fitted = ByHandle(drawing, 0x108);
    ASSERT_TRUE(fitted);
    EXPECT_LT(EntityBox(*fitted).maxY, 11.0);
    EXPECT_EQ(drawing.Skipped().paperSpace, 5);
    EXPECT_TRUE(drawing.Skipped().Lines().contains(CadString(CadStrings::kSkippedPaperSpace, QStringLiteral("5"))));

    // Only the ENTITIES section's layout entities: a block's line is its
    // block's, wherever the block is inserted.
    const QByteArray inBlock = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" +
                               Line("200", "67\n1\n", 0) + "0\nENDBLK\n0\nENDSEC\n" +
                               "0\nSECTION\n2\nENTITIES\n0\nINSERT\n5\n201\n8\n0\n2\nB\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    const CadDxfReadResult block = ReadDxfBytes(inBlock);
    ASSERT_TRUE(block.drawing) << qPrintable(block.reason);
    EXPECT_EQ(block.drawing->EntityCount(), 1);
    EXPECT_EQ(block.drawing->Skipped().paperSpace, 0);
}

// The farthest any point of `ours` lies from the polyline through `theirs`.
double FarthestFrom(const std::vector<gePoint2>& ours, const std::vector<gePoint2>& theirs)
{
    double farthest = 0.0;
    for (const gePoint2& p : ours) {
        double nearest = HUGE_VAL;
        for (std::size_t i = 0; i + 1 < theirs.size(); ++i) {
            const geVector2 d = theirs[i + 1] - theirs[i], v = p - theirs[i];
            const double length2 = d.x * d.x + d.y * d.y;
            const double t = length2 > 0.0 ? std::clamp((v.x * d.x + v.y * d.y) / length2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, (p - (theirs[i] + d * t)).Length());
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

std::vector<gePoint2> Flat(const vdContour& path)
{
    std::vector<gePoint2> points;
    path.Flatten(points, 0.01);
    return points;
}

// The spline is a CAD program's fit-point spline with its end tangent
// alone; the same program's control points of it (in example_2000.dxf)
// are the truth. Dropping the lone tangent put the end 42.6 mm off.
TEST(DxfAsDrawn, AFitSplineKeepsItsOneEndTangent)
{
    const CadDxfReadResult read = ReadDxfFile(Data("dxf/outside/spline_end_tangent_only.dxf"));
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    ASSERT_EQ(read.drawing->EntityCount(), 1);
    ASSERT_EQ(read.drawing->EntityAt(0).paths.size(), 1u);
    const std::vector<gePoint2> ours = Flat(*read.drawing->EntityAt(0).paths[0]);

    CadSplineData truth;
    truth.degree = 3;
    truth.knots = {0, 0, 0, 0, 589.8666067595313, 1053.887555352212, 1290.027124235169, 1784.22183706974,
                   1784.22183706974, 1784.22183706974, 1784.22183706974};
    truth.controlPoints = {{-2514.288789172104, 1304.403225798},    {-2514.006349246921, 1529.597990170823},
                           {-2512.325821224293, 1931.499687235852}, {-1936.871561335062, 2015.808982279267},
                           {-1903.966875470083, 2393.566755819405}, {-1377.333124373838, 2691.833265338131},
                           {-1541.918454872604, 2698.772966376651}};
    const auto curve = SplineToContour(truth, 0.001);
    ASSERT_TRUE(curve);
    const std::vector<gePoint2> theirs = Flat(*curve);
    const double apart = std::max(FarthestFrom(ours, theirs), FarthestFrom(theirs, ours));
    std::printf("fit-point spline against its control points: %.3f mm apart at most\n", apart);
    EXPECT_LT(apart, 5.0);
}

// A helix as CAD programs write it: its spline, then its own axis, start,
// radius and turns under the spline's codes, which are not the curve.
TEST(DxfAsDrawn, AHelixIsItsSplineAlone)
{
    const QByteArray spline = "100\nAcDbSpline\n70\n0\n71\n3\n72\n8\n73\n4\n74\n0\n"
                              "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
                              "10\n10\n20\n0\n30\n0\n10\n10\n20\n8\n30\n1\n10\n-6\n20\n12\n30\n2\n10\n-2\n20\n10\n30\n3\n";
    const QByteArray helix = "100\nAcDbHelix\n90\n29\n91\n63\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
                             "12\n0\n22\n0\n32\n1\n40\n10\n41\n1\n42\n3\n290\n1\n280\n1\n";
    const auto read = [](const QByteArray& body) {
        return ReadDxfBytes("0\nSECTION\n2\nENTITIES\n0\nHELIX\n5\n100\n8\n0\n" + body + "0\nENDSEC\n0\nEOF\n");
    };
    const CadDxfReadResult whole = read(spline + helix);
    const CadDxfReadResult alone = read(spline);
    ASSERT_TRUE(whole.drawing) << qPrintable(whole.reason);
    ASSERT_TRUE(alone.drawing) << qPrintable(alone.reason);
    ASSERT_EQ(whole.drawing->EntityCount(), 1);
    ASSERT_EQ(whole.drawing->EntityAt(0).paths.size(), 1u);
    const vdContour& path = *whole.drawing->EntityAt(0).paths[0];
    EXPECT_TRUE(path.StartPoint2D().IsCoincident({10, 0}, 1e-9));
    EXPECT_TRUE(path.EndPoint2D().IsCoincident({-2, 10}, 1e-9));
    EXPECT_EQ(Flat(path), Flat(*alone.drawing->EntityAt(0).paths[0]));
}

// ---- Outside drawings against themselves cut as text ----------------------------------

using Pair = std::pair<QByteArray, QByteArray>;

QList<Pair> Pairs(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    QList<Pair> pairs;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        pairs.append({lines[i].trimmed(), lines[i + 1]});
    return pairs;
}

// The file without the ENTITIES section's records that say 67 = 1 (and the
// vertices and attributes that follow one), and without any record's
// pairs from "101" on; `cut` counts the records left out but viewports.
QByteArray CutAsText(const QByteArray& bytes, int& cut)
{
    const QList<Pair> pairs = Pairs(bytes);
    QByteArray out;
    QString section;
    for (qsizetype i = 0; i < pairs.size();) {
        qsizetype end = i + 1;
        while (end < pairs.size() && pairs[end].first != "0")
            ++end;
        const QByteArray type = pairs[i].second.trimmed();
        if (type == "SECTION" && end > i + 1)
            section = QString::fromLatin1(pairs[i + 1].second.trimmed());
        bool paper = false;
        for (qsizetype k = i + 1; k < end; ++k)
            paper = paper || (pairs[k].first == "67" && pairs[k].second.trimmed() == "1");
        if (section == QStringLiteral("ENTITIES") && paper) {
            cut += type == "VIEWPORT" ? 0 : 1;
            if (type == "POLYLINE" || type == "INSERT")
                while (end < pairs.size() && QList<QByteArray>{"VERTEX", "ATTRIB", "SEQEND"}.contains(pairs[end].second.trimmed()))
                    for (++end; end < pairs.size() && pairs[end].first != "0";)
                        ++end;
            i = end;
            continue;
        }
        const bool holdsEntities = !QStringList{"HEADER", "CLASSES", "TABLES", "OBJECTS"}.contains(section);
        for (qsizetype k = i; k < end; ++k) {
            if (holdsEntities && k > i && pairs[k].first == "101")
                break;
            out += pairs[k].first + "\n" + pairs[k].second + "\n";
        }
        i = end;
    }
    return out;
}

TEST(DxfAsDrawn, OutsideDrawingsReadAsThemselvesWithoutPaperSpaceOrEmbeddedParts)
{
    LetterBoxes shaper;
    struct Drawing {
        const char* path;
        int paperSpace;
    };
    const Drawing drawings[] = {
        {"dxf/outside/3dface.dxf", 0},        {"dxf/outside/VP4.dxf", 16},         {"dxf/outside/spline_end_tangent_only.dxf", 0},
        {"dxf/outside/example_2000.dxf", 0},  {"dxf/outside/example_2018.dxf", 0}, {"dxf/outside/example_r14.dxf", 0},
        {"dwg/2000_TS1.dxf", 0},              {"dwg/2004_Leader.dxf", 0},          {"dwg/2010_Leader.dxf", 0},
        {"dwg/2013_gh109_1.dxf", 0},          {"dwg/r10_entities.dxf", 0},         {"dwg/r14_Leader.dxf", 0},
        {"dwg/r2.6_dim.dxf", 0},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.path);
        QFile file(Data(d.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        int cut = 0;
        const QByteArray cutBytes = CutAsText(bytes, cut);
        CadDxfReadOptions options;
        options.target = CadTargetUnits::millimetres;
        const CadDxfReadResult read = ReadDxfBytes(bytes, options);
        const CadDxfReadResult cutRead = ReadDxfBytes(cutBytes, options);
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        ASSERT_TRUE(cutRead.drawing) << qPrintable(cutRead.reason);
        EXPECT_EQ(cut, d.paperSpace);
        EXPECT_EQ(read.drawing->Skipped().paperSpace, d.paperSpace);
        EXPECT_EQ(cutRead.drawing->Skipped().paperSpace, 0);
        ASSERT_EQ(read.drawing->EntityCount(), cutRead.drawing->EntityCount());
        for (int i = 0; i < read.drawing->EntityCount(); ++i) {
            const CadEntity& a = read.drawing->EntityAt(i);
            const CadEntity& b = cutRead.drawing->EntityAt(i);
            EXPECT_EQ(a.handle, b.handle);
            EXPECT_LT(BoxDifference(EntityBox(a), EntityBox(b)), 1e-9) << std::hex << a.handle;
        }
        geBox2 box;
        for (const CadEntity& entity : read.drawing->Entities())
            box.Merge(EntityBox(entity));
        std::printf("%s: %d entities, %d of paper space; box (%.1f, %.1f) to (%.1f, %.1f)\n", d.path,
                    read.drawing->EntityCount(), read.drawing->Skipped().paperSpace, box.minX, box.minY, box.maxX,
                    box.maxY);
    }
}

} // namespace
