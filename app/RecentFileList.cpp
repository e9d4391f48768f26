/*
 * Keeps the recent files in a fixed array that mirrors the profile. The methods that change the
 * list alter the array first, then save it, then call the handler, so a listener sees the finished
 * state.
 */
#include "app/RecentFileList.h"

#include "platform/RegularFile.h"
#include "util/ProfileSettings.h"

#include <QFileInfo>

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
    // Adding C to A, B, C, D closes the gap to A, B, D and a blank; the rotation brings the blank
    // to the front, where C is written. With a new path and a full list, the last entry comes
    // round and is overwritten. Paths are compared letter by letter.
    auto end = std::remove(entries_.begin(), entries_.end(), path);
    std::fill(end, entries_.end(), QString());
    std::rotate(entries_.begin(), entries_.end() - 1, entries_.end());
    entries_[0] = path;
    Save();
    Changed();
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= kSize)
        return;
    // Removing index 1 from A, B, C, D gives A, C, D and a blank. For the last index nothing moves
    // and the entry is just cleared.
    std::move(entries_.begin() + index + 1, entries_.end(), entries_.begin() + index);
    entries_.back().clear();
    Save();
    Changed();
}

bool RecentFileList::RemoveMissing()
{
    // A blank entry is not counted as gone, so a list with blanks but no missing file is left
    // unwritten.
    const auto gone = [](const QString& entry) {
        return !entry.isEmpty() && dz::platform::KindOfFile(entry) == dz::platform::FileKind::missing;
    };
    if (std::none_of(entries_.begin(), entries_.end(), gone))
        return false;
    // The files left close up, in their order.
    auto end = std::remove_if(entries_.begin(), entries_.end(),
                              [&gone](const QString& entry) { return entry.isEmpty() || gone(entry); });
    std::fill(end, entries_.end(), QString());
    Save();
    Changed();
    return true;
}

bool RecentFileList::IsEmpty() const
{
    return std::all_of(entries_.begin(), entries_.end(), [](const QString& e) { return e.isEmpty(); });
}

void RecentFileList::Save() const
{
    // Blank entries are written too, because a shortened list must replace the old paths behind
    // it.
    for (int i = 0; i < kSize; ++i)
        dz::util::WriteProfileStringValue(kSection, Key(i), entries_[i].isEmpty() ? QString() : entries_[i]);
}

void RecentFileList::Changed() const
{
    if (changed_)
        changed_();
}

QString dz::app::RecentFileMenuText(const std::array<QString, RecentFileList::kSize>& entries, int index)
{
    if (index < 0 || index >= RecentFileList::kSize || entries[static_cast<std::size_t>(index)].isEmpty())
        return QString();
    // Counts up to and including this entry: for A, blank, B the entry at index 2 gets number 2.
    const auto shown = std::count_if(entries.begin(), entries.begin() + index + 1,
                                     [](const QString& entry) { return !entry.isEmpty(); });
    QString name = QFileInfo(entries[static_cast<std::size_t>(index)]).fileName();
    name.replace(u'&', QStringLiteral("&&"));
    // The name goes in last, so a "%1" within a file name is not taken for a place marker.
    return QStringLiteral("&%1 %2").arg(shown).arg(name);
}
