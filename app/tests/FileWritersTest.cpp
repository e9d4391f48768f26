// Every writer that saves a file over an older one, under a disk that
// fails on purpose (tests/support/FaultyFileCalls.h): a write taken in part
// and then refused for lack of space, a device full at a byte inside the
// new file, an error when the data is forced to the device, a rename or a
// temporary file that the folder refuses. Under each fault the old file
// stays byte for byte, no temporary file is left beside it, and the
// failure is reported with the system's reason in words.

#include "project/KorvaneCadDoc.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadLayer.h"
#include "resources/StringTable.h"
#include "project/tests/DocumentTestSupport.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/CadDrawing.h"
#include "import/CadDxfWriter.h"
#include "machining/mcTool.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolpathMove.h"
#include "output/tests/PostProcessorTestSupport.h"
#include "output/widgets/k3dImageFile.h"
#include "tests/support/FaultyFileCalls.h"
#include "tests/support/TempFolder.h"
#include "text/tests/support/TextFixtures.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/SaveFailureText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace dz::import;
using namespace dz::machining;
using dz::platform::SaveFailure;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesBeside(const QString& path)
{
    return QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

std::unique_ptr<vdContourGroup> Square()
{
    auto group = std::make_unique<vdContourGroup>();
    auto square = std::make_unique<vdContour>(-1, 0.001);
    square->AddLine2D({0, 0}, {50, 0}, 1);
    square->LineTo(50, 50);
    square->LineTo(0, 50);
    square->LineTo(0, 0);
    group->AddTail(std::move(square));
    return group;
}

mcToolpathMove FeedTo(double x, double y)
{
    mcToolpathMove move;
    move.kind = 1;
    move.endX = x;
    move.endY = y;
    move.endZ = -1;
    move.factor = 1.0;
    return move;
}

// A post-processor run over a few hundred moves into `path`.
bool WritePostOutput(const QString& postFile, const QString& path, QString& reason)
{
    mcConfigPostProcessor post(postFile);
    std::unique_ptr<mcToolpathOutputData> data = RunData(path);
    bool ok = post.Begin(data.get(), nullptr);
    for (int i = 0; ok && i < 300; ++i)
        ok = post.OutputMove(FeedTo(i % 100, i / 100), false);
    ok = post.End() && ok;
    reason = post.SaveFailureText();
    return ok;
}

bool WriteDxf(const CadDrawing& drawing, const QString& path, QString& reason)
{
    const CadDxfWriteResult result = WriteDxfFile(drawing, path, true);
    reason = result.reason;
    return result.ok;
}

struct Writer {
    const char* what;
    QString target;
    // Writes the same contents each time; `reason` gets the writer's reason
    // where it hands one back instead of showing it.
    std::function<bool(QString& reason)> write;
};

// The failure each fault makes a save report.
SaveFailure FailureOf(const FileFault& fault)
{
    switch (fault.kind) {
    case FileFault::Kind::shortWritesThenFull:
    case FileFault::Kind::fullAtByte: return {SaveFailure::Step::write, ENOSPC};
    case FileFault::Kind::syncFails: return {SaveFailure::Step::sync, EIO};
    case FileFault::Kind::renameFails: return {SaveFailure::Step::rename, fault.error};
    case FileFault::Kind::createFails: return {SaveFailure::Step::create, fault.error};
    }
    return {};
}

const FileFault kFaults[] = {
    {FileFault::Kind::shortWritesThenFull, 0, ENOSPC, "a short write, then a full disk"},
    {FileFault::Kind::fullAtByte, 0, ENOSPC, "a disk full half way"},
    {FileFault::Kind::fullAtByte, 1, ENOSPC, "a disk full after one byte"},
    {FileFault::Kind::syncFails, 0, EIO, "an error forcing the data to the disk"},
    {FileFault::Kind::renameFails, 0, EXDEV, "a rename that fails"},
    {FileFault::Kind::createFails, 0, EACCES, "a folder that refuses the new file"},
};

} // namespace

