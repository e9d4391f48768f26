// The project file type is installed with the program: a desktop entry that
// opens ".kfx" files and the MIME type that maps them.

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// DZ_SOURCE_DIR has to be a string literal, because it is joined to the rest of the path at
// compile time. The tests therefore read the files in the source tree, not installed copies.
const QString kDesktopFile = QStringLiteral(DZ_SOURCE_DIR "/resources/desktop/dravon-zentaro.desktop");
const QString kMimeFile = QStringLiteral(DZ_SOURCE_DIR "/resources/desktop/dravon-zentaro.xml");
const QString kMimeType = QStringLiteral("application/x-kerfexpro-document");

// An exitCode of -1 stands for every run without a normal exit, so comparing with 0 is enough to
// catch them all.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// A tool that is not found, one still running after 10 seconds and one that crashes all give -1.
// In the first two cases the output says why, and the tests print it when they fail.
ToolRun RunTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {-1, tool + " is not installed (scripts/install-deps.sh installs it)"};
    QProcess process;
    // Merging puts error output into the same text, so an empty output means the tool printed
    // nothing on either channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {-1, tool + " did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

QString ReadText(const QString& path)
{
    // A file that cannot be opened reads as empty text, which makes the callers' contains() checks
    // fail.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProjectFileType, TheDesktopEntryIsValidAndOpensTheProjectType)
{
    const ToolRun run = RunTool("desktop-file-validate", {kDesktopFile});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();

    const QString entry = ReadText(kDesktopFile);
    // The newlines on both sides pin a whole line, so a second type in the list or a longer key
    // ending in "MimeType" would not match.
    EXPECT_TRUE(entry.contains("\nMimeType=" + kMimeType + ";\n"));
    EXPECT_TRUE(entry.contains("\nExec=dravon-zentaro %f\n"));
}

TEST(ProjectFileType, TheMimeTypeMapsKfxFiles)
{
    // update-mime-database reads the packages folder and writes its results beside it. Working on
    // a copy in a temporary folder leaves the user's own MIME database and the source tree
    // unchanged.
    TempFolder data;
    ASSERT_TRUE(QDir(data.path()).mkpath("mime/packages"));
    ASSERT_TRUE(QFile::copy(kMimeFile, data.file("mime/packages/dravon-zentaro.xml")));
    const ToolRun run = RunTool("update-mime-database", {data.file("mime")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    // The glob table the desktop reads: weight:type:pattern.
    const QStringList globs = ReadText(data.file("mime/globs2")).split('\n');
    EXPECT_TRUE(globs.contains("50:" + kMimeType + ":*.kfx")) << ReadText(data.file("mime/globs2")).toStdString();
    // The tool also writes one XML file per type, under a folder named after the part of the type
    // before the slash.
    EXPECT_TRUE(ReadText(data.file("mime/" + kMimeType + ".xml")).contains("Kerfex Pro file"));
}

} // namespace
