/*
 * Converts a DWG drawing by running a Node script on it in a private temporary folder and reading
 * back the DXF it writes. ConvertDwg checks the installation, makes the folder, links or copies
 * the drawing into it, runs the script, and turns the run's outcome, exit code and last line into
 * a result. One deadline covers both the copy and the run, and both can be cancelled through the
 * same progress bar. The folder object has to live until the output has been read.
 */
#include "import/CadDwgConverter.h"

#include "import/CadStrings.h"
#include "import/utConsolePipe.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/WorkFolder.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"
#include "util/utProgressBar.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using dz::import::CadString;

namespace {

// The converter's exit codes (DwgToDxf.mjs).
constexpr int kExitUnreadableInput = 3;
constexpr int kExitRefused = 4;
// Reported as packageMissing, the same outcome as when the package's file is not found before the
// run.
constexpr int kExitNoLibrary = 5;

const QString kScript = QStringLiteral("DwgToDxf.mjs");
// PlaceDrawing, the script's arguments and the final read all use these two names, so they have to
// change together. The script gets them without a folder.
const QString kInputName = QStringLiteral("drawing.dwg");
const QString kOutputName = QStringLiteral("drawing.dxf");

// The private folders' names in the temporary folder: a killed run's are
// found by it at the next start.
const QString kWorkFolderPrefix = QString::fromLatin1(dz::import::kDwgWorkFolderPrefix);

// A copy of the drawing moves this much between two looks at Cancel and
// the clock: a few milliseconds of disk work.
constexpr std::size_t kCopyStepBytes = std::size_t{1} << 20;

// A heap smaller than this cannot even load the library.
constexpr int kLeastMemoryMegabytes = 256;

// The reason is shown to the user, so it should be a finished line; the output stays empty.
CadDwgConversion Refused(const QString& reason)
{
    return {CadDwgOutcome::refused, {}, reason};
}

// The converter's refusal key in the user's words.
QString RefusalReason(const QString& line)
{
    static const std::pair<const char*, int> damagedParts[] = {
        {"damaged file-header", CadStrings::kDwgDamagedHeader},
        {"damaged page-map", CadStrings::kDwgDamagedPageMap},
        {"damaged section-map", CadStrings::kDwgDamagedSectionMap},
        {"damaged objects", CadStrings::kDwgDamagedObjects},
        {"damaged handles", CadStrings::kDwgDamagedHandles},
        {"damaged sections", CadStrings::kDwgDamagedSections},
        {"damaged records", CadStrings::kDwgDamagedRecords}};
    // Plain keys have to match the whole line; the keys ending in a blank below are prefixes
    // followed by a detail.
    if (line == QLatin1String("not-dwg"))
        return CadString(CadStrings::kDwgNotADrawing);
    if (line == QLatin1String("cut-short"))
        return CadString(CadStrings::kDwgCutShort);
    for (const auto& [key, id] : damagedParts)
        if (line == QLatin1String(key))
            return CadString(id);
    // The number given to mid is the prefix's length with its blank: "library " has 8 characters,
    // so "library 12" leaves "12". A changed prefix needs its number changed too.
    if (line.startsWith(QLatin1String("library ")))
        return CadString(CadStrings::kDwgLibraryRefused, line.mid(8).trimmed());
    if (line.startsWith(QLatin1String("no-objects ")))
        return CadString(CadStrings::kDwgNoObjects, line.mid(11).trimmed());
    if (line.startsWith(QLatin1String("nothing-left ")))
        return CadString(CadStrings::kDwgNothingLeft, line.mid(13).trimmed());
    // An unknown key, or an empty line, still gives a message, with the line itself as the detail.
    return CadString(CadStrings::kDwgConverterFailed, line);
}

bool IsFullDiskError(int error)
{
    // A used-up disk quota (EDQUOT) counts as a full disk: for the user both mean making room.
    return error == ENOSPC || error == EDQUOT;
}

// Node's errors start with the system's error name ("ENOSPC: no space
// left on device, write"), in English: a full temporary folder is told in
// the user's words.
bool IsFullDiskLine(const QString& line)
{
    return line.startsWith(QLatin1String("ENOSPC")) || line.startsWith(QLatin1String("EDQUOT")) ||
           line.contains(QLatin1String("no space left on device"), Qt::CaseInsensitive);
}

QString TemporaryWriteFailure(const QString& folder, int error)
{
    if (IsFullDiskError(error))
        return CadString(CadStrings::kDwgTemporaryFull, QDir::toNativeSeparators(folder));
    return CadString(CadStrings::kDwgTemporaryNotWritten, QDir::toNativeSeparators(folder),
                     dz::platform::SystemErrorText(error));
}

// Copies the drawing in steps, looking at Cancel and the clock between
// them; nothing when the copy is whole, else why it stopped.
std::optional<CadDwgConversion> CopyInSteps(const QString& from, const QString& to, const QString& folder,
                                            const QDeadlineTimer& deadline, const CadDwgConverterOptions& options)
{
    // The messages name the user's own file, not the fixed name it gets in the folder.
    const QString name = QFileInfo(from).fileName();
    const int source = dz::platform::OpenRegularFile(QFile::encodeName(from));
    if (source < 0)
        return Refused(CadString(CadStrings::kDwgNotRead, name, dz::platform::SystemErrorText(errno)));
    // O_EXCL makes the open fail if the name already exists, even as a link, so nothing is written
    // through it. Mode 0600 keeps the copy to its owner, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int target = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (target < 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(source);
        return Refused(TemporaryWriteFailure(folder, error));
    }
    std::optional<CadDwgConversion> stopped;
    std::vector<char> block(kCopyStepBytes);
    while (!stopped) {
        const ssize_t got = ::read(source, block.data(), block.size());
        if (got == 0)
            break;
        // A read interrupted by a signal (EINTR) is tried again; any other error sets stopped,
        // which ends the loop at its next test.
        if (got < 0) {
            if (errno != EINTR)
                stopped = Refused(CadString(CadStrings::kDwgNotRead, name, dz::platform::SystemErrorText(errno)));
            continue;
        }
        // A write may take fewer bytes than asked: of 1048576 bytes it may take 1000000, and the
        // next turn then writes the remaining 48576 from where it left off.
        for (ssize_t done = 0; done < got && !stopped;) {
            const ssize_t put = ::write(target, block.data() + done, static_cast<std::size_t>(got - done));
            if (put > 0)
                done += put;
            else if (put == 0 || errno != EINTR)
                stopped = Refused(TemporaryWriteFailure(folder, put == 0 ? ENOSPC : errno));
        }
        if (stopped)
            break;
        // Looked at after each written block. Cancel comes before the clock, so a user who cancels
        // just as the time runs out gets a cancellation and not a time-limit message.
        if (options.progress != nullptr && !options.progress->Step())
            stopped = CadDwgConversion{CadDwgOutcome::cancelled, {}, {}};
        else if (deadline.hasExpired())
            stopped = Refused(CadString(CadStrings::kDwgTimeLimit, QString::number(options.timeLimitSeconds)));
    }
    ::close(source);
    // The close stands first in the condition so that it runs even after a stop. It can report a
    // write error that was delayed until now, but an earlier reason is kept.
    if (::close(target) != 0 && !stopped)
        stopped = Refused(TemporaryWriteFailure(folder, errno));
    return stopped;
}

