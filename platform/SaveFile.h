#pragma once
// A new file written in place of an old one: the bytes go to a temporary
// file in the same folder, which replaces the old file only once every
// byte was taken by the device, forced to it and closed. Every file the
// program saves is written this way, through the system calls of
// FileCalls.
//
// CONTRACT
// - Each write, the forcing to the device (fdatasync), the close and the
//   rename are checked; a short write is continued where it stopped. The
//   first failure ends the save: the temporary file is removed at once,
//   the old file keeps every byte it had, and Failure() tells which step
//   failed and the system's error number. Later calls do nothing and
//   return false.
// - Killed at any moment, the save leaves the old file or the whole new
//   one (the rename is one step; the new file reaches the device first).
//   A killed save may leave its temporary file, named ".<name>.XXXXXX.saving";
//   the next save of the same file, or the next start through the save
//   journal, removes it (SaveLeftovers.h).
// - A save dropped (Abort, or destruction without Commit) removes its
//   temporary file and leaves the old file as it was.
// - The new file takes the old file's permissions, or the usual ones of a
//   new file. A symbolic link is followed: its target is replaced.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace dz::platform {

// Why a save failed: the step, and the system's error number.
struct SaveFailure {
    enum class Step { none, create, write, sync, close, rename };
    Step step = Step::none;
    int error = 0;

    bool Failed() const { return step != Step::none; }
};

// The system's text for an error number, in the language of the program's
// locale ("No queda espacio en el dispositivo").
DZ_EXPORT QString SystemErrorText(int error);

class DZ_EXPORT SaveFile {
public:
    explicit SaveFile(const QString& path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Makes the temporary file; false (and Failure()) when the folder
    // cannot take it.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }
    // Writes at the current position, which then moves past the bytes.
    bool Write(const void* data, std::int64_t count);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Moves the position (past the end too: a gap reads as zeros once
    // bytes are written after it).
    bool Seek(std::int64_t position);
    std::int64_t Position() const { return position_; }
    std::int64_t Size() const;
    // Hands what is written so far to the device without waiting for it,
    // so that the wait at Commit is shorter. Only a hint.
    void StartWriteback();
    // Puts the new file in place of the old; false when any step failed.
    bool Commit();
    // Drops the new file; the old stays.
    void Abort();

    const SaveFailure& Failure() const { return failure_; }
    // The system's text of the failure; empty when there is none.
    QString ErrorText() const;

private:
    bool Flush();
    bool Fail(SaveFailure::Step step, int error);
    // Ends the journal entry and the lock that marks the temporary as
    // being written.
    void ReleaseLock();

    QString path_;
    QByteArray target_;
    QByteArray temporary_;
    // This save's entry in the save journal; empty when it has none.
    QByteArray journalEntry_;
    int lockFd_ = -1;
    int fd_ = -1;
    // Bytes waiting in memory, to be written at bufferStart_.
    std::vector<char> buffer_;
    std::int64_t bufferStart_ = 0;
    std::int64_t position_ = 0;
    std::int64_t end_ = 0;
    std::int64_t writebackStart_ = 0;
    SaveFailure failure_;
};

// Saves all of `bytes` as the file at `path` (a SaveFile opened, written
// and committed); false, with the failure when asked, when any step failed.
DZ_EXPORT bool SaveFileBytes(const QString& path, const QByteArray& bytes, SaveFailure* failure = nullptr);

} // namespace dz::platform
