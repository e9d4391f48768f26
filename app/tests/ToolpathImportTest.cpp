// The document's readers of related products' files: what each takes over
// (toolpaths marked as imported, names, units, the relief picture), the
// material check, and the bad files that leave the document and the
// toolpath list as they were (files laid out by tools/MakeToolpathFixtures);
// what the outline on the drawing is given, through a stand-in outline until
// issue 26's class is on main.

#include "app/ToolpathOutlineLink.h"
#include "app/tests/DocumentTestSupport.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "import/veEntityGroup.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "output/rlfRelief.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/ClassRegistry.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

namespace tf = toolpathfixtures;

// The toolpath manager is reached through TheToolpathManager() and is not a member, so toolpaths
// imported by one test would still be listed in the next; the destructor empties it. The host must
// stay declared before the document, which is built on it.
struct ToolpathImportFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    TempFolder folder;

    // Sets up a job that the file builders' default material matches, so an import with default
    // options passes the material check. Tests that need a refusal change the job or the options.
    ToolpathImportFixture()
    {
        host.material.SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), mcMaterialBlock::kTopSurface);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    }
    ~ToolpathImportFixture() override { TheToolpathManager().RemoveAllToolpaths(); }

    mcToolpathManager& Manager() { return TheToolpathManager(); }
    // Writes a machining file into the temporary folder and returns its path. A failed write is
    // reported but does not stop the test. Calling it again with the same name yields the same
    // path, which the repeated import relies on.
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
    double FirstFeedX(const mcToolpath& toolpath)
    {
        // The move list is one byte block of records that differ in length. The walk looks at each
        // record's type and ends at the first feed, reading the x where that feed starts.
        const std::uint8_t* moves = toolpath.GetMoveList();
        for (int offset = 0; offset < toolpath.GetMoveListSize();) {
            mcMoveRecord record;
            // Copied out, not read through a cast pointer, because a record may begin at an offset
            // that is not aligned for the struct.
            std::memcpy(&record, moves + offset, sizeof record);
            if (record.type == MoveFeed)
                return record.start[0];
            // Steps by the length stored in the record, not by sizeof, since a record can be
            // longer than the part copied here.
            offset += record.length;
        }
        // No feed in the list. The tests expect 30 or 762, so -1 cannot pass for a real position.
        return -1;
    }
};

