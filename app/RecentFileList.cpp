#include "app/RecentFileList.h"

#include "util/ProfileSettings.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString Key(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

void RecentFileList::Load()
{
    for (int i = 0; i < kSize; ++i)
        entries_[i] = dz::util::GetProfileStringValue(kSection, Key(i), QString());
}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    auto end = std::remove(entries_.begin(), entries_.end(), path);
    std::fill(end, entries_.end(), QString());
    std::rotate(entries_.begin(), entries_.end() - 1, entries_.end());
    entries_[0] = path;
    Save();
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= kSize)
        return;
    std::move(entries_.begin() + index + 1, entries_.end(), entries_.begin() + index);
    entries_.back().clear();
    Save();
}

bool RecentFileList::IsEmpty() const
{
    return std::all_of(entries_.begin(), entries_.end(), [](const QString& e) { return e.isEmpty(); });
}

void RecentFileList::Save() const
{
    for (int i = 0; i < kSize; ++i)
        dz::util::WriteProfileStringValue(kSection, Key(i), entries_[i].isEmpty() ? QString() : entries_[i]);
}
