// The standard PostScript fonts made with the font converter into an empty
// font folder, and an EPS set in Helvetica imported with them; without the
// converter nothing is made and nothing is said.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/PScriptFontInstall.h"
#include "import/PScriptImporter.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

QString FontPath(const QString& folder, const PSStandardFont& font)
{
    return QDir(folder).filePath(QLatin1String(font.fileName));
}

PSFontInstallOptions Options(const QString& folder)
{
    PSFontInstallOptions options = PSFontInstallOptions::FromProgram();
    options.fontFolder = folder;
    options.delaySeconds = 60;
    return options;
}

// The import of the Helvetica EPS with the given font folder: the outlines'
// points, in points.
std::vector<gePoint2> ImportHelvetica(const QString& fontFolder)
{
    PScriptImportOptions options;
    options.installFolder = QStringLiteral(DZ_SOURCE_DIR "/data");
    options.converterProgram = FindPostScriptProgram(PostScriptProgram::converter);
    options.ghostscriptProgram = FindPostScriptProgram(PostScriptProgram::ghostscript);
    options.pdfProgram = FindPostScriptProgram(PostScriptProgram::pdfRewriter);
    options.psFontFolder = fontFolder;
    PScriptImporter job(QStringLiteral(DZ_SOURCE_DIR "/tests/data/postscript/helvetica.eps"), options);
    EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
    std::vector<gePoint2> points;
    const auto contours = job.TakeContours(false);
    if (!contours)
        return points;
    EXPECT_EQ(contours->Count(), 3);
    for (const vdContour* contour : *contours)
        for (int i = 0; i < contour->GetSpanCount(); ++i)
            points.push_back(contour->GetSpanAt(i)->End().XY());
    return points;
}

TEST(PScriptFontInstall, MakesTheMissingFontsAndTheImportUsesThem)
{
    const PSFontInstallOptions found = PSFontInstallOptions::FromProgram();
    ASSERT_FALSE(found.converterProgram.isEmpty()) << "fontforge-nox is not installed (scripts/install-deps.sh)";
    ASSERT_FALSE(FindPostScriptProgram(PostScriptProgram::converter).isEmpty());
    TempFolder folder;
    const QString fonts = folder.file(QStringLiteral("PS Fonts"));
    utRecordingMessageSink sink;
    ASSERT_TRUE(InstallPSFonts(Options(fonts)));
    EXPECT_TRUE(sink.Messages().empty());
    for (const PSStandardFont& font : StandardPSFonts()) {
        QFile file(FontPath(fonts, font));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << font.fileName;
        // A Type 1 font under the standard name.
        EXPECT_TRUE(file.read(200).contains(QByteArray("%!PS-AdobeFont-1.0: ") + font.postScriptName)) << font.fileName;
    }
    EXPECT_EQ(GetMissingPSFontPercent(fonts), 0.0);
    // The passing names are gone.
    EXPECT_EQ(QDir(fonts).entryList(QDir::Files).size(), kStandardFontCount + 1);
    QFile map(QDir(fonts).filePath(QLatin1String(kFontmapName)));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_TRUE(map.readAll().contains("/Helvetica (helvetica) ;"));

    // The interpreter draws the letters from the folder's Helvetica, whose
    // outlines are not those of its own.
    const std::vector<gePoint2> made = ImportHelvetica(fonts);
    const std::vector<gePoint2> own = ImportHelvetica(QString());
    ASSERT_FALSE(made.empty());
    ASSERT_FALSE(own.empty());
    EXPECT_NE(made, own);
    // Without a font map the folder is not used.
    ASSERT_TRUE(QFile::remove(map.fileName()));
    EXPECT_EQ(ImportHelvetica(fonts), own);
}

TEST(PScriptFontInstall, OnlyMissingFontsAreMadeAndAnUnmakeableOneIsSkipped)
{
    if (PSFontInstallOptions::FromProgram().converterProgram.isEmpty())
        GTEST_SKIP() << "fontforge-nox is not installed (scripts/install-deps.sh)";
    TempFolder folder;
    const auto& table = StandardPSFonts();
    // Every font there but helvetica-boldoblique, whose TrueType font is
    // nowhere to be found, and times-roman.
    for (const PSStandardFont& font : table) {
        QFile file(FontPath(folder.path(), font));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_TRUE(QFile::remove(FontPath(folder.path(), table[7])));
    ASSERT_TRUE(QFile::remove(FontPath(folder.path(), table[8])));
    PSFontInstallOptions options = Options(folder.path());
    // The only TrueType font to be found is Times's.
    TempFolder fontSources;
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"),
                            fontSources.file(QStringLiteral("LiberationSerif-Regular.ttf"))));
    options.trueTypeFolders = {fontSources.path()};
    utRecordingMessageSink sink;
    EXPECT_TRUE(InstallPSFonts(options));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(QFile::exists(FontPath(folder.path(), table[7])));
    EXPECT_TRUE(QFile::exists(FontPath(folder.path(), table[8])));
    QFile kept(FontPath(folder.path(), table[6]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    QFile map(QDir(folder.path()).filePath(QLatin1String(kFontmapName)));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QByteArray names = map.readAll();
    EXPECT_TRUE(names.contains("/Times-Roman (times-roman) ;"));
    EXPECT_FALSE(names.contains("Helvetica-BoldOblique"));
}

TEST(PScriptFontInstall, WithoutTheConverterNothingIsMadeAndNothingSaid)
{
    TempFolder folder;
    const QString fonts = folder.file(QStringLiteral("PSFonts"));
    PSFontInstallOptions options = Options(fonts);
    options.converterProgram.clear();
    utRecordingMessageSink sink;
    EXPECT_TRUE(InstallPSFonts(options));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(QFileInfo::exists(fonts));
    EXPECT_EQ(GetMissingPSFontPercent(fonts), 100.0);

    // A converter that is not there cannot be started: nothing is made.
    options.converterProgram = folder.file(QStringLiteral("no-such-converter"));
    EXPECT_FALSE(ConvertTrueTypeToPSFont(StandardPSFonts()[4], QStringLiteral("/nowhere.ttf"),
                                         FontPath(folder.path(), StandardPSFonts()[4]), options));
    EXPECT_TRUE(InstallPSFonts(options));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(GetMissingPSFontPercent(fonts), 100.0);
    EXPECT_FALSE(QFileInfo::exists(QDir(fonts).filePath(QLatin1String(kFontmapName))));
}

} // namespace
