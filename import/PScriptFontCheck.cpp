/*
 * Finds the outside programs of the PostScript import and measures how complete a folder of
 * standard fonts is. One fixed table names the fonts; the percentage here and the font installer
 * both walk it, so they agree on which files count. The table is the sole thing kept between
 * calls: programs and font files are looked up afresh, and nothing is written.
 */
#include "import/PScriptFontCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Built at the first call and kept until the program ends, so callers may hold the reference. The
// row order is also the order of conversion and of the font map. A row too few would still compile
// and leave null names at the end.
const std::array<PSStandardFont, kStandardFontCount>& dz::import::StandardPSFonts()
{
    // Liberation Mono, Sans and Serif share the widths of Courier,
    // Helvetica and Times; OpenSymbol holds the Symbol font's glyphs.
    static const std::array<PSStandardFont, kStandardFontCount> fonts{{
        {"courier", "LiberationMono-Regular.ttf", "Courier", "Courier"},
        {"courier-bold", "LiberationMono-Bold.ttf", "Courier-Bold", "Courier"},
        {"courier-italic", "LiberationMono-Italic.ttf", "Courier-Italic", "Courier"},
        {"courier-bolditalic", "LiberationMono-BoldItalic.ttf", "Courier-BoldItalic", "Courier"},
        {"helvetica", "LiberationSans-Regular.ttf", "Helvetica", "Helvetica"},
        {"helvetica-oblique", "LiberationSans-Italic.ttf", "Helvetica-Oblique", "Helvetica"},
        {"helvetica-bold", "LiberationSans-Bold.ttf", "Helvetica-Bold", "Helvetica"},
        {"helvetica-boldoblique", "LiberationSans-BoldItalic.ttf", "Helvetica-BoldOblique", "Helvetica"},
        {"times-roman", "LiberationSerif-Regular.ttf", "Times-Roman", "Times"},
        {"times-bold", "LiberationSerif-Bold.ttf", "Times-Bold", "Times"},
        {"times-italic", "LiberationSerif-Italic.ttf", "Times-Italic", "Times"},
        {"times-bolditalic", "LiberationSerif-BoldItalic.ttf", "Times-BoldItalic", "Times"},
        {"symbol", "opens___.ttf", "Symbol", "Symbol"},
    }};
    return fonts;
}

QString dz::import::ProgramPSFontFolder()
{
    // With no data location the result stays empty; QDir would otherwise take the empty path for
    // the current directory.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("PSFonts"));
}

double dz::import::GetMissingPSFontPercent(const QString& fontFolder)
{
    const QDir folder(fontFolder);
    int missing = 0;
    // An empty folder name is tested first for the same reason: fonts lying in the current
    // directory must not count. A directory bearing a font's name counts as missing.
    for (const PSStandardFont& font : dz::import::StandardPSFonts())
        if (fontFolder.isEmpty() || !QFileInfo(folder.filePath(QString::fromLatin1(font.fileName))).isFile())
            ++missing;
    // The factor 100.0 makes this a floating-point division: 2 missing fonts give 200.0 / 13,
    // about 15.4.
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
    // Reached only by a value outside the enumeration.
    return QString();
}
