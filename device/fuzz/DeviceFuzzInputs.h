#pragma once
// The bodies of the device library's fuzz targets, one per reader of outside
// data: the queue's device URI (from the print server), the IEEE 1284 device
// ID (from the device) and the mailbox answers (from the device). The
// fuzz_*.cpp files wrap them for libFuzzer; the test program replays the
// committed seeds through the same functions.

#include <cstddef>
#include <cstdint>

namespace device::fuzz {

int DeviceUriInput(const std::uint8_t* data, std::size_t size);
int DeviceIdInput(const std::uint8_t* data, std::size_t size);
// The input is cut into 32-byte mailbox answers, given one per poll while
// every operation of both models runs.
int DeviceRepliesInput(const std::uint8_t* data, std::size_t size);

} // namespace device::fuzz
