// The project file: the version header and the document section against
// bytes built by hand, older section versions, byte-identical round trips,
// every load and save code, the message, and the faults mended: a failed
// save keeps the old file, saving leaves the current folder alone, a failed
// load keeps nothing it read.

#include "project/ProjectSimulation.h"
#include "project/ReportFileError.h"
#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ProjectFileFixtures.h"
#include "project/tests/SampleProject.h"
#include "project/tests/ServiceDoubles.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcSnapGrid.h"
#include "cad/vcCadPolyline.h"
#include "forms/edit/ShapeBuilders.h"
#include "geometry/vdContourGroup.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/SaveFailureText.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <functional>

using namespace dz::project;

namespace {

// The stored form of SampleGuid(), used where a hand-built record holds a guide's identifier.
const QByteArray kSampleGuidBytes =
    ByteBuilder().raw({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8});

// The version header every saved project carries.
QByteArray VersionHeaderBytes()
{
    // The leading 1 is the header's own version; a 2 there is refused with code 2003. The two
    // blanks after 4.915 belong to the text and come back when it is read.
    return ByteBuilder()
        .i32(1)
        .shortString("Dravon Zentaro")
        .shortString("4.915  ")
        .shortString("Apr  5 2013")
        .shortString(" ")
        .shortString("")
        .shortString("")
        .i32(0);
}

// The bytes a writer makes.
QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    // Runs the writer against a storing archive over memory, so the bytes of one section can be
    // compared without making a project file.
    CMemFile file;
    CArchive ar(file, CArchive::store);
    write(ar);
    return file.Data();
}

QByteArray MaterialBytes(bool metric = true)
{
    // These bytes come from the block's own Serialize and are not built by hand. Comparing them
    // with a saved stream shows that the stream holds the block and nothing around it.
    mcMaterialBlock block;
    block.SetBlock(metric, 300, 200, 18, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), 0);
    return Stored([&](CArchive& ar) { block.Serialize(ar); });
}

// "2dDataV2" with a layer manager of no layers.
QByteArray EmptyDrawingBytes()
{
    return ByteBuilder().i32(1).i32(1).i32(0);
}

// A valid project of the given document section.
std::vector<CraftedStorage> ProjectWith(const QByteArray& documentSection)
{
    // There is no "Toolpaths" storage here, so such a project loads whether or not stream owners
    // are registered.
    return {{QStringLiteral("VersionData"), {{QStringLiteral("Version"), VersionHeaderBytes()}}},
            {QStringLiteral("VectorData"),
             {{QStringLiteral("MaterialSize"), MaterialBytes()},
              {QStringLiteral("DocumentData"), documentSection},
              {QStringLiteral("2dDataV2"), EmptyDrawingBytes()}}}};
}

// What the tests share: a message sink that records instead of showing boxes, a temporary folder,
// and a document on a host double. The snap grid's settings belong to no single document, which is
// why a guard for them stands beside the rest.
struct ProjectFileFixture : ::testing::Test {
    ScopedTestProfile profile;
    SnapGridSettingsGuard gridGuard;
    utRecordingMessageSink sink;
    TempFolder folder;
    TestDocumentHost host;
    KorvaneCadDoc document{host};

    QString Path(const char* name) const { return folder.file(QString::fromLatin1(name)); }

    // Loads into a fresh document of a fresh host; the code of the message,
    // or 0 when it loaded.
    struct Opened {
        // The host stands before the document because members are destroyed in reverse order: the
        // document refers to its host and must go first.
        std::unique_ptr<TestDocumentHost> host;
        std::unique_ptr<KorvaneCadDoc> document;
        bool loaded = false;
    };
    // Calls LoadProjectFile directly, so neither the name's suffix nor the importer plays a part.
    // `configure` runs between construction and loading; tests use it to plant a material that a
    // failed load must keep, or to replace the file access.
    Opened Open(const QString& path, std::function<void(KorvaneCadDoc&)> configure = {})
    {
        Opened opened;
        opened.host = std::make_unique<TestDocumentHost>();
        opened.document = std::make_unique<KorvaneCadDoc>(*opened.host);
        if (configure)
            configure(*opened.document);
        opened.loaded = opened.document->LoadProjectFile(path);
        return opened;
    }

    // Gives an empty text when nothing was reported, so a test can print it or search it without
    // checking first.
    QString LastMessage() const { return sink.Messages().empty() ? QString() : sink.Messages().back().text; }
};

TEST_F(ProjectFileFixture, TheVersionStreamIsTheHeaderBuiltByHand)
{
    document.MaterialBlock().SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);
    ASSERT_TRUE(document.SaveProjectFile(Path("a.kfx")));
    EXPECT_EQ(ReadCompoundStream(Path("a.kfx"), "VersionData", "Version"), VersionHeaderBytes());
    EXPECT_EQ(ReadCompoundStream(Path("a.kfx"), "VectorData", "MaterialSize"), MaterialBytes());
    // No owners of the toolpath streams: no "Toolpaths" storage.
    EXPECT_EQ(ReadCompoundStream(Path("a.kfx"), "Toolpaths", "ToolpathData"), "<missing>");
    // The load side is checked against the same hand-built bytes, so an error made alike in
    // writing and reading would not go unnoticed.
    QString versionText;
    CMemFile file(VersionHeaderBytes());
    CArchive ar(file, CArchive::load);
    KorvaneCadDoc::SerializeVersionInfo(ar, versionText);
    EXPECT_EQ(versionText, "4.915  ");
}

