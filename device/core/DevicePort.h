#pragma once
// The three driver calls through which the command protocol reaches the
// engraver: the mailbox write and read (vendor requests) and the IEEE 1284
// device ID. Over libusb in UsbPrinterPort; a simulated engraver in tests.
//
// CONTRACT
// - `block` is a command block: a 3-byte request header (request code, then
//   the 16-bit value, little-endian) followed by the data area.
// - No call blocks longer than its `timeoutMs` (at least 1).
// - A call that does not fully succeed returns false (or -1) and leaves the
//   caller's bytes as they were or partly written; callers treat them as
//   unusable.

#include <cstdint>

namespace device {

class DevicePort {
public:
    virtual ~DevicePort() = default;

    // Sends the first `length` bytes of the block: the header selects the
    // request, bytes 3 to length - 1 are its data.
    virtual bool VendorSet(const std::uint8_t* block, int length, int timeoutMs) = 0;
    // Asks the request of the block's header for `capacity` bytes and puts
    // them into the data area (block + 3); true only when all came.
    virtual bool VendorGet(std::uint8_t* block, int capacity, int timeoutMs) = 0;
    // The device ID text without its length prefix, at most `size` bytes, no
    // terminator added; the number of bytes, or -1 when the query failed.
    virtual int QueryDeviceId(char* buffer, int size, int timeoutMs) = 0;
};

} // namespace device
