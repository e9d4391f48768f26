// Every writer that saves a file over an older one, on a device that fills
// up half way through the new file: the old file stays byte for byte, no
// temporary file is left beside it, and the failure is reported with the
// writer's own message (or its false result, which its caller reports).
// A save file's last buffered bytes go out only when it is committed; a
// commit that did not look at that flush put a cut-short file in place of
// the old one and counted it as saved.

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/CadDrawing.h"
#include "import/CadDxfWriter.h"
#include "import/CadStrings.h"
#include "machining/mcTool.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolpathMove.h"
#include "output/tests/PostProcessorTestSupport.h"
#include "output/widgets/k3dImageFile.h"
#include "resources/StringTable.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "text/tests/support/TextFixtures.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace dz::import;
using namespace dz::machining;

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
bool WritePostOutput(const QString& postFile, const QString& path)
{
    mcConfigPostProcessor post(postFile);
    std::unique_ptr<mcToolpathOutputData> data = RunData(path);
    bool ok = post.Begin(data.get(), nullptr);
    for (int i = 0; ok && i < 300; ++i)
        ok = post.OutputMove(FeedTo(i % 100, i / 100), false);
    return post.End() && ok;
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
    // where it gives one.
    std::function<bool(QString& reason)> write;
    // The message box the writer shows on failure, or empty when it shows
    // none (its false result, and its reason where it gives one, report it).
    QString message;
    QString reason;
};

} // namespace

TEST(FileWriters, AFullDeviceKeepsTheOldFileAndReportsTheFailure)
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

    const Writer writers[] = {
        {"project file", project, [&](QString&) { return document.SaveProjectFile(project); },
         "No ha podido crear el archivo\r\n" + project + "\r\nCode 1\r\n" + QString::fromLocal8Bit(std::strerror(EFBIG))},
        {"tool database", database, [&](QString&) { return SaveToolDatabase(database, tools); },
         dz::util::FillResourceFormat(254, {database.toHtmlEscaped()}) + "\n" + QString::fromLocal8Bit(std::strerror(EFBIG))},
        {"default tools", defaults,
         [&](QString&) { return dz::forms::SaveDefaultTools(QStringLiteral("Perfil.default"), {tools.front().get(), nullptr}); },
         dz::resources::ResourceString(44148, defaults.toHtmlEscaped())},
        {"texture definition", textureFile, [&](QString&) { return uiTextureFile::Write(textureFile, texture); },
         dz::resources::ResourceString(uiTextureFile::kWriteFailed)},
        {"machine file", machineFile, [&](QString&) { return WritePostOutput(postFile, machineFile); }, QString()},
        {"EPS export", eps, [&](QString&) { return Square()->ExportEPS(eps, true); }, QString()},
        {"AI export", ai, [&](QString&) { return Square()->ExportAI(ai, true); }, QString()},
        {"DXF export", dxf, [&](QString& reason) { return WriteDxf(drawing, dxf, reason); }, QString(),
         CadString(CadStrings::kExportWriteFailed, QString::fromLocal8Bit(std::strerror(EFBIG)))},
        // Without a polyline there is nothing to read back: only the
        // write itself shows the failure.
        {"DXF export without polylines", emptyDxf, [&](QString& reason) { return WriteDxf(empty, emptyDxf, reason); },
         QString(), CadString(CadStrings::kExportWriteFailed, QString::fromLocal8Bit(std::strerror(EFBIG)))},
        {"3D view picture", bmp, [&](QString& reason) { return dz::output::SaveImageFile(picture, k3dImageType::Bmp, bmp, &reason); },
         QString(), QString::fromLocal8Bit(std::strerror(EFBIG))},
        {"font file", font, [&](QString&) { return WriteFixtureFont(font); }, QString()},
    };

    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        QString reason;
        ASSERT_TRUE(writer.write(reason)) << reason.toStdString();
        const QByteArray old = Bytes(writer.target);
        ASSERT_GT(old.size(), 16);
        const QStringList before = FilesBeside(writer.target);
        messages.Clear();
        reason.clear();
        bool limited = false;
        bool written = true;
        {
            // The new file may grow to half the old one only.
            const FileSizeLimit limit(static_cast<rlim_t>(old.size() / 2));
            limited = limit.IsSet();
            written = writer.write(reason);
        }
        ASSERT_TRUE(limited);
        EXPECT_FALSE(written);
        const QByteArray now = Bytes(writer.target);
        EXPECT_TRUE(now == old) << now.size() << " bytes in place of the old " << old.size();
        EXPECT_EQ(FilesBeside(writer.target), before) << "no temporary file stays";
        if (writer.message.isEmpty()) {
            EXPECT_TRUE(messages.Messages().empty());
        } else {
            EXPECT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages().empty() ? QString() : messages.Messages()[0].text, writer.message);
        }
        EXPECT_EQ(reason, writer.reason);
    }
}