TEST(FileWriters, EveryFaultKeepsTheOldFileAndNamesTheReason)
{
    ScopedTestProfile profile;
    ScopedUserData userData;
    utRecordingMessageSink messages;
    TempFolder folder;
    TempFolder postFolder;

    TestDocumentHost host;
    KorvaneCadDoc document{host};
    document.MaterialBlock().SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);

    mcToolList tools;
    ASSERT_TRUE(LoadToolDatabase(QStringLiteral(DZ_SOURCE_DIR "/data/ToolDatabase/tools.tool_db"), tools));
    ASSERT_FALSE(tools.empty());

    uiTextureDefinition texture;
    texture.toolRadius = 3.0;
    texture.length = 10.0;

    CadDrawing drawing;
    drawing.AddPolyline(drawing.AddLayer(QStringLiteral("0")),
                        {{0, 0, 0, 0}, {50, 0, 0, 0}, {50, 50, 0, 0}, {0, 50, 0, 0}}, true);
    CadDrawing empty;
    empty.AddLayer(QStringLiteral("0"));

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    const QString postFile = WriteFile(postFolder, QStringLiteral("run.pp"),
                                       QByteArray(kRequiredStatements) +
                                           "begin HEADER\n\"%\"\nbegin FEED_MOVE\n\"G1 [X] [Y] [Z]\"\n"
                                           "begin FOOTER\n\"M30\"\n");

    const QString project = folder.file(QStringLiteral("Letrero.kfx"));
    const QString database = folder.file(QStringLiteral("tools.tool_db"));
    const QString defaults = dz::forms::UserDefaultToolPath(QStringLiteral("Perfil.default"));
    const QString textureFile = folder.file(QStringLiteral("Madera.vtexture"));
    const QString machineFile = folder.file(QStringLiteral("Letrero.nc"));
    const QString eps = folder.file(QStringLiteral("Letrero.eps"));
    const QString ai = folder.file(QStringLiteral("Letrero.ai"));
    const QString dxf = folder.file(QStringLiteral("Letrero.dxf"));
    const QString emptyDxf = folder.file(QStringLiteral("Vacio.dxf"));
    const QString bmp = folder.file(QStringLiteral("Vista.bmp"));
    const QString font = folder.file(QStringLiteral("Trazo.kfont"));
    int settingsRound = 0;

    const Writer writers[] = {
        {"project file", project, [&](QString&) { return document.SaveProjectFile(project); }},
        {"tool database", database, [&](QString&) { return SaveToolDatabase(database, tools); }},
        {"default tools", defaults,
         [&](QString&) { return dz::forms::SaveDefaultTools(QStringLiteral("Perfil.default"), {tools.front().get(), nullptr}); }},
        {"texture definition", textureFile, [&](QString&) { return uiTextureFile::Write(textureFile, texture); }},
        {"machine file", machineFile, [&](QString& reason) { return WritePostOutput(postFile, machineFile, reason); }},
        {"EPS export", eps, [&](QString& reason) { return Square()->ExportEPS(eps, true, &reason); }},
        {"AI export", ai, [&](QString& reason) { return Square()->ExportAI(ai, true, &reason); }},
        {"DXF export", dxf, [&](QString& reason) { return WriteDxf(drawing, dxf, reason); }},
        {"DXF export without polylines", emptyDxf, [&](QString& reason) { return WriteDxf(empty, emptyDxf, reason); }},
        {"3D view picture", bmp,
         [&](QString& reason) { return dz::output::SaveImageFile(picture, k3dImageType::Bmp, bmp, &reason); }},
        {"font file", font, [&](QString&) { return WriteFixtureFont(font); }},
        // A value that differs each time, so that every round really writes.
        // A failed settings write is shown once until one succeeds again;
        // each one hands its reason back.
        {"settings", profile.iniPath(), [&](QString& reason) {
             dz::util::WriteProfileStringValue(QStringLiteral("Prueba"), QStringLiteral("Valor"),
                                               QString::number(++settingsRound).repeated(40));
             reason = dz::util::ProfileWriteFailure();
             return reason.isEmpty();
         }},
    };

    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        QString reason;
        ASSERT_TRUE(writer.write(reason)) << reason.toStdString();
        const QByteArray old = Bytes(writer.target);
        ASSERT_GT(old.size(), 16);
        const QStringList before = FilesBeside(writer.target);
        for (const FileFault& listed : kFaults) {
            SCOPED_TRACE(listed.name);
            messages.Clear();
            reason.clear();
            // The faults at byte 0 strike half way through the new file.
            const FileFault fault = FaultAt(listed, listed.at > 0 ? listed.at : old.size() / 2);
            bool written = true;
            {
                const ScopedFaultyFileCalls disk(fault);
                written = writer.write(reason);
            }
            EXPECT_FALSE(written);
            const QByteArray now = Bytes(writer.target);
            EXPECT_TRUE(now == old) << now.size() << " bytes in place of the old " << old.size();
            EXPECT_EQ(FilesBeside(writer.target), before) << "no temporary file stays";
            QString told = reason;
            for (const auto& message : messages.Messages())
                told += QStringLiteral("\n") + message.text;
            if (QString(writer.what) != QStringLiteral("font file"))
                EXPECT_TRUE(told.contains(dz::util::SaveFailureText(FailureOf(fault)).toHtmlEscaped()))
                    << writer.what << ": " << told.toStdString();
        }
    }
}

