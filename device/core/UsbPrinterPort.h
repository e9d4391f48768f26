#pragma once
// The engraver's port over USB: finds the engraver behind a print queue name
// and carries the mailbox requests and the device ID query to it.
//
// Discovery: the queue's device URI must be usb://Make/Model?serial=S
// [&interface=N] (UsbDeviceUri); anything else fails like a printer on
// another kind of port. Every printer-class interface (class 7) of the
// attached devices is asked for its IEEE 1284 device ID; the one whose
// MFG and MDL equal the URI's make and model (without regard to case) and
// whose serial number (string descriptor, else the ID's SN) equals the URI's
// serial is the engraver. Its interface is then taken from the usblp kernel
// driver and claimed. The URI's identity is what the port remembers in place
// of a device path: `Reopen` finds the device again by it, at whatever
// address it now has, without the print server.
//
// CONTRACT
// - Mailbox requests claim the interface again first when a raw job let it
//   go, and fail while the print server's backend holds it.
// - Letting the device go releases the interface and gives it back to the
//   kernel driver it was taken from.

#include "device/core/PrinterPort.h"
#include "device/core/UsbDeviceUri.h"
#include "device/core/UsbLayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace device {

class UsbPrinterPort final : public PrinterPort {
public:
    using QueueLookup = std::function<std::optional<std::string>(const std::string& printerName)>;

    // `usb` is borrowed and must outlive the port. The queue lookup asks the
    // default print server unless another is given.
    explicit UsbPrinterPort(UsbLayer& usb, QueueLookup lookup = {});
    ~UsbPrinterPort() override;
    UsbPrinterPort(const UsbPrinterPort&) = delete;
    UsbPrinterPort& operator=(const UsbPrinterPort&) = delete;

    bool OpenPort(const std::string& printerName) override;
    bool ClosePort() override;
    bool Reopen() override;
    void ReleaseDevice() override;

    bool HasHandle() const override { return handle_ != nullptr; }
    bool HasDevicePath() const override { return identity_.has_value(); }
    const std::string& PrinterName() const override { return printerName_; }
    const std::optional<UsbDeviceUri>& Identity() const { return identity_; }

    bool VendorSet(const std::uint8_t* block, int length, int timeoutMs) override;
    bool VendorGet(std::uint8_t* block, int capacity, int timeoutMs) override;
    int QueryDeviceId(char* buffer, int size, int timeoutMs) override;

private:
    bool FindAndOpen();
    bool TakeInterface(UsbDeviceHandle& handle);
    bool EnsureClaimed();
    void DropHandle();

    UsbLayer& usb_;
    QueueLookup lookup_;
    std::unique_ptr<UsbDeviceHandle> handle_;
    std::string printerName_;
    std::optional<UsbDeviceUri> identity_;
    int configIndex_ = 0;
    int interface_ = 0;
    int alternate_ = 0;
    bool claimed_ = false;
    bool detachedDriver_ = false;
};

} // namespace device
