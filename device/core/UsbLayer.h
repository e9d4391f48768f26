#pragma once
// The part of libusb the engraver's port uses, as an interface so that tests
// run discovery and the transfers against simulated devices. LibusbLayer is
// the real one. Results are libusb's: a count, 0, or a negative
// LIBUSB_ERROR_* code.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct UsbInterfaceInfo {
    int number = 0;
    int alternate = 0;
    int interfaceClass = 0;
};

struct UsbDeviceInfo {
    // Where the device sits now; a replug gives it a new address.
    int bus = 0;
    int address = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Index of the active configuration among the device's configurations.
    int configIndex = 0;
    // String descriptor index of the serial number, 0 when none.
    std::uint8_t serialIndex = 0;
    // Every alternate setting of every interface of the active configuration.
    std::vector<UsbInterfaceInfo> interfaces;
};

class UsbDeviceHandle {
public:
    virtual ~UsbDeviceHandle() = default;
    virtual int ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                std::uint16_t index, std::uint8_t* data, std::uint16_t length,
                                unsigned timeoutMs) = 0;
    virtual std::optional<std::string> StringDescriptor(std::uint8_t index) = 0;
    // 1 when a kernel driver is bound to the interface, 0 when none.
    virtual int KernelDriverActive(int interfaceNumber) = 0;
    virtual int DetachKernelDriver(int interfaceNumber) = 0;
    virtual int AttachKernelDriver(int interfaceNumber) = 0;
    virtual int ClaimInterface(int interfaceNumber) = 0;
    virtual int ReleaseInterface(int interfaceNumber) = 0;
    virtual int SetAlternate(int interfaceNumber, int alternate) = 0;
};

class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    virtual const UsbDeviceInfo& Info() const = 0;
    // Null when the device cannot be opened (gone, no permission).
    virtual std::unique_ptr<UsbDeviceHandle> Open() = 0;
};

class UsbLayer {
public:
    virtual ~UsbLayer() = default;
    // The devices attached now; empty when USB cannot be reached.
    virtual std::vector<std::unique_ptr<UsbDevice>> Devices() = 0;
};

} // namespace device