TEST_F(ProjectFileFixture, TheDocumentSectionIsBuiltByHand)
{
    // The grid is shared state and not a member of the document, yet the document section stores
    // it. These values have to turn up in its last record.
    vcSnapGrid::SetShared({true, false, 2.5});
    document.SetInt(QStringLiteral("PlateOrCylinder"), 1);
    document.SetDouble(QStringLiteral("WrapDiameter"), 50);
    {
        // A new guide draws its identifier from the generator. Fixing the generator while the
        // guide is built makes the sixteen identifier bytes below predictable.
        const ScopedUuidGenerator ids([] { return SampleGuid(); });
        auto guide = std::make_unique<vcGuideLine>(0, 25, 0);
        guide->SetLocked(true);
        document.GetGuideManager().Add(std::move(guide));
    }
    document.GetGuideManager().SetVisible(true);
    // The first object of a class is stored with the class name, a later one with a short tag:
    // 0x8001 refers back to utParameter, the first class in the archive. The number after a
    // parameter's name tells what follows, 1 for an integer and 0 for a double. So PlateOrCylinder
    // ends in an integer and WrapDiameter in eight bytes. Guides and grid come after the
    // parameters, in this order.
    const QByteArray expected = ByteBuilder()
                                    .i32(8)
                                    .u8(0)
                                    .i32(0)
                                    .i32(1)  // the parameters' version
                                    .i32(1)  // the list's version
                                    .i32(2)
                                    .newClass("utParameter")
                                    .i32(2)
                                    .shortString("PlateOrCylinder")
                                    .i32(1)
                                    .i32(1)
                                    .u16(0x8001)
                                    .i32(2)
                                    .shortString("WrapDiameter")
                                    .i32(0)
                                    .f64(50)
                                    .newClass("vcGuideLineManager")
                                    .i32(1)
                                    .u8(1)
                                    .i32(1)
                                    .newClass("vcGuideLine")
                                    .i32(2)
                                    .f64(0)
                                    .f64(25)
                                    .f64(1)
                                    .f64(0)
                                    .f64(0)
                                    .i32(2)
                                    .u8(1)
                                    .raw(kSampleGuidBytes)
                                    .newClass("vcSnapGrid")
                                    .i32(1)
                                    .u8(1)
                                    .u8(0)
                                    .f64(2.5);
    int version = 0;
    // While storing, DoSerialize sets `version` to the number it writes first, so 0 becomes 8.
    EXPECT_EQ(Stored([&](CArchive& ar) { document.DoSerialize(ar, version); }), expected);
    EXPECT_EQ(version, 8);

    // The load is given the hand-built bytes and not the document's own output, so reading is
    // tested apart from writing.
    ASSERT_TRUE(WriteCompoundFile(Path("section.kfx"), ProjectWith(expected)));
    // Resets the shared grid. Otherwise the settings stored at the start of the test would still
    // be in place and the check after loading would prove nothing.
    vcSnapGrid::SetShared({});
    Opened opened = Open(Path("section.kfx"));
    ASSERT_TRUE(opened.loaded) << LastMessage().toStdString();
    KorvaneCadDoc& loaded = *opened.document;
    EXPECT_EQ(loaded.GetInt(QStringLiteral("PlateOrCylinder"), 0), 1);
    EXPECT_EQ(loaded.GetDouble(QStringLiteral("WrapDiameter"), 0), 50);
    ASSERT_EQ(loaded.GetGuideManager().GetCount(), 1);
    EXPECT_TRUE(loaded.GetGuideManager().GetGuides().front()->IsLocked());
    EXPECT_EQ(loaded.GetGuideManager().GetGuides().front()->GetId(), SampleGuid());
    EXPECT_EQ(vcSnapGrid::Shared(), (vcSnapGrid::Settings{true, false, 2.5}));
    EXPECT_DOUBLE_EQ(opened.document->MaterialBlock().GetWidth(), 300);
}

TEST_F(ProjectFileFixture, OlderDocumentSectionsReadTheFieldsOfTheirVersion)
{
    // One integer parameter, WrapAxis, with the value 2.
    const QByteArray parameters = ByteBuilder().i32(1).i32(1).i32(1).newClass("utParameter").i32(2).shortString("WrapAxis").i32(1).i32(2);
    // The guide is an older record, version 1: it stops before the lock byte and the identifier
    // that version 2 adds.
    const QByteArray guides = ByteBuilder().newClass("vcGuideLineManager").i32(1).u8(0).i32(1).newClass("vcGuideLine").i32(1).f64(3).f64(0).f64(0).f64(1).f64(90).i32(1);
    const QByteArray grid = ByteBuilder().newClass("vcSnapGrid").i32(1).u8(1).u8(1).f64(7);
    struct Case {
        int version;
        bool reserved, params, guideList, gridRecord;
    };
    // Each version adds to the end of the one before: 4 the reserved byte and integer, 5 the
    // parameters, 6 the guides, 7 the grid. Versions 2 and 3 hold just their number here, and 8
    // has the same parts as 7. The flags therefore have to be appended in this order below.
    const Case cases[] = {
        {2, false, false, false, false}, {3, false, false, false, false}, {4, true, false, false, false},
        {5, true, true, false, false},   {6, true, true, true, false},    {7, true, true, true, true},
        {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ByteBuilder section;
        section.i32(c.version);
        if (c.reserved)
            section.u8(0).i32(0);
        if (c.params)
            section.raw(parameters);
        if (c.guideList)
            section.raw(guides);
        if (c.gridRecord)
            section.raw(grid);
        const QString path = Path("old.kfx");
        ASSERT_TRUE(WriteCompoundFile(path, ProjectWith(section)));
        // A spacing of 1 marks the grid as untouched. A section without a grid record must leave
        // it at 1; one with the record must bring 7.
        vcSnapGrid::SetShared({false, false, 1});
        Opened opened = Open(path);
        ASSERT_TRUE(opened.loaded) << LastMessage().toStdString();
        KorvaneCadDoc& loaded = *opened.document;
        // The default passed here is 0, so a section without parameters shows up as 0 and not as a
        // failure.
        EXPECT_EQ(loaded.GetInt(QStringLiteral("WrapAxis"), 0), c.params ? 2 : 0);
        EXPECT_EQ(loaded.GetGuideManager().GetCount(), c.guideList ? 1 : 0);
        EXPECT_EQ(vcSnapGrid::Shared().spacing, c.gridRecord ? 7 : 1);
    }
}

TEST_F(ProjectFileFixture, AProjectSavedOpenedAndSavedAgainIsByteIdentical)
{
    FillSampleProject(host, document);

    ASSERT_TRUE(document.SaveProjectFile(Path("first.kfx")));
    // A successful save clears the modified flag and takes over the path.
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), Path("first.kfx"));
    Opened opened = Open(Path("first.kfx"));
    ASSERT_TRUE(opened.loaded) << LastMessage().toStdString();
    // A few values are checked by themselves, because equal bytes would also result if both saves
    // had lost the same content.
    EXPECT_FALSE(opened.document->MaterialBlock().InMM());
    EXPECT_EQ(opened.document->MaterialBlock().GetXYOriginPoint(), gePoint2(1.5, -2));
    EXPECT_EQ(opened.document->GetLayerManager().LayerCount(), 3);
    EXPECT_EQ(opened.document->GetGuideManager().GetCount(), 3);
    ASSERT_TRUE(opened.document->SaveProjectFile(Path("second.kfx")));
    const QByteArray first = FileBytes(Path("first.kfx"));
    // FileBytes gives "<missing>" for a file it cannot open, and two of those would be equal. The
    // size rules that out.
    EXPECT_GT(first.size(), 1024);
    EXPECT_EQ(first, FileBytes(Path("second.kfx")));
}

