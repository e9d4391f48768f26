/*
 * Plays the part of libusb for the tests, with each simulated device held in one state object
 * shared by the layer, its device and handle objects, and the test that added it. Devices lists
 * what is present, Open yields a handle, and the handle's calls change the state, record what was
 * asked and move the fake clock. A test can therefore alter a device while it is open and see the
 * effect on the next call. Claiming needs the kernel driver detached first, and attaching it again
 * needs the claim released.
 */
#include "device/tests/FakeUsbLayer.h"

#include <libusb.h>

#include <algorithm>

namespace device::test {

namespace {

// Request types as USB packs them: bit 7 is the direction (set for IN), bits 5 and 6 the type (1
// class, 2 vendor), and the low bits the recipient (1 interface).
constexpr std::uint8_t kVendorOut = 0x41;
constexpr std::uint8_t kVendorIn = 0xC1;
constexpr std::uint8_t kClassInterfaceIn = 0xA1;
constexpr int kTransferMs = 1;

class FakeHandle final : public UsbDeviceHandle {
public:
    FakeHandle(std::shared_ptr<FakeUsbDeviceState> state, FakeClock& clock) : state_(std::move(state)), clock_(clock)
    {
        state_->events.push_back("open");
    }
    ~FakeHandle() override
    {
        // A device that has vanished keeps its claim flag here; Replug clears it.
        if (state_->claimed && state_->present)
            state_->claimed = false;
        state_->events.push_back("close");
    }

    int ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                        std::uint8_t* data, std::uint16_t length, unsigned timeoutMs) override
    {
        FakeUsbDeviceState& s = *state_;
        // The index is compared before counting: vanishAtTransfer 2 lets transfers 0 and 1 through
        // and fails the third. Failed transfers are counted too, and the default -1 matches no
        // index.
        if (s.transferCount++ == s.vanishAtTransfer)
            s.present = false;
        if (!s.present)
            return LIBUSB_ERROR_NO_DEVICE;
        // Transfers that time out or find the device gone return before the log, so the transfers
        // list leaves them out.
        if (s.transfersTimeOut) {
            clock_.now += timeoutMs;
            return LIBUSB_ERROR_TIMEOUT;
        }
        clock_.now += kTransferMs;
        UsbTransfer transfer{requestType, request, value, index, {}};
        // A request that matches no branch below ends as a stall, the way a device refuses it, and
        // is still logged, with no data.
        int result = LIBUSB_ERROR_PIPE;
        if (requestType == kVendorOut) {
            transfer.data.assign(data, data + length);
            s.mailbox.Write(data, length);
            result = length;
        } else if (requestType == kVendorIn) {
            // A short read is still a full poll for the mailbox: asked for 32 bytes with a limit
            // of 8, it uses up one busy poll and returns 8.
            const int n = s.vendorInLimit >= 0 ? std::min<int>(length, s.vendorInLimit) : length;
            s.mailbox.Read(data, n);
            transfer.data.assign(data, data + n);
            result = n;
        } else if (requestType == kClassInterfaceIn && request == 0) {
            const auto n = std::min<std::size_t>(length, s.idReply.size());
            std::copy(s.idReply.begin(), s.idReply.begin() + static_cast<std::ptrdiff_t>(n), data);
            transfer.data.assign(data, data + n);
            result = static_cast<int>(n);
        }
        s.transfers.push_back(std::move(transfer));
        return result;
    }

    std::optional<std::string> StringDescriptor(std::uint8_t index) override
    {
        // Index 0 means "no string" in USB descriptors, so it never yields a serial number, even
        // when serialIndex is 0 as well.
        if (!state_->present || index == 0 || index != state_->info.serialIndex)
            return std::nullopt;
        return state_->serialDescriptor;
    }

