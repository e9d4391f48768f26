/*
 * Tells the temporary files of killed saves from those still being written, and removes the
 * former. Two sweeps share the same tests, first the name pattern and then the lock:
 * RemoveLeftSavesOf lists the folder of one target, while RemoveLeftSavesInJournal follows the
 * links in the journal folder, which can point into other folders. The journal folder is one value
 * for the whole process and has to be set before entries are added or swept; while it is empty,
 * both steps do nothing.
 */
#include "platform/SaveLeftovers.h"

#include "platform/FileCalls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLetters = 6;
const QByteArray kSuffix = QByteArrayLiteral(".saving");

QString& JournalFolder()
{
    static QString folder;
    return folder;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether the regular file at the path is no save's any more: its lock is
// free. The lock taken to find out goes with the descriptor.
bool NoSaveHolds(const QByteArray& path)
{
    // O_NOFOLLOW refuses a symbolic link put under the name, and O_NONBLOCK keeps a FIFO there
    // from blocking the sweep. A file that cannot be opened counts as held, so it stays.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    // flock belongs to one opening of the file, so this test also meets a lock that the same
    // process holds through another descriptor.
    const bool free = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "a" gives ".", "/a" gives "/" and "/d/a" gives "/d".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

QByteArray dz::platform::SaveTemporaryName(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    // With no slash the index is -1, so the folder part is empty and the whole target is the name.
    // "/d/a.txt" becomes "/d/.a.txt." before the letters.
    QByteArray name = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.';
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name + kSuffix;
}

bool dz::platform::IsSaveTemporaryName(const QByteArray& fileName, const QByteArray& targetName)
{
    // "." name "." six letters ".saving"
    const qsizetype fixed = 2 + kRandomLetters + kSuffix.size();
    // The fixed parts take 2 + 6 + 7 = 15 characters, so a name of 15 or fewer has no room for a
    // target's name.
    if (fileName.size() <= fixed || !fileName.startsWith('.') || !fileName.endsWith(kSuffix))
        return false;
    // For ".a.XXXXXX.saving", 16 long, the letters start at 3, the dot before them is at 2, and
    // the target's name is the 1 character from index 1.
    const qsizetype lettersAt = fileName.size() - kSuffix.size() - kRandomLetters;
    if (fileName[lettersAt - 1] != '.')
        return false;
    for (qsizetype i = lettersAt; i < lettersAt + kRandomLetters; ++i)
        if (!IsLetter(fileName[i]))
            return false;
    return targetName.isEmpty() || fileName.mid(1, lettersAt - 2) == targetName;
}

bool dz::platform::LockSaveTemporary(int fd)
{
    // Does not wait: a lock held through another opening makes this fail at once.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int dz::platform::RemoveLeftSavesOf(const QByteArray& target)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (!IsSaveTemporaryName(entryName, name))
            continue;
        const QByteArray path = folder + '/' + entryName;
        if (NoSaveHolds(path) && CurrentFileCalls().Remove(path) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

QString dz::platform::SetSaveJournalFolder(const QString& folder)
{
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return std::exchange(JournalFolder(), folder);
}

QString dz::platform::SaveJournalFolder()
{
    return JournalFolder();
}

QByteArray dz::platform::AddSaveJournalEntry(const QByteArray& temporary)
{
    if (JournalFolder().isEmpty())
        return {};
    // The link must hold an absolute path: a relative one would depend on the working directory,
    // which may differ when a later run reads it.
    const QByteArray absolute = QFile::encodeName(QFileInfo(QFile::decodeName(temporary)).absoluteFilePath());
    // The hash turns a path with slashes, of whatever length, into one flat file name of 40 hex
    // digits.
    const QByteArray entry = QFile::encodeName(JournalFolder()) + '/' +
                             QCryptographicHash::hash(absolute, QCryptographicHash::Sha1).toHex();
    return ::symlink(absolute.constData(), entry.constData()) == 0 ? entry : QByteArray();
}

void dz::platform::RemoveSaveJournalEntry(const QByteArray& entry)
{
    if (!entry.isEmpty())
        ::unlink(entry.constData());
}

int dz::platform::RemoveLeftSavesInJournal()
{
    const QString folder = JournalFolder();
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir journal(folder);
    // QDir::System is needed to list links whose temporary is already gone; without it those
    // entries would stay in the journal.
    for (const QString& name : journal.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        const QByteArray entry = QFile::encodeName(journal.filePath(name));
        char target[4096] = {};
        const ssize_t length = ::readlink(entry.constData(), target, sizeof target - 1);
        // What is not a readable link is deleted, so the journal folder must hold nothing but
        // entries.
        if (length <= 0) {
            ::unlink(entry.constData());
            continue;
        }
        // readlink writes no terminating null, so the length it returned sets the end.
        const QByteArray temporary(target, length);
        const QByteArray temporaryName = temporary.mid(temporary.lastIndexOf('/') + 1);
        struct stat info = {};
        // The name is checked before the target is touched, so a link to some other file costs
        // only the entry, not that file.
        if (!IsSaveTemporaryName(temporaryName) || ::lstat(temporary.constData(), &info) != 0) {
            ::unlink(entry.constData());
            continue;
        }
        // The entry stays too, so that a later sweep can find this temporary once its lock is
        // free.
        if (!NoSaveHolds(temporary))
            continue;
        if (CurrentFileCalls().Remove(temporary) == 0)
            ++removed;
        ::unlink(entry.constData());
    }
    return removed;
}
