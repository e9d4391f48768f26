/*
 * Prints USB traffic by wrapping the real USB objects in ones that pass each call on, log it and
 * hand back the result unchanged. Devices wraps every device found, and opening such a device
 * wraps the handle it gives, so the whole conversation with an engraver passes through here. Each
 * wrapper owns the object inside it. The output stream is only borrowed and must stay open until
 * the last handle is destroyed, because closing is logged too.
 */
#include "device/tools/TracingUsbLayer.h"

namespace device {

namespace {

class TracingHandle final : public UsbDeviceHandle {
public:
    TracingHandle(std::unique_ptr<UsbDeviceHandle> inner, std::FILE* out) : inner_(std::move(inner)), out_(out) {}
    // Runs before inner_ is destroyed, so the line appears just ahead of the real close.
    ~TracingHandle() override { std::fprintf(out_, "usb: close\n"); }

    int ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                        std::uint8_t* data, std::uint16_t length, unsigned timeoutMs) override
    {
        // Bit 7 of the request type is the direction in USB: A1 reads from the device, 21 writes
        // to it.
        const bool in = (requestType & 0x80) != 0;
        std::fprintf(out_, "usb: %s type %02X request %02X value %04X index %04X length %u timeout %u ms",
                     in ? "IN " : "OUT", requestType, request, value, index, length, timeoutMs);
        // Outgoing bytes are printed before the transfer, so they are in the log even if it fails.
        // Incoming ones exist only afterwards.
        if (!in)
            Dump(data, length);
        const int result = inner_->ControlTransfer(requestType, request, value, index, data, length, timeoutMs);
        std::fprintf(out_, "\n     -> %d", result);
        // Only the bytes that arrived are printed: a result of 60 for a length of 1024 dumps 60.
        // Zero and negative error codes dump nothing.
        if (in && result > 0)
            Dump(data, static_cast<unsigned>(result));
        std::fprintf(out_, "\n");
        return result;
    }

    std::optional<std::string> StringDescriptor(std::uint8_t index) override
    {
        std::optional<std::string> text = inner_->StringDescriptor(index);
        std::fprintf(out_, "usb: string %u -> %s\n", index, text ? text->c_str() : "(none)");
        return text;
    }
    // The inner call is an argument of Step, so it has finished before Step prints its result. The
    // same holds for the calls below.
    int KernelDriverActive(int n) override { return Step("kernel driver active", n, inner_->KernelDriverActive(n)); }
    int DetachKernelDriver(int n) override { return Step("detach kernel driver", n, inner_->DetachKernelDriver(n)); }
    int AttachKernelDriver(int n) override { return Step("attach kernel driver", n, inner_->AttachKernelDriver(n)); }
    int ClaimInterface(int n) override { return Step("claim interface", n, inner_->ClaimInterface(n)); }
    int ReleaseInterface(int n) override { return Step("release interface", n, inner_->ReleaseInterface(n)); }
    int SetAlternate(int n, int alternate) override
    {
        return Step("set alternate setting", n, inner_->SetAlternate(n, alternate));
    }

private:
    int Step(const char* what, int interfaceNumber, int result)
    {
        std::fprintf(out_, "usb: %s %d -> %d\n", what, interfaceNumber, result);
        return result;
    }
    // Starts an indented line of its own and leaves it open; ControlTransfer writes the line end.
    void Dump(const std::uint8_t* data, unsigned length)
    {
        std::fprintf(out_, "\n    ");
        for (unsigned i = 0; i < length; ++i)
            std::fprintf(out_, " %02X", data[i]);
    }

    std::unique_ptr<UsbDeviceHandle> inner_;
    std::FILE* out_;
};

class TracingDevice final : public UsbDevice {
public:
    TracingDevice(std::unique_ptr<UsbDevice> inner, std::FILE* out) : inner_(std::move(inner)), out_(out) {}
    const UsbDeviceInfo& Info() const override { return inner_->Info(); }
    std::unique_ptr<UsbDeviceHandle> Open() override
    {
        const UsbDeviceInfo& info = Info();
        std::unique_ptr<UsbDeviceHandle> handle = inner_->Open();
        std::fprintf(out_, "usb: open %03d:%03d %04x:%04x -> %s\n", info.bus, info.address, info.vendorId,
                     info.productId, handle ? "open" : "failed");
        // A failed open stays null and is not wrapped, so the caller's null check works as it does
        // without tracing.
        if (!handle)
            return nullptr;
        return std::make_unique<TracingHandle>(std::move(handle), out_);
    }

private:
    std::unique_ptr<UsbDevice> inner_;
    std::FILE* out_;
};

} // namespace

std::vector<std::unique_ptr<UsbDevice>> TracingUsbLayer::Devices()
{
    std::vector<std::unique_ptr<UsbDevice>> devices;
    // Taken by reference so that each device can be moved out of the list into its wrapper. The
    // info is printed first, while this pointer still holds the device.
    for (std::unique_ptr<UsbDevice>& device : inner_.Devices()) {
        const UsbDeviceInfo& info = device->Info();
        std::fprintf(out_, "usb: device %03d:%03d %04x:%04x configuration index %d, interfaces (number/alternate/class):",
                     info.bus, info.address, info.vendorId, info.productId, info.configIndex);
        for (const UsbInterfaceInfo& i : info.interfaces)
            std::fprintf(out_, " %d/%d/%d", i.number, i.alternate, i.interfaceClass);
        std::fprintf(out_, "\n");
        devices.push_back(std::make_unique<TracingDevice>(std::move(device), out_));
    }
    return devices;
}

} // namespace device