TEST_F(ToolpathImportFixture, AMachiningFileGivesItsToolpathMarkedAndNamedAfterFileAndStoredName)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Manager().GetCount(), 1);
    mcToolpath* toolpath = Manager().GetToolpath(0);
    // The file's base name, a dash and the first letter of the stored toolpath name.
    EXPECT_EQ(toolpath->GetName(), QStringLiteral("Lettering - P"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiImportedToolpathForm"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("ImportedToolpath"), QString()), QStringLiteral("K3M_Toolpath"));
    // The default of -1 makes a missing value fail; only a stored 0 passes.
    EXPECT_EQ(toolpath->GetDouble(QStringLiteral("StartDepth"), -1), 0.0);
    EXPECT_TRUE(toolpath->HasGroupId());
    EXPECT_TRUE(toolpath->IsVisible());
    // The posted commands are compared in order. 32917 depends on a toolpath having arrived: the
    // file without toolpath data posts only the other two.
    EXPECT_EQ(host.posted, (std::vector<int>{32917, 32918, 33047}));
    EXPECT_TRUE(sink.Messages().empty());
    // A second import of the same file numbers its names.
    ASSERT_TRUE(document.ReadK3x_file(K3m("Lettering.k3m")));
    EXPECT_EQ(Manager().GetToolpath(1)->GetName(), QStringLiteral("Lettering - P - 0"));
    EXPECT_NE(Manager().GetToolpath(1)->GetGroupId(), toolpath->GetGroupId());
}

TEST_F(ToolpathImportFixture, TheCommittedFilesOfEachKindAreTakenOver)
{
    // Hides the fixture's temporary folder of the same name: these files are read from the source
    // tree, not written by the test.
    const QString folder = QStringLiteral(DZ_SOURCE_DIR "/tests/data/toolpaths/");
    for (const char* name : {"Lettering.k3m", "Photo.imx", "Model.k3d"})
        EXPECT_TRUE(document.ImportToolpathFile(folder + QString::fromLatin1(name))) << name;
    // The three imports add up in one list: one toolpath from the machining file, one from the
    // photo-carving file and two from the project file. They stay in import order, so index 0 is
    // the first file's.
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
    // At most twelve characters of the base name are kept: AVeryLongFileName becomes AVeryLongFil.
    // From the stored name only the first letter is used, Roughing giving R. An empty path or an
    // empty stored name gives the text Error.
    const Case cases[] = {{"/a/Lettering.k3m", "Pocket", "Lettering - P"},
                          {"/a/AVeryLongFileName.k3d", "Roughing", "AVeryLongFil - R"},
                          {"", "Pocket", "Error"},
                          {"/a/x.imx", "", "Error"}};
    for (const Case& c : cases)
        EXPECT_EQ(KorvaneCadDoc::MakeImportedToolpathName(QString::fromLatin1(c.path), QString::fromLatin1(c.stored)),
                  QString::fromLatin1(c.name))
            << c.path;
}

TEST_F(ToolpathImportFixture, WithoutVersionDataNothingIsConvertedAndNoReliefIsMade)
{
    // The job is switched to inches and the file's material is given as the same block in inches,
    // 300 / 25.4 = 11.811 wide, so that the material check passes and only the toolpath's own
    // units are in question.
    host.material.SetUnits(false, true);
    tf::K3m options;
    options.versionData = false;
    options.reliefData = false;
    options.material.inMM = false;
    options.material.width = 300 / 25.4;
    options.material.height = 200 / 25.4;
    options.material.thickness = 10 / 25.4;
    ASSERT_TRUE(document.ReadK3x_file(K3m("plain.k3m", options)));
    ASSERT_EQ(Manager().GetCount(), 1);
    // The coordinate arrives as stored. Had the file been taken for millimetres, 30 would have
    // become 30 / 25.4 = 1.181 in this inch job.
    EXPECT_FLOAT_EQ(FirstFeedX(*Manager().GetToolpath(0)), 30.0f);
}

TEST_F(ToolpathImportFixture, AFileInInchesIsScaledIntoAMillimetreJob)
{
    tf::K3m options;
    // Only the file's unit changes; the material keeps its own inMM flag and so still matches the
    // job. The toolpath's 30 must then arrive as 30 * 25.4 = 762.
    options.fileInMM = false;
    ASSERT_TRUE(document.ReadK3x_file(K3m("inches.k3m", options)));
    ASSERT_EQ(Manager().GetCount(), 1);
    EXPECT_NEAR(FirstFeedX(*Manager().GetToolpath(0)), 30.0 * 25.4, 1e-3);
}

TEST_F(ToolpathImportFixture, AFileWithoutToolpathDataSays289AndStillPostsTheCommands)
{
    tf::K3m options;
    options.toolpathData = false;
    // The reader returns true even though it adds no toolpath: a file without toolpath data is
    // answered with a message, not treated as a failed read.
    ASSERT_TRUE(document.ReadK3x_file(K3m("empty.k3m", options)));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(289));
    EXPECT_EQ(host.posted, (std::vector<int>{32918, 33047}));
    EXPECT_EQ(Manager().GetCount(), 0);
}

