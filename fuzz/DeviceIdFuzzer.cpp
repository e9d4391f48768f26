// Fuzz target: the IEEE 1284 device ID an engraver answers GET_DEVICE_ID
// with (a 2-byte big-endian length, then "KEY:value;" text), cut to the
// text the length and the received bytes allow and split into its fields.
//
// Seeds: the simulated engraver's ID whole, with a length that claims more
// than came and with a length that cuts the text. The device writes the
// ID: the seeds are made here in its layout.

#include "device/core/DeviceId.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char kEngraverId[] = "MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;SN:B0001;";

// The reply of GET_DEVICE_ID: the length (counting its own two bytes) and
// the text.
QByteArray DeviceIdReply(const QByteArray& text, int claimedLength)
{
    QByteArray reply;
    reply.append(static_cast<char>((claimedLength >> 8) & 0xFF));
    reply.append(static_cast<char>(claimedLength & 0xFF));
    return reply + text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int received = static_cast<int>(std::min<std::size_t>(size, 0xFFFF));
    const std::string_view text = device::DeviceIdText(data, received);
    if (!text.empty()) {
        if (text.data() != reinterpret_cast<const char*>(data) + device::kDeviceIdPrefixSize)
            FuzzFailure("the device ID text does not follow its length");
        if (text.size() + device::kDeviceIdPrefixSize > static_cast<std::size_t>(received))
            FuzzFailure("the device ID text runs past the bytes received");
    }
    const device::DeviceIdFields fields = device::ParseDeviceId(text);
    for (const std::string* field : {&fields.manufacturer, &fields.model, &fields.serial}) {
        if (field->size() > text.size())
            FuzzFailure("a device ID field is longer than the text");
    }
    device::ParseDeviceId(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const QByteArray id(kEngraverId);
    return {
        {"seed-engraver", DeviceIdReply(id, static_cast<int>(id.size()) + device::kDeviceIdPrefixSize)},
        {"seed-length-beyond-data", DeviceIdReply(id.left(24), 500)},
        {"seed-length-short", DeviceIdReply(id, 12)},
    };
}