// Puts the drawing in the private folder under the fixed name: a link to
// it where the folder takes one, so nothing is copied and the converter
// reads the file itself; else a copy made in steps.
std::optional<CadDwgConversion> PlaceDrawing(const QString& path, const QString& folder, const QDeadlineTimer& deadline,
                                             const CadDwgConverterOptions& options)
{
    const QString input = QDir(folder).filePath(kInputName);
    // A relative link target would be looked up from the private folder, not from the program's
    // current folder, so the link needs the absolute path.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A failed link is no error: the copy below is tried instead, and its result decides.
    if (dz::platform::KindOfFile(absolute) == dz::platform::FileKind::regular && QFile::link(absolute, input))
        return std::nullopt;
    return CopyInSteps(path, input, folder, deadline, options);
}

} // namespace

QString dz::import::DwgConverterScript(const QString& converterFolder)
{
    return QDir(converterFolder).filePath(kScript);
}

QString dz::import::DwgConverterPackage(const QString& converterFolder)
{
    // ConvertDwg takes the presence of this file as the sign that the npm package is installed.
    return QDir(converterFolder).filePath(QStringLiteral("node_modules/@mlightcad/libredwg-web/package.json"));
}

CadDwgConverterOptions CadDwgConverterOptions::FromProgram(const QString& installFolder, utProgressBar* progress)
{
    CadDwgConverterOptions options;
    options.converterFolder = QDir(installFolder).filePath(QStringLiteral("DwgConverter"));
    options.nodeProgram = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Some Linux distributions install the program as "nodejs". If neither name is found the path
    // stays empty, and ConvertDwg answers nodeMissing.
    if (options.nodeProgram.isEmpty())
        options.nodeProgram = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    // Both limits are taken from the profile as they stand; ConvertDwg raises values that are too
    // small, so a time limit of 0 becomes one second.
    options.timeLimitSeconds = dz::util::GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("DwgTimeLimit"),
                                                            kDefaultTimeLimitSeconds);
    options.memoryLimitMegabytes = dz::util::GetProfileIntValue(
        QStringLiteral("Settings"), QStringLiteral("DwgMemoryLimit"), kDefaultMemoryLimitMegabytes);
    options.progress = progress;
    return options;
}