TEST_F(ToolpathImportFixture, TheMaterialMustMatchTheJobs)
{
    // The file's zero on the surface, the job's on the bed.
    host.material.SetZOrigin(mcMaterialBlock::kBottom);
    EXPECT_FALSE(document.ReadK3x_file(K3m("surface.k3m")));
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString text = sink.Messages()[0].text;
    // Both texts must be there, 281 first. indexOf gives -1 for a missing text: a missing 282
    // fails this line, but a missing 281 would pass it, which is why the next line asks for 0 or
    // more.
    EXPECT_LT(text.indexOf(ResourceString(281)), text.indexOf(ResourceString(282)));
    EXPECT_GE(text.indexOf(ResourceString(281)), 0);

    struct Case {
        double thickness;
        bool accepted;
    };
    // The job is 10 thick. A difference of 0.0005 is accepted and one of 0.002 refused, so the
    // tolerance lies between the two.
    for (const Case c : {Case{10.0005, true}, Case{10.002, false}}) {
        SCOPED_TRACE(c.thickness);
        sink.Clear();
        // Together with clearing the sink this gives each case a fresh start: the refusal above
        // left a message, and an accepted case leaves a toolpath that would spoil the next count.
        Manager().RemoveAllToolpaths();
        tf::K3m options;
        options.material.zOrigin = mcMaterialBlock::kBottom;
        options.material.thickness = c.thickness;
        EXPECT_EQ(document.ReadK3x_file(K3m("bed.k3m", options)), c.accepted);
        EXPECT_EQ(Manager().GetCount(), c.accepted ? 1 : 0);
        if (!c.accepted) {
            ASSERT_EQ(sink.Messages().size(), 1u);
            // The message must show the thickness with its third decimal; rounded to two it would
            // read 10.00 and hide the reason for the refusal.
            EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("10.002")));
        }
    }
}

// Thicknesses were compared as stored: a file in inches of the job's very
// material was refused.
TEST_F(ToolpathImportFixture, AMaterialInOtherUnitsIsComparedInTheJobsUnits)
{
    host.material.SetZOrigin(mcMaterialBlock::kBottom);
    tf::K3m options;
    options.material.zOrigin = mcMaterialBlock::kBottom;
    options.material.inMM = false;
    options.material.width = 300 / 25.4;
    options.material.height = 200 / 25.4;
    // Stored as about 0.3937, which compared directly with the job's 10 would be refused. Scaled
    // back by 25.4 it is 10 again, apart from rounding.
    options.material.thickness = 10 / 25.4;
    EXPECT_TRUE(document.ReadK3x_file(K3m("inches.k3m", options)));
}

// The import command picked the reader by the first extension text
// anywhere in the path: a folder named like a photo-carving file sent any
// file to that reader.
TEST_F(ToolpathImportFixture, AFolderNamedLikeAPhotoCarvingFileDoesNotDecideTheReader)
{
    // Puts .imx into the path ahead of the real extension, .k3m.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("fotos.imx")));
    const QString path = folder.file(QStringLiteral("fotos.imx/Lettering.k3m"));
    ASSERT_TRUE(tf::WriteK3m(path));
    EXPECT_TRUE(document.ImportToolpathFile(path));
    // The mark stored on the toolpath shows which reader ran.
    EXPECT_EQ(Manager().GetToolpath(0)->GetString(QStringLiteral("ImportedToolpath"), QString()),
              QStringLiteral("K3M_Toolpath"));
    // This path does end in .imx, but it names the folder itself, so there is no file content to
    // read and the import must return false.
    EXPECT_FALSE(document.ImportToolpathFile(folder.file(QStringLiteral("fotos.imx"))));
}