TEST_F(ProjectFileFixture, EveryLoadFailureHasItsCode)
{
    // Owners have to be registered for the cases with a "Toolpaths" storage: they are what reads
    // the three streams, and what throws for codes 10, 12 and 14.
    RegisteredStreamOwners owners;
    // The shortest valid version 8 section: the reserved fields, a parameter list with a count of
    // 0, and two zero tags in place of the guides and the grid.
    const QByteArray section = ByteBuilder().i32(8).u8(0).i32(0).i32(1).i32(1).i32(0).u16(0).u16(0);
    const auto vectorData = [&](std::vector<std::pair<QString, QByteArray>> streams) {
        return CraftedStorage{QStringLiteral("VectorData"), std::move(streams)};
    };
    const CraftedStorage version{QStringLiteral("VersionData"), {{QStringLiteral("Version"), VersionHeaderBytes()}}};
    const auto fullVectors = [&] {
        return vectorData({{QStringLiteral("MaterialSize"), MaterialBytes()},
                           {QStringLiteral("DocumentData"), section},
                           {QStringLiteral("2dDataV2"), EmptyDrawingBytes()}});
    };
    const QByteArray owned = ByteBuilder().i32(1);
    // Builds the storage with the stream at index `leaveOut` missing; -1 leaves none out. Each
    // stream holds one integer, which is what an owner double reads.
    const auto toolpaths = [&](int leaveOut) {
        CraftedStorage storage{QStringLiteral("Toolpaths"), {}};
        const char* names[] = {"ToolpathData", "ToolpathPosData", "Simulation"};
        for (int i = 0; i < 3; ++i)
            if (i != leaveOut)
                storage.streams.push_back({QString::fromLatin1(names[i]), owned});
        return storage;
    };
    const QByteArray oldDrawing = "an old drawing";

    // `failure` names the step at which the storage double fails; left empty it matches no step,
    // and the double passes everything through. `throwingOwner` is an index into the registered
    // owners, with -1 for none.
    struct Case {
        const char* what;
        int code;
        std::vector<CraftedStorage> storages;
        std::string failure = {};  // of the storage double
        int throwingOwner = -1;
        bool noMemory = false;
    };
    // Each file is valid up to the point its code stands for, so no earlier check can stop the
    // load. Codes 4 to 7 belong to files that hold just the older "2dData": an empty stream, no
    // memory for it, fewer bytes than it claims, and a stream read whole that this program cannot
    // use. The first case has no storages at all, which the loop takes as a request for plain
    // text.
    const std::vector<Case> cases = {
        {"not a compound file", 1, {}},
        {"VersionData without Version", 2002, {{QStringLiteral("VersionData"), {}}, fullVectors()}},
        {"a Version stream cut short", 2003,
         {{QStringLiteral("VersionData"), {{QStringLiteral("Version"), ByteBuilder().i32(1).shortString("Dravon")}}},
          fullVectors()}},
        {"a newer Version header", 2003,
         {{QStringLiteral("VersionData"), {{QStringLiteral("Version"), ByteBuilder().i32(2)}}}, fullVectors()}},
        {"no VectorData", 2, {version}},
        {"a bad material", 203,
         {version, vectorData({{QStringLiteral("MaterialSize"), ByteBuilder().i32(6)},
                               {QStringLiteral("DocumentData"), section},
                               {QStringLiteral("2dDataV2"), EmptyDrawingBytes()}})}},
        {"a newer document section", 102,
         {version, vectorData({{QStringLiteral("DocumentData"), ByteBuilder().i32(9)},
                               {QStringLiteral("2dDataV2"), EmptyDrawingBytes()}})}},
        {"no 2dDataV2", 3, {version, vectorData({{QStringLiteral("DocumentData"), section}})}},
        {"no DocumentData and no 2dData", 3, {version, vectorData({{QStringLiteral("2dDataV2"), EmptyDrawingBytes()}})}},
        {"an empty 2dData", 4, {version, vectorData({{QStringLiteral("2dData"), QByteArray()}})}},
        {"no memory for 2dData", 5, {version, vectorData({{QStringLiteral("2dData"), oldDrawing}})}, "", -1, true},
        {"2dData cut short", 6, {version, vectorData({{QStringLiteral("2dData"), oldDrawing}})}, "short:2dData"},
        {"2dData cannot be read here", 7, {version, vectorData({{QStringLiteral("2dData"), oldDrawing}})}},
        {"a bad drawing", 103,
         {version, vectorData({{QStringLiteral("DocumentData"), section},
                               {QStringLiteral("2dDataV2"), ByteBuilder().i32(2)}})}},
        {"Toolpaths without ToolpathData", 9, {version, fullVectors(), toolpaths(0)}},
        {"a bad ToolpathData", 10, {version, fullVectors(), toolpaths(-1)}, "", 0},
        {"no ToolpathPosData", 11, {version, fullVectors(), toolpaths(1)}},
        {"a bad ToolpathPosData", 12, {version, fullVectors(), toolpaths(-1)}, "", 1},
        {"no Simulation", 13, {version, fullVectors(), toolpaths(2)}},
        {"a bad Simulation", 14, {version, fullVectors(), toolpaths(-1)}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path("crafted.kfx");
        QFile::remove(path);
        // An empty list given to WriteCompoundFile would make a valid compound file without
        // storages, which is another failure than the one meant here.
        if (c.storages.empty()) {
            QFile text(path);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("plain text, not a compound file");
        } else {
            ASSERT_TRUE(WriteCompoundFile(path, c.storages));
        }
        // Assigning a new double in place resets its counters and flags while its address stays
        // the same. The registration holds that address, so the owners must not be replaced by
        // objects elsewhere.
        for (auto& owner : owners.owners)
            owner = StreamOwnerDouble(owner.value);
        if (c.throwingOwner >= 0)
            owners.owners[c.throwingOwner].throwOnLoad = true;
        sink.Clear();
        // The material of width 77 is there to be kept: a load that failed halfway must not have
        // replaced it. The current access is copied and changed in part, so the default allocator
        // remains unless the case asks for one that refuses.
        Opened opened = Open(path, [&](KorvaneCadDoc& doc) {
            doc.MaterialBlock().SetBlock(true, 77, 66, 5, 0, gePoint2(0, 0), 0);
            KorvaneCadDoc::FileAccess access = doc.GetFileAccess();
            access.makeStorage = [&c] { return std::make_unique<FailingStorage>(c.failure); };
            if (c.noMemory)
                access.allocate = [](QByteArray&, qint64) { return false; };
            doc.SetFileAccess(access);
        });
        EXPECT_FALSE(opened.loaded);
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString text = sink.Messages()[0].text;
        EXPECT_TRUE(text.startsWith("No se ha podido abrir el archivo\r\n" + path + "\r\nCode " +
                                    QString::number(c.code)))
            << text.toStdString();
        // Version lines only once the header was read.
        EXPECT_EQ(text.contains("4.915"), c.code != 1 && c.code != 2002 && c.code != 2003);
        // Nothing read survives: no owner took over what it loaded.
        for (const auto& owner : owners.owners) {
            EXPECT_EQ(owner.commits, 0);
            // An owner that throws does not count a load but still has to be told to discard. With
            // a bad ToolpathPosData the first owner has one load and one discard, the second no
            // load and one discard, the third neither.
            EXPECT_EQ(owner.discards, owner.loads + (owner.throwOnLoad ? 1 : 0));
        }
        EXPECT_EQ(opened.document->MaterialBlock().GetWidth(), 77);
        EXPECT_EQ(opened.document->GetLayerManager().LayerCount(), 0);
    }
}

TEST_F(ProjectFileFixture, AFailedLoadKeepsNothingItRead)
{
    // Everything but the last stream reads: material, parameters, guides,
    // grid, layers, two toolpath streams; then the simulation's fails.
    RegisteredStreamOwners owners;
    // Filled with values unlike those of the document that will load the file: inches and a width
    // of 12 here, millimetres and 77 there. Something kept from the file would be seen.
    document.MaterialBlock().SetBlock(false, 12, 8, 0.75, 0, gePoint2(1.5, -2), 2);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("A")), -1);
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(0, 1, 0));
    document.SetInt(QStringLiteral("PlateOrCylinder"), 1);
    vcSnapGrid::SetShared({true, true, 3});
    ASSERT_TRUE(document.SaveProjectFile(Path("full.kfx")));

    // Changed after the save, so the file holds a spacing of 3 while the program has 9. The failed
    // load must leave the 9, although the grid was read before the failure.
    vcSnapGrid::SetShared({false, false, 9});
    // The third owner reads "Simulation", the last stream, so the failure comes when all the rest
    // has been read and waits to be committed.
    owners.owners[2].throwOnLoad = true;
    Opened opened = Open(Path("full.kfx"), [](KorvaneCadDoc& doc) {
        doc.MaterialBlock().SetBlock(true, 77, 66, 5, 0, gePoint2(0, 0), 0);
    });
    EXPECT_FALSE(opened.loaded);
    EXPECT_TRUE(LastMessage().contains("Code 14"));
    KorvaneCadDoc& failed = *opened.document;
    EXPECT_EQ(opened.document->MaterialBlock().GetWidth(), 77);
    EXPECT_TRUE(opened.document->MaterialBlock().InMM());
    EXPECT_EQ(failed.GetLayerManager().LayerCount(), 0);
    EXPECT_EQ(failed.GetGuideManager().GetCount(), 0);
    EXPECT_EQ(failed.Parameters().GetCount(), 0);
    EXPECT_EQ(vcSnapGrid::Shared(), (vcSnapGrid::Settings{false, false, 9}));
    // The first owner did load its stream, which shows that the load got that far. The missing
    // commit shows that reading and taking over are separate steps.
    EXPECT_EQ(owners.owners[0].loads, 1);
    EXPECT_EQ(owners.owners[0].commits, 0);
    EXPECT_EQ(owners.owners[0].value, 11);  // unchanged: never committed
    EXPECT_EQ(owners.owners[1].discards, 1);
}

