#include "machining/mcToolDatabaseFile.h"

#include "machining/mcTool.h"
#include "machining/mcToolDatabaseMerge.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/NamedFileLock.h"
#include "util/SaveFailureText.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kFirstLaterVersion = 3;
constexpr int kSaveFailedString = 254;
constexpr int kLoadFailedString = 255;
// "La herramienta «%1» ha cambiado aquí y también en %2 ..."
constexpr int kChangedBothWays = 43030;
// "Otro programa ha cambiado %s de un modo que no se puede unir ..."
constexpr int kChangedUnreadably = 43031;
// "Otro programa está guardando %s ..."
constexpr int kDatabaseLocked = 43032;
// "El archivo %1 estaba dañado: se ha guardado tal como estaba en %2 ..."
constexpr int kDamagedKeptAside = 47130;
// "No se ha podido guardar una copia del archivo dañado %1 ..."
constexpr int kDamagedNotKept = 47131;
// Backup names tried (".bak", ".bak2", ...) before a save gives up.
constexpr int kBackupNames = 100;
// A null object record, the smallest a tool slot can take.
constexpr std::int64_t kSmallestObject = 2;

} // namespace

mcToolDatabaseRead dz::machining::ReadToolDatabase(const QByteArray& bytes, mcToolList& tools)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        std::int32_t version = 0;
        ar >> version;
        if (version >= kFirstLaterVersion)
            return mcToolDatabaseRead::laterVersion;
        std::int32_t count = 0;
        ar >> count;
        ar.CheckCount(count, kSmallestObject);
        for (std::int32_t i = 0; i < count; ++i) {
            std::unique_ptr<mcTool> tool;
            ar >> tool;
            if (tool)
                tools.push_back(std::move(tool));
        }
        return mcToolDatabaseRead::ok;
    } catch (const std::exception&) {
        return mcToolDatabaseRead::failed;
    }
}

QByteArray dz::machining::WriteToolDatabase(const mcToolList& tools)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << kVersion << static_cast<std::int32_t>(tools.size());
        for (const auto& tool : tools)
            ar.WriteObject(tool.get());
    }
    return file.Data();
}

bool dz::machining::LoadToolDatabase(const QString& path, mcToolList& tools, QByteArray* read)
{
    if (read != nullptr)
        read->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (read != nullptr)
        *read = bytes;
    if (file.error() != QFileDevice::NoError) {
        MessageBoxText(FillResourceFormat(kLoadFailedString, {path.toHtmlEscaped()}));
        return false;
    }
    switch (ReadToolDatabase(bytes, tools)) {
    case mcToolDatabaseRead::ok:
        return true;
    case mcToolDatabaseRead::laterVersion:
        MessageBoxText(QStringLiteral("ERROR: Tooldatabase written by later version of program"));
        return false;
    case mcToolDatabaseRead::failed:
        break;
    }
    MessageBoxText(FillResourceFormat(kLoadFailedString, {path.toHtmlEscaped()}));
    return false;
}

namespace {

// Writes the bytes over the file; false, with string 254, the path and the
// system's reason, when that failed.
bool WriteDatabaseFile(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (dz::util::SaveBytes(path, bytes, &reason))
        return true;
    QString text = FillResourceFormat(kSaveFailedString, {path.toHtmlEscaped()});
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason.toHtmlEscaped();
    MessageBoxText(text);
    return false;
}

std::optional<QByteArray> Written(const QString& path, const mcToolList& tools)
{
    try {
        return WriteToolDatabase(tools);
    } catch (const std::exception&) {
        MessageBoxText(FillResourceFormat(kSaveFailedString, {path.toHtmlEscaped()}));
        return std::nullopt;
    }
}

// The lock of one database, named after the file (its real path where it
// exists), in the system's lock folder (the temporary folder where that
// is missing).
bool LockDatabase(const QString& path, NamedFileLock& lock)
{
    const QFileInfo info(path);
    const QString name = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder =
        QFileInfo(QString::fromLatin1(NamedFileLock::kSystemFolder)).isDir() ? QString::fromLatin1(NamedFileLock::kSystemFolder)
                                                                             : QDir::tempPath();
    const auto start = std::chrono::steady_clock::now();
    return lock.Acquire(
        QFile::encodeName(folder).toStdString(), "tool-database:" + name.toStdString(),
        [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        },
        [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

// The file's bytes now; none when there is no file or it cannot be read
// (nothing to merge: it is written over, and a failure says why).
std::optional<QByteArray> CurrentBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Keeps the damaged file's bytes beside it, once: a backup that already
// holds them is enough, and a backup of other bytes is never written over
// (the next free name is taken). False, with a message, when they could
// not be kept.
bool KeepDamagedBytes(const QString& path, const QByteArray& damaged)
{
    QString backup;
    for (int i = 1; i <= kBackupNames && backup.isEmpty(); ++i) {
        const QString name = path + QStringLiteral(".bak") + (i == 1 ? QString() : QString::number(i));
        const std::optional<QByteArray> held = CurrentBytes(name);
        if (held && *held == damaged)
            return true;
        if (!QFileInfo::exists(name))
            backup = name;
    }
    QString reason;
    if (!backup.isEmpty() && dz::util::SaveBytes(backup, damaged, &reason)) {
        MessageBoxText(ResourceString(kDamagedKeptAside).arg(path.toHtmlEscaped(), backup.toHtmlEscaped()));
        return true;
    }
    MessageBoxText(ResourceString(kDamagedNotKept).arg(path.toHtmlEscaped()) + QStringLiteral("\n") +
                   reason.toHtmlEscaped());
    return false;
}

} // namespace

bool dz::machining::SaveToolDatabase(const QString& path, const mcToolList& tools)
{
    const std::optional<QByteArray> bytes = Written(path, tools);
    return bytes && WriteDatabaseFile(path, *bytes);
}

bool dz::machining::SaveToolDatabaseMerging(const QString& path, QByteArray& loaded, mcToolList& tools,
                                            LoadedDatabase loadedAs)
{
    NamedFileLock lock;
    if (!LockDatabase(path, lock)) {
        MessageBoxText(ResourceString(kDatabaseLocked, path.toHtmlEscaped()));
        return false;
    }
    const std::optional<QByteArray> current = CurrentBytes(path);
    // The damaged file itself is kept before the first save replaces it; a
    // program that saves after another finds that save in its place, and
    // merges with it as with any other (the tools read from the damaged
    // file are the base of both).
    if (loadedAs == LoadedDatabase::damaged && current && *current == loaded && !KeepDamagedBytes(path, loaded))
        return false;
    if (current && *current != loaded) {
        mcToolList base;
        mcToolList theirs;
        ReadToolDatabase(loaded, base);
        if (ReadToolDatabase(*current, theirs) != mcToolDatabaseRead::ok) {
            MessageBoxText(ResourceString(kChangedUnreadably, path.toHtmlEscaped()));
            return false;
        }
        auto merged = MergeToolLists(base, tools, theirs);
        if (const auto* conflict = std::get_if<mcToolMergeConflict>(&merged)) {
            if (conflict->toolName.isEmpty())
                MessageBoxText(ResourceString(kChangedUnreadably, path.toHtmlEscaped()));
            else
                MessageBoxText(FillResourceFormat(kChangedBothWays, {conflict->toolName.toHtmlEscaped(),
                                                                     path.toHtmlEscaped()}));
            return false;
        }
        tools = std::move(std::get<mcToolList>(merged));
    }
    const std::optional<QByteArray> bytes = Written(path, tools);
    if (!bytes || !WriteDatabaseFile(path, *bytes))
        return false;
    loaded = *bytes;
    return true;
}
