/*
 * Builds two parallel vectors, display names and file paths, and answers lookups by index or by
 * name on them. Each entry is pushed to both, with an empty path for the inlay entry and for group
 * headers, so one index serves both. On a list not yet loaded the lookups give empty text or -1.
 */
#include "output/SimulationTextureList.h"

#include "resources/StringTable.h"
#include "util/utDirRead.h"

#include <QFileInfo>

namespace {

// Pictures of these kinds are textures.
constexpr const char* kPatterns[] = {"*.jpg", "*.bmp", "*.tif"};
constexpr const char* kIndent = "   ";

// The folder's name without its leading "_" and digits.
QString GroupName(const QString& folder)
{
    // A path ending in "/_02Oak" gives "Oak"; a name of digits and underscores alone gives empty
    // text.
    QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    qsizetype i = 0;
    while (i < name.size() && (name[i] == QLatin1Char('_') || name[i].isDigit()))
        ++i;
    return name.mid(i);
}

} // namespace

void SimulationTextureList::Clear()
{
    names_.clear();
    paths_.clear();
}

void SimulationTextureList::Load(const QString& installFolder)
{
    // A second call does nothing, even for another folder, until Clear is called.
    if (!names_.empty())
        return;
    names_.push_back(dz::resources::ResourceString(kInlayEntryString));
    paths_.emplace_back();

    utDirRead folders;
    folders.AddFolder(installFolder + QStringLiteral("Textures"), true);
    folders.SortFolders();
    for (const QString& folder : folders.Folders()) {
        utDirRead files;
        files.AddFolder(folder, false);
        for (const char* pattern : kPatterns)
            files.FindFiles(QString::fromLatin1(pattern), {.files = true});
        files.SortFiles(utdsPath, false);
        const QString group = GroupName(folder);
        const bool topFolder = group.compare(QStringLiteral("Textures"), Qt::CaseInsensitive) == 0;
        bool first = true;
        for (const utDirEntry& entry : files.Entries()) {
            // The header waits for the first picture, so a folder without pictures adds no entry.
            if (first && !topFolder) {
                names_.push_back(group);
                paths_.emplace_back();
            }
            first = false;
            const QString indent = topFolder ? QString() : QString::fromLatin1(kIndent);
            names_.push_back(indent + QFileInfo(entry.path).completeBaseName());
            paths_.push_back(entry.path);
        }
    }
}

int SimulationTextureList::ValidIndex(int index) const
{
    if (index >= 0 && index < Count())
        return index;
    return Count() > kDefaultIndex ? kDefaultIndex : 0;
}

QString SimulationTextureList::SelectedPath(int& index) const
{
    if (index < 0 || index >= Count()) {
        index = ValidIndex(index);
        return QString();
    }
    return Path(index);
}

QString SimulationTextureList::SelectedName(int& index) const
{
    if (index < 0 || index >= Count()) {
        index = ValidIndex(index);
        return QString();
    }
    return index == 0 ? QString() : Name(index);
}

int SimulationTextureList::FindName(const QString& name) const
{
    // Trimming removes the indent of grouped pictures, so "   Oak" and "Oak" find the same entry;
    // where two groups hold that name, the first wins.
    const QString wanted = name.trimmed();
    for (int i = 0; i < Count(); ++i)
        if (Name(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SimulationTextureList& dz::output::TheTextureList()
{
    static SimulationTextureList list;
    return list;
}
