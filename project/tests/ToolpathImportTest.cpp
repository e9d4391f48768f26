// The document's readers of related products' files: what each takes over
// (toolpaths marked as imported, names, units, the relief picture), the
// material check, and the bad files that leave the document and the
// toolpath list as they were (files laid out by tools/MakeToolpathFixtures);
// the toolpath outline on the drawing: the toolpaths it stands for, its
// picture and frame, and its undo step.

#include "project/tests/DocumentTestSupport.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "geometry/rlfRelief.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace dz::resources;

namespace {

namespace tf = toolpathfixtures;

struct ToolpathImportFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    TempFolder folder;

    ToolpathImportFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), mcMaterialBlock::kTopSurface);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    }
    ~ToolpathImportFixture() override { document.ToolpathManager().RemoveAllToolpaths(); }

    mcToolpathManager& Manager() { return document.ToolpathManager(); }
    QString K3m(const char* name, const tf::K3m& options = {})
    {
        const QString path = folder.file(QString::fromLatin1(name));
        EXPECT_TRUE(tf::WriteK3m(path, options));
        return path;
    }
    QString Imx(const char* name, const tf::Imx& options = {})
    {
        const QString path = folder.file(QString::fromLatin1(name));
        EXPECT_TRUE(tf::WriteImx(path, options));
        return path;
    }
    QString K3d(const char* name, const tf::K3d& options = {})
    {
        const QString path = folder.file(QString::fromLatin1(name));
        EXPECT_TRUE(tf::WriteK3d(path, options));
        return path;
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
    // The x of the first feed of the toolpath.
    // Where the first feed move starts; (-1, -1) without one.
    gePoint2 FirstFeed(const mcToolpath& toolpath)
    {
        const std::uint8_t* moves = toolpath.GetMoveList();
        for (int offset = 0; offset < toolpath.GetMoveListSize();) {
            mcMoveRecord record;
            std::memcpy(&record, moves + offset, sizeof record);
            if (record.type == MoveFeed)
                return gePoint2(record.start[0], record.start[1]);
            offset += record.length;
        }
        return gePoint2(-1, -1);
    }
    double FirstFeedX(const mcToolpath& toolpath) { return FirstFeed(toolpath).x; }
};

