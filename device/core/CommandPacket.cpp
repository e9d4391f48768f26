/*
 * Keeps a request or an answer as one byte block, a 3-byte header followed by the data area, and
 * moves little-endian numbers in and out of it. Writing and reading have separate cursors, both
 * relative to the data area, so cursor 0 is block byte 3. The multi-byte puts check the full width
 * first and then go through `PutByte`, so a value that does not fit leaves no partial bytes
 * behind.
 */
#include "device/core/CommandPacket.h"

#include <new>

namespace device {

bool CommandPacket::AllocatePacket(int channel, int capacity)
{
    if (channel < 0 || channel > kMaxChannel || capacity < 0 || capacity > kMaxCapacity)
        return false;
    // From here on the old block is gone: when the allocation below fails, the packet is left with
    // no block and capacity 0.
    block_.clear();
    block_.shrink_to_fit();
    capacity_ = 0;
    writeCursor_ = readCursor_ = 0;
    try {
        block_.assign(static_cast<std::size_t>(kHeaderSize + capacity), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    block_[0] = static_cast<std::uint8_t>(kRequestBase + channel);
    // The request value (bytes 1 and 2) stays 0.
    capacity_ = capacity;
    return true;
}

std::uint8_t CommandPacket::DataByte(int index) const
{
    return Fits(index, 1) ? block_[kHeaderSize + index] : 0;
}

void CommandPacket::SetDataByte(int index, std::uint8_t value)
{
    if (Fits(index, 1))
        block_[kHeaderSize + index] = value;
}

bool CommandPacket::PutByte(std::uint8_t value)
{
    if (!Fits(writeCursor_, 1))
        return false;
    block_[kHeaderSize + writeCursor_++] = value;
    return true;
}

bool CommandPacket::PutWord(std::uint16_t value)
{
    if (!Fits(writeCursor_, 2))
        return false;
    PutByte(static_cast<std::uint8_t>(value));
    PutByte(static_cast<std::uint8_t>(value >> 8));
    return true;
}

bool CommandPacket::PutValue(std::int32_t value)
{
    if (!Fits(writeCursor_, 4))
        return false;
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        PutByte(static_cast<std::uint8_t>(bits >> shift));
    return true;
}

bool CommandPacket::GetByte(std::uint8_t& value)
{
    if (!Fits(readCursor_, 1))
        return false;
    value = block_[kHeaderSize + readCursor_++];
    return true;
}

bool CommandPacket::GetWord(std::uint16_t& value)
{
    if (!Fits(readCursor_, 2))
        return false;
    const std::uint8_t* p = &block_[kHeaderSize + readCursor_];
    value = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    readCursor_ += 2;
    return true;
}

bool CommandPacket::GetValue(std::int32_t& value)
{
    if (!Fits(readCursor_, 4))
        return false;
    const std::uint8_t* p = &block_[kHeaderSize + readCursor_];
    // The top byte is made unsigned before the shift, because as a promoted int a byte of 0x80 or
    // more would reach the sign bit. Bytes FE FF FF FF give 0xFFFFFFFE, which is -2.
    const std::uint32_t bits = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    value = static_cast<std::int32_t>(bits);
    readCursor_ += 4;
    return true;
}

} // namespace device