TEST_F(ProjectFileFixture, ALoadFailureOfANewerVersionsFileSaysSo)
{
    struct Case {
        const char* version;
        bool warned;
    };
    // The program's own version is 4.915, so 4.916 and 5.0 count as newer, while the equal one,
    // with its two blanks, does not.
    for (const Case c : {Case{"4.916", true}, Case{"5.0", true}, Case{"4.915  ", false}}) {
        SCOPED_TRACE(c.version);
        const QByteArray header = ByteBuilder()
                                      .i32(1)
                                      .shortString("Dravon Zentaro")
                                      .shortString(c.version)
                                      .shortString("Apr  5 2013")
                                      .shortString(" ")
                                      .shortString("")
                                      .shortString("")
                                      .i32(0);
        // With a header but no "VectorData", the load fails after the version was read. That order
        // is what lets the message name the version and add the warning.
        ASSERT_TRUE(WriteCompoundFile(Path("newer.kfx"),
                                      {{QStringLiteral("VersionData"), {{QStringLiteral("Version"), header}}}}));
        sink.Clear();
        Opened opened = Open(Path("newer.kfx"));
        EXPECT_FALSE(opened.loaded);
        EXPECT_TRUE(LastMessage().contains("\r\nCode 2\r\n"));
        EXPECT_EQ(LastMessage().contains("Este archivo fue escrito con una versión posterior del programa."), c.warned);
        EXPECT_TRUE(LastMessage().contains(QString::fromUtf8("Archivo escrito con la versión ") + QString::fromLatin1(c.version)));
    }
}

