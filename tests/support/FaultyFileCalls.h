#pragma once
// A disk that fails on purpose, under every writer of the program: while a
// ScopedFaultyFileCalls lives, the saves' system calls (platform/FileCalls.h)
// go to the system except for the one fault it was given. Each fault is
// one way a real disk has refused a save: a write taken in part and then
// refused for lack of space, a device full at a given byte, an error when
// the data is forced to the device, a rename that fails, a folder that
// refuses a new file.

#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

struct FileFault {
    enum class Kind {
        // Each write takes half of what it is given; the device is full
        // at byte `at` (a short write, then ENOSPC).
        shortWritesThenFull,
        // Every byte from `at` on is refused with ENOSPC; the write that
        // reaches it takes the bytes before.
        fullAtByte,
        // Forcing the file to the device fails with EIO.
        syncFails,
        // Putting the new file in place fails with `error`.
        renameFails,
        // The temporary file cannot be made (`error`).
        createFails,
    };
    Kind kind = Kind::fullAtByte;
    std::int64_t at = 0;
    int error = ENOSPC;
    const char* name = "";
};

class FaultyFileCalls : public dz::platform::FileCalls {
public:
    explicit FaultyFileCalls(const FileFault& fault) : fault_(fault) {}

    int CreateExclusive(const QByteArray& path, mode_t mode) override
    {
        if (fault_.kind == FileFault::Kind::createFails) {
            errno = fault_.error;
            return -1;
        }
        return FileCalls::CreateExclusive(path, mode);
    }

    ssize_t WriteAt(int fd, const void* data, size_t count, off_t offset) override
    {
        const bool limited =
            fault_.kind == FileFault::Kind::fullAtByte || fault_.kind == FileFault::Kind::shortWritesThenFull;
        if (!limited)
            return FileCalls::WriteAt(fd, data, count, offset);
        std::int64_t room = fault_.at - static_cast<std::int64_t>(offset);
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (fault_.kind == FileFault::Kind::shortWritesThenFull && count > 1)
            room = std::min<std::int64_t>(room, static_cast<std::int64_t>(count / 2));
        return FileCalls::WriteAt(fd, data, std::min<std::int64_t>(room, static_cast<std::int64_t>(count)), offset);
    }

    int Sync(int fd) override
    {
        if (fault_.kind == FileFault::Kind::syncFails) {
            errno = EIO;
            return -1;
        }
        return FileCalls::Sync(fd);
    }

    int Rename(const QByteArray& from, const QByteArray& to) override
    {
        if (fault_.kind == FileFault::Kind::renameFails) {
            errno = fault_.error;
            return -1;
        }
        return FileCalls::Rename(from, to);
    }

private:
    FileFault fault_;
};

// Puts the faulty calls in force while it lives.
class ScopedFaultyFileCalls {
public:
    explicit ScopedFaultyFileCalls(const FileFault& fault)
        : calls_(fault), previous_(dz::platform::SetFileCalls(&calls_))
    {
    }
    ~ScopedFaultyFileCalls() { dz::platform::SetFileCalls(previous_); }
    ScopedFaultyFileCalls(const ScopedFaultyFileCalls&) = delete;
    ScopedFaultyFileCalls& operator=(const ScopedFaultyFileCalls&) = delete;

private:
    FaultyFileCalls calls_;
    dz::platform::FileCalls* previous_;
};

// The faults every writer is tried under; `at` is set by the test to a
// byte inside the new file.
inline FileFault FaultAt(FileFault fault, std::int64_t at)
{
    fault.at = at;
    return fault;
}
