#pragma once
// The IEEE 1284 device ID of a USB printer: the GET_DEVICE_ID reply is a
// 2-byte big-endian length (which counts itself) followed by
// "KEY:value;KEY:value;..." text.
//
// CONTRACT
// - `DeviceIdText` trusts the length only as far as bytes came: a length
//   that claims more gives what came, a length below 2 gives no text.
// - `ParseDeviceId` never fails: missing fields are empty. Keys compare
//   without case and without surrounding blanks; the first occurrence counts.

#include <cstdint>
#include <string>
#include <string_view>

namespace device {

struct DeviceIdFields {
    std::string manufacturer; // MFG or MANUFACTURER
    std::string model;        // MDL or MODEL
    std::string serial;       // SN, SERN or SERIALNUMBER
};

constexpr int kDeviceIdPrefixSize = 2;

std::string_view DeviceIdText(const std::uint8_t* reply, int received);
DeviceIdFields ParseDeviceId(std::string_view text);

} // namespace device
