/*
 * Turns each operation on the engraver into one exchange through a shared command block. The send
 * methods check the item count, lay out the request, note the command code in `command_` and call
 * `RunCommand`, which takes the lock, sends and polls. The read methods send the same layout with
 * no items, then pick the answer out of the block that carried the request, so an answer must be
 * copied before the next request is written. The raw job path only announces itself this way and
 * then streams a file through the print queue.
 */
#include "device/core/CommandTransport.h"

#include "device/core/JobSink.h"
#include "device/core/PrinterLock.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace device {

namespace {

// Item counts share their byte with the layout's type bits (0x20 words,
// 0x40 values), so a count keeps to the low five bits.
constexpr int kMaxCount = 0x1F;
constexpr std::uint8_t kWordsType = 0x20;
constexpr std::uint8_t kValuesType = 0x40;
constexpr int kBytesStart = 2;
constexpr int kValuesStart = 4;
constexpr const char* kRawJobTitle = "Updater";

// Counts of 0x80 and up come out negative: 0xFF reads as -1, and the readers that use the count
// then copy nothing.
int SignedCount(const CommandPacket& packet)
{
    return static_cast<std::int8_t>(packet.DataByte(1));
}

bool GetItem(CommandPacket& packet, std::uint16_t& word)
{
    return packet.GetWord(word);
}

bool GetItem(CommandPacket& packet, std::int32_t& value)
{
    return packet.GetValue(value);
}

// Copies up to `n` whole items of the answer from data byte `start`; the
// number copied.
template <typename Item>
int CopyItems(CommandPacket& packet, int start, Item* destination, int n)
{
    packet.BeginAnswer(start);
    int copied = 0;
    // A count of 0 or below skips the loop, and an item that would cross the end of the data area
    // stops it. With a capacity of 32, words from byte 2 stop at 15 and values from byte 4 at 7.
    while (copied < n && GetItem(packet, destination[copied]))
        ++copied;
    return copied;
}

// Reads until `size` bytes came or the file ended; -1 on a read error.
long ReadChunk(int fd, char* buffer, std::size_t size)
{
    // One read may return less than asked, for instance from a pipe, so the loop goes on until the
    // chunk is full. A short result therefore means the end of the file, which `SendRawSpoolJob`
    // relies on to stop.
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<long>(filled);
}

} // namespace

CommandTransport::CommandTransport(std::unique_ptr<PrinterPort> port, TransportServices services)
    : port_(std::move(port)), services_(std::move(services))
{
}

bool CommandTransport::AllocatePacket(int channel, int capacity)
{
    if (!packet_.AllocatePacket(channel, capacity)) {
        // A refused size keeps the old block, a failed allocation leaves none; taking the packet's
        // own capacity keeps `capacity_` right in both cases.
        capacity_ = packet_.Capacity();
        return false;
    }
    capacity_ = capacity;
    return true;
}

bool CommandTransport::CanSend() const
{
    return packet_.IsAllocated() && !port_->PrinterName().empty();
}

bool CommandTransport::SendBytes(std::uint8_t command, const std::uint8_t* bytes, int n)
{
    // Null is accepted with a count of 0, which is how `ReadBytes` asks. With a capacity of 32,
    // the two leading bytes leave room for 30 items, so the block limits n before kMaxCount does.
    if (!CanSend() || n < 0 || n > kMaxCount || n > capacity_ - kBytesStart || (n > 0 && !bytes))
        return false;
    packet_.BeginRequest();
    packet_.PutByte(command);
    packet_.PutByte(static_cast<std::uint8_t>(n));
    for (int i = 0; i < n; ++i)
        packet_.PutByte(bytes[i]);
    command_ = command;
    return RunCommand();
}

bool CommandTransport::SendWords(std::uint8_t command, const std::uint16_t* words, int n)
{
    if (!CanSend() || n < 0 || n > kMaxCount || n > (capacity_ - kBytesStart) / 2 || (n > 0 && !words))
        return false;
    packet_.BeginRequest();
    packet_.PutByte(command);
    packet_.PutByte(static_cast<std::uint8_t>(kWordsType | n));
    for (int i = 0; i < n; ++i)
        packet_.PutWord(words[i]);
    command_ = command;
    return RunCommand();
}

bool CommandTransport::SendValues(std::uint8_t command, std::uint16_t subCode, const std::int32_t* values, int n)
{
    if (!CanSend() || n < 0 || n > kMaxCount || n > (capacity_ - kValuesStart) / 4 || (n > 0 && !values))
        return false;
    packet_.BeginRequest();
    packet_.PutByte(command);
    packet_.PutByte(static_cast<std::uint8_t>(kValuesType | n));
    packet_.PutWord(subCode);
    for (int i = 0; i < n; ++i)
        packet_.PutValue(values[i]);
    command_ = command;
    return RunCommand();
}

