#pragma once
// A byte stream that an archive reads from or writes to: a memory buffer, a
// file on disk or a stream of a compound file.
//
// IMPLEMENTATION DETAILS
// A stream that gathers written bytes or reads ahead in memory may lend
// that memory to its archive as a window, so that the many small values of
// a record are copied in place instead of passing each through a virtual
// call: the archive copies into (or out of) [next, end) and moves next; a
// value that does not fit goes through Write (Read), which sees what the
// archive did to the window. The window stays the stream's: it moves next
// in its own Read and Write, empties the window when it ends, and keeps it
// at the same address while it is lent.

#include "platform/Export.h"

#include <cstdint>
#include <cstring>

class DZ_EXPORT CFile {
public:
    struct Window {
        std::uint8_t* next = nullptr;
        std::uint8_t* end = nullptr;
    };

    virtual ~CFile() = default;

    // Copies up to count bytes; returns the number copied (less at the end).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes all count bytes or throws ArchiveException(writeFailed).
    virtual void Write(const void* buffer, std::int64_t count) = 0;

    virtual std::int64_t GetPosition() const = 0;
    virtual std::int64_t GetLength() const = 0;

    std::int64_t Remaining() const
    {
        const std::int64_t left = GetLength() - GetPosition();
        return left > 0 ? left : 0;
    }

    // Copies count bytes into the write window; false, with nothing
    // copied, when they do not fit or no window is lent.
    bool PutInWindow(const void* data, std::int64_t count)
    {
        Window* window = writeWindow_;
        if (window == nullptr || count <= 0 || count > window->end - window->next)
            return false;
        std::memcpy(window->next, data, static_cast<std::size_t>(count));
        window->next += count;
        return true;
    }

    // Copies the next count bytes out of the read window; false, with
    // nothing copied, when fewer are there or no window is lent.
    bool TakeFromWindow(void* data, std::int64_t count)
    {
        Window* window = readWindow_;
        if (window == nullptr || count <= 0 || count > window->end - window->next)
            return false;
        std::memcpy(data, window->next, static_cast<std::size_t>(count));
        window->next += count;
        return true;
    }

    // The windows lent (null when none), for a stream that passes its
    // bytes on to another and lends that one's windows as its own.
    Window* WriteWindow() const { return writeWindow_; }
    Window* ReadWindow() const { return readWindow_; }

protected:
    // Null withdraws a window.
    void LendWriteWindow(Window* window) { writeWindow_ = window; }
    void LendReadWindow(Window* window) { readWindow_ = window; }

private:
    Window* writeWindow_ = nullptr;
    Window* readWindow_ = nullptr;
};
