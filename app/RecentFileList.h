#pragma once

#include "platform/Export.h"
// The four most recently used files, kept in the profile section
// "Recent File List" under "File1" to "File4". An entry may be empty.

#include <QString>

#include <array>

class DZ_EXPORT RecentFileList {
public:
    static constexpr int kSize = 4;
    // Command id of the first entry; entry i is this id plus i.
    static constexpr int kFirstCommand = 57616;

    void Load();
    // Puts the path first (removing an older entry of it) and writes the list.
    void Add(const QString& path);
    void Remove(int index);

    const std::array<QString, kSize>& Entries() const { return entries_; }
    bool IsEmpty() const;

private:
    void Save() const;

    std::array<QString, kSize> entries_;
};
