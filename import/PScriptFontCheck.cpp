#include "import/PScriptFontCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const std::array<PSStandardFont, kStandardFontCount>& dz::import::StandardPSFonts()
{
    static const std::array<PSStandardFont, kStandardFontCount> fonts{{
        {"Courier", "NimbusMonoPS-Regular.t1"},
        {"Courier-Bold", "NimbusMonoPS-Bold.t1"},
        {"Courier-Italic", "NimbusMonoPS-Italic.t1"},
        {"Courier-BoldItalic", "NimbusMonoPS-BoldItalic.t1"},
        {"Helvetica", "NimbusSans-Regular.t1"},
        {"Helvetica-Oblique", "NimbusSans-Italic.t1"},
        {"Helvetica-Bold", "NimbusSans-Bold.t1"},
        {"Helvetica-BoldOblique", "NimbusSans-BoldItalic.t1"},
        {"Times-Roman", "NimbusRoman-Regular.t1"},
        {"Times-Bold", "NimbusRoman-Bold.t1"},
        {"Times-Italic", "NimbusRoman-Italic.t1"},
        {"Times-BoldItalic", "NimbusRoman-BoldItalic.t1"},
        {"Symbol", "StandardSymbolsPS.t1"},
    }};
    return fonts;
}

QString dz::import::DefaultPSFontFolder()
{
    return QStringLiteral("/usr/share/fonts/type1/urw-base35");
}

double dz::import::GetMissingPSFontPercent(const QString& fontFolder)
{
    const QDir folder(fontFolder);
    int missing = 0;
    for (const PSStandardFont& font : dz::import::StandardPSFonts())
        if (fontFolder.isEmpty() || !QFileInfo(folder.filePath(QString::fromLatin1(font.fileName))).isFile())
            ++missing;
    return 100.0 * missing / kStandardFontCount;
}

QString dz::import::FindPostScriptProgram(PostScriptProgram program)
{
    switch (program) {
    case PostScriptProgram::converter:
        return QStandardPaths::findExecutable(QStringLiteral("pstoedit"));
    case PostScriptProgram::ghostscript:
        return QStandardPaths::findExecutable(QStringLiteral("gs"));
    case PostScriptProgram::pdfRewriter:
        return QStandardPaths::findExecutable(QStringLiteral("pdftops"));
    }
    return QString();
}
