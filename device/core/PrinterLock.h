#pragma once
// The machine-wide lock of one printer: every process that talks to the same
// engraver through this library takes it for each command transaction, so
// two programs take turns command by command. An advisory `flock` on a file
// named after the printer in a folder every user can write to
// (/run/lock in the libraries). The kernel drops the lock when its holder
// ends, however it ends.
//
// CONTRACT
// - The file name is "dravon-zentaro-" + the printer name with every byte
//   outside [A-Za-z0-9_-] written as %XX + ".lock": it never leaves the folder,
//   and distinct printer names give distinct files. A name whose encoding is
//   too long for a file name keeps its first part and adds "~" and a hash of
//   the whole name.
// - The file is opened read-only when it exists (another user may own it),
//   else created with mode 0644; links and anything but a regular file are
//   refused, so a planted link cannot make the library create or open
//   another file.
// - `Acquire` tries the lock every 10 ms and gives up once 10000 ms have
//   passed on the given clock.

#include <cstdint>
#include <functional>
#include <string>

namespace device {

class PrinterLock {
public:
    static constexpr int kWaitMs = 10000;
    static constexpr int kPollMs = 10;

    PrinterLock() = default;
    ~PrinterLock();
    PrinterLock(const PrinterLock&) = delete;
    PrinterLock& operator=(const PrinterLock&) = delete;

    static std::string FileName(const std::string& printerName);

    bool Acquire(const std::string& folder, const std::string& printerName,
                 const std::function<std::int64_t()>& clockMs, const std::function<void(int)>& sleepMs);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace device
