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

// Builds an installation whose program lookup is faked. The lookup's argument picks the program,
// true for the converter and false for Ghostscript, and an empty path stands for one that was not
// found. With(path, false, true) therefore answers an empty path for true and "/usr/bin/program"
// for false.
PostScriptHooks::Installation With(const QString& fonts, bool converter, bool ghostscript)
{
    dz::import::PSFontInstallOptions options = dz::import::PSFontInstallOptions::FromProgram();
    options.fontFolder = fonts;
    // No font is made unless a test asks for it.
    options.converterProgram.clear();
    return {options, [converter, ghostscript](bool wanted) {
                return (wanted ? converter : ghostscript) ? QStringLiteral("/usr/bin/program") : QString();
            }};
}

// Creates empty files named after the first `count` entries of StandardPSFonts(), which is enough
// for the check to count those fonts as present. `count` must not exceed the table's length, since
// the index is not checked. A failed ASSERT here leaves only this helper, and the calling test
// goes on.
void TouchFonts(const TempFolder& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(folder.file(QString::fromLatin1(StandardPSFonts()[static_cast<std::size_t>(i)].fileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

TEST(PostScriptHooks, MissingProgramsCountAsAllFontsMissing)
{
    TempFolder empty;
    TempFolder full;
    TouchFonts(full, kStandardFontCount);
    EXPECT_EQ(PostScriptHooks(With(full.path(), true, true)).MissingPostScriptFontPercent(QString()), 0.0);
    // One missing program outweighs a complete font folder: the result jumps from 0 to 100.
    EXPECT_EQ(PostScriptHooks(With(full.path(), false, true)).MissingPostScriptFontPercent(QString()), 100.0);
    EXPECT_EQ(PostScriptHooks(With(full.path(), true, false)).MissingPostScriptFontPercent(QString()), 100.0);
    EXPECT_EQ(PostScriptHooks(With(empty.path(), true, true)).MissingPostScriptFontPercent(QString()), 100.0);
}

TEST(PostScriptHooks, OneMessageNamesTheMissingProgramsAndThePackages)
{
    TempFolder fonts;
    // Fonts are missing as well as the converter, yet a single message must cover both.
    TouchFonts(fonts, 6);
    utRecordingMessageSink sink;
    PostScriptHooks(With(fonts.path(), false, true)).ConvertPostScriptFonts(QString());
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& text = sink.Messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Falta el programa pstoedit.")));
    // The match is case-sensitive, so the lower-case "ghostscript" in the install command does not
    // trip it.
    EXPECT_FALSE(text.contains(QStringLiteral("Ghostscript.")));
    EXPECT_TRUE(text.contains(QStringLiteral("sudo apt-get install pstoedit ghostscript fonts-urw-base35")));
}

TEST(PostScriptHooks, TheMissingFontsAreMadeWithoutAWord)
{
    TempFolder fonts;
    TouchFonts(fonts, 12);
    PostScriptHooks::Installation installation = With(fonts.path(), true, true);
    // With() cleared the font converter, so the real one is put back here; without it no font
    // could be made.
    installation.fonts.converterProgram = dz::import::PSFontInstallOptions::FromProgram().converterProgram;
    ASSERT_FALSE(installation.fonts.converterProgram.isEmpty()) << "fontforge-nox (scripts/install-deps.sh)";
    utRecordingMessageSink sink;
    PostScriptHooks(installation).ConvertPostScriptFonts(QString());
    EXPECT_TRUE(sink.Messages().empty());
    // The symbol font, the one missing, is made.
    EXPECT_EQ(GetMissingPSFontPercent(fonts.path()), 0.0);
    EXPECT_TRUE(QFile::exists(fonts.file(QStringLiteral("Fontmap"))));
}

TEST(PostScriptHooks, TheDocumentsImportRunsTheConverterUnderTheBusyBar)
{
    EXPECT_FALSE(PostScriptImportJob::IsAvailable());
    TestShell shell;
    {
        // The hooks register the converter when constructed and withdraw it when destroyed, so
        // this inner scope lets the last line of the test see it gone.
        PostScriptHooks hooks;
        ASSERT_TRUE(PostScriptImportJob::IsAvailable());
        // The skip returns from the whole test, so the check after the scope runs only where the
        // converter is installed.
        if (FindPostScriptProgram(PostScriptProgram::converter).isEmpty())
            GTEST_SKIP() << "pstoedit is not installed (scripts/install-deps.sh)";
        const auto job = PostScriptImportJob::Run({QStringLiteral(DZ_SOURCE_DIR "/tests/data/postscript/curve.eps"),
                                                   QStringLiteral(DZ_SOURCE_DIR "/data/")});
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
