#pragma once
// Command transactions with the engraver's mailbox. A request is written into
// the command block, then `RunCommand` sends the parameters (phase 1, the
// whole block with data byte 0 cleared), then the command byte alone
// (phase 2), and reads the block back until the device clears the command
// byte, which tells that the command is done and the block holds the answer.
// Each transaction holds the printer's machine-wide lock.
//
// Layouts of the data area (little-endian):
//   bytes            command, n,        n bytes from byte 2
//   words            command, 0x20 | n, n 16-bit values from byte 2
//   values           command, 0x40 | n, 16-bit sub-code, n 32-bit values from byte 4
//   extended values  0x38,    0x40 | n, command, 8-bit sub-code, n values from byte 4
// An answer: byte 0 is 0 on success, byte 1 a signed count c, the items from
// byte 2 (bytes, words) or byte 4 (values, extended values).
//
// CONTRACT
// - Every operation fails (false, 0 or -1, as documented) without device
//   traffic when no printer is remembered, no block is allocated or the items
//   do not fit the block.
// - No driver call is given more than 10000 ms, and polling gives up once
//   more than 10000 ms have passed since phase 2; the lock is released on
//   every path.
// - Reads copy only items that lie within the data area and never more than
//   the answer's count when the count is positive; a count of 0 or below
//   copies nothing.

#include "device/core/CommandPacket.h"
#include "device/core/PrinterPort.h"
#include "device/core/TransportServices.h"

#include <cstdint>
#include <memory>

namespace device {

class CommandTransport {
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr std::uint8_t kExtendedCommand = 0x38;
    static constexpr std::uint8_t kRawJobCommand = 0x64;
    // Raw job data goes to the queue in pieces of this size.
    static constexpr int kRawJobChunk = 32768;

    CommandTransport(std::unique_ptr<PrinterPort> port, TransportServices services);

    PrinterPort& Port() { return *port_; }
    const PrinterPort& Port() const { return *port_; }
    CommandPacket& Packet() { return packet_; }
    const TransportServices& Services() const { return services_; }

    // Allocates the command block; false keeps the previous one.
    bool AllocatePacket(int channel, int capacity);

    bool SendBytes(std::uint8_t command, const std::uint8_t* bytes, int n);
    // One data byte.
    bool SendByte(std::uint8_t command, std::uint8_t byte = 0) { return SendBytes(command, &byte, 1); }
    bool SendWords(std::uint8_t command, const std::uint16_t* words, int n);
    bool SendValues(std::uint8_t command, std::uint16_t subCode, const std::int32_t* values, int n);
    bool SendExtendedValues(std::uint8_t command, std::uint8_t subCode, const std::int32_t* values, int n);

    // Bytes copied: 0 when the request failed or the count is 0 or below;
    // -1 when min(count, limit) bytes do not lie within the data area.
    int ReadBytes(std::uint8_t command, std::uint8_t* destination, int limit);
    // Whole items copied, at most min(count, limit); 0 on failure.
    int ReadWords(std::uint8_t command, std::uint16_t* destination, int limit);
    int ReadValues(std::uint8_t command, std::uint16_t subCode, std::int32_t* destination, int limit);
    // `count` when exactly that many values came from byte 4 (the answer's
    // count is not used); -1 otherwise.
    int ReadExtendedValues(std::uint8_t command, std::uint8_t subCode, std::int32_t* destination, int count);

    // One transaction with the request in the block.
    bool RunCommand();

    // Announces a raw job with `announce` (command 0x64), lets the print
    // server's USB backend take the device, and sends everything the file
    // descriptor gives from its current position as one raw job "Updater" on
    // the remembered queue. False, with the job cancelled, on the first
    // failure to read or write; false without anything sent when the
    // announcement fails.
    bool SendRawSpoolJob(std::uint8_t announce, int fd);

    bool IsTimedOut(std::int64_t elapsedMs) const { return elapsedMs > kTimeoutMs; }

private:
    bool CanSend() const;
    bool Poll(std::uint8_t command);

    std::unique_ptr<PrinterPort> port_;
    CommandPacket packet_;
    int capacity_ = 0;
    std::uint8_t command_ = 0;
    TransportServices services_;
};

} // namespace device
