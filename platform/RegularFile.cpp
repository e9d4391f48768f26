/*
 * Sorts what a path names by its mode bits, either from the path alone or from a descriptor
 * already open. The second way judges the very file that was opened, whatever the path names by
 * then.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

dz::platform::FileKind KindOfMode(mode_t mode)
{
    using dz::platform::FileKind;
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::folder;
    if (S_ISFIFO(mode))
        return FileKind::fifo;
    if (S_ISCHR(mode))
        return FileKind::characterDevice;
    if (S_ISBLK(mode))
        return FileKind::blockDevice;
    if (S_ISSOCK(mode))
        return FileKind::socket;
    return FileKind::other;
}

} // namespace

dz::platform::FileKind dz::platform::KindOfFile(const QString& path)
{
    struct stat info = {};
    // Any failure of stat counts as missing, so a file behind a folder that may not be searched
    // looks absent too.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return FileKind::missing;
    return KindOfMode(info.st_mode);
}

int dz::platform::OpenRegularFile(const QByteArray& path, FileKind* kind)
{
    FileKind found = FileKind::missing;
    // Without O_NONBLOCK a named pipe's open waits for a writer.
    int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        struct stat info = {};
        found = ::fstat(fd, &info) == 0 ? KindOfMode(info.st_mode) : FileKind::other;
        // The -1 sends a file of another kind down the same refusal path as a failed fcntl.
        const int flags = found == FileKind::regular ? ::fcntl(fd, F_GETFL) : -1;
        // Takes off the non-blocking flag that only the open needed and keeps the other status
        // flags.
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(fd);
            fd = -1;
            // Set after the close, which may itself change errno.
            errno = EINVAL;
        }
    } else if (errno == EISDIR) {
        found = FileKind::folder;
    }
    if (kind != nullptr)
        *kind = found;
    return fd;
}
