#pragma once
// The system calls through which every file the program saves reaches the
// disk: the temporary file is made, written, forced to the device, closed
// and renamed over the old file through this one narrow interface. The
// program uses the system's own calls; tests put in place a double that
// fails a chosen call (a short write, a full device at byte N, an error on
// sync or rename) and so run one table of faults under every writer.
//
// CONTRACT
// - Each call behaves as its POSIX namesake: a result of -1 means failure
//   and the reason is in errno. Write may take fewer bytes than it was
//   given (a short write) without failing.
// - SetFileCalls returns the calls it replaces, so that a test restores
//   them; null puts the system's calls back. The calls are the process's:
//   a test that replaces them runs its saves on one thread.

#include "platform/Export.h"

#include <QByteArray>

#include <sys/types.h>

namespace dz::platform {

class DZ_EXPORT FileCalls {
public:
    virtual ~FileCalls();

    // Creates a new file that did not exist (O_CREAT | O_EXCL), open for
    // writing; its descriptor.
    virtual int CreateExclusive(const QByteArray& path, mode_t mode);
    // Writes at the offset; the bytes taken (perhaps fewer than asked).
    virtual ssize_t WriteAt(int fd, const void* data, size_t count, off_t offset);
    // Forces the file's data (and its size) to the device.
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // Puts `from` in place of `to` in one step.
    virtual int Rename(const QByteArray& from, const QByteArray& to);
    virtual int Remove(const QByteArray& path);
};

// The calls in force.
DZ_EXPORT FileCalls& CurrentFileCalls();
// Puts other calls in force (null: the system's); returns those replaced.
DZ_EXPORT FileCalls* SetFileCalls(FileCalls* calls);

} // namespace dz::platform
