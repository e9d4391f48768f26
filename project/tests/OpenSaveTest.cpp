// Opening a file into a new document and saving it: the name's suffix
// decides between project and import and between Save and Save As; a
// drawing opened without material gets one of its bounds; a project without
// material or of another kind is refused with a message.

#include "project/ImportFormats.h"
#include "project/ProjectImporter.h"
#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ProjectFileFixtures.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadLayer.h"
#include "cad/veEntityGroup.h"
#include "resources/StringTable.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace dz::project;

namespace {

// Brings one square of the given box into the document's active layer.
class ImporterDouble : public ProjectImporter {
public:
    // SetProjectImporter hands back the importer it replaces. Keeping that pointer lets the
    // destructor restore it, so the double answers imports just for its own scope.
    ImporterDouble() : previous_(SetProjectImporter(this)) {}
    ~ImporterDouble() override { SetProjectImporter(previous_); }

    bool Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo, geBox2& bounds,
                veEntityGroup* created) override
    {
        kinds.push_back(kind);
        // The import still reports success here, but leaves the bounds and the layer untouched.
        // The document has to notice by itself that nothing came in.
        if (!bringsVectors)
            return true;
        auto square = SquareObject(20, 30, 40);
        // The box is merged before the move below, which leaves `square` null.
        bounds.Merge(square->GetBoundingBox());
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
        return true;
    }

    std::vector<ImportKind> kinds;
    bool bringsVectors = true;

private:
    ProjectImporter* previous_;
};

// The document is declared after the host it refers to, so it is destroyed first.
struct OpenSaveFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TempFolder folder;
    TestDocumentHost host;
    KorvaneCadDoc document{host};

    // Writes the same few bytes whatever the suffix, so a difference in the import kind can come
    // only from the name. Missing parent folders are made first, because QFile does not create
    // them.
    QString Touch(const QString& relative)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n");
        return path;
    }
};

TEST_F(OpenSaveFixture, TheNamesSuffixDecidesHowAFileIsImported)
{
    ImporterDouble importer;
    struct Case {
        const char* path;
        ImportKind kind;
    };
    // The folder names carry suffixes of another kind on purpose: "x.ai/plan.dxf" must give Cad,
    // since only the last part of the path counts. Case is ignored, and a name without a suffix
    // falls back to Cad.
    const Case cases[] = {
        {"drawing.dxf", ImportKind::Cad},     {"drawing.Eps", ImportKind::PostScript},
        {"a.PDF", ImportKind::PostScript},    {"logo.ai", ImportKind::PostScript},
        {"x.ai/plan.dxf", ImportKind::Cad},   {"work.eps/plan.DWG", ImportKind::Cad},
        {"sinextension", ImportKind::Cad},    {"dibujos.pdf.d/casa.dxf", ImportKind::Cad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new document for each case, so that no material left by an earlier open changes the
        // path taken. The layer added below is the one the double puts its square in.
        TestDocumentHost fresh;
        KorvaneCadDoc opened(fresh);
        opened.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        importer.kinds.clear();
        ASSERT_TRUE(opened.OnOpenDocument(Touch(QString::fromLatin1(c.path))));
        ASSERT_EQ(importer.kinds.size(), 1u);
        EXPECT_EQ(importer.kinds[0], c.kind);
    }
    // These kinds are asked of the function alone, without opening a file. The project's own
    // suffix, kfx, is no import kind and gives no value.
    EXPECT_EQ(ImportKindOfPath("a/b.k3d"), ImportKind::K3d);
    EXPECT_EQ(ImportKindOfPath("a.IMX"), ImportKind::Imx);
    EXPECT_EQ(ImportKindOfPath("a.K3m"), ImportKind::K3m);
    EXPECT_EQ(ImportKindOfPath("a.kfx"), std::nullopt);
}

// A row added to the import table must not shadow another: a suffix in two
// rows, or a kind in two, would send files to the first reader silently.
TEST(ImportFormats, EachSuffixAndEachKindHasOneRowWithAReader)
{
    // Both lists hold what earlier rows used. Each entry is counted before it is added, so a row
    // is compared with its predecessors and not with itself.
    std::vector<QString> suffixes;
    std::vector<ImportKind> kinds;
    for (const ImportFormat& format : ImportFormats()) {
        EXPECT_NE(format.read, nullptr);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), format.kind), 0);
        kinds.push_back(format.kind);
        // Addresses are compared, not contents: the lookup must return this very row of the table.
        EXPECT_EQ(FindImportFormat(format.kind), &format);
        for (std::u16string_view suffix : format.suffixes) {
            // An empty entry names no suffix, so several rows may have one without being
            // duplicates.
            if (suffix.empty())
                continue;
            const QString text = QString::fromUtf16(suffix.data(), static_cast<qsizetype>(suffix.size()));
            EXPECT_EQ(std::count(suffixes.begin(), suffixes.end(), text), 0) << text.toStdString();
            suffixes.push_back(text);
            EXPECT_EQ(FindImportFormat(QStringLiteral("a.") + text.toUpper()), &format);
        }
    }
}

