/*
 * Makes a private folder whose held lock file shows that its work is alive, and sweeps away
 * folders whose work has ended. The constructor creates the folder under a passing name, locks it
 * and renames it; the destructor deletes it and then closes the lock. RemoveLeftWorkFolders relies
 * on that order: it takes a folder under its final name with a free or missing lock as abandoned.
 * The prefix and parent must match those the folders were made with, or the sweep does not find
 * them.
 */
#include "platform/WorkFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral(".lock");
constexpr int kRandomLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Renames tried before giving up on a parent whose names all seem taken.
constexpr int kNameTries = 16;

QString ParentOr(const QString& parent)
{
    return parent.isEmpty() ? QDir::tempPath() : parent;
}

bool IsWorkFolderName(const QString& name, const QString& prefix)
{
    // With the prefix "job" a name has 3 + 1 + 6 = 10 characters, such as "job-aB3xY9".
    if (name.size() != prefix.size() + 1 + kRandomLetters || !name.startsWith(prefix + u'-'))
        return false;
    for (qsizetype i = prefix.size() + 1; i < name.size(); ++i)
        if (!name[i].isLetterOrNumber() || name[i].unicode() > 0x7F)
            return false;
    return true;
}

// Whether the folder's work has ended: its lock file is missing or free.
bool WorkEnded(const QString& folder)
{
    const QByteArray lock = QFile::encodeName(folder + u'/' + kLockName);
    const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Only a missing lock file means ended; another error, such as a refused permission, leaves
    // the folder alone.
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

dz::platform::WorkFolder::WorkFolder(const QString& prefix, const QString& parent)
{
    const QString where = ParentOr(parent);
    // Made under a name no sweep takes, locked, then given its own name.
    QByteArray starting = QFile::encodeName(where + QStringLiteral("/.") + prefix + QStringLiteral("-starting-XXXXXX"));
    // mkdtemp replaces the X's in place, so `starting` holds the real path from here on.
    if (::mkdtemp(starting.data()) == nullptr) {
        error_ = errno;
        return;
    }
    const QByteArray lock = starting + '/' + QFile::encodeName(kLockName);
    lockFd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // If flock fails, the open descriptor stays in lockFd_ and the destructor closes it.
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0) {
        error_ = errno;
        QDir(QFile::decodeName(starting)).removeRecursively();
        return;
    }
    // mkdtemp's letters first, others when that name is taken.
    QByteArray suffix = starting.right(kRandomLetters);
    for (int i = 0; i < kNameTries && path_.isEmpty(); ++i) {
        const QByteArray name = QFile::encodeName(where + u'/' + prefix + u'-') + suffix;
        // The lock stays held across the rename, since it belongs to the open file and not to its
        // path. A folder with content under the new name makes the rename fail, and other letters
        // are tried; other errors end the loop.
        if (::rename(starting.constData(), name.constData()) == 0)
            path_ = QFile::decodeName(name);
        else if (errno != EEXIST && errno != ENOTEMPTY)
            break;
        for (char& c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    }
    if (path_.isEmpty()) {
        error_ = errno;
        QDir(QFile::decodeName(starting)).removeRecursively();
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

dz::platform::WorkFolder::~WorkFolder()
{
    // path_ is set only after a successful rename, so a failed construction deletes nothing here.
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

int dz::platform::RemoveLeftWorkFolders(const QString& prefix, const QString& parent)
{
    const QDir where(ParentOr(parent));
    int removed = 0;
    for (const QString& name : where.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsWorkFolderName(name, prefix))
            continue;
        const QString folder = where.filePath(name);
        struct stat info = {};
        // The temporary folder may be shared, so folders of other users are passed over. lstat
        // looks at the entry itself, not at what a link points to.
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != ::geteuid() ||
            !S_ISDIR(info.st_mode))
            continue;
        // A folder that could be deleted only in part is not counted.
        if (WorkEnded(folder) && QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}
