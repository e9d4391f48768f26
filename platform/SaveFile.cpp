#include "platform/SaveFile.h"

#include "platform/FileCalls.h"
#include "platform/SaveLeftovers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dz::platform;

namespace {

// Small writes gather here and reach the system in large ones.
constexpr std::size_t kBufferBytes = 64 * 1024;
// Names tried for the temporary file before giving up on a folder whose
// names all seem taken.
constexpr int kNameTries = 64;
// A new file gets these permissions, less the process's umask.
constexpr mode_t kNewFileMode = 0666;

// The file a save replaces: a symbolic link's target, else the path.
QString ResolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

// The rename is made durable by forcing the folder too. Only a power cut
// could show the difference, and by then the new file is in place: a
// folder that cannot be forced does not fail the save.
void SyncFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString dz::platform::SystemErrorText(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

SaveFile::SaveFile(const QString& path) : path_(path) {}

SaveFile::~SaveFile()
{
    Abort();
}

bool SaveFile::Open()
{
    if (fd_ >= 0 || failure_.Failed())
        return false;
    if (path_.isEmpty())
        return Fail(SaveFailure::Step::create, ENOENT);
    target_ = QFile::encodeName(ResolvedTarget(path_));
    struct stat old = {};
    const bool replaces = ::stat(target_.constData(), &old) == 0;
    if (replaces && S_ISDIR(old.st_mode))
        return Fail(SaveFailure::Step::create, EISDIR);
    // What a killed save of this file left goes first.
    RemoveLeftSavesOf(target_);
    FileCalls& calls = CurrentFileCalls();
    for (int i = 0; i < kNameTries && fd_ < 0; ++i) {
        temporary_ = SaveTemporaryName(target_);
        fd_ = calls.CreateExclusive(temporary_, replaces ? (old.st_mode & 07777) | S_IWUSR : kNewFileMode);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        return Fail(SaveFailure::Step::create, error);
    }
    // The lock says that a save is writing the file: a later save, or the
    // next start, removes it only once the lock is free.
    // A second descriptor of the same open file keeps the lock from the
    // close of the written one to the rename.
    if (LockSaveTemporary(fd_))
        lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    journalEntry_ = AddSaveJournalEntry(temporary_);
    // The umask may have taken bits the old file had.
    if (replaces)
        ::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(kBufferBytes);
    bufferStart_ = position_ = end_ = writebackStart_ = 0;
    return true;
}

bool SaveFile::Write(const void* data, std::int64_t count)
{
    if (fd_ < 0)
        return false;
    if (count <= 0)
        return true;
    const auto size = static_cast<std::size_t>(count);
    const bool follows = position_ == bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    if (!follows || buffer_.size() + size > kBufferBytes) {
        if (!Flush())
            return false;
        bufferStart_ = position_;
    }
    if (size >= kBufferBytes) {
        // Large blocks go straight through.
        buffer_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        position_ += count;
        return Flush();
    }
    const char* bytes = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    position_ += count;
    return true;
}

bool SaveFile::Flush()
{
    FileCalls& calls = CurrentFileCalls();
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written =
            calls.WriteAt(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(bufferStart_ + done));
        if (written < 0)
            return Fail(SaveFailure::Step::write, errno);
        // A device that takes nothing of a write is full.
        if (written == 0)
            return Fail(SaveFailure::Step::write, ENOSPC);
        done += static_cast<std::size_t>(written);
    }
    const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    if (bufferEnd > end_)
        end_ = bufferEnd;
    buffer_.clear();
    bufferStart_ = position_;
    return true;
}

bool SaveFile::Seek(std::int64_t position)
{
    if (fd_ < 0 || position < 0)
        return false;
    if (position == position_)
        return true;
    if (!Flush())
        return false;
    position_ = bufferStart_ = position;
    return true;
}

std::int64_t SaveFile::Size() const
{
    const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(buffer_.size());
    return bufferEnd > end_ ? bufferEnd : end_;
}

void SaveFile::StartWriteback()
{
    if (fd_ < 0 || !Flush())
        return;
#ifdef SYNC_FILE_RANGE_WRITE
    if (end_ > writebackStart_)
        ::sync_file_range(fd_, writebackStart_, end_ - writebackStart_, SYNC_FILE_RANGE_WRITE);
#endif
    writebackStart_ = end_;
}

bool SaveFile::Commit()
{
    if (fd_ < 0 || !Flush())
        return false;
    FileCalls& calls = CurrentFileCalls();
    // A device that cannot keep the bytes says so here, not at the write.
    if (calls.Sync(fd_) != 0)
        return Fail(SaveFailure::Step::sync, errno);
    const int fd = fd_;
    fd_ = -1;
    if (calls.Close(fd) != 0)
        return Fail(SaveFailure::Step::close, errno);
    if (calls.Rename(temporary_, target_) != 0)
        return Fail(SaveFailure::Step::rename, errno);
    temporary_.clear();
    ReleaseLock();
    SyncFolderOf(target_);
    return true;
}

void SaveFile::Abort()
{
    if (fd_ >= 0) {
        CurrentFileCalls().Close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        CurrentFileCalls().Remove(temporary_);
        temporary_.clear();
    }
    ReleaseLock();
    buffer_.clear();
}

void SaveFile::ReleaseLock()
{
    RemoveSaveJournalEntry(std::exchange(journalEntry_, QByteArray()));
    if (lockFd_ >= 0)
        ::close(std::exchange(lockFd_, -1));
}

bool SaveFile::Fail(SaveFailure::Step step, int error)
{
    if (!failure_.Failed())
        failure_ = SaveFailure{step, error};
    Abort();
    return false;
}

QString SaveFile::ErrorText() const
{
    return failure_.Failed() ? SystemErrorText(failure_.error) : QString();
}

bool dz::platform::SaveFileBytes(const QString& path, const QByteArray& bytes, SaveFailure* failure)
{
    SaveFile file(path);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && failure != nullptr)
        *failure = file.Failure();
    return ok;
}