TEST_F(OpenSaveFixture, ADrawingWithoutMaterialGetsAMaterialOfItsBoundsAndTheForm)
{
    ImporterDouble importer;
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        // Units and Z origin are set before Clear and checked after the open, so both have to
        // survive the clearing and the new material.
        document.MaterialBlock().SetUnits(metric, false);
        document.MaterialBlock().SetZOrigin(mcMaterialBlock::kBottom);
        document.MaterialBlock().Clear();
        host.log.clear();
        host.posted.clear();
        ASSERT_TRUE(document.OnOpenDocument(Touch("sign.dxf")));
        // The double's square starts at (20, 30) with a side of 40, which gives the width, the
        // height and the minimum point below. The flat drawing gives no thickness: 25 is expected
        // when metric, 1 otherwise.
        EXPECT_DOUBLE_EQ(document.MaterialBlock().GetWidth(), 40);
        EXPECT_DOUBLE_EQ(document.MaterialBlock().GetHeight(), 40);
        EXPECT_DOUBLE_EQ(document.MaterialBlock().GetThickness(), metric ? 25 : 1);
        EXPECT_EQ(document.MaterialBlock().GetXYOrigin(), mcMaterialBlock::kBottomLeft);
        EXPECT_EQ(document.MaterialBlock().GetZOrigin(), mcMaterialBlock::kBottom);
        EXPECT_EQ(document.MaterialBlock().GetMinPoint().x, 20);
        EXPECT_EQ(document.MaterialBlock().GetMinPoint().y, 30);
        EXPECT_EQ(document.MaterialBlock().InMM(), metric);
        // The whole log is compared, so the order counts too: the form comes last, after the
        // drawing tab.
        EXPECT_EQ(host.log, (std::vector<std::string>{"startup off", "drawing tab", "opened file form"}));
        EXPECT_EQ(host.posted, std::vector<int>{33047});
    }
    // With a material already there, nothing is asked.
    host.log.clear();
    // The material made in the last pass is still in the document, so this second drawing must
    // open without the form.
    ASSERT_TRUE(document.OnOpenDocument(Touch("other.dxf")));
    EXPECT_FALSE(host.Logged("opened file form"));
}

TEST_F(OpenSaveFixture, ADrawingWithNothingInItOrNoImporterIsNotOpened)
{
    {
        // The double lives only in this block. Once it is gone no importer is registered, and the
        // open after the block meets that case instead.
        ImporterDouble importer;
        importer.bringsVectors = false;
        EXPECT_FALSE(document.OnOpenDocument(Touch("empty.dxf")));
        // An import that brings nothing fails without a message, unlike a missing importer.
        EXPECT_TRUE(sink.Messages().empty());
    }
    EXPECT_FALSE(document.OnOpenDocument(Touch("plan.dxf")));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Format Not Implemented");
    EXPECT_FALSE(document.OnOpenDocument(QString()));
    EXPECT_FALSE(document.OnOpenDocument(folder.file("absent.dxf")));
}

TEST_F(OpenSaveFixture, AProjectWithoutMaterialIsRefusedWithAMessageSayingWhy)
{
    const QString path = folder.file("nomaterial.kfx");
    // The section is a valid version 8 with no parameters and zero tags where the guides and the
    // grid would be, and the drawing has no layers. With no "MaterialSize" stream, the material is
    // what the refusal is about, and its message has no "Code" line.
    ASSERT_TRUE(WriteCompoundFile(path, {{QStringLiteral("VectorData"),
                                          {{QStringLiteral("DocumentData"), ByteBuilder().i32(8).u8(0).i32(0).i32(1).i32(1).i32(0).u16(0).u16(0)},
                                           {QStringLiteral("2dDataV2"), ByteBuilder().i32(1).i32(1).i32(0)}}}}));
    EXPECT_FALSE(document.OnOpenDocument(path));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              "No se ha podido abrir el archivo\r\n" + path + "\r\nEl archivo no define el material de trabajo.");
}

