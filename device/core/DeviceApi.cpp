/*
 * Maps the device interface onto command transactions and turns their results into plain ints and
 * C strings. Engraver commands need `Open` first, since it allocates the command block and opens
 * the port. Texts read from the device share the one `result_` buffer, so a returned pointer holds
 * its text only until the next such call. Axis and area values pass through local arrays before
 * they reach the caller. Moves and spindle starts depend on a fresh `GetStatus`; stopping,
 * cancelling and turning the spindle off are sent whatever the status.
 */
#include "device/core/DeviceApi.h"

#include <algorithm>

namespace device {

namespace {

// Command codes of the engraver.
constexpr std::uint8_t kGetStatusWord = 0x01;
constexpr std::uint8_t kGetFirmwareVersion = 0x02;
constexpr std::uint8_t kGetPositions = 0x03;
constexpr std::uint8_t kGetSpindle = 0x04;
constexpr std::uint8_t kCancelJob = 0x08;
constexpr std::uint8_t kStopMove = 0x09;
constexpr std::uint8_t kGetStatusDetail = 0x11;
constexpr std::uint8_t kGetUserArea = 0x39;
constexpr std::uint8_t kMoveTo = 0x40;
constexpr std::uint8_t kScanTo = 0x41;
constexpr std::uint8_t kTurnSpindle = 0x43;
constexpr std::uint8_t kSetOrigin = 0x47;
constexpr std::uint8_t kGetProductSerial = 0x62;
constexpr std::uint8_t kGetUsbSerial = 0x6A;

// Sub-codes of command 0x03.
constexpr std::uint16_t kOrigin = 0;
constexpr std::uint16_t kToolPosition = 1;
constexpr std::uint16_t kWorkAreaMinimum = 2;
constexpr std::uint16_t kWorkAreaMaximum = 3;
constexpr std::uint16_t kSpindleState = 1;

constexpr std::uint8_t kCancelJobByte = 2;
constexpr std::uint8_t kStopMoveByte = 0;
constexpr int kWorkAreaValues = 3;
constexpr int kUserAreaValues = 4;
constexpr int kMaxAxes = 4;

constexpr int kStatusDetailBytes = 13;
constexpr std::uint16_t kStatusWordFault = 0x8000;
constexpr int kDetailFlagsByte = 5;
constexpr std::uint8_t kDetailFlagA = 0x40;
constexpr std::uint8_t kDetailFlagB = 0x01;
constexpr int kStatusFlagA = 0x200;
constexpr int kStatusFlagB = 0x400;
constexpr int kStatusReadyBits = 0xF;

} // namespace

DeviceApi::DeviceApi(DeviceModel model, std::unique_ptr<PrinterPort> port, TransportServices services)
    : transport_(std::move(port), std::move(services)), model_(model)
{
}

DeviceApi::~DeviceApi()
{
    transport_.Port().ClosePort();
}

const char* DeviceApi::GetAPIVersion()
{
    return model_.apiVersion;
}

int DeviceApi::Open(const char* printerName)
{
    if (!printerName)
        return 0;
    // A capacity of 32 makes a block of 35 bytes, header included, and channel 0 makes the request
    // code 0xF0.
    if (!transport_.AllocatePacket(kChannel, kCapacity))
        return 0;
    transport_.Port().OpenPort(printerName);
    return transport_.Port().HasHandle() ? 1 : 0;
}

int DeviceApi::Close()
{
    return transport_.Port().ClosePort() ? 1 : 0;
}

int DeviceApi::CheckConnection()
{
    PrinterPort& port = transport_.Port();
    // The ID goes to a local buffer, so a text handed out earlier in `result_` survives a
    // connection check.
    char id[kResultSize];
    if (port.QueryDeviceId(id, kMaxText, CommandTransport::kTimeoutMs) >= 0)
        return 1;
    // A failed query is not final: when a device path is known, the port gets one try at
    // reopening.
    if (!port.HasDevicePath())
        return 0;
    return port.Reopen() ? 1 : 0;
}

const char* DeviceApi::GetDeviceID()
{
    const int n = transport_.Port().QueryDeviceId(result_, kMaxText, CommandTransport::kTimeoutMs);
    if (n < 0)
        return nullptr;
    // An empty ID gives an empty string; null is kept for a failed query.
    result_[n] = '\0';
    return result_;
}

int DeviceApi::GetStatus()
{
    std::uint16_t word = 0;
    // Refusing bit 15 keeps the later result non-negative, so -1 can only mean failure.
    if (transport_.ReadWords(kGetStatusWord, &word, 1) != 1 || (word & kStatusWordFault) != 0)
        return -1;
    std::uint8_t detail[kStatusDetailBytes] = {};
    // A short answer is accepted: bytes that did not come stay 0, so an answer of fewer than 6
    // bytes sets neither flag below.
    if (transport_.ReadBytes(kGetStatusDetail, detail, kStatusDetailBytes) <= 0)
        return -1;
    int status = word;
    // The detail flags move to other bit positions: a word of 0x0003 with a flags byte of 0x41
    // gives 0x603.
    if (detail[kDetailFlagsByte] & kDetailFlagA)
        status |= kStatusFlagA;
    if (detail[kDetailFlagsByte] & kDetailFlagB)
        status |= kStatusFlagB;
    return status;
}

const char* DeviceApi::GetFirmwareVersion()
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(result_);
    const int n = transport_.ReadBytes(kGetFirmwareVersion, bytes, kMaxText);
    if (n <= 0)
        return nullptr;
    // The device ends the text with its last byte.
    result_[n - 1] = '\0';
    return result_;
}