TEST_F(ToolpathImportFixture, AMachiningFileGivesItsToolpathMarkedAndNamedAfterFileAndStoredName)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Manager().GetCount(), 1);
    mcToolpath* toolpath = Manager().GetToolpath(0);
    EXPECT_EQ(toolpath->GetName(), QStringLiteral("Lettering - P"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiImportedToolpathForm"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("ImportedToolpath"), QString()), QStringLiteral("K3M_Toolpath"));
    EXPECT_EQ(toolpath->GetDouble(QStringLiteral("StartDepth"), -1), 0.0);
    EXPECT_TRUE(toolpath->HasGroupId());
    EXPECT_TRUE(toolpath->IsVisible());
    EXPECT_EQ(host.posted, (std::vector<int>{32917, 32918, 33047}));
    EXPECT_TRUE(sink.Messages().empty());
    // A second import of the same file numbers its names.
    ASSERT_TRUE(document.ReadK3x_file(K3m("Lettering.k3m")));
    EXPECT_EQ(Manager().GetToolpath(1)->GetName(), QStringLiteral("Lettering - P - 0"));
    EXPECT_NE(Manager().GetToolpath(1)->GetGroupId(), toolpath->GetGroupId());
}

TEST_F(ToolpathImportFixture, TheCommittedFilesOfEachKindAreTakenOver)
{
    const QString folder = QStringLiteral(DZ_SOURCE_DIR "/tests/data/toolpaths/");
    for (const char* name : {"Lettering.k3m", "Photo.imx", "Model.k3d"})
        EXPECT_TRUE(document.ImportToolpathFile(folder + QString::fromLatin1(name))) << name;
    ASSERT_EQ(Manager().GetCount(), 4);
    EXPECT_EQ(Manager().GetToolpath(0)->GetName(), QStringLiteral("Lettering - P"));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(ToolpathImportFixture, ImportedToolpathNames)
{
    struct Case {
        const char* path;
        const char* stored;
        const char* name;
    };
    const Case cases[] = {{"/a/Lettering.k3m", "Pocket", "Lettering - P"},
                          {"/a/AVeryLongFileName.k3d", "Roughing", "AVeryLongFil - R"},
                          {"", "Pocket", "Error"},
                          {"/a/x.imx", "", "Error"}};
    for (const Case& c : cases)
        EXPECT_EQ(KorvaneCadDoc::MakeImportedToolpathName(QString::fromLatin1(c.path), QString::fromLatin1(c.stored),
                                                          Manager()),
                  QString::fromLatin1(c.name))
            << c.path;
}

TEST_F(ToolpathImportFixture, WithoutVersionDataNothingIsConvertedAndNoReliefIsMade)
{
    document.MaterialBlock().SetUnits(false, true);
    tf::K3m options;
    options.versionData = false;
    options.reliefData = false;
    options.material.inMM = false;
    options.material.width = 300 / 25.4;
    options.material.height = 200 / 25.4;
    options.material.thickness = 10 / 25.4;
    ASSERT_TRUE(document.ReadK3x_file(K3m("plain.k3m", options)));
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_FLOAT_EQ(FirstFeedX(*Manager().GetToolpath(0)), 30.0f);
}

TEST_F(ToolpathImportFixture, AFileInInchesIsScaledIntoAMillimetreJob)
{
    tf::K3m options;
    options.fileInMM = false;
    ASSERT_TRUE(document.ReadK3x_file(K3m("inches.k3m", options)));
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_NEAR(FirstFeedX(*Manager().GetToolpath(0)), 30.0 * 25.4, 1e-3);
}

// A file in inches whose outline lies 50000 inches out, within the reach
// in its own units, was taken over 1270000 mm out: a project that could
// not be saved. Nothing of it is taken, and the message says why.
TEST_F(ToolpathImportFixture, AFileBeyondTheReachInTheJobsUnitsIsNotTaken)
{
    tf::K3m options;
    options.fileInMM = false;
    options.boundary = [] {
        auto group = std::make_unique<vdContourGroup>();
        auto frame = std::make_unique<vdContour>(-1, 0.001);
        frame->AddLine2D({50000, 10}, {50060, 10}, 1);
        frame->LineTo(50060, 40);
        frame->LineTo(50000, 10);
        group->AddTail(std::move(frame));
        return group;
    };
    const QByteArray drawing = DrawingBytes();
    sink.Clear();
    EXPECT_FALSE(document.ReadK3x_file(K3m("far.k3m", options)));
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_EQ(DrawingBytes(), drawing);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("far.k3m")));
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("llegarían a más de 1000000 unidades del origen")))
        << qPrintable(sink.Messages()[0].text);
    EXPECT_TRUE(document.SaveProjectFile(folder.file(QStringLiteral("tras.kfx"))));
}

TEST_F(ToolpathImportFixture, AFileWithoutToolpathDataSays289AndStillPostsTheCommands)
{
    tf::K3m options;
    options.toolpathData = false;
    ASSERT_TRUE(document.ReadK3x_file(K3m("empty.k3m", options)));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(289));
    EXPECT_EQ(host.posted, (std::vector<int>{32918, 33047}));
    EXPECT_EQ(Manager().GetCount(), 0);
}

TEST_F(ToolpathImportFixture, TheMaterialMustMatchTheJobs)
{
    // The file's zero on the surface, the job's on the bed.
    document.MaterialBlock().SetZOrigin(mcMaterialBlock::kBottom);
    EXPECT_FALSE(document.ReadK3x_file(K3m("surface.k3m")));
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString text = sink.Messages()[0].text;
    EXPECT_LT(text.indexOf(ResourceString(281)), text.indexOf(ResourceString(282)));
    EXPECT_GE(text.indexOf(ResourceString(281)), 0);

    struct Case {
        double thickness;
        bool accepted;
    };
    for (const Case c : {Case{10.0005, true}, Case{10.002, false}}) {
        SCOPED_TRACE(c.thickness);
        sink.Clear();
        Manager().RemoveAllToolpaths();
        tf::K3m options;
        options.material.zOrigin = mcMaterialBlock::kBottom;
        options.material.thickness = c.thickness;
        EXPECT_EQ(document.ReadK3x_file(K3m("bed.k3m", options)), c.accepted);
        EXPECT_EQ(Manager().GetCount(), c.accepted ? 1 : 0);
        if (!c.accepted) {
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("10.002")));
        }
    }
}

