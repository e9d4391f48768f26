#pragma once
// The identity of a USB printer as the print server's usb backend writes it
// in a queue's device URI: usb://Make/Model?serial=S[&interface=N], make,
// model and serial percent-escaped. It is what the port remembers in place of
// a device path: it finds the device again after a replug, when its bus
// address has changed.
//
// CONTRACT
// - `Parse` accepts exactly that form: scheme "usb", a non-empty make and
//   model, a non-empty serial, an optional interface number 0 to 255, no
//   other query keys, well-formed escapes and no NUL byte. Anything else
//   gives nothing.

#include <optional>
#include <string>
#include <string_view>

namespace device {

struct UsbDeviceUri {
    std::string make;
    std::string model;
    std::string serial;
    // The printer interface to use; none means the first that matches.
    std::optional<int> interfaceNumber;

    static std::optional<UsbDeviceUri> Parse(std::string_view uri);

    friend bool operator==(const UsbDeviceUri&, const UsbDeviceUri&) = default;
};

} // namespace device