    int KernelDriverActive(int interfaceNumber) override
    {
        if (!state_->present)
            return LIBUSB_ERROR_NO_DEVICE;
        return state_->kernelDriverBound ? 1 : 0;
    }
    int DetachKernelDriver(int interfaceNumber) override
    {
        return Step("detach", interfaceNumber, [&]() -> int {
            if (!state_->kernelDriverBound)
                return LIBUSB_ERROR_NOT_FOUND;
            state_->kernelDriverBound = false;
            return 0;
        });
    }
    int AttachKernelDriver(int interfaceNumber) override
    {
        return Step("attach", interfaceNumber, [&]() -> int {
            // The interface must be released first, or the driver cannot bind to it again.
            if (state_->claimed)
                return LIBUSB_ERROR_BUSY;
            state_->kernelDriverBound = true;
            return 0;
        });
    }
    int ClaimInterface(int interfaceNumber) override
    {
        return Step("claim", interfaceNumber, [&]() -> int {
            // Either holder blocks the claim: the kernel driver until it is detached, another
            // program for as long as its flag is set.
            if (state_->kernelDriverBound || state_->claimedByOther)
                return LIBUSB_ERROR_BUSY;
            state_->claimed = true;
            return 0;
        });
    }
    int ReleaseInterface(int interfaceNumber) override
    {
        return Step("release", interfaceNumber, [&]() -> int {
            state_->claimed = false;
            return 0;
        });
    }
    int SetAlternate(int interfaceNumber, int alternate) override
    {
        return Step("alternate", interfaceNumber, []() -> int { return 0; });
    }

private:
    template <typename Action>
    int Step(const char* name, int interfaceNumber, Action action)
    {
        // Recorded before the presence check, so a step tried on a vanished device still shows up,
        // for example as "release 1".
        state_->events.push_back(std::string(name) + " " + std::to_string(interfaceNumber));
        if (!state_->present)
            return LIBUSB_ERROR_NO_DEVICE;
        return action();
    }

    std::shared_ptr<FakeUsbDeviceState> state_;
    FakeClock& clock_;
};

class FakeDevice final : public UsbDevice {
public:
    // The info is a copy taken at listing time, so after a Replug this object still reports the
    // old address. It is read from the state_ member, which is declared first and so already set;
    // the parameter has been moved from by then.
    FakeDevice(std::shared_ptr<FakeUsbDeviceState> state, FakeClock& clock)
        : state_(std::move(state)), info_(state_->info), clock_(clock)
    {
    }
    const UsbDeviceInfo& Info() const override { return info_; }
    std::unique_ptr<UsbDeviceHandle> Open() override
    {
        if (!state_->present || state_->openFails)
            return nullptr;
        // The handle's constructor records "open", so a refused open leaves no event.
        return std::make_unique<FakeHandle>(state_, clock_);
    }

private:
    std::shared_ptr<FakeUsbDeviceState> state_;
    UsbDeviceInfo info_;
    FakeClock& clock_;
};

} // namespace

std::vector<std::uint8_t> DeviceIdReply(const std::string& text, int claimedLength)
{
    // The two prefix bytes count themselves: "AB" gives length 4 and the reply 00 04 41 42. A
    // claimed length changes the prefix alone, not the text that follows.
    const int length = claimedLength >= 0 ? claimedLength : static_cast<int>(text.size()) + 2;
    std::vector<std::uint8_t> reply{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
}

std::shared_ptr<FakeUsbDeviceState> FakeUsbLayer::AddEngraver(const std::string& idText,
                                                              std::optional<std::string> serialDescriptor,
                                                              int interfaceNumber)
{
    FakeUsbDeviceState state;
    state.info.vendorId = 0x1234;
    state.info.productId = 0x5678;
    // Without a serial descriptor the index is 0, which StringDescriptor answers with nothing.
    state.info.serialIndex = serialDescriptor ? 3 : 0;
    state.info.interfaces = {{interfaceNumber, 0, LIBUSB_CLASS_PRINTER}};
    state.serialDescriptor = std::move(serialDescriptor);
    state.idReply = DeviceIdReply(idText);
    return AddDevice(std::move(state));
}

std::shared_ptr<FakeUsbDeviceState> FakeUsbLayer::AddDevice(FakeUsbDeviceState state)
{
    // Bus and address set by the caller are overwritten, so devices of one layer never share an
    // address; the first gets 2, the next 3.
    state.info.bus = 1;
    state.info.address = nextAddress_++;
    devices_.push_back(std::make_shared<FakeUsbDeviceState>(std::move(state)));
    return devices_.back();
}

// Mailbox contents, logs and the transfer count carry over, so a test can follow one device across
// the replug.
void FakeUsbLayer::Replug(FakeUsbDeviceState& device)
{
    device.present = true;
    device.vanishAtTransfer = -1;
    device.claimed = false;
    device.kernelDriverBound = true;
    device.info.address = nextAddress_++;
}

std::vector<std::unique_ptr<UsbDevice>> FakeUsbLayer::Devices()
{
    std::vector<std::unique_ptr<UsbDevice>> devices;
    for (const std::shared_ptr<FakeUsbDeviceState>& state : devices_) {
        if (state->present)
            devices.push_back(std::make_unique<FakeDevice>(state, clock_));
    }
    return devices;
}

} // namespace device::test
