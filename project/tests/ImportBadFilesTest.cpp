// Bad files of every kind the import reads, one table through the
// program's importer as Archivo > Importar runs it: each gives its message,
// and the document's bytes, its undo history and the toolpath list stay as
// they were.

#include "project/DocumentImporter.h"
#include "project/tests/HostileDxf.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/vcCadLayer.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "import/CadDrawing.h"
#include "import/CadStrings.h"
#include "cad/veEntityGroup.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeDxfFixtures/DxfFixtures.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"
#include "util/MessageBoxes.h"

#include <QFile>

#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dz::resources;
using dz::import::CadString;

namespace {

namespace tf = toolpathfixtures;

struct BadFile {
    const char* name;
    // Writes the file at the path.
    std::function<bool(const QString&)> write;
    // Texts the message holds.
    QStringList lines;
};

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::function<bool(const QString&)> Bytes(QByteArray bytes)
{
    return [bytes](const QString& path) { return WriteBytes(path, bytes); };
}

// The fixed part of a reason, before its first place holder.
QString Reason(int id)
{
    return ResourceString(id).section(QStringLiteral("%"), 0, 0).toHtmlEscaped();
}

// The refusal of a file of the PostScript family: the file is not opened,
// and why.
QStringList PsRefusal(int reason)
{
    return {ResourceString(151), ResourceString(reason).toHtmlEscaped()};
}

// Files named ".ps" are not taken, whatever the case of the name, nor read
// as DXF; PostScript and PDF files named as drawings say what they are
// rather than failing as damaged DXF drawings.
std::vector<BadFile> PostScriptFamilyFiles()
{
    return {
        {"drawing.ps", Bytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"), PsRefusal(3114)},
        {"drawing.PS", Bytes("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"), PsRefusal(3114)},
        {"postscript.dxf", Bytes("%!PS-Adobe-3.0 EPSF-3.0\n"), PsRefusal(3115)},
        {"dos-eps.dwg", Bytes(QByteArray("\xC5\xD0\xD3\xC6\x1e\0\0\0", 8)), PsRefusal(3115)},
        {"document.dxf", Bytes("%PDF-1.4\n"), PsRefusal(3116)},
    };
}

std::vector<BadFile> BadFiles()
{
    namespace c = CadStrings;
    const QString unreadable = ResourceString(508);
    tf::K3m falseCount;
    falseCount.viewDataCount = 2000000000;
    tf::Imx undecodable;
    undecodable.image = QByteArray("\x89PNG\r\n\x1a\n but not a picture", 27);
    tf::K3d product7;
    product7.productId = 7;
    tf::K3m hugeRelief;
    hugeRelief.columns = 5000;
    hugeRelief.rows = 5000;
    hugeRelief.reliefData = false;
    const QString notImported = ResourceString(376).section(QStringLiteral("%"), 0, 0);
    const QString nothing = ResourceString(43040).section(QStringLiteral(":"), 0, 0).mid(2);
    std::vector<BadFile> files = {
        {"no-entities.dxf", Bytes("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"), {nothing}},
        {"missing-block.dxf",
         Bytes("0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nNINGUNO\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"),
         {nothing, QStringLiteral("inserciones de bloques que el dibujo no tiene (NINGUNO): 1")}},
        // Files of nothing but what draws nothing are refused naming it all.
        {"nothing-drawn.dxf",
         Bytes("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n1\n11\n1\n21\n1\n"
               "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n4\n20\n4\n10\n4\n20\n4\n"
               "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n1e-300\n0\nARC\n8\n0\n10\n5\n20\n5\n40\n2\n50\n0\n51\n1e-320\n"
               "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n0\n1\nBAJA\n0\nENDSEC\n0\nEOF\n"),
         {nothing, CadString(c::kSkippedZeroLength, QStringLiteral("2")), CadString(c::kSkippedTinyRadii, QStringLiteral("1")),
          CadString(c::kSkippedEmptySweeps, QStringLiteral("1")), CadString(c::kSkippedUnsizedTexts, QStringLiteral("1"))}},
        {"external-reference.dxf",
         Bytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nREF\n70\n4\n10\n0\n20\n0\n1\notro.dwg\n0\nENDBLK\n"
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nREF\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"),
         {nothing, CadString(c::kSkippedExternalReferences, QStringLiteral("otro.dwg"), QStringLiteral("1"))}},
        {"overflowing-insert.dxf",
         Bytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n5\n20\n5\n"
               "0\nLINE\n8\n0\n10\n5\n20\n5\n11\n9\n21\n5\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
               "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n1e308\n0\nENDSEC\n0\nEOF\n"),
         {nothing, CadString(c::kSkippedOutOfReach, QStringLiteral("1 INSERT"))}},
        {"nested-blocks.dxf", Bytes(NestedBlocksEndingInAMissingOne()),
         {unreadable, Reason(c::kTooManySegments)}},
        {"empty.dxf", Bytes(QByteArray()), {unreadable, Reason(c::kEmptyFile)}},
        {"binary.dxf", Bytes(QByteArray("AutoCAD Binary DXF\r\n\x1a\0\x01\x02", 24)), {unreadable, Reason(c::kBinaryDxf)}},
        // The test host names no installation folder, so no converter is found:
        // the message says what to install instead of failing on the drawing.
        {"drawing.dwg", Bytes(QByteArray("AC1015\0\0\0\x01", 10)), {Reason(c::kDwgNeedsPackage)}},
        {"truncated.dxf", Bytes(dxffixtures::Sign().chopped(8)), {unreadable, Reason(c::kTruncated)}},
        {"huge-count.dxf",
         Bytes("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n"),
         {unreadable, Reason(c::kCountBeyondFile)}},
        {"nan.dxf", Bytes("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nnan\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n"),
         {unreadable, Reason(c::kNotANumber)}},
        {"self-insert.dxf",
         Bytes("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nA\n70\n0\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n"
               "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"),
         {unreadable, Reason(c::kSelfInsertingBlock)}},
        {"false-count.k3m", [falseCount](const QString& path) { return tf::WriteK3m(path, falseCount); },
         {notImported, QStringLiteral("ViewData")}},
        {"undecodable.imx", [undecodable](const QString& path) { return tf::WriteImx(path, undecodable); },
         {notImported, ResourceString(3056).toHtmlEscaped()}},
        {"product7.k3d", [product7](const QString& path) { return tf::WriteK3d(path, product7); },
         {ResourceString(503)}},
        {"huge-relief.k3m", [hugeRelief](const QString& path) { return tf::WriteK3m(path, hugeRelief); },
         {notImported, Reason(3058)}},
        // Neither is opened: a pipe's open would wait for a writer for ever,
        // the device would give bytes without end.
        {"pipe.dwg", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         {ResourceString(151), ResourceString(47401)}},
        {"device.dxf", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         {ResourceString(151), ResourceString(47402)}},
    };
    for (BadFile& file : PostScriptFamilyFiles())
        files.push_back(std::move(file));
    return files;
}

TEST(ImportBadFiles, EachGivesItsMessageAndTheDocumentStaysAsItWas)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document(host);
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    TempFolder folder;
    DocumentImporter importer;
    const auto bytes = [&] {
        CMemFile memory;
        {
            CArchive ar(memory, CArchive::store);
            document.SerializeCadData(ar);
        }
        return memory.Data();
    };
    const QByteArray before = bytes();
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        const QString path = folder.file(QString::fromLatin1(bad.name));
        ASSERT_TRUE(bad.write(path));
        const std::optional<ImportKind> kind = dz::project::ImportKindOfPath(path);
        ASSERT_TRUE(kind);
        sink.Clear();
        geBox2 bounds;
        veEntityGroup created;
        EXPECT_FALSE(importer.Import(document, *kind, path, true, bounds, &created));
        ASSERT_EQ(sink.Messages().size(), 1u);
        for (const QString& line : bad.lines)
            EXPECT_TRUE(sink.Messages()[0].text.contains(line)) << qPrintable(sink.Messages()[0].text);
        EXPECT_EQ(created.GetCount(), 0);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
        EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
        EXPECT_FALSE(document.IsModified());
        EXPECT_TRUE(host.posted.empty());
    }
}