TEST_F(ProjectFileFixture, AnOldDrawingIsRefusedWithALineSayingWhy)
{
    // Without a "VersionData" storage the load still goes on to the drawing, and the message has
    // no version line. After the code and its usual text comes one more line, which explains the
    // old format.
    ASSERT_TRUE(WriteCompoundFile(
        Path("old.kfx"),
        {{QStringLiteral("VectorData"), {{QStringLiteral("MaterialSize"), MaterialBytes()}, {QStringLiteral("2dData"), "x"}}}}));
    Opened opened = Open(Path("old.kfx"));
    EXPECT_FALSE(opened.loaded);
    EXPECT_EQ(LastMessage(), "No se ha podido abrir el archivo\r\n" + Path("old.kfx") +
                                 "\r\nCode 7\r\n" + dz::resources::ResourceString(47310) +
                                 "\r\nEl dibujo de este proyecto está guardado en el formato de una versión "
                                 "antigua, que este programa no puede leer.");
}

TEST_F(ProjectFileFixture, ALoadMessageNamesTheVersionAndWarnsOfANewerOne)
{
    const QString path = QStringLiteral("/trabajos/letrero.kfx");
    // Builds the text directly, so the path need not exist. The version appears as stored, with
    // its two blanks.
    EXPECT_EQ(FileErrorText(path, 151, 103, QStringLiteral("4.915  ")),
              "No se ha podido abrir el archivo\r\n/trabajos/letrero.kfx\r\nCode 103\r\n" +
                  dz::resources::ResourceString(47311) + "\r\n\r\nArchivo escrito con la versión 4.915  \r\n");
    const QString warning = QStringLiteral("Este archivo fue escrito con una versión posterior del programa.");
    struct Case {
        const char* version;
        bool newer;
    };
    // The parts are compared as numbers: " 4. 920 x" is newer because blanks and trailing text are
    // ignored and 920 exceeds 915. A major number alone, as in "4", gives no warning, nor does
    // text without a number. "-1.0" counts as newer in spite of its sign.
    for (const Case c : {Case{"4.916", true}, Case{"5.0", true}, Case{"4.915", false}, Case{"3.999", false},
                         Case{" 4. 920 x", true}, Case{"4", false}, Case{"-1.0", true}, Case{"abc", false}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(IsNewerVersionText(QString::fromLatin1(c.version)), c.newer);
        EXPECT_EQ(FileErrorText(path, 151, 3, QString::fromLatin1(c.version)).contains(warning), c.newer);
    }
    // The path is the user's: escaped for the rich-text box.
    EXPECT_TRUE(FileErrorText("/a<b>&c.kfx", 150, 1, QString()).contains("/a&lt;b&gt;&amp;c.kfx"));
}

TEST_F(ProjectFileFixture, EverySaveFailureHasItsCodeAndKeepsTheOldFile)
{
    struct Case {
        std::string failure;
        int code;
        int throwingOwner = -1;
    };
    // Saving has its own codes, and they differ from those of loading: 7 is the "Toolpaths"
    // storage here but an unreadable old drawing there. "create" cases cannot make the storage or
    // stream, "write" cases have its bytes refused. The cases with an empty failure use an owner
    // that throws, the first, second or third by index.
    const Case cases[] = {
        {"create:VersionData", 2000}, {"create:Version", 2002},      {"write:Version", 2003},
        {"create:VectorData", 2},     {"create:MaterialSize", 202},  {"write:MaterialSize", 203},
        {"create:DocumentData", 101}, {"write:DocumentData", 102},   {"create:2dDataV2", 3},
        {"write:2dDataV2", 103},      {"create:Toolpaths", 7},       {"create:ToolpathData", 8},
        {"", 9, 0},                   {"create:ToolpathPosData", 10}, {"", 11, 1},
        {"create:Simulation", 12},    {"", 13, 2},
    };
    RegisteredStreamOwners owners;
    document.MaterialBlock().SetBlock(true, 100, 100, 10, 0, gePoint2(0, 0), 0);
    const QString path = Path("kept.kfx");
    // Saved once with the default storage, to have a good file whose bytes each failed save must
    // leave alone.
    ASSERT_TRUE(document.SaveProjectFile(path));
    const QByteArray old = FileBytes(path);
    // The document is changed after the save. If a failing save did reach the file, its bytes
    // would differ from `old`.
    document.SetModifiedFlag(true);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("nueva")), -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the flag a previous case may have set, so that one owner at most throws.
        for (auto& owner : owners.owners)
            owner.throwOnStore = false;
        if (c.throwingOwner >= 0)
            owners.owners[c.throwingOwner].throwOnStore = true;
        bool abandoned = false;
        KorvaneCadDoc::FileAccess access = document.GetFileAccess();
        // The document keeps this function after the pass ends, but it refers to `c` and
        // `abandoned`, which do not outlive the pass. Each pass therefore installs a new one
        // before it saves, and the default storage is put back after the loop.
        access.makeStorage = [&c, &abandoned] { return std::make_unique<FailingStorage>(c.failure, &abandoned); };
        document.SetFileAccess(access);
        sink.Clear();
        // The first attempt goes to a name with no file behind it, where nothing may appear. The
        // second, further down, goes over the existing file.
        EXPECT_FALSE(document.SaveProjectFile(Path("elsewhere.kfx")));
        // A failed save has to drop its file through Abandon instead of closing it.
        EXPECT_TRUE(abandoned);
        ASSERT_EQ(sink.Messages().size(), 1u);
        // The code, then what failed in words.
        const QString coded =
            "No ha podido crear el archivo\r\n" + Path("elsewhere.kfx") + "\r\nCode " + QString::number(c.code) + "\r\n";
        EXPECT_TRUE(sink.Messages()[0].text.startsWith(coded)) << qPrintable(sink.Messages()[0].text);
        // More than twenty characters must follow the code, so a bare number would not pass.
        EXPECT_GT(sink.Messages()[0].text.size(), coded.size() + 20);
        EXPECT_FALSE(QFile::exists(Path("elsewhere.kfx")));
        // Over the old file too: it stays as it was.
        EXPECT_FALSE(document.SaveProjectFile(path));
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_TRUE(document.IsModified());
        // The failed save to the other name must not have changed the path, and the document must
        // still count as modified, so the user can try again.
        EXPECT_EQ(document.GetPathName(), path);
    }
    // A folder that cannot take the file: code 1.
    document.SetFileAccess({[] { return MakeCompoundProjectStorage(); }, document.GetFileAccess().allocate});
    sink.Clear();
    // The parent folder does not exist, so the system's reason is ENOENT. This time the failure is
    // a real one, met through the default storage.
    EXPECT_FALSE(document.SaveProjectFile(folder.file("missing/folder/x.kfx")));
    EXPECT_TRUE(LastMessage().endsWith("\r\n" + dz::util::SaveFailureText({dz::platform::SaveFailure::Step::create, ENOENT})))
        << qPrintable(LastMessage());
    // One file, kept.kfx: none of the failed saves left anything beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// A rectangle 1e7 wide made every save fail with "Code 103" and
