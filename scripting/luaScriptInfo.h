#pragma once
// One entry of the script list: a script file, or the heading of a folder
// of scripts.

#include "platform/Export.h"

#include <QString>

class DZ_EXPORT luaScriptInfo {
public:
    // `pathOrHeading`: the script's full path, or a folder's heading.
    luaScriptInfo(const QString& pathOrHeading, bool isFolder);

    const QString& Path() const { return path_; }
    // The text shown in the menu: the file name without its folder and
    // extension (at most 255 characters), every "_" shown as a blank. A
    // heading follows the same rule, so a heading with a "." loses the
    // part from its last ".".
    const QString& Name() const { return name_; }
    bool IsFolder() const { return isFolder_; }

private:
    QString path_;
    QString name_;
    bool isFolder_;
};
