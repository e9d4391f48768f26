/*
 * Derives a script entry's menu text from its path once, at construction, and keeps both.
 */
#include "scripting/luaScriptInfo.h"

#include <algorithm>

namespace {

// The longest file name the menu shows.
constexpr qsizetype kMaxNameLength = 255;

QString MenuName(const QString& path)
{
    // Either separator counts, and only the last extension goes: "Scripts\my_tool.v2.lua" becomes
    // "my tool.v2".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    name.truncate(kMaxNameLength);
    name.replace(u'_', u' ');
    return name;
}

} // namespace

luaScriptInfo::luaScriptInfo(const QString& pathOrHeading, bool isFolder)
    : path_(pathOrHeading), name_(MenuName(pathOrHeading)), isFolder_(isFolder)
{
}