TEST_F(OpenSaveFixture, AnotherKindOfCompoundFileFailsWithCode2)
{
    const QString path = folder.file("photo.kfx");
    // The file is a genuine compound file but has no "VectorData" storage, which is what code 2
    // reports.
    ASSERT_TRUE(WriteCompoundFile(path, {{QStringLiteral("ViewData"), {{QStringLiteral("Image"), "pixels"}}}}));
    EXPECT_FALSE(document.OnOpenDocument(path));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "No se ha podido abrir el archivo\r\n" + path + "\r\nCode 2\r\n" +
                                           dz::resources::ResourceString(47303));
}

// A project whose first bytes were damaged was handed to the drawing
// reader, which complained of a null character on line 1. It is refused as
// the project it is, in words, whatever its name.
TEST_F(OpenSaveFixture, AProjectWithADamagedHeaderIsRefusedAsAProject)
{
    ImporterDouble importer;
    // The second name would normally go to the drawing reader. The importer must stay uncalled for
    // both, so the content outweighs the suffix.
    for (const char* name : {"letrero.kfx", "letrero.dxf"}) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QString::fromLatin1(name));
        ASSERT_TRUE(WriteCompoundFile(path, {{QStringLiteral("VectorData"), {{QStringLiteral("MaterialSize"), "x"}}}}));
        QFile file(path);
        // ReadWrite keeps the content, so the write replaces the first three bytes and leaves the
        // rest of the file as it was; WriteOnly would truncate it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(3, '\0'));
        file.close();
        sink.Clear();
        EXPECT_FALSE(document.OnOpenDocument(path));
        EXPECT_TRUE(importer.kinds.empty());
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, "No se ha podido abrir el archivo\r\n" + path + "\r\nCode 1\r\n" +
                                               dz::resources::ResourceString(47300));
    }
}

TEST_F(OpenSaveFixture, SaveUsesTheNamesSuffixAndSaveAsProposesAProjectName)
{
    document.MaterialBlock().SetBlock(true, 10, 10, 1, 0, gePoint2(0, 0), 0);
    struct Case {
        QString pathName;
        bool inPlace;
        QString proposed;
    };
    // A folder with the project's suffix: "jobs.kfx/sign.dxf" must still count as a drawing, and
    // the proposal changes the file's suffix and not the folder's.
    QDir(folder.path()).mkpath("jobs.kfx");
    const Case cases[] = {
        {folder.file("JOB.KFX"), true, QString()},
        {folder.file("mixed.Kfx"), true, QString()},
        {folder.file("sign.dxf"), false, folder.file("sign.kfx")},
        {folder.file("jobs.kfx/sign.dxf"), false, folder.file("jobs.kfx/sign.kfx")},
        {QString(), false, QStringLiteral("Zentaro")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathName.toStdString());
        TestDocumentHost fresh;
        fresh.startingMaterial.Copy(document.MaterialBlock());
        KorvaneCadDoc doc(fresh);
        doc.SetTitle(QStringLiteral("Zentaro"));
        if (!c.pathName.isEmpty())
            doc.CDocument::SetPathName(c.pathName);
        // One answer waits for the Save As question. The in-place cases must leave it unused,
        // which the empty list of proposals shows.
        fresh.saveAnswers.push_back(folder.file("chosen.kfx"));
        EXPECT_TRUE(doc.SaveProject());
        if (c.inPlace) {
            EXPECT_TRUE(fresh.proposals.isEmpty());
            EXPECT_TRUE(utSSFile::IsStorageFile(c.pathName));
        } else {
            ASSERT_EQ(fresh.proposals.size(), 1);
            EXPECT_EQ(fresh.proposals[0], c.proposed);
            EXPECT_EQ(doc.GetPathName(), folder.file("chosen.kfx"));
            if (!c.pathName.isEmpty()) {
                // The drawing the document came from must not be overwritten with a project.
                EXPECT_FALSE(utSSFile::IsStorageFile(c.pathName));
            }
        }
        EXPECT_EQ(fresh.recentFiles.size(), 1);
    }
    // Cancel writes nothing.
    TestDocumentHost fresh;
    // This host has no answer queued, which stands for Cancel.
    KorvaneCadDoc doc(fresh);
    EXPECT_FALSE(doc.SaveProjectAs());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(OpenSaveFixture, TheTitleComesFromThePathsFileName)
{
    document.CDocument::SetPathName(folder.file("jobs.v2/sheet.kfx"));
    // A different title is set first, so "sheet" can come only from SetTitleFromPath. The dot in
    // the folder "jobs.v2" must not cut the name short.
    document.SetTitle(QStringLiteral("x"));
    document.SetTitleFromPath();
    EXPECT_EQ(document.GetTitle(), "sheet");
}

} // namespace
