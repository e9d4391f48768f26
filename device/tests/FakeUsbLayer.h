#pragma once
// Simulated USB devices behind the USB layer interface: descriptors, a
// serial string, the IEEE 1284 ID reply, the usblp driver's binding, another
// program's claim, the mailbox, and a presence that can end and come back at
// a new address. Every control transfer is logged as libusb sees it; every
// driver step (open, detach, claim, release, attach, close) as an event.

#include "device/core/UsbLayer.h"
#include "device/tests/FakeClock.h"
#include "device/tests/FakeMailbox.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device::test {

struct UsbTransfer {
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    // OUT: the data sent; IN: the data returned.
    std::vector<std::uint8_t> data;

    friend bool operator==(const UsbTransfer&, const UsbTransfer&) = default;
};

struct FakeUsbDeviceState {
    UsbDeviceInfo info;
    std::optional<std::string> serialDescriptor;
    // The whole GET_DEVICE_ID reply, length prefix included.
    std::vector<std::uint8_t> idReply;
    FakeMailbox mailbox;
    bool present = true;
    bool openFails = false;
    bool kernelDriverBound = true;
    bool claimedByOther = false;
    bool claimed = false;
    // Transfers wait out their time-out and fail.
    bool transfersTimeOut = false;
    // Vendor reads give at most this many bytes; -1 all that was asked.
    int vendorInLimit = -1;
    // The transfer with this index (counted over the device's life) finds the
    // device gone.
    int vanishAtTransfer = -1;
    int transferCount = 0;
    std::vector<UsbTransfer> transfers;
    std::vector<std::string> events;
};

// A GET_DEVICE_ID reply: the big-endian length (which counts itself), then
// the text; `claimedLength` overrides the length written.
std::vector<std::uint8_t> DeviceIdReply(const std::string& text, int claimedLength = -1);

class FakeUsbLayer final : public UsbLayer {
public:
    explicit FakeUsbLayer(FakeClock& clock) : clock_(clock) {}

    // An engraver with one printer-class interface (number `interfaceNumber`).
    std::shared_ptr<FakeUsbDeviceState> AddEngraver(const std::string& idText,
                                                    std::optional<std::string> serialDescriptor,
                                                    int interfaceNumber = 0);
    std::shared_ptr<FakeUsbDeviceState> AddDevice(FakeUsbDeviceState state);
    // Unplugs and plugs the device in again: a new address, usblp bound again.
    void Replug(FakeUsbDeviceState& device);

    std::vector<std::unique_ptr<UsbDevice>> Devices() override;

    FakeClock& Clock() { return clock_; }

private:
    FakeClock& clock_;
    std::vector<std::shared_ptr<FakeUsbDeviceState>> devices_;
    int nextAddress_ = 2;
};

} // namespace device::test