// Archivo > Abrir goes the same way: a ".ps" file, or a PostScript file
// under a drawing's name, is refused with its reason, not read as DXF, and
// no project opens.
TEST(ImportBadFiles, OpenedAsAProjectThePostScriptFamilyIsRefusedToo)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TempFolder folder;
    DocumentImporter importer;
    ProjectImporter* previous = dz::project::SetProjectImporter(&importer);
    for (const BadFile& bad : PostScriptFamilyFiles()) {
        SCOPED_TRACE(bad.name);
        const QString path = folder.file(QString::fromLatin1(bad.name));
        ASSERT_TRUE(bad.write(path));
        TestDocumentHost host;
        KorvaneCadDoc document(host);
        sink.Clear();
        EXPECT_FALSE(document.OnOpenDocument(path));
        ASSERT_EQ(sink.Messages().size(), 1u);
        for (const QString& line : bad.lines)
            EXPECT_TRUE(sink.Messages()[0].text.contains(line)) << qPrintable(sink.Messages()[0].text);
        EXPECT_FALSE(document.MaterialBlock().IsDefined());
    }
    dz::project::SetProjectImporter(previous);
}

// The last guard where the import hands its contours to the drawing: a
// contour with a point that is no finite number (a polyline's vertex, an
// arc's or a circle's centre, a Bezier span's control point) is left out
// and counted, so that nothing downstream meets it; the rest comes in.
TEST(ImportBadFiles, AContourWithAPointOfNoNumberIsLeftOutAtTheHandOffAndCounted)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document(host);
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    CadDrawing drawing;
    const int layer = drawing.AddLayer(QStringLiteral("0"));
    drawing.AddPolyline(layer, {{0, 0, 0, 0}, {10, 0, 0, 0}}, false);
    drawing.AddPolyline(layer, {{0, 20, 0, 0}, {nan, 20, 0, 0}}, false);
    // Its ends and bulge finite, the arc's centre beyond the largest double.
    drawing.AddPolyline(layer, {{0, 40, 0, 1e-320}, {10, 40, 0, 0}}, false);
    CadEntity circle;
    circle.type = CadEntityType::Arc;
    circle.centre = {std::numeric_limits<double>::infinity(), 0, 0};
    circle.radius = 5;
    drawing.AddEntity(layer, std::move(circle));
    // A control point pushed past the largest double, its ends finite.
    auto curve = std::make_unique<vdContour>(-1, 0.001);
    curve->AddBezier2D({0, 3}, {1, 3}, {0.3, 1e308}, {0.6, 4});
    ASSERT_TRUE(curve->Transform(dz::geometry::ScalingMatrix2D(geVector2{10, 10})));
    CadEntity path;
    path.paths.push_back(std::move(curve));
    drawing.AddEntity(layer, std::move(path));

    geBox2 box;
    ASSERT_TRUE(document.ImportCadDrawing(drawing, &box, {.withUndo = true, .join = false}));
    EXPECT_EQ(drawing.Skipped().nonFiniteContours, 4);
    vcCadLayer* imported = document.GetLayerManager().FindLayerWithName(QStringLiteral("0"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->Count(), 1);
    EXPECT_EQ(box, geBox2(0, 0, 10, 0));
    EXPECT_EQ(drawing.Skipped().Lines(),
              QStringList{CadString(CadStrings::kSkippedNonFiniteContours, QStringLiteral("4"))});
}

} // namespace
