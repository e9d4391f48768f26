/*
 * Builds scripted replies as raw bytes and plays them back through one data area, so tests can run
 * mailbox transactions without hardware. Write fills the area, and a write of exactly one byte
 * also picks the reply to play. Read counts down that reply's busy polls, then copies it over the
 * start of the area. A script has to be in place before its command byte is written, since the
 * reply is chosen at that moment.
 */
#include "device/tests/FakeMailbox.h"

#include <algorithm>
#include <cstring>

namespace device::test {

namespace {

// Low byte first: 0x0102 is stored as 02 01.
void PutWord(std::vector<std::uint8_t>& bytes, std::uint16_t word)
{
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

} // namespace

// The count is written as given, so a test can announce more or fewer items than it supplies.
Reply BytesReply(const std::vector<std::uint8_t>& bytes, int count)
{
    Reply reply;
    reply.bytes = {0x00, static_cast<std::uint8_t>(count)};
    reply.bytes.insert(reply.bytes.end(), bytes.begin(), bytes.end());
    return reply;
}

Reply TextReply(const char* text)
{
    const std::vector<std::uint8_t> bytes(text, text + std::strlen(text));
    return BytesReply(bytes, static_cast<int>(bytes.size()));
}

Reply WordsReply(const std::vector<std::uint16_t>& words)
{
    Reply reply;
    reply.bytes = {0x00, static_cast<std::uint8_t>(words.size())};
    for (const std::uint16_t word : words)
        PutWord(reply.bytes, word);
    return reply;
}

Reply ValuesReply(const std::vector<std::int32_t>& values, int count)
{
    Reply reply;
    reply.bytes = {0x00, static_cast<std::uint8_t>(count), 0x00, 0x00};
    for (const std::int32_t value : values) {
        // Negative values keep their two's complement bits: -200 is 0xFFFFFF38 and is stored as 38
        // FF FF FF, low word first.
        const auto bits = static_cast<std::uint32_t>(value);
        PutWord(reply.bytes, static_cast<std::uint16_t>(bits));
        PutWord(reply.bytes, static_cast<std::uint16_t>(bits >> 16));
    }
    return reply;
}

Reply ValuesReply(const std::vector<std::int32_t>& values)
{
    return ValuesReply(values, static_cast<int>(values.size()));
}

Reply StateReply(std::uint8_t state)
{
    Reply reply;
    reply.bytes = {state, 0x00};
    return reply;
}

FakeMailbox::FakeMailbox(int capacity) : memory_(static_cast<std::size_t>(capacity), 0)
{
}

void FakeMailbox::Script(std::uint8_t command, Reply reply)
{
    scripts_[command].push_back(std::move(reply));
}

void FakeMailbox::Write(const std::uint8_t* data, int length)
{
    const int n = std::min(length, static_cast<int>(memory_.size()));
    std::copy(data, data + n, memory_.begin());
    if (length != 1)
        return;
    // The command byte alone: start working on it.
    const std::uint8_t command = data[0];
    commands_.push_back(command);
    std::deque<Reply>& queue = scripts_[command];
    if (queue.empty()) {
        // Copied rather than moved, because later unscripted commands need the fallback again.
        current_ = fallback_;
    } else {
        current_ = std::move(queue.front());
        queue.pop_front();
    }
    working_ = true;
    pollsLeft_ = current_.busyPolls;
}

void FakeMailbox::Read(std::uint8_t* data, int length)
{
    // The countdown is compared before it is decremented: with busyPolls 2, two reads still see
    // the old area and the third delivers the reply.
    if (working_ && !current_.stuck && pollsLeft_-- <= 0) {
        const std::size_t n = std::min(current_.bytes.size(), memory_.size());
        std::copy(current_.bytes.begin(), current_.bytes.begin() + static_cast<std::ptrdiff_t>(n), memory_.begin());
        working_ = false;
    }
    const int n = std::min(length, static_cast<int>(memory_.size()));
    std::copy(memory_.begin(), memory_.begin() + n, data);
}

} // namespace device::test
