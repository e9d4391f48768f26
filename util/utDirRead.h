#pragma once
// Collects folders (optionally a whole folder tree) and the entries in them
// that match a wildcard pattern, and sorts what it found: the lists of
// textures, images and post-processors are made with it.
//
// Paths use "/" separators. Wildcards ("*" any run, "?" any one character)
// match without regard to case, and a pattern ending in ".*" also matches
// names without an extension ("*.*" matches every name), as the file
// systems the stored folder layouts come from do. A folder tree is walked
// once per folder: a symbolic link back into the tree is not entered again.

#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <vector>

// File attribute bits of the entries, with the values of the system the
// stored layouts come from.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeNormal = 0x80;

struct DZ_EXPORT utDirEntry {
    QString path;               // the folder, "/" and the entry's name
    bool isFolder = false;
    std::uint32_t attributes = 0;
    std::uint64_t created = 0;  // file times: 100 ns units since 1601-01-01
    std::uint64_t modified = 0;
    std::uint64_t size = 0;     // 0 for folders
};

// Sort keys of SortFiles.
enum utDirSortKey { utdsPath = 1, utdsModified = 2, utdsSize = 3 };

class DZ_EXPORT utDirRead {
public:
    utDirRead() = default;
    virtual ~utDirRead() = default;

    // Stores the folder (trailing separators removed) as the current folder
    // and appends it to the folder list; with sub-folders, every folder of
    // its tree first, each after all of its own sub-folders. Always true.
    bool AddFolder(const QString& folder, bool withSubfolders);

    // Which kinds of entry a search collects ("." and ".." never).
    struct EntryKinds {
        bool files = false;
        bool folders = false;
    };
    // Appends the entries of every listed folder that match the pattern and
    // are of the kinds asked for. A folder that cannot be listed adds
    // nothing. False when collecting failed.
    bool FindFiles(const QString& pattern, const EntryKinds& kinds);

    // Sorts the entries by path (without regard to case), last-write time or
    // size, ascending or descending; any other key leaves them as they are.
    bool SortFiles(int key, bool descending);
    // Sorts the folder list by name without regard to case.
    bool SortFolders();
    // Empties the folder list; the entries stay.
    bool ClearFolders();

    const QString& CurrentFolder() const { return currentFolder_; }
    const std::vector<QString>& Folders() const { return folders_; }
    const std::vector<utDirEntry>& Entries() const { return entries_; }

private:
    QString currentFolder_;
    std::vector<QString> folders_;
    std::vector<utDirEntry> entries_;
};

namespace dz::util {

// True when the name matches the wildcard pattern as FindFiles matches.
DZ_EXPORT bool MatchesWildcard(const QString& name, const QString& pattern);

} // namespace dz::util