// Thicknesses were compared as stored: a file in inches of the job's very
// material was refused.
TEST_F(ToolpathImportFixture, AMaterialInOtherUnitsIsComparedInTheJobsUnits)
{
    document.MaterialBlock().SetZOrigin(mcMaterialBlock::kBottom);
    tf::K3m options;
    options.material.zOrigin = mcMaterialBlock::kBottom;
    options.material.inMM = false;
    options.material.width = 300 / 25.4;
    options.material.height = 200 / 25.4;
    options.material.thickness = 10 / 25.4;
    EXPECT_TRUE(document.ReadK3x_file(K3m("inches.k3m", options)));
}

// The import command picked the reader by the first extension text
// anywhere in the path: a folder named like a photo-carving file sent any
// file to that reader.
TEST_F(ToolpathImportFixture, AFolderNamedLikeAPhotoCarvingFileDoesNotDecideTheReader)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("fotos.imx")));
    const QString path = folder.file(QStringLiteral("fotos.imx/Lettering.k3m"));
    ASSERT_TRUE(tf::WriteK3m(path));
    EXPECT_TRUE(document.ImportToolpathFile(path));
    EXPECT_EQ(Manager().GetToolpath(0)->GetString(QStringLiteral("ImportedToolpath"), QString()),
              QStringLiteral("K3M_Toolpath"));
    EXPECT_FALSE(document.ImportToolpathFile(folder.file(QStringLiteral("fotos.imx"))));
}

TEST_F(ToolpathImportFixture, APhotoCarvingFileGivesOneJoinedToolpath)
{
    ASSERT_TRUE(document.ImportToolpathFile(Imx("Photo.imx")));
    ASSERT_EQ(Manager().GetCount(), 1);
    mcToolpath* toolpath = Manager().GetToolpath(0);
    EXPECT_EQ(toolpath->GetName(), QStringLiteral("Photo - P"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("ImportedToolpath"), QString()), QStringLiteral("IMX_Toolpath"));
    EXPECT_FALSE(toolpath->HasGroupId());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(ToolpathImportFixture, AReliefOfAnotherSizeThanThePictureIsSaidAndThePictureKept)
{
    tf::Imx options;
    options.reliefColumns = 7;
    ASSERT_TRUE(document.ImportImxFile(Imx("Mismatch.imx", options)));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Image and mask relief are different sizes!"));
    EXPECT_EQ(Manager().GetCount(), 1);
}

TEST_F(ToolpathImportFixture, AProjectFileGivesItsToolpathsOfOneGroup)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3d("Model.k3d")));
    ASSERT_EQ(Manager().GetCount(), 2);
    EXPECT_EQ(Manager().GetToolpath(0)->GetName(), QStringLiteral("Model - R"));
    EXPECT_EQ(Manager().GetToolpath(1)->GetName(), QStringLiteral("Model - F"));
    EXPECT_EQ(Manager().GetToolpath(0)->GetString(QStringLiteral("ImportedToolpath"), QString()),
              QStringLiteral("K3?_Toolpath"));
    EXPECT_EQ(Manager().GetToolpath(0)->GetGroupId(), Manager().GetToolpath(1)->GetGroupId());
}

TEST_F(ToolpathImportFixture, AMaskedReliefReadsWithTheProgramsMaskByte)
{
    tf::K3m options;
    options.reliefForm = 0;
    EXPECT_TRUE(document.ReadK3x_file(K3m("masked.k3m", options)));
    EXPECT_TRUE(sink.Messages().empty());
}

struct OutlineFixture : ToolpathImportFixture {
    std::vector<vcCadToolpathOutline*> Outlines()
    {
        std::vector<vcCadToolpathOutline*> found;
        for (const auto& layer : document.GetLayerManager().GetLayers())
            for (vcCadObject* object : layer->Objects())
                if (auto* outline = dynamic_cast<vcCadToolpathOutline*>(object))
                    found.push_back(outline);
        return found;
    }
    std::vector<GUID> ToolpathIds()
    {
        std::vector<GUID> ids;
        for (int i = 0; i < Manager().GetCount(); ++i)
            ids.push_back(Manager().GetToolpath(i)->GetId());
        return ids;
    }
    // Each toolpath's source group names the outline, and only it.
    void ExpectToolpathsNameTheOutline(const vcCadToolpathOutline& outline)
    {
        for (int i = 0; i < Manager().GetCount(); ++i) {
            const veEntityGroup* sources = Manager().GetToolpath(i)->GetEntityGroup();
            ASSERT_NE(sources, nullptr) << i;
            EXPECT_EQ(sources->GetCount(), 1) << i;
            EXPECT_TRUE(sources->ContainsGuid(outline.GetId())) << i;
        }
    }
    static geBox2 FrameBox(const vcCadToolpathOutline& outline)
    {
        return outline.Frame() != nullptr ? outline.Frame()->GetBoundingBox() : geBox2();
    }
    static int TransparentPixels(const QImage& picture)
    {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += vcCadToolpathOutline::IsTransparent(picture, x, y) ? 1 : 0;
        return count;
    }
};

