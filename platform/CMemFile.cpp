/*
 * Reads and writes share one position over a growable byte array, so bytes just written can be
 * read only after going back to the beginning.
 */
#include "platform/CMemFile.h"

#include "platform/ArchiveException.h"

#include <algorithm>
#include <cstring>

std::int64_t CMemFile::Read(void* buffer, std::int64_t count)
{
    // A negative count becomes 0, which keeps the upper bound of the clamp from falling below its
    // lower one.
    const std::int64_t n = std::clamp<std::int64_t>(data_.size() - position_, 0, std::max<std::int64_t>(count, 0));
    if (n > 0)
        std::memcpy(buffer, data_.constData() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    const std::int64_t end = position_ + count;
    if (end > data_.size())
        data_.resize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ = end;
}