// "vdLineSpan guarda una coordenada ...": the save names the object by its
// kind and layer (or the guide, outside the drawing) in words, and the file
// on disk stays as it was; a new file is not written at all.
TEST_F(ProjectFileFixture, ASaveThatMeetsAValueBeyondTheReachNamesItsObjectAndKeepsTheFile)
{
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    // The angle brackets in the name are deliberate: the message must show them escaped, as the
    // expected texts below do.
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Letras <1>")), -1);
    ASSERT_TRUE(document.GetLayerManager().GetActiveLayer()->AddObject(SquareObject(0, 0, 10)));
    const QString path = Path("kept.kfx");
    ASSERT_TRUE(document.SaveProjectFile(path));
    const QByteArray old = FileBytes(path);

    // `put` changes the document when its turn comes, not when the table is built, so the cases
    // build on each other and their order matters.
    struct Case {
        const char* what;
        std::function<void()> put;
        QString said;
    };
    // Set by the second case's function and used at the end to take the guide out again. The table
    // holds functions that refer to this variable, so it has to be declared before them.
    vcGuideLine* guide = nullptr;
    // The limit is 1000000 units. The rectangle is 1e7 wide; the guide lies at 2e6. The second
    // case removes the rectangle first, so the guide is the only thing left to complain about.
    const Case cases[] = {
        {"a rectangle", [&] {
             document.GetLayerManager().GetActiveLayer()->AddObject(
                 dz::forms::CreateRectangleObject(1e7, 10, {0, 0}, 0, 0.001));
         }, QStringLiteral("El rectángulo de la capa «Letras &lt;1&gt;» tiene una coordenada o una medida a más de 1000000 "
                           "unidades del origen")},
        {"a guide", [&] {
             document.GetLayerManager().GetActiveLayer()->DeleteAllObjects();
             guide = document.GetGuideManager().Add(std::make_unique<vcGuideLine>(2e6, 0.0, 90.0));
         }, QStringLiteral("Una línea guía tiene una coordenada o una medida a más de 1000000 unidades")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        sink.Clear();
        EXPECT_FALSE(document.SaveProjectFile(path));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        EXPECT_TRUE(text.contains(c.said)) << qPrintable(text);
        // A save over an existing file adds text 47442 with the path. The save to a new name
        // further down expects 47443 instead.
        EXPECT_TRUE(text.contains(dz::resources::ResourceString(47442).arg(QDir::toNativeSeparators(path))))
            << qPrintable(text);
        // The user is told of the object in words. Neither a code nor a class name may appear,
        // unlike in the messages for the other save failures.
        for (const char* technical : {"Code", "vdLineSpan", "vcGuideLine", "vcCadPolyline"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(technical))) << technical;
        EXPECT_EQ(FileBytes(path), old);
        // Nothing of the attempt is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.kfx")});
    }
    sink.Clear();
    // The guide is still out of reach here, so this save fails as well and must not create the
    // file.
    EXPECT_FALSE(document.SaveProjectFile(Path("new.kfx")));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(dz::resources::ResourceString(47443)));
    EXPECT_FALSE(QFile::exists(Path("new.kfx")));
    // Brought back within the reach, it saves.
    document.GetGuideManager().Remove(guide);
    EXPECT_TRUE(document.SaveProjectFile(path));
}

