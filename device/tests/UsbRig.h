#pragma once
// The device interface over the USB port on simulated USB devices, as the
// library wires it, with the queues' device URIs either from a table here
// (counting the questions) or from the default print server.

#include "device/core/DeviceApi.h"
#include "device/core/PrinterLock.h"
#include "device/core/UsbPrinterPort.h"
#include "device/tests/FakeUsbLayer.h"
#include "tests/support/TempFolder.h"

#include <map>
#include <memory>

namespace device::test {

struct UsbRig {
    enum class Queues { Table, PrintServer };

    explicit UsbRig(Queues queues = Queues::Table, DeviceModel model = DeviceModel::TavikB())
    {
        UsbPrinterPort::QueueLookup lookup;
        if (queues == Queues::Table) {
            lookup = [this](const std::string& name) -> std::optional<std::string> {
                ++lookups;
                const auto found = deviceUris.find(name);
                if (found == deviceUris.end())
                    return std::nullopt;
                return found->second;
            };
        }
        auto owned = std::make_unique<UsbPrinterPort>(usb, lookup);
        port = owned.get();
        api = std::make_unique<DeviceApi>(model, std::move(owned), clock.Services(locks.path().toStdString()));
    }

    bool LockIsFree()
    {
        std::int64_t waited = 0;
        PrinterLock other;
        return other.Acquire(locks.path().toStdString(), port->PrinterName(), [&] { return waited; },
                             [&](int ms) { waited += ms; })
               && waited == 0;
    }

    TempFolder locks;
    FakeClock clock;
    FakeUsbLayer usb{clock};
    std::map<std::string, std::string> deviceUris{{"Tavik-B", "usb://Dravon/Tavik-B?serial=B0001"}};
    int lookups = 0;
    UsbPrinterPort* port = nullptr;
    std::unique_ptr<DeviceApi> api;
};

} // namespace device::test
