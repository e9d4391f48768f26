#pragma once
// The command block the library exchanges with the engraver's mailbox: a
// 3-byte request header (request code 0xF0 + channel, then the 16-bit value 0)
// followed by the data area. Requests are written from the start of the data
// area; the rest keeps what it held (the device's last answer, or zeros) and
// is sent with the next request.
//
// CONTRACT
// - Every put and get checks its cursor against the end of the data area and
//   touches nothing beyond it; a put or get that does not fit returns false.
// - `AllocatePacket` refuses a channel above 7 or a capacity outside
//   0..kMaxCapacity and keeps the previous block; otherwise the new block is
//   zero-filled. Without a block every put and get fails.

#include <cstdint>
#include <vector>

namespace device {

class CommandPacket {
public:
    static constexpr int kHeaderSize = 3;
    // The largest data area: the header and the data must fit in the 16-bit
    // length the driver calls take, with room for the library's 4096-byte
    // buffers.
    static constexpr int kMaxCapacity = 4093;
    static constexpr std::uint8_t kRequestBase = 0xF0;
    static constexpr int kMaxChannel = 7;

    bool AllocatePacket(int channel, int capacity);
    bool IsAllocated() const { return !block_.empty(); }
    int Capacity() const { return capacity_; }

    // The whole block, header first.
    std::uint8_t* Block() { return block_.data(); }
    const std::uint8_t* Block() const { return block_.data(); }
    int BlockSize() const { return static_cast<int>(block_.size()); }

    std::uint8_t DataByte(int index) const;
    void SetDataByte(int index, std::uint8_t value);

    // Request writing, from the start of the data area.
    void BeginRequest() { writeCursor_ = 0; }
    bool PutByte(std::uint8_t value);
    bool PutWord(std::uint16_t value);
    bool PutValue(std::int32_t value);

    // Answer reading, from `offset` within the data area.
    void BeginAnswer(int offset) { readCursor_ = offset; }
    bool GetByte(std::uint8_t& value);
    bool GetWord(std::uint16_t& value);
    bool GetValue(std::int32_t& value);

private:
    bool Fits(int cursor, int size) const { return cursor >= 0 && size <= capacity_ - cursor; }

    std::vector<std::uint8_t> block_;
    int capacity_ = 0;
    int writeCursor_ = 0;
    int readCursor_ = 0;
};

} // namespace device
