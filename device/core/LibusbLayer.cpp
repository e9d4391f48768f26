/*
 * Lists the attached USB devices through libusb and wraps each in an object that can open it.
 * Devices makes the context on its first call, has ReadInfo copy each device's descriptors into
 * plain data, and leaves out a device whose descriptors cannot be read. A listed device holds its
 * own libusb reference and an opened one owns its libusb handle. Both belong to the layer's
 * context, so they must be destroyed before the layer is.
 */
#include "device/core/LibusbLayer.h"

#include <libusb.h>

namespace device {

namespace {

// Enough for any string descriptor (at most 126 UTF-16 units).
constexpr int kStringBufferSize = 256;

class LibusbHandle final : public UsbDeviceHandle {
public:
    explicit LibusbHandle(libusb_device_handle* handle) : handle_(handle) {}
    ~LibusbHandle() override { libusb_close(handle_); }

    int ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                        std::uint8_t* data, std::uint16_t length, unsigned timeoutMs) override
    {
        return libusb_control_transfer(handle_, requestType, request, value, index, data, length, timeoutMs);
    }

    std::optional<std::string> StringDescriptor(std::uint8_t index) override
    {
        unsigned char text[kStringBufferSize];
        const int length = libusb_get_string_descriptor_ascii(handle_, index, text, sizeof text);
        // A negative length is a libusb error code; zero is a successful read and gives an empty
        // string, not nothing. libusb adds a terminator but does not count it, and puts '?' for
        // characters outside ASCII.
        if (length < 0)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }

    int KernelDriverActive(int interfaceNumber) override
    {
        return libusb_kernel_driver_active(handle_, interfaceNumber);
    }
    int DetachKernelDriver(int interfaceNumber) override
    {
        return libusb_detach_kernel_driver(handle_, interfaceNumber);
    }
    int AttachKernelDriver(int interfaceNumber) override
    {
        return libusb_attach_kernel_driver(handle_, interfaceNumber);
    }
    int ClaimInterface(int interfaceNumber) override { return libusb_claim_interface(handle_, interfaceNumber); }
    int ReleaseInterface(int interfaceNumber) override
    {
        return libusb_release_interface(handle_, interfaceNumber);
    }
    int SetAlternate(int interfaceNumber, int alternate) override
    {
        return libusb_set_interface_alt_setting(handle_, interfaceNumber, alternate);
    }

private:
    libusb_device_handle* handle_;
};

class LibusbDevice final : public UsbDevice {
public:
    // The extra reference keeps the device valid after Devices frees the list it came from.
    LibusbDevice(libusb_device* device, UsbDeviceInfo info) : device_(libusb_ref_device(device)), info_(std::move(info))
    {
    }
    ~LibusbDevice() override { libusb_unref_device(device_); }
    // A copy would drop the single reference a second time.
    LibusbDevice(const LibusbDevice&) = delete;
    LibusbDevice& operator=(const LibusbDevice&) = delete;

    const UsbDeviceInfo& Info() const override { return info_; }

    std::unique_ptr<UsbDeviceHandle> Open() override
    {
        libusb_device_handle* handle = nullptr;
        if (libusb_open(device_, &handle) != LIBUSB_SUCCESS)
            return nullptr;
        return std::make_unique<LibusbHandle>(handle);
    }

private:
    libusb_device* device_;
    UsbDeviceInfo info_;
};

// Fills info from the device's descriptors. On false, info may be partly filled and must be
// discarded; a device in the unconfigured state ends this way, since it has no active
// configuration.
bool ReadInfo(libusb_device* device, UsbDeviceInfo& info)
{
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return false;
    info.bus = libusb_get_bus_number(device);
    info.address = libusb_get_device_address(device);
    info.vendorId = descriptor.idVendor;
    info.productId = descriptor.idProduct;
    info.serialIndex = descriptor.iSerialNumber;

    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
        return false;
    // The printer-class requests name the configuration by its index.
    for (int i = 0; i < descriptor.bNumConfigurations; ++i) {
        libusb_config_descriptor* other = nullptr;
        // An unreadable configuration is passed over. If none matches, configIndex keeps its
        // default of 0.
        if (libusb_get_config_descriptor(device, static_cast<std::uint8_t>(i), &other) != LIBUSB_SUCCESS)
            continue;
        // The configuration value is a number the device chooses, not its position: with values 1
        // and 2 and 2 active, the index is 1.
        const bool same = other->bConfigurationValue == config->bConfigurationValue;
        libusb_free_config_descriptor(other);
        if (same) {
            info.configIndex = i;
            break;
        }
    }
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& usbInterface = config->interface[i];
        for (int a = 0; a < usbInterface.num_altsetting; ++a) {
            const libusb_interface_descriptor& setting = usbInterface.altsetting[a];
            info.interfaces.push_back({setting.bInterfaceNumber, setting.bAlternateSetting, setting.bInterfaceClass});
        }
    }
    // The interfaces were copied by value, so nothing in info points into the freed descriptor.
    libusb_free_config_descriptor(config);
    return true;
}

} // namespace

LibusbLayer::~LibusbLayer()
{
    // A null context would mean libusb's default one, which other code in the process may be
    // using.
    if (context_)
        libusb_exit(context_);
}

std::vector<std::unique_ptr<UsbDevice>> LibusbLayer::Devices()
{
    std::vector<std::unique_ptr<UsbDevice>> devices;
    if (!context_ && !initFailed_) {
        // libusb_init fails only where the machine has no USB to reach; it is
        // not tried again while this layer lives.
        if (libusb_init(&context_) != LIBUSB_SUCCESS) {
            context_ = nullptr;
            initFailed_ = true;
        }
    }
    if (!context_)
        return devices;

    libusb_device** list = nullptr;
    // On failure the count is negative and list stays null, so the loop and the free are both
    // skipped and the result is empty.
    const ssize_t count = libusb_get_device_list(context_, &list);
    for (ssize_t i = 0; i < count; ++i) {
        UsbDeviceInfo info;
        if (ReadInfo(list[i], info))
            devices.push_back(std::make_unique<LibusbDevice>(list[i], std::move(info)));
    }
    if (list)
        libusb_free_device_list(list, 1);
    return devices;
}

} // namespace device
