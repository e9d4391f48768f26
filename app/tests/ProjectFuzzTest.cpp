// The project file's fuzz target: its seeds are what our writer writes (they
// are made again here and must match the committed files; set
// DZ_WRITE_FUZZ_SEEDS=1 to write them anew), and every seed, its prefixes
// and bytes turned over at steps run through the target's body without a
// crash, a hang or a leak.

#include "app/fuzz/ProjectFuzzInput.h"
#include "app/tests/DocumentTestSupport.h"
#include "app/tests/ProjectFileFixtures.h"
#include "app/tests/SampleProject.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kSeedFolder = QStringLiteral(DZ_SOURCE_DIR "/app/fuzz/seeds/project_file");

// GUIDs counted up, so that the seeds come out the same at every run.
class CountingUuids {
public:
    CountingUuids()
        : scope_([this] {
              GUID g;
              g.Data1 = ++next_;
              return g;
          })
    {
    }

private:
    std::uint32_t next_ = 0;
    ScopedUuidGenerator scope_;
};

QByteArray SavedProject(const std::function<void(TestDocumentHost&, KorvaneCadDoc&)>& fill)
{
    const CountingUuids ids;
    const SnapGridSettingsGuard grid;
    TempFolder folder;
    TestDocumentHost host;
    KorvaneCadDoc document(host);
    host.material.SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);
    fill(host, document);
    const QString path = folder.file(QStringLiteral("seed.kfx"));
    EXPECT_TRUE(document.SaveProjectFile(path));
    return ProjectFuzzInputOfFile(path);
}

std::map<QString, QByteArray> Seeds()
{
    const ScopedTestProfile profile;
    utRecordingMessageSink quiet;
    std::map<QString, QByteArray> seeds;
    seeds["new_project.bin"] = SavedProject([](TestDocumentHost&, KorvaneCadDoc& document) {
        document.OnNewDocument();
    });
    seeds["drawing.bin"] = SavedProject(FillSampleProject);
    {
        RegisteredStreamOwners owners;
        seeds["toolpaths.bin"] = SavedProject([](TestDocumentHost&, KorvaneCadDoc&) {});
    }
    // Older projects, made by hand: a document section of version 3, and a
    // drawing kept as an old drawing stream.
    seeds["section_version_3.bin"] = ProjectFuzzInput({
        {ProjectFuzzStream::DocumentData, ByteBuilder().i32(3)},
        {ProjectFuzzStream::CadData, ByteBuilder().i32(1).i32(1).i32(0)},
    });
    seeds["old_drawing.bin"] = ProjectFuzzInput({
        {ProjectFuzzStream::OldCadData, QByteArray("AC1009 an old drawing")},
    });
    return seeds;
}

TEST(ProjectFuzzSeeds, AreWhatTheWriterWrites)
{
    const std::map<QString, QByteArray> seeds = Seeds();
    const bool write = qEnvironmentVariableIsSet("DZ_WRITE_FUZZ_SEEDS");
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QDir(kSeedFolder).filePath(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "make the seeds with DZ_WRITE_FUZZ_SEEDS=1";
        EXPECT_EQ(file.readAll(), bytes);
    }
}

TEST(ProjectFuzzReplay, SeedsPrefixesAndTurnedBytesLoadWithoutHarm)
{
    const ScopedTestProfile profile;
    const SnapGridSettingsGuard grid;
    const QStringList names = QDir(kSeedFolder).entryList({QStringLiteral("*.bin")}, QDir::Files);
    ASSERT_GE(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QDir(kSeedFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        const auto run = [](const QByteArray& input) {
            return LoadProjectFuzzInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                        static_cast<std::size_t>(input.size()));
        };
        EXPECT_EQ(run(bytes), 0);
        for (qsizetype cut = 0; cut < bytes.size(); cut += 29)
            EXPECT_EQ(run(bytes.left(cut)), 0);
        for (qsizetype at = 5; at < bytes.size(); at += 17) {
            QByteArray turned = bytes;
            turned[at] = static_cast<char>(~turned[at]);
            EXPECT_EQ(run(turned), 0);
        }
    }
    const std::uint8_t edge[] = {2, 0xFF, 0xFF, 0xFF, 0x7F, 9};
    EXPECT_EQ(LoadProjectFuzzInput(nullptr, 0), 0);
    EXPECT_EQ(LoadProjectFuzzInput(edge, sizeof edge), 0);
}

} // namespace