TEST_F(OutlineFixture, AMachiningFilesBoundaryBecomesAnOutlineHoldingItsToolpathAndTheReliefPicture)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::vector<vcCadToolpathOutline*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    const vcCadToolpathOutline& outline = *outlines[0];
    // The boundary's one contour is its member.
    EXPECT_EQ(outline.Count(), 1);
    EXPECT_EQ(outline.ToolpathIds(), ToolpathIds());
    ExpectToolpathsNameTheOutline(outline);
    // The relief's picture, one pixel a cell, framed where the relief lies;
    // the flat border around the dome is no data, so transparent, and the
    // dome is drawn.
    ASSERT_TRUE(outline.HasImage());
    EXPECT_EQ(outline.Image().size(), QSize(20, 10));
    EXPECT_EQ(FrameBox(outline), geBox2(20, 10, 80, 40));
    EXPECT_TRUE(outline.ImageOnly());
    EXPECT_TRUE(vcCadToolpathOutline::IsTransparent(outline.Image(), 0, 0));
    EXPECT_FALSE(vcCadToolpathOutline::IsTransparent(outline.Image(), 10, 5));
    EXPECT_GT(TransparentPixels(outline.Image()), 0);
    EXPECT_LT(TransparentPixels(outline.Image()), 20 * 10);
}

TEST_F(OutlineFixture, AProjectFilesToolpathsShareOneOutline)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3d("Model.k3d")));
    ASSERT_EQ(Manager().GetCount(), 2);
    const std::vector<vcCadToolpathOutline*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    // Both, in the order they were taken over.
    EXPECT_EQ(outlines[0]->ToolpathIds(), ToolpathIds());
    ExpectToolpathsNameTheOutline(*outlines[0]);
    ASSERT_TRUE(outlines[0]->HasImage());
    EXPECT_EQ(FrameBox(*outlines[0]), geBox2(20, 10, 80, 40));
}

TEST_F(OutlineFixture, APhotoCarvingFileGivesAnOutlineWithItsPictureOverTheMaterial)
{
    ASSERT_TRUE(document.ImportToolpathFile(Imx("Photo.imx")));
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::vector<vcCadToolpathOutline*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    const vcCadToolpathOutline& outline = *outlines[0];
    EXPECT_GT(outline.Count(), 0);
    EXPECT_EQ(outline.ToolpathIds(), ToolpathIds());
    ExpectToolpathsNameTheOutline(outline);
    // The picture over the file's material block, its one cell without
    // relief data (the relief's lowest row, the picture's bottom row)
    // transparent.
    ASSERT_TRUE(outline.HasImage());
    EXPECT_EQ(outline.Image().size(), QSize(20, 10));
    EXPECT_EQ(FrameBox(outline), geBox2(0, 0, 300, 200));
    EXPECT_EQ(TransparentPixels(outline.Image()), 1);
    EXPECT_TRUE(vcCadToolpathOutline::IsTransparent(outline.Image(), 0, 9));
}

// The outline is the import's one step on the drawing: undone it goes (the
// toolpaths stay in their own list), redone it comes back still standing
// for the toolpaths and carrying its picture.
TEST_F(OutlineFixture, UndoTakesTheOutlineAwayAndRedoBringsItBackWhole)
{
    const int steps = document.GetUndoManager().GetUndoCount();
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), steps + 1);
    ASSERT_EQ(Outlines().size(), 1u);
    const GUID id = Outlines()[0]->GetId();

    document.OnEditUndo();
    EXPECT_TRUE(Outlines().empty());
    EXPECT_EQ(Manager().GetCount(), 1);

    document.OnEditRedo();
    const std::vector<vcCadToolpathOutline*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->GetId(), id);
    EXPECT_EQ(outlines[0]->ToolpathIds(), ToolpathIds());
    ExpectToolpathsNameTheOutline(*outlines[0]);
    ASSERT_TRUE(outlines[0]->HasImage());
    EXPECT_EQ(outlines[0]->Image().size(), QSize(20, 10));
    EXPECT_EQ(FrameBox(*outlines[0]), geBox2(20, 10, 80, 40));
}

