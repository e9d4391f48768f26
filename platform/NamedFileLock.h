#pragma once
// A machine-wide lock by name: an advisory `flock` on a file named after
// the lock in a folder every user can write to (/run/lock). Every process
// that uses the same name takes turns with the others; the kernel drops the
// lock when its holder ends, however it ends. The engraver device library
// locks a printer by its name for each command transaction (two programs
// take turns command by command); the program locks its tool database by
// the file's path while it merges and saves it. Plain POSIX, no Qt, so
// that the device libraries build it in too.
//
// CONTRACT
// - The file name is "dravon-zentaro-" + the name with every byte
//   outside [A-Za-z0-9_-] written as %XX + ".lock": it never leaves the folder,
//   and distinct names give distinct files. A name whose encoding is
//   too long for a file name keeps its first part and adds "~" and a hash of
//   the whole name.
// - The file is opened read-only when it exists (another user may own it),
//   else created with mode 0644; links and anything but a regular file are
//   refused, so a planted link cannot make the library create or open
//   another file.
// - `Acquire` tries the lock every 10 ms and gives up once 10000 ms have
//   passed on the given clock.

#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <string>

class DZ_EXPORT NamedFileLock {
public:
    static constexpr int kWaitMs = 10000;
    static constexpr int kPollMs = 10;
    // Where every user may make lock files.
    static constexpr const char* kSystemFolder = "/run/lock";

    NamedFileLock() = default;
    ~NamedFileLock();
    NamedFileLock(const NamedFileLock&) = delete;
    NamedFileLock& operator=(const NamedFileLock&) = delete;

    static std::string FileName(const std::string& name);

    bool Acquire(const std::string& folder, const std::string& name, const std::function<std::int64_t()>& clockMs,
                 const std::function<void(int)>& sleepMs);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