const char* DeviceApi::ReadSerial(std::uint8_t command)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(result_);
    const int n = transport_.ReadBytes(command, bytes, kMaxText);
    if (n <= 0)
        return nullptr;
    // Unlike the firmware version, a serial keeps its last received byte; the NUL goes after it.
    result_[n] = '\0';
    return result_;
}

const char* DeviceApi::GetProductSerialNumber()
{
    return ReadSerial(kGetProductSerial);
}

const char* DeviceApi::GetUSBSerialNumber()
{
    return ReadSerial(kGetUsbSerial);
}

bool DeviceApi::ReadAxisValues(std::uint16_t subCode, std::int32_t* values, int count)
{
    // `count` must stay within kMaxAxes, the size of this array, and that holds for the model's
    // axis count too.
    std::int32_t read[kMaxAxes] = {};
    if (!values || transport_.ReadValues(kGetPositions, subCode, read, count) != count)
        return false;
    std::copy(read, read + count, values);
    return true;
}

int DeviceApi::GetToolPosition(std::int32_t* values)
{
    return ReadAxisValues(kToolPosition, values, model_.axes) ? 1 : 0;
}

int DeviceApi::GetWorkArea(std::int32_t* minimum, std::int32_t* maximum)
{
    if (!minimum || !maximum)
        return 0;
    // The maximum is asked for only after the minimum came. When the second read fails, `minimum`
    // is already filled although the result is 0.
    return ReadAxisValues(kWorkAreaMinimum, minimum, kWorkAreaValues)
                   && ReadAxisValues(kWorkAreaMaximum, maximum, kWorkAreaValues)
               ? 1
               : 0;
}

int DeviceApi::GetOrigin(std::int32_t* values)
{
    return ReadAxisValues(kOrigin, values, model_.axes) ? 1 : 0;
}

int DeviceApi::SetOrigin(const std::int32_t* values)
{
    if (!values)
        return 0;
    return transport_.SendValues(kSetOrigin, 0, values, model_.axes) ? 1 : 0;
}

int DeviceApi::CancelJob()
{
    return transport_.SendByte(kCancelJob, kCancelJobByte) ? 1 : 0;
}

bool DeviceApi::StatusAllowsMotion()
{
    const int status = GetStatus();
    // The sign test is needed because -1 has all its low bits set and would pass the mask.
    return status >= 0 && (status & kStatusReadyBits) != 0;
}

int DeviceApi::TurnSpindle(int on)
{
    if (on != 0 && !StatusAllowsMotion())
        return 0;
    const std::int32_t value = on;
    return transport_.SendValues(kTurnSpindle, 0, &value, 1) ? 1 : 0;
}

int DeviceApi::IsSpindleTurn()
{
    // The -1 stays when the read fails, so a failed read gives 0 just as a reported value of 0
    // does.
    std::int32_t value = -1;
    transport_.ReadValues(kGetSpindle, kSpindleState, &value, 1);
    return value > 0 ? 1 : 0;
}

int DeviceApi::Move(std::uint8_t command, const std::int32_t* values, int mode)
{
    if (!values || !StatusAllowsMotion())
        return 0;
    // Only the low 16 bits of `mode` travel, as the sub-code.
    return transport_.SendValues(command, static_cast<std::uint16_t>(mode), values, model_.axes) ? 1 : 0;
}

int DeviceApi::MoveTo(const std::int32_t* values, int mode)
{
    return Move(kMoveTo, values, mode);
}

int DeviceApi::ScanTo(const std::int32_t* values, int mode)
{
    return Move(kScanTo, values, mode);
}

int DeviceApi::StopMove()
{
    return transport_.SendByte(kStopMove, kStopMoveByte) ? 1 : 0;
}

int DeviceApi::GetUserArea(std::int32_t* values)
{
    // Models without a user area fail here, before any traffic.
    if (!model_.hasUserArea || !values)
        return 0;
    std::int32_t read[kUserAreaValues] = {};
    if (transport_.ReadExtendedValues(kGetUserArea, 0, read, kUserAreaValues) != kUserAreaValues)
        return 0;
    std::copy(read, read + kUserAreaValues, values);
    return 1;
}

} // namespace device