bool CommandTransport::SendExtendedValues(std::uint8_t command, std::uint8_t subCode, const std::int32_t* values,
                                          int n)
{
    if (!CanSend() || n < 0 || n > kMaxCount || n > (capacity_ - kValuesStart) / 4 || (n > 0 && !values))
        return false;
    packet_.BeginRequest();
    packet_.PutByte(kExtendedCommand);
    packet_.PutByte(static_cast<std::uint8_t>(kValuesType | n));
    packet_.PutByte(command);
    packet_.PutByte(subCode);
    for (int i = 0; i < n; ++i)
        packet_.PutValue(values[i]);
    // The mailbox command is 0x38 here; the caller's `command` travels as data byte 2, so the
    // polling has to wait for 0x38 to clear.
    command_ = kExtendedCommand;
    return RunCommand();
}

int CommandTransport::ReadBytes(std::uint8_t command, std::uint8_t* destination, int limit)
{
    if (!SendBytes(command, nullptr, 0))
        return 0;
    const int n = std::min(SignedCount(packet_), limit);
    if (n <= 0)
        return 0;
    // Unlike the word and value readers, which return the items that fit, this refuses the whole
    // answer when part of it lies outside the data area.
    if (n > capacity_ - kBytesStart)
        return -1;
    packet_.BeginAnswer(kBytesStart);
    for (int i = 0; i < n; ++i)
        packet_.GetByte(destination[i]);
    return n;
}

int CommandTransport::ReadWords(std::uint8_t command, std::uint16_t* destination, int limit)
{
    if (!SendWords(command, nullptr, 0))
        return 0;
    return CopyItems(packet_, kBytesStart, destination, std::min(SignedCount(packet_), limit));
}

int CommandTransport::ReadValues(std::uint8_t command, std::uint16_t subCode, std::int32_t* destination, int limit)
{
    if (!SendValues(command, subCode, nullptr, 0))
        return 0;
    return CopyItems(packet_, kValuesStart, destination, std::min(SignedCount(packet_), limit));
}

int CommandTransport::ReadExtendedValues(std::uint8_t command, std::uint8_t subCode, std::int32_t* destination,
                                         int count)
{
    if (!SendExtendedValues(command, subCode, nullptr, 0))
        return -1;
    return CopyItems(packet_, kValuesStart, destination, count) == count ? count : -1;
}

bool CommandTransport::RunCommand()
{
    if (!CanSend())
        return false;
    PrinterLock lock;
    if (!lock.Acquire(services_.lockFolder, port_->PrinterName(), services_.clockMs, services_.sleepMs))
        return false;

    // The device gets the parameters first and the command last.
    std::uint8_t* block = packet_.Block();
    // Byte 0 held the command, so after this `command_` has to supply it for the second send and
    // for comparing the answer.
    packet_.SetDataByte(0, 0);
    if (!port_->VendorSet(block, packet_.BlockSize(), kTimeoutMs))
        return false;
    packet_.SetDataByte(0, command_);
    if (!port_->VendorSet(block, CommandPacket::kHeaderSize + 1, kTimeoutMs))
        return false;

    const std::int64_t start = services_.clockMs();
    if (!port_->HasHandle())
        return false;
    // No pause between polls: the device answers within milliseconds and
    // the budget bounds the loop.
    for (;;) {
        const std::int64_t elapsed = services_.clockMs() - start;
        if (IsTimedOut(elapsed))
            return false;
        // The time left shrinks with each round. At exactly 10000 ms, which `IsTimedOut` still
        // lets through, the floor of 1 keeps the budget from being 0.
        const int budget = static_cast<int>(std::max<std::int64_t>(1, kTimeoutMs - elapsed));
        if (!port_->VendorGet(block, capacity_, budget))
            return false;
        const std::uint8_t state = packet_.DataByte(0);
        // The command code still in place means busy, so the loop polls again; 0 means done; any
        // other value ends the exchange as a failure.
        if (state != command_)
            return state == 0;
    }
}

bool CommandTransport::SendRawSpoolJob(std::uint8_t announce, int fd)
{
    if (fd < 0 || !SendByte(kRawJobCommand, announce))
        return false;
    // The print server's USB backend must claim the device to send the job.
    port_->ReleaseDevice();
    if (!services_.jobs)
        return false;
    const std::unique_ptr<RawJob> job = services_.jobs->Start(port_->PrinterName(), kRawJobTitle);
    if (!job)
        return false;

    // A job cut short must not look like a whole one: the first failure
    // cancels it.
    std::vector<char> chunk(kRawJobChunk);
    for (;;) {
        const long got = ReadChunk(fd, chunk.data(), chunk.size());
        if (got < 0 || (got > 0 && !job->Write(chunk.data(), static_cast<std::size_t>(got)))) {
            job->Cancel();
            return false;
        }
        // 40000 bytes go as 32768 and 7232, and the short piece ends the loop. A file of exactly
        // 32768 needs one more round, which reads 0 bytes and writes nothing.
        if (got < kRawJobChunk)
            break;
    }
    if (!job->Finish()) {
        job->Cancel();
        return false;
    }
    return true;
}

} // namespace device
