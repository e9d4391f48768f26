#pragma once

#include "platform/Export.h"
// The four most recently used files, kept in the profile section
// "Recent File List" under "File1" to "File4". An entry may be empty.
// The start page and the Archivo menu show the list; whoever shows it
// follows its changes through the changed handler.

#include <QString>

#include <array>
#include <functional>

class DZ_EXPORT RecentFileList {
public:
    static constexpr int kSize = 4;
    // Command id of the first entry; entry i is this id plus i.
    static constexpr int kFirstCommand = 57616;

    void Load();
    // Puts the path first (removing an older entry of it) and writes the list.
    void Add(const QString& path);
    void Remove(int index);
    // Drops the entries whose file is gone; true when one was dropped.
    bool RemoveMissing();

    const std::array<QString, kSize>& Entries() const { return entries_; }
    bool IsEmpty() const;

    // Runs after every change the list writes (not after Load).
    void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void Save() const;
    void Changed() const;

    std::array<QString, kSize> entries_;
    std::function<void()> changed_;
};

namespace dz::app {

// The Archivo menu's text of the entry at `index`: its number among the
// entries shown (empty ones are not) and its file name, an "&" in the name
// kept as a letter. Empty for an empty entry.
DZ_EXPORT QString RecentFileMenuText(const std::array<QString, RecentFileList::kSize>& entries, int index);

} // namespace dz::app
