#pragma once
// A USB layer that prints every step it passes on to another one: device
// opens, driver detach and attach, claims and releases, and each control
// transfer with its setup fields, data and result. For tavik-probe --trace,
// to see on a real engraver exactly what the library asks of it.

#include "device/core/UsbLayer.h"

#include <cstdio>

namespace device {

class TracingUsbLayer final : public UsbLayer {
public:
    TracingUsbLayer(UsbLayer& inner, std::FILE* out) : inner_(inner), out_(out) {}
    std::vector<std::unique_ptr<UsbDevice>> Devices() override;

private:
    UsbLayer& inner_;
    std::FILE* out_;
};

} // namespace device
