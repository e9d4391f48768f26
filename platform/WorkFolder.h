#pragma once
// A private folder for one piece of work (an outside program's files),
// named "<prefix>-XXXXXX" in the system's temporary folder and removed with
// everything in it when the work ends. While it lives a lock file inside it
// is held (flock); a process that dies lets go of its locks, so the next
// start finds the folders a killed run left by their name and their free
// lock, and removes them.
//
// CONTRACT
// - A folder appears under its name only once its lock is held (it is made
//   under another name and renamed), so a sweep never takes a folder whose
//   work is still starting.
// - RemoveLeftWorkFolders removes only folders of the prefix that belong to
//   this user and whose lock nobody holds; links inside are removed, never
//   followed.

#include "platform/Export.h"

#include <QDir>
#include <QString>

namespace dz::platform {

class DZ_EXPORT WorkFolder {
public:
    // In `parent`, the system's temporary folder when empty.
    explicit WorkFolder(const QString& prefix, const QString& parent = QString());
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool IsValid() const { return !path_.isEmpty(); }
    const QString& Path() const { return path_; }
    // Why the folder could not be made (the system's error number).
    int Error() const { return error_; }

private:
    QString path_;
    int lockFd_ = -1;
    int error_ = 0;
};

// How many folders were removed.
DZ_EXPORT int RemoveLeftWorkFolders(const QString& prefix, const QString& parent = QString());

} // namespace dz::platform
