// The count of the standard fonts missing from a font folder.

#include "import/PScriptFontCheck.h"

#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// Opening for writing is enough to create the file, and it stays empty, so the tests below count
// fonts by presence and not by content.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(PScriptFontCheck, PercentOfTheThirteenFontsMissing)
{
    TempFolder folder;
    EXPECT_EQ(GetMissingPSFontPercent(folder.path()), 100.0);
    // An empty path counts as a folder with no fonts, not as an error.
    EXPECT_EQ(GetMissingPSFontPercent(QString()), 100.0);
    const auto& fonts = StandardPSFonts();
    // Six present: seven missing, above the start-up's 50 per cent.
    for (int i = 0; i < 6; ++i)
        Touch(folder.file(QString::fromLatin1(fonts[static_cast<std::size_t>(i)].fileName)));
    EXPECT_NEAR(GetMissingPSFontPercent(folder.path()), 53.846153846, 1e-6);
    // The seventh font leaves 6 of 13 missing, about 46.15 per cent, so this one file takes the
    // result from above 50 to below it.
    Touch(folder.file(QString::fromLatin1(fonts[6].fileName)));
    EXPECT_NEAR(GetMissingPSFontPercent(folder.path()), 46.153846153, 1e-6);
    for (const PSStandardFont& font : fonts)
        Touch(folder.file(QString::fromLatin1(font.fileName)));
    EXPECT_EQ(GetMissingPSFontPercent(folder.path()), 0.0);
}

TEST(PScriptFontCheck, TheProgramsFontFolderIsTheUsersOwn)
{
    // Kept in scope to the end, so the folder and the variable are read under the same user data.
    const ScopedUserData data;
    const QString folder = ProgramPSFontFolder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/PSFonts")));
    EXPECT_TRUE(folder.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
}

} // namespace
