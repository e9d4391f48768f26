/*
 * Fills the font folder with the standard fonts it lacks and then lists them for the interpreter.
 * InstallPSFonts walks the font table, looks up the TrueType source of each missing font by file
 * name and passes it to ConvertTrueTypeToPSFont, which runs the script in a separate converter
 * process. Whether a font was made is judged by the file that appears, not by how the converter
 * ended. The font map comes last, because it is built from the files then present.
 */
#include "import/PScriptFontInstall.h"

#include "import/utConsolePipe.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

using namespace dz::import;

namespace {

// The converter's script: open the TrueType font, give it its PostScript
// names (and the Symbol font its own encoding), write a Type 1 font under a
// passing name and rename it into place. Arguments: TrueType path,
// PostScript name, family name, output path, encoding (empty to keep).
const char kConverterScript[] = R"(import fontforge, os, sys
source, name, family, output, encoding = sys.argv[1:6]
font = fontforge.open(source)
if encoding:
    font.encoding = encoding
font.fontname = name
font.familyname = family
font.fullname = name
passing = output + ".part.pfb"
font.generate(passing)
os.replace(passing, output)
for leftover in (output + ".part.afm", output + ".part.pfm"):
    if os.path.exists(leftover):
        os.remove(leftover)
)";

// An empty result tells the script to keep the encoding the TrueType font has; the Symbol family
// alone gets another.
QString EncodingOf(const PSStandardFont& font)
{
    return QLatin1String(font.familyName) == QLatin1String("Symbol") ? QStringLiteral("Symbol") : QString();
}

// Every file of the folders and their subfolders by name, first found kept.
QHash<QString, QString> TrueTypeFiles(const QStringList& folders)
{
    // Keyed by bare file name, case included, as the font table spells it. The order of the
    // folders decides between files of the same name in different folders.
    QHash<QString, QString> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!files.contains(it.fileName()))
                files.insert(it.fileName(), it.filePath());
        }
    }
    return files;
}

// A PostScript string of the text.
QByteArray PostScriptString(const QString& text)
{
    // The backslash is doubled first; done last, it would also double the backslashes put before
    // the parentheses. The text a(b becomes (a\(b).
    QByteArray bytes = text.toLatin1();
    bytes.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + bytes + ')';
}

// Names every font present in the folder; its files are found through the
// folder, which the interpreter searches.
bool WriteFontmap(const QString& fontFolder)
{
    const QDir folder(fontFolder);
    QByteArray map;
    // The folder is read again rather than the caller's results, so fonts from earlier runs are
    // listed too. A line reads: /Helvetica-Bold (helvetica-bold) ;
    for (const PSStandardFont& font : StandardPSFonts())
        if (QFileInfo(folder.filePath(QLatin1String(font.fileName))).isFile())
            map += '/' + QByteArray(font.postScriptName) + ' ' + PostScriptString(QLatin1String(font.fileName)) +
                   " ;\n";
    QFile file(folder.filePath(QLatin1String(kFontmapName)));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(map) == map.size();
}

} // namespace

PSFontInstallOptions PSFontInstallOptions::FromProgram()
{
    PSFontInstallOptions options;
    options.fontFolder = ProgramPSFontFolder();
    options.converterProgram = QStandardPaths::findExecutable(QStringLiteral("fontforge"));
    options.trueTypeFolders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    // Appended after the standard locations, so a font found there wins over one of the same name
    // here.
    options.trueTypeFolders << QStringLiteral("/usr/local/share/fonts") << QStringLiteral("/usr/share/fonts");
    options.delaySeconds = dz::util::GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("PostScriptFontDelay"),
                                                        kDefaultDelaySeconds);
    return options;
}

bool dz::import::ConvertTrueTypeToPSFont(const PSStandardFont& font, const QString& trueTypePath,
                                         const QString& outputPath, const PSFontInstallOptions& options)
{
    if (options.converterProgram.isEmpty())
        return false;
    // The converter's own temporary files and preferences stay out of the
    // font folder.
    const QTemporaryDir work;
    if (!work.isValid())
        return false;
    // The script unpacks exactly five values after its own text, in this order. The encoding is
    // therefore passed even when empty; leaving it out would make the unpacking fail for every
    // font but Symbol.
    const QStringList arguments{QStringLiteral("-lang=py"),        QStringLiteral("-c"),
                                QString::fromLatin1(kConverterScript), trueTypePath,
                                QLatin1String(font.postScriptName), QLatin1String(font.familyName),
                                outputPath,                          EncodingOf(font)};
    // A negative delay counts as zero, a deadline already reached. The deadline is set anew for
    // each font, so a whole installation may take up to thirteen delays.
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(0, options.delaySeconds)));
    const utConsolePipe::Result result =
        utConsolePipe::Run(options.converterProgram, arguments, work.path(), deadline, nullptr);
    // True says only that the converter ran; the caller has to look for the output file.
    return result.outcome != utConsolePipe::Outcome::failedToStart;
}

bool dz::import::InstallPSFonts(const PSFontInstallOptions& options)
{
    if (options.fontFolder.isEmpty())
        return false;
    const QDir folder(options.fontFolder);
    QHash<QString, QString> trueType;
    bool searched = false;
    int made = 0;
    int present = 0;
    for (const PSStandardFont& font : StandardPSFonts()) {
        const QString output = folder.filePath(QLatin1String(font.fileName));
        // A present font is kept as it is, whatever its content; deleting the file is what gets it
        // made again.
        if (QFileInfo(output).isFile()) {
            ++present;
            continue;
        }
        if (options.converterProgram.isEmpty())
            continue;
        // Making the folder and searching the font folders wait for the first missing font and
        // happen once, so a complete folder costs only the file checks.
        if (!searched) {
            if (!QDir().mkpath(options.fontFolder))
                return false;
            trueType = TrueTypeFiles(options.trueTypeFolders);
            searched = true;
        }
        const QString source = trueType.value(QLatin1String(font.trueTypeFile));
        if (source.isEmpty())
            continue;
        // The return value is not needed: the script renames the font into place as a whole, so
        // the file's presence is the proof.
        ConvertTrueTypeToPSFont(font, source, output, options);
        if (QFileInfo(output).isFile())
            ++made;
    }
    // With nothing new, the map is left alone if it exists or if there is no font to list. The
    // second case also covers a folder that was never made, where writing would fail. Thirteen
    // fonts present without a map give made 0 and present 13, so the map is written.
    const bool mapped = QFileInfo::exists(folder.filePath(QLatin1String(kFontmapName)));
    if (made == 0 && (mapped || present == 0))
        return true;
    return WriteFontmap(options.fontFolder);
}
