/*
 * Joins the device API to a USB port, the real clock, the system lock folder and the print job
 * sink.
 */
#include "device/library/DeviceLibraryApp.h"

#include "device/core/UsbPrinterPort.h"

namespace device {

DeviceLibraryApp::DeviceLibraryApp(DeviceModel model)
    : api_(model, std::make_unique<UsbPrinterPort>(usb_),
           TransportServices{SteadyClockMs, SleepMs, kSystemLockFolder, &jobs_})
{
}

} // namespace device