TEST_F(ToolpathImportFixture, APhotoCarvingFileGivesOneJoinedToolpath)
{
    ASSERT_TRUE(document.ImportToolpathFile(Imx("Photo.imx")));
    ASSERT_EQ(Manager().GetCount(), 1);
    mcToolpath* toolpath = Manager().GetToolpath(0);
    EXPECT_EQ(toolpath->GetName(), QStringLiteral("Photo - P"));
    EXPECT_EQ(toolpath->GetString(QStringLiteral("ImportedToolpath"), QString()), QStringLiteral("IMX_Toolpath"));
    // Unlike toolpaths from the other two kinds of file, the joined one stands alone and gets no
    // group id.
    EXPECT_FALSE(toolpath->HasGroupId());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(ToolpathImportFixture, AReliefOfAnotherSizeThanThePictureIsSaidAndThePictureKept)
{
    tf::Imx options;
    // Gives the relief a column count that does not fit the picture. The import still succeeds:
    // the mismatch costs one message, and the toolpath is added all the same.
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
    // The mark contains a literal question mark; it is not a pattern to be matched.
    EXPECT_EQ(Manager().GetToolpath(0)->GetString(QStringLiteral("ImportedToolpath"), QString()),
              QStringLiteral("K3?_Toolpath"));
    EXPECT_EQ(Manager().GetToolpath(0)->GetGroupId(), Manager().GetToolpath(1)->GetGroupId());
}

TEST_F(ToolpathImportFixture, AMaskedReliefReadsWithTheProgramsMaskByte)
{
    tf::K3m options;
    options.reliefForm = 0;
    // Checks that the masked form is read through without a complaint; the heights themselves are
    // not compared.
    EXPECT_TRUE(document.ReadK3x_file(K3m("masked.k3m", options)));
    EXPECT_TRUE(sink.Messages().empty());
}

// Until issue 26's vcCadToolpathOutline is on main: a group that stands in
// for it, registered under its name, and a link that records what the import
// gives the outline. Replace both with the real class when 26 lands (the
// test skips itself once a class of that name is registered).
class OutlineDouble : public vcCadObjectGroup {
public:
    // The factory stored in the class record below, through which an outline can be created from
    // its registered name alone.
    static CObject* Create() { return new OutlineDouble; }
    static const CRuntimeClass* GetThisClass()
    {
        // A function-local static, so there is one record with one address for the whole run.
        // SetUp compares that address to tell this double from another class registered under the
        // same name. Naming vcCadObjectGroup as base lets runtime class checks treat the double as
        // a group.
        static const CRuntimeClass cls{"vcCadToolpathOutline", 1, RUNTIME_CLASS(vcCadObjectGroup), &Create};
        return &cls;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

    // What the link below was handed, kept for the tests to compare.
    std::vector<GUID> toolpaths;
    QImage image;
    gePoint2 origin;
    double width = 0, height = 0;
    bool imageOnly = false;
};

// Stands between the import and the outline: the import asks IsOutline and passes ids and pictures
// through here, and each call is written into the OutlineDouble it names.
struct OutlineLinkDouble : ToolpathOutlineLink {
    bool IsOutline(const vcCadObject& object) const override
    {
        return dynamic_cast<const OutlineDouble*>(&object) != nullptr;
    }
    void AddToolpathId(vcCadObject& outline, const GUID& toolpath) override
    {
        // The unchecked cast relies on the object being an OutlineDouble, which is what IsOutline
        // tests for; SetImage has the same precondition.
        static_cast<OutlineDouble&>(outline).toolpaths.push_back(toolpath);
    }
    // Takes the picture over from the caller: the pointer comes by reference and is null
    // afterwards. It must not be null on entry, as it is dereferenced at once.
    bool SetImage(vcCadObject& outline, std::unique_ptr<QImage>& image, const gePoint2& origin, double width,
                  double height, bool imageOnly) override
    {
        auto& double_ = static_cast<OutlineDouble&>(outline);
        // QImage shares its pixel data by reference count, so this copy stays valid after the
        // reset that follows.
        double_.image = *image;
        image.reset();
        double_.origin = origin;
        double_.width = width;
        double_.height = height;
        double_.imageOnly = imageOnly;
        return true;
    }
};

struct OutlineFixture : ToolpathImportFixture {
    OutlineLinkDouble link;
    ToolpathOutlineLink* previous = nullptr;

    void SetUp() override
    {
        // The double stays registered after the first test of this fixture. Finding it again is
        // therefore fine, and only a different class under that name skips the test.
        const CRuntimeClass* registered = ClassRegistry::Instance().Find("vcCadToolpathOutline");
        if (registered != nullptr && registered != OutlineDouble::GetThisClass())
            GTEST_SKIP() << "a vcCadToolpathOutline is registered: test the real outline instead of this double";
        ClassRegistry::Instance().Register(OutlineDouble::GetThisClass());
        // The former link is kept so that TearDown can put it back. TearDown runs before the
        // fixture's members are destroyed, so no pointer to the dead double remains installed.
        previous = SetToolpathOutlineLink(&link);
    }
    void TearDown() override { SetToolpathOutlineLink(previous); }

    // Collects the outlines that lie directly on a layer; it does not look inside groups. The
    // pointers are borrowed from the document and valid only while their objects stay in it.
    std::vector<OutlineDouble*> Outlines()
    {
        std::vector<OutlineDouble*> found;
        for (const auto& layer : document.GetLayerManager().GetLayers())
            for (vcCadObject* object : layer->Objects())
                if (auto* outline = dynamic_cast<OutlineDouble*>(object))
                    found.push_back(outline);
        return found;
    }
};

TEST_F(OutlineFixture, AMachiningFilesBoundaryBecomesAnOutlineHoldingItsToolpathAndTheReliefPicture)
{
    ASSERT_TRUE(document.ImportToolpathFile(K3m("Lettering.k3m")));
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::vector<OutlineDouble*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    const OutlineDouble& outline = *outlines[0];
    EXPECT_GT(outline.Count(), 0);
    const mcToolpath* toolpath = Manager().GetToolpath(0);
    // The tie goes both ways: the outline holds the toolpath's id, and the toolpath's entity group
    // holds the outline's id. Both sides are checked.
    EXPECT_EQ(outline.toolpaths, std::vector<GUID>{toolpath->GetId()});
    ASSERT_NE(toolpath->GetEntityGroup(), nullptr);
    EXPECT_EQ(toolpath->GetEntityGroup()->GetCount(), 1);
    EXPECT_TRUE(toolpath->GetEntityGroup()->ContainsGuid(outline.GetId()));
    // The relief's picture, one pixel a cell, placed where the relief lies.
    EXPECT_EQ(outline.image.size(), QSize(20, 10));
    EXPECT_EQ(outline.origin, gePoint2(20, 10));
    EXPECT_DOUBLE_EQ(outline.width, 60);
    EXPECT_DOUBLE_EQ(outline.height, 30);
}

TEST_F(OutlineFixture, APhotoCarvingFileGivesAnOutlineWithItsPicture)
{
    ASSERT_TRUE(document.ImportToolpathFile(Imx("Photo.imx")));
    ASSERT_EQ(Manager().GetCount(), 1);
    const std::vector<OutlineDouble*> outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    const mcToolpath* toolpath = Manager().GetToolpath(0);
    EXPECT_EQ(outlines[0]->toolpaths, std::vector<GUID>{toolpath->GetId()});
    ASSERT_NE(toolpath->GetEntityGroup(), nullptr);
    EXPECT_TRUE(toolpath->GetEntityGroup()->ContainsGuid(outlines[0]->GetId()));
    EXPECT_FALSE(outlines[0]->image.isNull());
}

TEST(ReliefPictures, GreysFollowHeightRowsRunFromTheTopAndNoDataIsGreen)
{
    // Heights map onto grey levels 0 to 245 over the relief's own range: the lowest, 0, gives 0,
    // the highest, 2.45, gives 245, and 0.49, a fifth of the range, gives 49. The cell without a
    // height must stay out of that range. Relief row 0 is the bottom one and so becomes image row
    // 1.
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

    // The picture has the relief's cell counts, one pixel for each cell, and the mask is applied
    // in place with the same flip: the empty cell (2, 0) turns pixel (2, 1) green.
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
    // The range is 3 - 3 = 0. Each cell counts as the lowest height and must come out black, not
    // as the highest at 245.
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
    // The difference is 6e38, while the largest float is about 3.4e38, so the range has to be
    // computed in a wider type. With a single row the flip has no effect, and both pixels are on
    // image row 0.
    rlfRelief relief(2, 1, 2, 1);
    relief.SetCell(0, 0, -3e38f);
    relief.SetCell(1, 0, 3e38f);
    const auto image = KorvaneCadDoc::ReliefToImage(relief);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_NEAR(qRed(image->pixel(1, 0)), 245, 1);
}

} // namespace