TEST_F(ProjectFileFixture, SavingLeavesTheCurrentFolderAlone)
{
    const QString before = QDir::currentPath();
    document.MaterialBlock().SetBlock(true, 10, 10, 1, 0, gePoint2(0, 0), 0);
    ASSERT_TRUE(QDir(folder.path()).mkpath("sub"));
    // The target lies in a subfolder, so a save that changed into the file's folder and stayed
    // there would be noticed.
    ASSERT_TRUE(document.SaveProjectFile(folder.file("sub/p.kfx")));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(ProjectFileFixture, ToolpathStreamsGoToTheirOwnersAndTheLoaderPostsItsCommands)
{
    document.MaterialBlock().SetBlock(true, 100, 50, 10, 0, gePoint2(0, 0), 0);
    {
        // These owners live just for the save and write their starting values 11, 12 and 13. The
        // second one's stream must therefore hold 12.
        RegisteredStreamOwners owners;
        ASSERT_TRUE(document.SaveProjectFile(Path("tp.kfx")));
        EXPECT_EQ(ReadCompoundStream(Path("tp.kfx"), "Toolpaths", "ToolpathPosData"), ByteBuilder().i32(12).bytes());
    }
    RegisteredStreamOwners owners;
    // New doubles start with the same 11, 12 and 13 that the file holds. Setting them to 0 makes
    // sure that the values checked later come from the file.
    for (auto& owner : owners.owners)
        owner.value = 0;
    Opened opened;
    SimulationDouble simulation;
    {
        // The opened project holds toolpaths while it loads.
        std::optional<ToolpathsInManager> toolpaths;
        // The toolpaths can be added only once the opened document exists, so they are made inside
        // the callback. The optional outside keeps them alive until loading ends, and its block
        // removes them again while the document still lives.
        opened = Open(Path("tp.kfx"), [&toolpaths](KorvaneCadDoc& into) { toolpaths.emplace(2, into.ToolpathManager()); });
    }
    ASSERT_TRUE(opened.loaded);
    EXPECT_EQ(owners.owners[0].value, 11);
    EXPECT_EQ(owners.owners[2].value, 13);
    EXPECT_EQ(owners.owners[1].commits, 1);
    EXPECT_EQ(simulation.grids.size(), 1u);
    // The order of the posted commands is part of the check. 32917 comes first and depends on the
    // toolpaths in the manager, as the second open shows.
    EXPECT_EQ(opened.host->posted, (std::vector<int>{32917, 32922, 32918}));
    EXPECT_FALSE(opened.document->IsModified());

    // Without toolpaths no simulation and no 3D view.
    Opened plain = Open(Path("tp.kfx"));
    EXPECT_EQ(plain.host->posted, (std::vector<int>{32922, 32918}));
}

// One flipped bit in a project made a toolpath preview's point 1.7e79
// instead of 150.57: the project opened without a message and its first
// paint never ended. The open now fails with a message naming the object.
TEST_F(ProjectFileFixture, APreviewPointFarBeyondTheDrawingsReachFailsTheOpenNamingTheObject)
{
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    auto paths = std::make_unique<vdContourGroup>();
    // 150.57 is a value that occurs nowhere else in the drawing's setup, so its bytes can be
    // searched for in the saved stream.
    paths->AddTail(OpenContour({{10, 10}, {150.57, 20}}));
    ASSERT_TRUE(document.GetLayerManager().GetActiveLayer()->AddObject(
        std::make_unique<vcCadToolpathPreview>(FixedGuid(7), std::move(paths), vcCadToolpathPreview::kLines, 3.0,
                                               true, true)));
    const QString path = Path("damaged.kfx");
    ASSERT_TRUE(document.SaveProjectFile(path));

    QByteArray drawing = ReadCompoundStream(path, QStringLiteral("VectorData"), QStringLiteral("2dDataV2"));
    const double stored = 150.57;
    const qsizetype at = drawing.indexOf(QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored));
    ASSERT_GE(at, 0);
    // The last of the eight bytes holds the sign and the upper exponent bits in little-endian
    // order. The bit 0x10 there adds 256 to the exponent, so 150.57 is multiplied by 2^256, about
    // 1.16e77, which gives about 1.74e79.
    drawing[at + 7] = static_cast<char>(drawing[at + 7] ^ 0x10);
    double flipped = 0.0;
    std::memcpy(&flipped, drawing.constData() + at, sizeof flipped);
    // Confirms that the change hit the intended number before the test relies on it.
    ASSERT_GT(flipped, 1.7e79);
    ASSERT_LT(flipped, 1.8e79);
    // The file is written anew from its own streams, with the drawing as the only altered one, so
    // a failure can be put down to the changed bit.
    std::vector<CraftedStorage> storages;
    storages.push_back({QStringLiteral("VersionData"),
                        {{QStringLiteral("Version"), ReadCompoundStream(path, QStringLiteral("VersionData"),
                                                                        QStringLiteral("Version"))}}});
    CraftedStorage vectors{QStringLiteral("VectorData"), {}};
    for (const char* name : {"MaterialSize", "DocumentData"})
        vectors.streams.push_back({QString::fromLatin1(name), ReadCompoundStream(path, QStringLiteral("VectorData"),
                                                                                 QString::fromLatin1(name))});
    vectors.streams.push_back({QStringLiteral("2dDataV2"), drawing});
    storages.push_back(vectors);
    ASSERT_TRUE(WriteCompoundFile(path, storages));

    sink.Clear();
    const Opened opened = Open(path);
    EXPECT_FALSE(opened.loaded);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString message = sink.Messages()[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral("\r\nCode 103\r\n"))) << message.toStdString();
    // The message gives the path through the objects, from the outer one to the contour group that
    // holds the point. 103 is the code for a drawing that cannot be read.
    EXPECT_TRUE(message.contains(QStringLiteral("vcCadToolpathPreview > vdContourGroup"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("fuera del alcance del dibujo"))) << message.toStdString();
}

