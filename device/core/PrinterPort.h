#pragma once
// The engraver's port as the command transport uses it: the three driver
// calls plus the life of the connection behind a print queue name.
//
// CONTRACT
// - After construction nothing is remembered and no device is held.
// - `OpenPort` forgets the previous device, then finds the device behind the
//   queue. When the queue names a device that cannot be opened now, the name
//   and the device's identity stay remembered (`HasDevicePath`) so that
//   `Reopen` can try again; when the queue names no usable device, nothing is
//   remembered.
// - `ClosePort` is true when no device was held or it was let go; then the
//   name and identity are forgotten. With no device held it changes nothing.
// - `Reopen` finds the remembered device again (it may have a new address)
//   without asking the print server.

#include "device/core/DevicePort.h"

#include <string>

namespace device {

class PrinterPort : public DevicePort {
public:
    virtual bool OpenPort(const std::string& printerName) = 0;
    virtual bool ClosePort() = 0;
    virtual bool Reopen() = 0;
    // Lets the print server's USB backend take the device for a raw job;
    // driver calls fail until the port can take the device back.
    virtual void ReleaseDevice() = 0;

    virtual bool HasHandle() const = 0;
    virtual bool HasDevicePath() const = 0;
    // Empty when no printer is remembered.
    virtual const std::string& PrinterName() const = 0;
};

} // namespace device
