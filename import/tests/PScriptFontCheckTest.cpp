// The count of the interpreter's standard fonts that are missing.

#include "import/PScriptFontCheck.h"

#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(PScriptFontCheck, PercentOfTheThirteenFontsMissing)
{
    TempFolder folder;
    EXPECT_EQ(GetMissingPSFontPercent(folder.path()), 100.0);
    EXPECT_EQ(GetMissingPSFontPercent(QString()), 100.0);
    const auto& fonts = StandardPSFonts();
    // Six present: seven missing, above the start-up's 50 per cent.
    for (int i = 0; i < 6; ++i)
        Touch(folder.file(QString::fromLatin1(fonts[static_cast<std::size_t>(i)].fileName)));
    EXPECT_NEAR(GetMissingPSFontPercent(folder.path()), 53.846153846, 1e-6);
    Touch(folder.file(QString::fromLatin1(fonts[6].fileName)));
    EXPECT_NEAR(GetMissingPSFontPercent(folder.path()), 46.153846153, 1e-6);
    for (const PSStandardFont& font : fonts)
        Touch(folder.file(QString::fromLatin1(font.fileName)));
    EXPECT_EQ(GetMissingPSFontPercent(folder.path()), 0.0);
}

TEST(PScriptFontCheck, TheInstalledFontsAreAllThere)
{
    // scripts/install-deps.sh installs fonts-urw-base35.
    EXPECT_EQ(GetMissingPSFontPercent(DefaultPSFontFolder()), 0.0);
}

} // namespace
