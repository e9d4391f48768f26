#pragma once
// The device library's application object: the one DeviceApi of the loaded
// library with the real surroundings it runs in (libusb, the default print
// server, the steady clock, the machine's lock folder). Made when the
// library is loaded; when it is unloaded the device is let go, the command
// block freed and libusb ended.

#include "device/core/DeviceApi.h"
#include "device/core/LibusbLayer.h"
#include "device/core/PrintQueues.h"

namespace device {

// Every user can create files here and the folder is emptied at boot, like
// the locks it holds.
inline constexpr const char* kSystemLockFolder = "/run/lock";

class DeviceLibraryApp {
public:
    explicit DeviceLibraryApp(DeviceModel model);
    DeviceLibraryApp(const DeviceLibraryApp&) = delete;
    DeviceLibraryApp& operator=(const DeviceLibraryApp&) = delete;

    DeviceApi& Api() { return api_; }

private:
    // Declared before the interface, which borrows them.
    LibusbLayer usb_;
    CupsJobSink jobs_;
    DeviceApi api_;
};

} // namespace device
