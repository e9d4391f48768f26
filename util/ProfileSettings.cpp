#include "util/ProfileSettings.h"

#include "platform/SaveFile.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/ProfileIni.h"
#include "util/SaveFailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <sys/stat.h>

#include <functional>
#include <mutex>

using namespace dz::util;

namespace {

constexpr int kDoubleDecimals = 10;
constexpr int kAbsentIntMarker = -123245;
const char* const kAbsentStringMarker = "dummy string to check";
// "No se han podido guardar los ajustes en %1: ..."
constexpr int kSettingsNotSaved = 47110;
// How long a write waits for another program that is writing the profile.
constexpr int kLockWaitMs = 10000;

// Where the profile lives: the user's INI file of the organisation and
// application (a test or the fuzzers may have moved it with
// QSettings::setPath).
QString ProfilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                     QStringLiteral("Dravon Zentaro"))
        .fileName();
}

// The profile as last read, kept while the file stays the same file of the
// same size and time.
struct ReadProfile {
    QString path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    QByteArray bytes;
    ProfileSections sections;

    bool StillMatches(const QString& file, const struct stat* now) const
    {
        if (file != path || (now != nullptr) != exists)
            return false;
        return now == nullptr || (now->st_dev == device && now->st_ino == inode && now->st_size == size &&
                                  now->st_mtim.tv_sec == modified.tv_sec && now->st_mtim.tv_nsec == modified.tv_nsec);
    }
};

// Settings are read and written from any thread.
std::recursive_mutex& ProfileMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

const ReadProfile& Profile(const QString& path)
{
    static ReadProfile read;
    struct stat now = {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &now) == 0;
    if (read.StillMatches(path, exists ? &now : nullptr))
        return read;
    read = ReadProfile{};
    read.path = path;
    read.exists = exists;
    if (exists) {
        read.device = now.st_dev;
        read.inode = now.st_ino;
        read.size = now.st_size;
        read.modified = now.st_mtim;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            read.bytes = file.readAll();
        read.sections = ParseProfileIni(read.bytes);
    }
    return read;
}

std::optional<QString> Stored(const QString& section, const QString& entry)
{
    const std::lock_guard<std::recursive_mutex> guard(ProfileMutex());
    const ProfileSections& sections = Profile(ProfilePath()).sections;
    const auto found = sections.find(section);
    if (found == sections.end())
        return std::nullopt;
    const auto value = found->second.find(entry);
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

QString& LastWriteFailure()
{
    static QString failure;
    return failure;
}

// A failed write is shown once; the next success lets the next failure
// show again, so that the many values written on closing make one message.
void Report(const QString& path, const QString& reason)
{
    static bool shown = false;
    LastWriteFailure() = reason;
    if (reason.isEmpty()) {
        shown = false;
        return;
    }
    if (shown)
        return;
    shown = true;
    MessageBoxText(dz::resources::ResourceString(kSettingsNotSaved).arg(path.toHtmlEscaped(), reason.toHtmlEscaped()),
                   MB_OK | MB_ICONEXCLAMATION);
}

// Reads the profile, changes it and saves it whole in place of the old
// file, under the lock other programs writing it take too.
void Change(const std::function<void(ProfileSections&)>& change)
{
    const QString path = ProfilePath();
    dz::platform::SaveFailure failure;
    {
        const std::lock_guard<std::recursive_mutex> guard(ProfileMutex());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.tryLock(kLockWaitMs);
        const ReadProfile& read = Profile(path);
        ProfileSections sections = read.sections;
        change(sections);
        const QByteArray bytes = FormatProfileIni(sections);
        if (read.exists && bytes == read.bytes)
            return;
        dz::platform::SaveFileBytes(path, bytes, &failure);
    }
    // The message may pump events, which may read settings: shown unlocked.
    Report(path, SaveFailureText(failure));
}

void Store(const QString& section, const QString& entry, const QString& value)
{
    Change([&](ProfileSections& sections) { sections[section][entry] = value; });
}

} // namespace

QString dz::util::ProfileWriteFailure()
{
    return LastWriteFailure();
}

void dz::util::WriteProfileIntValue(const QString& section, const QString& entry, int value)
{
    Store(section, entry, QString::number(value));
}

int dz::util::GetProfileIntValue(const QString& section, const QString& entry, int defaultValue)
{
    const std::optional<QString> stored = Stored(section, entry);
    if (!stored)
        return defaultValue;
    bool ok = false;
    const int value = stored->trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void dz::util::WriteProfileBool(const QString& section, const QString& entry, bool value)
{
    WriteProfileIntValue(section, entry, value ? 1 : 0);
}

bool dz::util::GetProfileBool(const QString& section, const QString& entry, bool defaultValue)
{
    return GetProfileIntValue(section, entry, defaultValue ? 1 : 0) != 0;
}

void dz::util::WriteProfileStringValue(const QString& section, const QString& entry, const QString& value)
{
    if (value.isNull())
        Change([&](ProfileSections& sections) { sections[section].erase(entry); });
    else
        Store(section, entry, value);
}

QString dz::util::GetProfileStringValue(const QString& section, const QString& entry, const QString& defaultValue)
{
    return Stored(section, entry).value_or(defaultValue);
}

void dz::util::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    WriteProfileStringValue(section, entry, FormatFixed(value, kDoubleDecimals));
}

double dz::util::GetProfileDouble(const QString& section, const QString& entry, double defaultValue)
{
    const QString text = Stored(section, entry).value_or(QString());
    if (text.isEmpty())
        return defaultValue;
    return ScanDouble(text).value_or(defaultValue);
}

bool dz::util::ProfileIntExists(const QString& section, const QString& entry)
{
    return GetProfileIntValue(section, entry, kAbsentIntMarker) != kAbsentIntMarker;
}

bool dz::util::ProfileStringExists(const QString& section, const QString& entry)
{
    const QString marker = QString::fromLatin1(kAbsentStringMarker);
    return GetProfileStringValue(section, entry, marker) != marker;
}
