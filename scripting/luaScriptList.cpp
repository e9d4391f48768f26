/*
 * Builds a flat list in which headings and scripts stand in menu order, and finds a script again
 * by its command number. Rescan remembers the roots and has ScanFolder append each tree's entries;
 * ScriptsFolders later derives the module folders from the same roots. Entries are held by
 * pointer, so one handed out stays valid while the list grows, until Clear.
 */
#include "scripting/luaScriptList.h"

#include "util/utDirRead.h"

namespace {

constexpr const char* kScriptsFolder = "Scripts";

// The last component of a folder path without its leading "_" and digits.
QString Heading(const QString& folder)
{
    // "C:/Scripts/_01_Tools" gives "Tools"; a name made only of digits and "_" gives an empty
    // heading.
    QString name = folder.mid(folder.lastIndexOf(u'/') + 1);
    qsizetype skip = 0;
    while (skip < name.size() && (name[skip] == u'_' || (name[skip] >= u'0' && name[skip] <= u'9')))
        ++skip;
    return name.mid(skip);
}

} // namespace

luaScriptList& luaScriptList::Instance()
{
    static luaScriptList list;
    return list;
}

void luaScriptList::Clear()
{
    entries_.clear();
    root1_.clear();
    root2_.clear();
}

bool luaScriptList::Rescan(const QString& root1, const QString& root2)
{
    // A root still set means an earlier scan; without clearing, its entries would appear twice.
    if (!root1_.isEmpty() || !root2_.isEmpty())
        Clear();
    if (root1.isEmpty())
        return false;
    root1_ = root1;
    if (!ScanFolder(root1, QString::fromLatin1(kScriptsFolder)))
        return false;
    if (!root2.isEmpty()) {
        root2_ = root2;
        ScanFolder(root2, QString::fromLatin1(kScriptsFolder));
    }
    return true;
}

bool luaScriptList::ScanFolder(const QString& root, const QString& folderName)
{
    utDirRead tree;
    tree.AddFolder(root + folderName, true);
    tree.SortFolders();
    for (const QString& folder : tree.Folders()) {
        utDirRead files;
        files.AddFolder(folder, false);
        files.FindFiles(QStringLiteral("*.lua"), {.files = true});
        files.SortFiles(utdsPath, false);
        const QString heading = Heading(folder);
        bool first = true;
        for (const utDirEntry& file : files.Entries()) {
            if (first && heading.compare(folderName, Qt::CaseInsensitive) != 0)
                entries_.push_back(std::make_unique<luaScriptInfo>(heading, true));
            first = false;
            entries_.push_back(std::make_unique<luaScriptInfo>(file.path, false));
        }
    }
    return true;
}

int luaScriptList::ScriptCount() const
{
    int count = 0;
    for (const auto& entry : entries_)
        count += entry->IsFolder() ? 0 : 1;
    return count;
}

const luaScriptInfo* luaScriptList::FindScript(int firstId, int commandId) const
{
    // With firstId 100 and the entries heading, A, heading, B, the command 101 finds B. An id
    // below firstId or past the last script matches nothing.
    int id = firstId;
    for (const auto& entry : entries_) {
        if (entry->IsFolder())
            continue;
        if (id == commandId)
            return entry.get();
        ++id;
    }
    return nullptr;
}

QStringList luaScriptList::ScriptsFolders() const
{
    QStringList folders;
    for (const QString& root : {root1_, root2_}) {
        if (!root.isEmpty())
            folders << root + QString::fromLatin1(kScriptsFolder);
    }
    return folders;
}