// Moving the outline moves the toolpaths it stands for: the ids the import
// recorded are the ones the toolpath list knows.
TEST_F(OutlineFixture, MovingTheImportedOutlineMovesItsToolpaths)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Outlines().size(), 1u);
    const double before = FirstFeedX(*Manager().GetToolpath(0));
    Outlines()[0]->Transform(dz::geometry::TranslationMatrix2D(geVector2{5, 0}));
    EXPECT_NEAR(FirstFeedX(*Manager().GetToolpath(0)), before + 5, 1e-4);
    EXPECT_EQ(FrameBox(*Outlines()[0]), geBox2(25, 10, 85, 40));
}

// Under a quarter turn the file's toolpaths, in toolpath space, cut where
// they stand; their outline and its picture lie over the drawing where that
// is, turned back. A move of the outline on the drawing is the same move of
// its toolpaths seen from toolpath space.
TEST_F(OutlineFixture, UnderAQuarterTurnTheOutlineLiesWhereItsToolpathsCut)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    const gePoint2 unturned = FirstFeed(*Manager().GetToolpath(0));
    document.OnEditUndo();
    Manager().RemoveAllToolpaths();

    document.SetInt(QStringLiteral("OutputDirection"), 3);
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Outlines().size(), 1u);
    vcCadToolpathOutline& outline = *Outlines()[0];
    EXPECT_EQ(FirstFeed(*Manager().GetToolpath(0)), unturned);
    // The file's frame (20, 10)-(80, 40) turned back by -90 degrees.
    EXPECT_EQ(FrameBox(outline), geBox2(10, -80, 40, -20));
    EXPECT_EQ(outline.Image().size(), QSize(10, 20));
    outline.Transform(dz::geometry::TranslationMatrix2D(geVector2{5, 0}));
    EXPECT_EQ(FrameBox(outline), geBox2(15, -80, 45, -20));
    const gePoint2 moved = FirstFeed(*Manager().GetToolpath(0));
    EXPECT_NEAR(moved.x, unturned.x, 1e-4);
    EXPECT_NEAR(moved.y, unturned.y + 5, 1e-4);
}

TEST(ReliefPictures, GreysFollowHeightRowsRunFromTheTopAndNoDataIsGreen)
{
    rlfRelief relief(3, 2, 3, 2);
    relief.SetCell(0, 0, 0.0f);
    relief.SetCell(1, 0, 2.45f);
    relief.SetCell(2, 0, kNoHeight);
    relief.SetCell(0, 1, 0.49f);
    relief.SetCell(1, 1, 0.0f);
    relief.SetCell(2, 1, 0.0f);
    const auto image = KorvaneCadDoc::ReliefToImage(relief);
    ASSERT_TRUE(image);
    // Grey levels are truncated: the highest cell may land a step short.
    EXPECT_EQ(image->pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_NEAR(qRed(image->pixel(1, 1)), 245, 1);
    EXPECT_EQ(qRed(image->pixel(1, 1)), qBlue(image->pixel(1, 1)));
    EXPECT_EQ(image->pixel(2, 1), qRgb(0, 255, 0));
    EXPECT_NEAR(qGreen(image->pixel(0, 0)), 49, 1);

    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(KorvaneCadDoc::ApplyReliefMask(&picture, &relief));
    // White: a luminance of one, 245 steps and 5 (rounding may take one).
    EXPECT_NEAR(qRed(picture.pixel(0, 1)), 250, 1);
    EXPECT_EQ(picture.pixel(2, 1), qRgb(0, 255, 0));
}

// The grey scale divided by the relief's height range: a flat relief
// divided by zero.
TEST(ReliefPictures, AFlatReliefIsGreyZero)
{
    rlfRelief relief(2, 2, 2, 2);
    relief.Fill(3.0f, false);
    const auto image = KorvaneCadDoc::ReliefToImage(relief);
    ASSERT_TRUE(image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(image->pixel(x, y), qRgb(0, 0, 0));
}

// Two heights far apart overflowed their float difference: an infinite
// grey level turned into an int.
TEST(ReliefPictures, HeightsFarApartStayInTheGreyRange)
{
    rlfRelief relief(2, 1, 2, 1);
    relief.SetCell(0, 0, -3e38f);
    relief.SetCell(1, 0, 3e38f);
    const auto image = KorvaneCadDoc::ReliefToImage(relief);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_NEAR(qRed(image->pixel(1, 0)), 245, 1);
}

} // namespace