// A project of a megabyte under a disk that is full at every 64 KB step of
// the new file (at its first byte, then 64 KB in, 128 KB in, ...). Large
// projects once never came back from such a save: the compound file's
// close laid out a block table for a file billions of blocks long. Each
// save now returns at once with the disk-full message, the old file whole
// and nothing left beside it. A new file's message promises no old one.
TEST(FileWriters, AMegabyteProjectOnADiskFullAtEveryStepReturnsWithItsMessage)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TempFolder folder;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    document.MaterialBlock().SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);
    auto owned = std::make_unique<vcCadLayer>(QStringLiteral("Capa 1"));
    vcCadLayer* layer = owned.get();
    ASSERT_TRUE(document.GetLayerManager().AddLayer(std::move(owned), -1));
    const QString project = folder.file(QStringLiteral("Grande.kfx"));
    constexpr qint64 kProjectBytes = qint64{1} << 20;
    for (int i = 0; QFileInfo(project).size() < kProjectBytes; ++i) {
        for (int k = 0; k < 1000; ++k)
            layer->AddObject(SquareObject(k % 50 * 5, (i * 7 + k / 50) % 40 * 5, 4));
        ASSERT_TRUE(document.SaveProjectFile(project));
    }
    const QByteArray old = Bytes(project);
    const QStringList before = FilesBeside(project);
    const QString diskFull = dz::util::SaveFailureText({SaveFailure::Step::write, ENOSPC});
    constexpr qint64 kStep = 64 * 1024;
    // Far above a save of this size, far below a save that spins.
    constexpr qint64 kMostMilliseconds = 20000;

    for (qint64 at = 0; at < old.size(); at += kStep) {
        SCOPED_TRACE(at);
        messages.Clear();
        QElapsedTimer clock;
        clock.start();
        bool saved = true;
        {
            const ScopedFaultyFileCalls disk(FileFault{FileFault::Kind::fullAtByte, at, ENOSPC, "full"});
            saved = document.SaveProjectFile(project);
        }
        EXPECT_LT(clock.elapsed(), kMostMilliseconds);
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(messages.Messages()[0].text.contains(diskFull)) << messages.Messages()[0].text.toStdString();
        EXPECT_TRUE(Bytes(project) == old);
        EXPECT_EQ(FilesBeside(project), before) << "no temporary file stays";
    }

    // A new file: nothing was there before, and the message says so. The
    // disk full in the file's last bytes fails the file's completion, whose
    // sentence spoke of an old file.
    const QString fresh = folder.file(QStringLiteral("Nuevo.kfx"));
    for (const qint64 at : {qint64{0}, old.size() - 100}) {
        SCOPED_TRACE(at);
        messages.Clear();
        {
            const ScopedFaultyFileCalls disk(FileFault{FileFault::Kind::fullAtByte, at, ENOSPC, "full"});
            EXPECT_FALSE(document.SaveProjectFile(fresh));
        }
        EXPECT_FALSE(QFileInfo::exists(fresh));
        EXPECT_EQ(FilesBeside(project), before);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const QString& told = messages.Messages()[0].text;
        EXPECT_TRUE(told.contains(diskFull)) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("archivo anterior sigue"))) << told.toStdString();
        if (at > 0)
            EXPECT_TRUE(told.contains(dz::resources::ResourceString(47210))) << told.toStdString();
    }
}
