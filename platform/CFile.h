#pragma once
// A byte stream that an archive reads from or writes to: a memory buffer, a
// file on disk or a stream of a compound file.

#include "platform/Export.h"

#include <cstdint>

class DZ_EXPORT CFile {
public:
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
};
