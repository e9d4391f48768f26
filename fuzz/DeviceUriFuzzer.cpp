// Fuzz target: the device URI of a print queue, as the print server gives
// it for the engraver's queue, parsed into the identity the device library
// finds the engraver by.
//
// Seeds: URIs as the print server's usb backend writes them (plain; make,
// model and serial escaped, with an interface number) and one of another
// backend. The program writes no device URI: the seeds are authored here.

#include "device/core/UsbDeviceUri.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<device::UsbDeviceUri> uri = device::UsbDeviceUri::Parse(text)) {
        if (uri->make.empty() || uri->model.empty() || uri->serial.empty())
            FuzzFailure("a parsed device URI has an empty make, model or serial");
        if (uri->make.find('\0') != std::string::npos || uri->model.find('\0') != std::string::npos
            || uri->serial.find('\0') != std::string::npos)
            FuzzFailure("a parsed device URI carries a NUL byte");
        if (uri->interfaceNumber && (*uri->interfaceNumber < 0 || *uri->interfaceNumber > 255))
            FuzzFailure("a parsed device URI has an interface number outside 0 to 255");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    return {
        {"seed-plain", QByteArrayLiteral("usb://Dravon/Tavik-B?serial=B0001")},
        {"seed-escaped-interface",
         QByteArrayLiteral("usb://Dravon%20Tools/Tavik%2FB%20Plus?serial=S%201&interface=1")},
        {"seed-socket", QByteArrayLiteral("socket://127.0.0.1:9100")},
    };
}
