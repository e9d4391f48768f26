#pragma once
// The list of scripts behind the "Macro" menu: the ".lua" files of the
// "Scripts" folder tree, under headings made from their folders' names.
// Scanned once at start-up; scripts added later show after a restart, so
// the menu's command ids stay valid for the whole run.
//
// Folders are taken in the order of their full paths (without regard to
// case); a folder's heading is its name without leading "_" and digits
// (which only order the headings), and every heading stands directly under
// the menu, however deep its folder. A folder whose heading is "Scripts"
// adds its scripts under the heading before it, the base folder's scripts
// come first without a heading, and a folder without scripts gets no
// heading.

#include "platform/Export.h"
#include "scripting/luaScriptInfo.h"

#include <QStringList>

#include <memory>
#include <vector>

class DZ_EXPORT luaScriptList {
public:
    // The program's one list.
    static luaScriptList& Instance();

    luaScriptList() = default;
    luaScriptList(const luaScriptList&) = delete;
    luaScriptList& operator=(const luaScriptList&) = delete;

    // Rebuilds the list from the "Scripts" folder of each root (a root ends
    // with a separator; the second may be empty); false for an empty first
    // root.
    bool Rescan(const QString& root1, const QString& root2 = QString());
    // Appends the entries of the tree root + folderName.
    bool ScanFolder(const QString& root, const QString& folderName);
    // The script numbered commandId when scripts are numbered from firstId
    // in list order (headings not counted); nullptr when none is.
    const luaScriptInfo* FindScript(int firstId, int commandId) const;
    void Clear();

    const std::vector<std::unique_ptr<luaScriptInfo>>& Entries() const { return entries_; }
    // Entries of both kinds after the last scan.
    int Count() const { return static_cast<int>(entries_.size()); }
    // The scripts alone, headings not counted: what the commands number.
    int ScriptCount() const;
    // The "Scripts" folder of each root scanned (none before a scan).
    QStringList ScriptsFolders() const;

private:
    std::vector<std::unique_ptr<luaScriptInfo>> entries_;
    QString root1_;
    QString root2_;
};
