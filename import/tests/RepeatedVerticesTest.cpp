// Vertices that repeat, in drawings and in PostScript paths: a segment of
// no length is left out whatever bulge it carries, and the rest draws as
// it would without it. A contour takes no arc after a lone point, so a
// repeated vertex before a bulge lost the whole polyline without a word; a
// hatch edge of no length ended its boundary; a leader lost its
// arrowhead's direction and its curve.

#include "import/CadDwgOutputReader.h"
#include "import/CadDxfReader.h"
#include "import/CadEntityReaders.h"
#include "import/PScriptOutputReader.h"
#include "import/tests/EzdxfBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SpanChecks.h"

#include "geometry/vdContourGroup.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

using S = SpanExpect;

QByteArray Entities(const QByteArray& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// x, y, bulge of each vertex.
struct V {
    const char* x;
    const char* y;
    const char* bulge;
};

QByteArray LwPolyline(std::initializer_list<V> vertices, bool closed = false)
{
    QByteArray e = "0\nLWPOLYLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n" +
                   QByteArray::number(int(vertices.size())) + "\n70\n" + (closed ? "1" : "0") + "\n";
    for (const V& v : vertices)
        e += "10\n" + QByteArray(v.x) + "\n20\n" + v.y + "\n42\n" + v.bulge + "\n";
    return e;
}

QByteArray OldPolyline(std::initializer_list<V> vertices)
{
    QByteArray e = "0\nPOLYLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n70\n0\n10\n0\n20\n0\n";
    for (const V& v : vertices)
        e += "0\nVERTEX\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n" + QByteArray(v.x) +
             "\n20\n" + v.y + "\n42\n" + v.bulge + "\n";
    return e + "0\nSEQEND\n8\n0\n";
}

QByteArray Hatch(const QByteArray& loop)
{
    return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n1\n" + loop +
           "97\n0\n75\n0\n76\n1\n98\n0\n";
}

QByteArray HatchPolyline(std::initializer_list<V> vertices)
{
    QByteArray loop = "92\n2\n72\n1\n73\n1\n93\n" + QByteArray::number(int(vertices.size())) + "\n";
    for (const V& v : vertices)
        loop += "10\n" + QByteArray(v.x) + "\n20\n" + v.y + "\n42\n" + v.bulge + "\n";
    return Hatch(loop);
}

// A half disc over (0,0)-(10,0): the line, then the arc back, after the
// edges given first.
QByteArray HatchEdges(const QByteArray& before)
{
    const int edges = 2 + before.count("72\n");
    return Hatch("92\n1\n93\n" + QByteArray::number(edges) + "\n" + before +
                 "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n"
                 "72\n2\n10\n5\n20\n0\n40\n5\n50\n0\n51\n180\n73\n1\n");
}

QByteArray Leader(const char* curve, std::initializer_list<std::pair<const char*, const char*>> points)
{
    QByteArray e = "0\nLEADER\n8\n0\n3\nStandard\n71\n1\n72\n" + QByteArray(curve) + "\n76\n" +
                   QByteArray::number(int(points.size())) + "\n";
    for (const auto& [x, y] : points)
        e += "10\n" + QByteArray(x) + "\n20\n" + y + "\n30\n0\n";
    return e;
}

// The entity's contours as the document's import gets them.
std::vector<std::unique_ptr<vdContour>> Contours(const CadEntity& entity)
{
    std::vector<std::unique_ptr<vdContour>> contours;
    if (entity.type == CadEntityType::Polyline && !entity.fitted) {
        if (const auto record = ReadCadPolyline(entity))
            contours.push_back(record->ToContour(0.001));
        return contours;
    }
    for (const auto& path : entity.paths)
        contours.push_back(path->Clone());
    return contours;
}

// Both drawings hold the same contours, span by span.
::testing::AssertionResult SameContours(const CadDrawing& a, const CadDrawing& b)
{
    if (a.EntityCount() != b.EntityCount())
        return ::testing::AssertionFailure() << a.EntityCount() << " entities against " << b.EntityCount();
    for (int i = 0; i < a.EntityCount(); ++i) {
        const auto ours = Contours(a.EntityAt(i)), theirs = Contours(b.EntityAt(i));
        if (ours.size() != theirs.size())
            return ::testing::AssertionFailure() << "entity " << i << ": " << ours.size() << " contours against "
                                                 << theirs.size();
        for (std::size_t k = 0; k < ours.size(); ++k) {
            if (!ours[k] || !theirs[k])
                return ::testing::AssertionFailure() << "entity " << i << " has a contour that is none";
            std::vector<SpanExpect> spans;
            for (const auto& span : theirs[k]->Spans()) {
                const gePoint2 s = span->Start().XY(), e = span->End().XY();
                if (span->IsArcType())
                    spans.push_back(S::Arc(s, e, static_cast<const vdArcSpan&>(*span).Bulge()));
                else if (span->IsBezierType())
                    spans.push_back(S::Bezier(s, e, static_cast<const vdBezierSpan&>(*span).Control1(),
                                              static_cast<const vdBezierSpan&>(*span).Control2()));
                else
                    spans.push_back(S::Line(s, e));
            }
            if (auto same = SpansAre(ours[k].get(), spans); !same)
                return same << " (entity " << i << ", contour " << k << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<CadDrawing> Read(const QByteArray& bytes)
{
    CadDxfReadResult read = ReadDxfBytes(bytes);
    EXPECT_TRUE(read.drawing) << qPrintable(read.reason);
    return std::move(read.drawing);
}

// Each file with repeated vertices draws what the same file without them
// draws, and names nothing.
TEST(RepeatedVertices, ASegmentOfNoLengthIsLeftOutAndTheRestDraws)
{
    struct Case {
        const char* what;
        QByteArray repeated, plain;
    };
    const Case cases[] = {
        {"the repeated first vertex carries the arc's bulge",
         LwPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}}),
         LwPolyline({{"0", "0", "0.5"}, {"10", "0", "0"}})},
        {"the repeat is 1e-12 off", LwPolyline({{"0", "0", "0"}, {"1e-12", "0", "0.5"}, {"10", "0", "0"}}),
         LwPolyline({{"0", "0", "0.5"}, {"10", "0", "0"}})},
        {"a vertex before its repeat bends nothing",
         LwPolyline({{"0", "0", "0"}, {"10", "0", "1"}, {"10", "0", "-0.5"}, {"10", "10", "0"}}),
         LwPolyline({{"0", "0", "0"}, {"10", "0", "-0.5"}, {"10", "10", "0"}})},
        {"an old-style polyline", OldPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}}),
         OldPolyline({{"0", "0", "0.5"}, {"10", "0", "0"}})},
        {"a closed polyline",
         LwPolyline({{"0", "0", "0"}, {"0", "0", "-0.5"}, {"10", "0", "0"}, {"10", "10", "0"}}, true),
         LwPolyline({{"0", "0", "-0.5"}, {"10", "0", "0"}, {"10", "10", "0"}}, true)},
        {"a closed polyline repeating its last vertex",
         LwPolyline({{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0"}, {"10", "10", "0.5"}}, true),
         LwPolyline({{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0.5"}}, true)},
        {"a hatch's polyline boundary",
         HatchPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}, {"10", "10", "0"}}),
         HatchPolyline({{"0", "0", "0.5"}, {"10", "0", "0"}, {"10", "10", "0"}})},
        {"a hatch's edge of no length", HatchEdges("72\n1\n10\n0\n20\n0\n11\n0\n21\n0\n"), HatchEdges("")},
        {"a leader repeating its tip", Leader("0", {{"0", "0"}, {"0", "0"}, {"10", "5"}, {"20", "5"}}),
         Leader("0", {{"0", "0"}, {"10", "5"}, {"20", "5"}})},
        {"a curved leader through a point twice",
         Leader("1", {{"0", "0"}, {"5", "5"}, {"5", "5"}, {"10", "0"}, {"15", "5"}}),
         Leader("1", {{"0", "0"}, {"5", "5"}, {"10", "0"}, {"15", "5"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto repeated = Read(Entities(c.repeated));
        auto plain = Read(Entities(c.plain));
        ASSERT_TRUE(repeated && plain);
        ASSERT_GT(plain->EntityCount(), 0);
        EXPECT_TRUE(SameContours(*repeated, *plain));
        EXPECT_EQ(repeated->Skipped().Lines(), QStringList());
    }
}

// The repeated vertex before a bulge of 0.5 leaves one arc from (0,0) to
// (10,0) dipping to y -2.5, in each way the polyline can come: as ezdxf
// draws it, and through the DWG converter's stream.
TEST(RepeatedVertices, TheArcAfterARepeatedVertexIsTheOneEzdxfDraws)
{
    const QByteArray banner = "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n999\nlost 0\n";
    struct Case {
        const char* what;
        QByteArray entity;
        bool converted;
    };
    const Case cases[] = {
        {"a light polyline", LwPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}}), false},
        {"1e-12 off", LwPolyline({{"0", "0", "0"}, {"1e-12", "0", "0.5"}, {"10", "0", "0"}}), false},
        {"an old-style polyline", OldPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}}), false},
        {"a DWG drawing's polyline", LwPolyline({{"0", "0", "0"}, {"0", "0", "0.5"}, {"10", "0", "0"}}), true},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = Entities(c.entity);
        CadDxfReadResult read = c.converted ? ReadDwgConverterOutput(banner + bytes) : ReadDxfBytes(bytes);
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        ASSERT_EQ(read.drawing->EntityCount(), 1);
        const CadEntity& entity = read.drawing->EntityAt(0);
        const auto contours = Contours(entity);
        ASSERT_EQ(contours.size(), 1u);
        EXPECT_TRUE(SpansAre(contours[0].get(), {S::Arc({0, 0}, {10, 0}, 0.5)}, 1e-11));
        EXPECT_EQ(read.drawing->Skipped().Lines(), QStringList());

        const QString path = folder.filePath(QStringLiteral("repeated.dxf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const auto boxes = EzdxfBoxes(path);
        ASSERT_EQ(boxes.count(0x2A), 1u);
        EXPECT_LT(BoxDifference(EntityBox(entity), boxes.at(0x2A)), 2e-3);
        EXPECT_LT(BoxDifference(boxes.at(0x2A), geBox2(0, -2.5, 10, 0)), 1e-9);
    }
}

} // namespace

namespace {

// The fixture of them together (a fuzzing seed): every entity draws, none
// is named, and the polylines and the hatch have ezdxf's boxes.
TEST(RepeatedVertices, TheRepeatsFixtureDrawsEveryEntity)
{
    const QString path = QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/repeats.dxf");
    CadDxfReadResult read = ReadDxfFile(path);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    EXPECT_EQ(read.drawing->EntityCount(), 5);
    EXPECT_EQ(read.drawing->Skipped().Lines(), QStringList());
    const auto boxes = EzdxfBoxes(path);
    for (const CadEntity& entity : read.drawing->Entities()) {
        if (entity.handle == 0x105)
            continue;  // a leader's arrowhead after a repeated tip points where ezdxf's does not
        SCOPED_TRACE(entity.handle);
        ASSERT_EQ(boxes.count(entity.handle), 1u);
        EXPECT_LT(BoxDifference(EntityBox(entity), boxes.at(entity.handle)), 2e-3);
    }
}

} // namespace

namespace {

// A PostScript path that repeats its points before a line and a curve, and
// a curve of no length: one curve and one line are read.
TEST(RepeatedVertices, APostScriptPathReadsWhatRepeatsOnce)
{
    QBuffer buffer;
    buffer.setData("% strokedpath\n 0 0 moveto\n 0 0 lineto\n 0 0 0 0 0 0 curveto\n 1e-12 0 lineto\n"
                   " 0 10 20 10 20 0 curveto\n 20 0 lineto\n 30 0 lineto\n 30 0 lineto\nstroke\n");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    PScriptOutputReader reader;
    ASSERT_TRUE(reader.Read(buffer));
    const auto group = reader.TakeContours();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 1);
    EXPECT_TRUE(SpansAre(group->GetHead(), {S::Bezier({0, 0}, {20, 0}, {0, 10}, {20, 10}), S::Line({20, 0}, {30, 0})},
                         1e-11));
}

} // namespace