// Outcomes of opening and saving that once passed without a word.
TEST_F(ProjectFileFixture, OutcomesThatWereSilentEachGiveTheirMessage)
{
    // Registered before the save, so saved.kfx has a "Toolpaths" storage. The rewritten files
    // differ from it by lacking that storage.
    RegisteredStreamOwners owners;
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    auto paths = std::make_unique<vdContourGroup>();
    paths->AddTail(OpenContour({{10, 10}, {150, 20}}));
    ASSERT_TRUE(document.GetLayerManager().GetActiveLayer()->AddObject(std::make_unique<vcCadToolpathPreview>(
        FixedGuid(7), std::move(paths), vcCadToolpathPreview::kLines, 3.0, true, true)));
    const QString saved = Path("saved.kfx");
    ASSERT_TRUE(document.SaveProjectFile(saved));
    // The saved project without its toolpath storage, its material stream
    // given.
    const auto rewrite = [&](const QString& path, const QByteArray& material) {
        std::vector<CraftedStorage> storages;
        storages.push_back({QStringLiteral("VersionData"),
                            {{QStringLiteral("Version"), ReadCompoundStream(saved, "VersionData", "Version")}}});
        CraftedStorage vectors{QStringLiteral("VectorData"), {{QStringLiteral("MaterialSize"), material}}};
        for (const char* name : {"DocumentData", "2dDataV2"})
            vectors.streams.push_back({QString::fromLatin1(name), ReadCompoundStream(saved, "VectorData", name)});
        storages.push_back(vectors);
        return WriteCompoundFile(path, storages);
    };
    const QByteArray material = ReadCompoundStream(saved, "VectorData", "MaterialSize");

    // Sizes no sheet has, in width (the stored maximum X, 300) or thickness
    // (the stored minimum Z, -10): the open fails naming the material.
    const std::pair<double, double> impossible[] = {
        {300.0, 0.0}, {300.0, 1e-231}, {300.0, 8e305}, {-10.0, 0.0}, {-10.0, -5.6e-308}, {-10.0, -1e-4},
    };
    for (const auto& [stored, value] : impossible) {
        SCOPED_TRACE(std::to_string(stored) + " as " + std::to_string(value));
        QByteArray bad = material;
        const qsizetype at = bad.indexOf(QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored));
        ASSERT_GE(at, 0);
        // Eight bytes replace eight, so the fields after them keep their places and the stream can
        // still be read.
        bad.replace(at, sizeof value, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
        ASSERT_TRUE(rewrite(Path("material.kfx"), bad));
        sink.Clear();
        EXPECT_FALSE(Open(Path("material.kfx")).loaded);
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("mcMaterialBlock"))) << qPrintable(LastMessage());
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")));
        EXPECT_TRUE(sink.Messages()[0].text.contains(dz::resources::ResourceString(47304)));
    }

    // A drawing that shows toolpaths without their storage opens, and
    // says they are missing.
    ASSERT_TRUE(rewrite(Path("no-toolpaths.kfx"), material));
    sink.Clear();
    EXPECT_TRUE(Open(Path("no-toolpaths.kfx")).loaded);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(43002, Path("no-toolpaths.kfx").toHtmlEscaped()));

    // A save that fails gives the system's reason after its code.
    ASSERT_TRUE(WriteCompoundFile(Path("file"), {}));
    sink.Clear();
    EXPECT_FALSE(document.SaveProjectFile(Path("file") + QStringLiteral("/x.kfx")));
    EXPECT_TRUE(LastMessage().endsWith("\r\n" + dz::util::SaveFailureText({dz::platform::SaveFailure::Step::create, ENOTDIR})))
        << qPrintable(LastMessage());
}

TEST_F(ProjectFileFixture, AProjectWithoutToolpathsLeavesTheOwnersAlone)
{
    document.MaterialBlock().SetBlock(true, 10, 10, 1, 0, gePoint2(0, 0), 0);
    // Saved before any owner is registered, so the file gets no "Toolpaths" storage. The owners
    // registered afterwards must not be asked to load or commit anything.
    ASSERT_TRUE(document.SaveProjectFile(Path("plain.kfx")));
    RegisteredStreamOwners owners;
    Opened opened = Open(Path("plain.kfx"));
    ASSERT_TRUE(opened.loaded);
    for (const auto& owner : owners.owners) {
        EXPECT_EQ(owner.loads, 0);
        EXPECT_EQ(owner.commits, 0);
    }
}

} // namespace
