// The PostScript import's start-up check and the converter job it
// registers for the document's import.

#include "app/PostScriptHooks.h"

#include "geometry/vdContourGroup.h"
#include "import/PScriptFontCheck.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestShell.h"
#include "util/MessageBoxes.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

PostScriptHooks::Installation With(const QString& fonts, bool converter, bool ghostscript)
{
    return {fonts, [converter, ghostscript](bool wanted) {
                return (wanted ? converter : ghostscript) ? QStringLiteral("/usr/bin/program") : QString();
            }};
}

TEST(PostScriptHooks, MissingProgramsCountAsAllFontsMissing)
{
    TempFolder empty;
    const QString installed = DefaultPSFontFolder();
    EXPECT_EQ(PostScriptHooks(With(installed, true, true)).MissingPostScriptFontPercent(QString()), 0.0);
    EXPECT_EQ(PostScriptHooks(With(installed, false, true)).MissingPostScriptFontPercent(QString()), 100.0);
    EXPECT_EQ(PostScriptHooks(With(installed, true, false)).MissingPostScriptFontPercent(QString()), 100.0);
    EXPECT_EQ(PostScriptHooks(With(empty.path(), true, true)).MissingPostScriptFontPercent(QString()), 100.0);
}

TEST(PostScriptHooks, OneMessageNamesWhatIsMissingAndThePackages)
{
    TempFolder fonts;
    // Six of the thirteen fonts are there.
    for (int i = 0; i < 6; ++i) {
        QFile file(fonts.file(QString::fromLatin1(StandardPSFonts()[static_cast<std::size_t>(i)].fileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    utRecordingMessageSink sink;
    PostScriptHooks(With(fonts.path(), false, true)).ConvertPostScriptFonts(QString());
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& text = sink.Messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Falta el programa pstoedit.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ghostscript.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Faltan 7 de las 13 fuentes")));
    EXPECT_TRUE(text.contains(QStringLiteral("sudo apt-get install pstoedit ghostscript fonts-urw-base35")));
}

TEST(PostScriptHooks, TheDocumentsImportRunsTheConverterUnderTheBusyBar)
{
    EXPECT_FALSE(PostScriptImportJob::IsAvailable());
    TestShell shell;
    {
        PostScriptHooks hooks;
        ASSERT_TRUE(PostScriptImportJob::IsAvailable());
        if (FindPostScriptProgram(PostScriptProgram::converter).isEmpty())
            GTEST_SKIP() << "pstoedit is not installed (scripts/install-deps.sh)";
        const auto job = PostScriptImportJob::Run(QStringLiteral(DZ_SOURCE_DIR "/tests/data/postscript/curve.eps"),
                                                  QStringLiteral(DZ_SOURCE_DIR "/data/"));
        ASSERT_TRUE(job);
        EXPECT_EQ(job->ErrorCode(), 0) << job->Detail().toStdString();
        const auto contours = job->TakeContours(true);
        ASSERT_TRUE(contours);
        EXPECT_EQ(contours->Count(), 1);
        // The bar has gone with the job's run.
        EXPECT_EQ(shell.status->currentMessage(), QStringLiteral("Preparado"));
    }
    EXPECT_FALSE(PostScriptImportJob::IsAvailable());
}

} // namespace
