/*
 * Carries out the system calls behind a save, restarting the open, write and sync when a signal
 * interrupts them, and keeps one process-wide pointer to the implementation in force.
 * CurrentFileCalls reads that pointer at each lookup, so a replacement takes effect from the next
 * lookup on.
 */
#include "platform/FileCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

dz::platform::FileCalls& SystemCalls()
{
    static dz::platform::FileCalls calls;
    return calls;
}

// Not owned: whoever hands an object to SetFileCalls keeps it alive until it is replaced. Null
// stands for the system's calls, so the first replacement returns null, and passing that back
// restores them.
dz::platform::FileCalls* current = nullptr;

} // namespace

dz::platform::FileCalls::~FileCalls() = default;

int dz::platform::FileCalls::CreateExclusive(const QByteArray& path, mode_t mode)
{
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t dz::platform::FileCalls::WriteAt(int fd, const void* data, size_t count, off_t offset)
{
    ssize_t written = -1;
    do {
        // pwrite takes its own offset and leaves the descriptor's position alone, so a repeated
        // call writes to the same place.
        written = ::pwrite(fd, data, count, offset);
    } while (written < 0 && errno == EINTR);
    return written;
}

int dz::platform::FileCalls::Sync(int fd)
{
    int result = -1;
    do {
        result = ::fdatasync(fd);
    } while (result < 0 && errno == EINTR);
    return result;
}

int dz::platform::FileCalls::Close(int fd)
{
    // A close interrupted by a signal has still released the descriptor on
    // Linux: it is never repeated.
    const int result = ::close(fd);
    return result < 0 && errno == EINTR ? 0 : result;
}

int dz::platform::FileCalls::Rename(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData());
}

int dz::platform::FileCalls::Remove(const QByteArray& path)
{
    return ::unlink(path.constData());
}

dz::platform::FileCalls& dz::platform::CurrentFileCalls()
{
    return current != nullptr ? *current : SystemCalls();
}

dz::platform::FileCalls* dz::platform::SetFileCalls(FileCalls* calls)
{
    FileCalls* previous = current;
    current = calls;
    return previous;
}
