#include "import/CadDwgConverter.h"

#include "import/CadStrings.h"
#include "import/utConsolePipe.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

using dz::import::CadString;

namespace {

// The converter's exit codes (DwgToDxf.mjs).
constexpr int kExitUnreadableInput = 3;
constexpr int kExitRefused = 4;
constexpr int kExitNoLibrary = 5;

const QString kScript = QStringLiteral("DwgToDxf.mjs");
const QString kInputName = QStringLiteral("drawing.dwg");
const QString kOutputName = QStringLiteral("drawing.dxf");

// A heap smaller than this cannot even load the library.
constexpr int kLeastMemoryMegabytes = 256;

CadDwgConversion Refused(const QString& reason)
{
    return {CadDwgOutcome::refused, {}, reason};
}

// The converter's refusal key in the user's words.
QString RefusalReason(const QString& line)
{
    if (line == QLatin1String("not-dwg"))
        return CadString(CadStrings::kDwgNotADrawing);
    if (line == QLatin1String("cut-short"))
        return CadString(CadStrings::kDwgCutShort);
    if (line.startsWith(QLatin1String("library ")))
        return CadString(CadStrings::kDwgLibraryRefused, line.mid(8).trimmed());
    return CadString(CadStrings::kDwgConverterFailed, line);
}

} // namespace

QString dz::import::DwgConverterScript(const QString& converterFolder)
{
    return QDir(converterFolder).filePath(kScript);
}

QString dz::import::DwgConverterPackage(const QString& converterFolder)
{
    return QDir(converterFolder).filePath(QStringLiteral("node_modules/@mlightcad/libredwg-web/package.json"));
}

CadDwgConverterOptions CadDwgConverterOptions::FromProgram(const QString& installFolder, utProgressBar* progress)
{
    CadDwgConverterOptions options;
    options.converterFolder = QDir(installFolder).filePath(QStringLiteral("DwgConverter"));
    options.nodeProgram = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (options.nodeProgram.isEmpty())
        options.nodeProgram = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    options.timeLimitSeconds = dz::util::GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("DwgTimeLimit"),
                                                            kDefaultTimeLimitSeconds);
    options.memoryLimitMegabytes = dz::util::GetProfileIntValue(
        QStringLiteral("Settings"), QStringLiteral("DwgMemoryLimit"), kDefaultMemoryLimitMegabytes);
    options.progress = progress;
    return options;
}

CadDwgConversion dz::import::ConvertDwg(const QString& path, const CadDwgConverterOptions& options)
{
    if (options.nodeProgram.isEmpty() || !QFileInfo(options.nodeProgram).isExecutable())
        return {CadDwgOutcome::nodeMissing, {}, {}};
    if (!QFileInfo::exists(DwgConverterScript(options.converterFolder)) ||
        !QFileInfo::exists(DwgConverterPackage(options.converterFolder)))
        return {CadDwgOutcome::packageMissing, {}, {}};

    QTemporaryDir folder;
    if (!folder.isValid())
        return Refused(dz::resources::ResourceString(CadStrings::kDwgNoFolder));
    const QString input = QDir(folder.path()).filePath(kInputName);
    if (!QFile::copy(path, input))
        return Refused(CadString(CadStrings::kUnreadableFile, QFileInfo(path).fileName()));

    const QStringList arguments = {
        QStringLiteral("--max-old-space-size=%1").arg(std::max(kLeastMemoryMegabytes, options.memoryLimitMegabytes)),
        DwgConverterScript(options.converterFolder), kInputName, kOutputName};
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(1, options.timeLimitSeconds)));
    const utConsolePipe::Result run =
        utConsolePipe::Run(options.nodeProgram, arguments, folder.path(), deadline, options.progress,
                           qint64{std::max(1, options.memoryLimitMegabytes)} * 1024 * 1024);
    const QString last = run.lastLines.isEmpty() ? QString() : run.lastLines.last().trimmed();
    switch (run.outcome) {
    case utConsolePipe::Outcome::cancelled:
        return {CadDwgOutcome::cancelled, {}, {}};
    case utConsolePipe::Outcome::timedOut:
        return Refused(CadString(CadStrings::kDwgTimeLimit, QString::number(options.timeLimitSeconds)));
    case utConsolePipe::Outcome::failedToStart:
        return {CadDwgOutcome::nodeMissing, {}, {}};
    case utConsolePipe::Outcome::crashed:
        return Refused(CadString(CadStrings::kDwgConverterCrashed));
    case utConsolePipe::Outcome::memoryExceeded:
        return Refused(CadString(CadStrings::kDwgMemoryLimit, QString::number(options.memoryLimitMegabytes)));
    case utConsolePipe::Outcome::finished:
        break;
    }
    switch (run.exitCode) {
    case 0:
        break;
    case kExitNoLibrary:
        return {CadDwgOutcome::packageMissing, {}, {}};
    case kExitRefused:
        return Refused(RefusalReason(last));
    case kExitUnreadableInput:
        return Refused(CadString(CadStrings::kUnreadableFile, last));
    default:
        return Refused(CadString(CadStrings::kDwgConverterFailed, last));
    }
    QFile output(QDir(folder.path()).filePath(kOutputName));
    if (!output.open(QIODevice::ReadOnly))
        return Refused(CadString(CadStrings::kDwgOutputUnreadable));
    return {CadDwgOutcome::converted, output.readAll(), {}};
}
