/*
 * Gathers folders, lists their matching entries and sorts either list. AddFolder fills the folder
 * list, which FindFiles then walks, turning each match into an entry with attributes and file
 * times. Folders must therefore be added before a search. Both lists accumulate over calls, and
 * clearing the folders leaves the entries in place.
 */
#include "util/utDirRead.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <set>

namespace {

// Milliseconds from 1601-01-01 to 1970-01-01, and file-time units (100 ns)
// per millisecond.
constexpr std::int64_t kFileTimeEpochOffsetMs = 11644473600000LL;
constexpr std::uint64_t kFileTimeUnitsPerMs = 10000;

QString WithoutTrailingSeparators(QString folder)
{
    // The root folder keeps its one separator.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString Join(const QString& folder, const QString& name)
{
    // The root already ends in a separator, so "/" and "a" give "/a" rather than "//a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::uint64_t FileTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    // The offset moves the epoch: 1970-01-01 is 0 ms in Qt and becomes 11644473600000 ms, or
    // 116444736000000000 units. Times at or before 1601 give 0, the same as an invalid time, since
    // the unsigned result cannot hold a negative one.
    const std::int64_t ms = time.toMSecsSinceEpoch() + kFileTimeEpochOffsetMs;
    return ms > 0 ? static_cast<std::uint64_t>(ms) * kFileTimeUnitsPerMs : 0;
}

// The entries of a folder in the order the listings use: by name, without
// regard to case. Symbolic links are followed; dangling ones are left out.
QFileInfoList FolderContents(const QString& folder, QDir::Filters kinds)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QFileInfoList contents = dir.entryInfoList(kinds | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                               QDir::Name | QDir::IgnoreCase);
    contents.removeIf([](const QFileInfo& info) { return !info.exists(); });
    return contents;
}

utDirEntry MakeEntry(const QString& folder, const QFileInfo& info)
{
    utDirEntry entry;
    entry.path = Join(folder, info.fileName());
    entry.isFolder = info.isDir();
    if (entry.isFolder)
        entry.attributes |= kAttributeDirectory;
    if (!info.isWritable())
        entry.attributes |= kAttributeReadOnly;
    if (info.fileName().startsWith(QLatin1Char('.')))
        entry.attributes |= kAttributeHidden;
    // The normal bit stands alone: it is set only when no other attribute applies.
    if (entry.attributes == 0)
        entry.attributes = kAttributeNormal;
    entry.modified = FileTime(info.lastModified());
    const QDateTime born = info.birthTime();
    // Not every file system records a birth time, so the last-write time stands in for it.
    entry.created = born.isValid() ? FileTime(born) : entry.modified;
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(std::max<qint64>(info.size(), 0));
    return entry;
}

// Appends every folder below this one, each after its own sub-folders.
// A folder already visited (reached again through a link) is not entered.
void AddSubfolders(const QString& folder, std::set<QString>& visited, std::vector<QString>& folders)
{
    for (const QFileInfo& info : FolderContents(folder, QDir::Dirs)) {
        const QString canonical = info.canonicalFilePath();
        // The canonical path is recorded before descending, so a link back to a folder still being
        // walked ends the recursion. Comparing the joined paths would not, as each turn through
        // the link makes a longer one.
        if (canonical.isEmpty() || !visited.insert(canonical).second)
            continue;
        const QString path = Join(folder, info.fileName());
        AddSubfolders(path, visited, folders);
        folders.push_back(path);
    }
}

char16_t Fold(QChar c)
{
    return c.toCaseFolded().unicode();
}

// Matches in one pass, backtracking only to the latest star. With "*ab" and "aab", the star first
// takes nothing, "a" matches, then "b" fails against the second "a"; the star takes one character
// and the rest matches. Comparison goes by UTF-16 unit, so a character outside the basic plane
// needs two question marks.
bool MatchesPattern(QStringView name, QStringView pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (starAt >= 0) {
            // Let the last star take one more character and try again.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up here, so only stars, which can match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool dz::util::MatchesWildcard(const QString& name, const QString& pattern)
{
    if (pattern.isEmpty())
        return false;
    if (MatchesPattern(name, pattern))
        return true;
    // "readme" fails against "*.*" for lack of a dot, but matches the "*" left after chopping two
    // characters.
    return pattern.endsWith(QLatin1String(".*")) && MatchesPattern(name, QStringView(pattern).chopped(2));
}

bool utDirRead::AddFolder(const QString& folder, bool withSubfolders)
{
    currentFolder_ = WithoutTrailingSeparators(folder);
    if (withSubfolders) {
        std::set<QString> visited;
        const QString canonical = QFileInfo(currentFolder_).canonicalFilePath();
        if (!canonical.isEmpty()) {
            // Recording the starting folder keeps a link to it from listing the tree again. The
            // set lasts for one call, so overlapping trees added separately repeat their folders.
            visited.insert(canonical);
            AddSubfolders(currentFolder_, visited, folders_);
        }
    }
    folders_.push_back(currentFolder_);
    return true;
}

bool utDirRead::FindFiles(const QString& pattern, const EntryKinds& kinds)
{
    for (const QString& listed : folders_) {
        // An empty path would make QDir list the current directory.
        if (listed.isEmpty())
            continue;
        try {
            const QString folder = WithoutTrailingSeparators(listed);
            for (const QFileInfo& info : FolderContents(folder, QDir::AllEntries)) {
                if (!dz::util::MatchesWildcard(info.fileName(), pattern))
                    continue;
                if (info.isDir() ? kinds.folders : kinds.files)
                    entries_.push_back(MakeEntry(folder, info));
            }
        } catch (const std::exception&) {
            // Entries collected before the failure stay in the list.
            return false;
        }
    }
    return true;
}

bool utDirRead::SortFiles(int key, bool descending)
{
    const auto sortBy = [&](auto less) {
        // Descending order swaps the arguments instead of negating the result, because std::sort
        // needs equal entries to compare false both ways. Entries with equal keys end up in no
        // particular order.
        if (descending)
            std::sort(entries_.begin(), entries_.end(), [&](const utDirEntry& a, const utDirEntry& b) { return less(b, a); });
        else
            std::sort(entries_.begin(), entries_.end(), less);
    };
    switch (key) {
    case utdsPath:
        sortBy([](const utDirEntry& a, const utDirEntry& b) { return a.path.compare(b.path, Qt::CaseInsensitive) < 0; });
        break;
    case utdsModified:
        sortBy([](const utDirEntry& a, const utDirEntry& b) { return a.modified < b.modified; });
        break;
    case utdsSize:
        sortBy([](const utDirEntry& a, const utDirEntry& b) { return a.size < b.size; });
        break;
    default:
        break;
    }
    return true;
}

bool utDirRead::SortFolders()
{
    std::sort(folders_.begin(), folders_.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return true;
}

bool utDirRead::ClearFolders()
{
    folders_.clear();
    return true;
}
