#pragma once
// The USB layer over libusb-1.0. The libusb context is made when devices are
// first asked for and ends with this object, so that loading a device library
// costs nothing until it is used.

#include "device/core/UsbLayer.h"

struct libusb_context;

namespace device {

class LibusbLayer final : public UsbLayer {
public:
    LibusbLayer() = default;
    ~LibusbLayer() override;
    LibusbLayer(const LibusbLayer&) = delete;
    LibusbLayer& operator=(const LibusbLayer&) = delete;

    std::vector<std::unique_ptr<UsbDevice>> Devices() override;

private:
    libusb_context* context_ = nullptr;
    bool initFailed_ = false;
};

} // namespace device