CadDwgConversion dz::import::ConvertDwg(const QString& path, const CadDwgConverterOptions& options)
{
    // The installation is checked before anything is created, so a missing part costs no folder
    // and no copy.
    if (options.nodeProgram.isEmpty() || !QFileInfo(options.nodeProgram).isExecutable())
        return {CadDwgOutcome::nodeMissing, {}, {}};
    if (!QFileInfo::exists(DwgConverterScript(options.converterFolder)) ||
        !QFileInfo::exists(DwgConverterPackage(options.converterFolder)))
        return {CadDwgOutcome::packageMissing, {}, {}};

    // The time limit counts from here: a drawing copied slowly spends it.
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(1, options.timeLimitSeconds)));
    // Has to stay in scope until the output is read, since the drawing and the converter's output
    // both live in it.
    const dz::platform::WorkFolder folder(kWorkFolderPrefix);
    if (!folder.IsValid())
        return Refused(IsFullDiskError(folder.Error())
                           ? CadString(CadStrings::kDwgTemporaryFull, QDir::toNativeSeparators(QDir::tempPath()))
                           : dz::resources::ResourceString(CadStrings::kDwgNoFolder));
    // A value here means the drawing was not placed, and it already is the final result, refused
    // or cancelled.
    if (std::optional<CadDwgConversion> stopped = PlaceDrawing(path, folder.Path(), deadline, options))
        return *stopped;

    const QStringList arguments = {
        QStringLiteral("--max-old-space-size=%1").arg(std::max(kLeastMemoryMegabytes, options.memoryLimitMegabytes)),
        DwgConverterScript(options.converterFolder), kInputName, kOutputName};
    // The multiplication is done in qint64 because 2048 megabytes are 2147483648 bytes, one more
    // than a 32-bit int can hold.
    const utConsolePipe::Result run =
        utConsolePipe::Run(options.nodeProgram, arguments, folder.Path(), deadline, options.progress,
                           qint64{std::max(1, options.memoryLimitMegabytes)} * 1024 * 1024);
    // On a refusal the converter's last line carries the key for RefusalReason, or the detail for
    // an unreadable input.
    const QString last = run.lastLines.isEmpty() ? QString() : run.lastLines.last().trimmed();
    // How the run ended is settled first: the exit code is looked at only for a converter that
    // finished by itself.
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
    // Tested before the exit codes, because a full disk could otherwise end up under the general
    // failure message in the default case.
    if (run.exitCode != 0 && IsFullDiskLine(last))
        return Refused(CadString(CadStrings::kDwgConverterTemporaryFull, QDir::toNativeSeparators(QDir::tempPath())));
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
        // The converter stopped on something in the drawing it could not
        // take: its own words (a script error naming its files) mean
        // nothing to the user.
        return Refused(CadString(CadStrings::kDwgConversionFailed));
    }
    // Declared after the folder, so it is destroyed, and the file closed, before the folder goes.
    QFile output(QDir(folder.Path()).filePath(kOutputName));
    if (!output.open(QIODevice::ReadOnly))
        return Refused(CadString(CadStrings::kDwgOutputUnreadable));
    // The whole stream is copied into memory here, as the file does not outlive this function.
    return {CadDwgOutcome::converted, output.readAll(), {}};
}

int dz::import::RemoveLeftDwgFolders()
{
    return dz::platform::RemoveLeftWorkFolders(kWorkFolderPrefix);
}
