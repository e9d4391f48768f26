#include "device/core/UsbPrinterPort.h"

#include "device/core/CommandPacket.h"
#include "device/core/DeviceId.h"
#include "device/core/PrintQueues.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace device {

namespace {

constexpr int kPrinterClass = LIBUSB_CLASS_PRINTER;

constexpr std::uint8_t RequestType(int direction, int type, int recipient)
{
    return static_cast<std::uint8_t>(direction | type | recipient);
}

// GET_DEVICE_ID of the USB printer class: a class request to the interface,
// the configuration index as the value and the interface number with its
// alternate setting as the index. The kernel lets it through even while
// another program (the print server's backend) holds the interface.
constexpr std::uint8_t kGetDeviceIdType =
    RequestType(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_TYPE_CLASS, LIBUSB_RECIPIENT_INTERFACE);
constexpr std::uint8_t kGetDeviceIdRequest = 0;
// Device IDs are short; discovery needs only the first fields.
constexpr int kDiscoveryIdSize = 1024;
constexpr int kDiscoveryTimeoutMs = 5000;
constexpr int kMaxTransfer = 0xFFFF;

// The mailbox requests. The printer-class driver the engraver was made for
// sends its vendor requests to the printer interface it is bound to, with
// the interface number as the index, so the recipient is the interface.
constexpr int kVendorRecipient = LIBUSB_RECIPIENT_INTERFACE;
constexpr std::uint8_t kVendorOutType = RequestType(LIBUSB_ENDPOINT_OUT, LIBUSB_REQUEST_TYPE_VENDOR, kVendorRecipient);
constexpr std::uint8_t kVendorInType = RequestType(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_TYPE_VENDOR, kVendorRecipient);

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// The ID text, at most `maxText` bytes; nothing when the request failed.
std::optional<std::string> QueryIdText(UsbDeviceHandle& handle, int configIndex, int interfaceNumber,
                                       int alternate, int maxText, int timeoutMs)
{
    const int length = std::min(maxText + kDeviceIdPrefixSize, kMaxTransfer);
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(length), 0);
    const int received = handle.ControlTransfer(
        kGetDeviceIdType, kGetDeviceIdRequest, static_cast<std::uint16_t>(configIndex),
        static_cast<std::uint16_t>(interfaceNumber << 8 | alternate), reply.data(),
        static_cast<std::uint16_t>(length), static_cast<unsigned>(std::max(1, timeoutMs)));
    if (received < 0)
        return std::nullopt;
    const std::string_view text = DeviceIdText(reply.data(), received);
    return std::string(text.substr(0, static_cast<std::size_t>(maxText)));
}

std::uint16_t HeaderValue(const std::uint8_t* block)
{
    return static_cast<std::uint16_t>(block[1] | block[2] << 8);
}

} // namespace

UsbPrinterPort::UsbPrinterPort(UsbLayer& usb, QueueLookup lookup)
    : usb_(usb), lookup_(lookup ? std::move(lookup) : QueueLookup(QueueDeviceUri))
{
}

UsbPrinterPort::~UsbPrinterPort()
{
    DropHandle();
}

bool UsbPrinterPort::OpenPort(const std::string& printerName)
{
    ClosePort();
    DropHandle();
    printerName_.clear();
    identity_.reset();

    const std::optional<std::string> uri = lookup_(printerName);
    if (!uri)
        return false;
    std::optional<UsbDeviceUri> identity = UsbDeviceUri::Parse(*uri);
    if (!identity)
        return false;
    // From here the device is known: a failure to open it leaves the name
    // and identity for Reopen.
    printerName_ = printerName;
    identity_ = std::move(identity);
    return FindAndOpen();
}

bool UsbPrinterPort::ClosePort()
{
    if (!handle_)
        return true;
    DropHandle();
    printerName_.clear();
    identity_.reset();
    return true;
}

bool UsbPrinterPort::Reopen()
{
    if (!identity_)
        return false;
    DropHandle();
    return FindAndOpen();
}

void UsbPrinterPort::ReleaseDevice()
{
    if (handle_ && claimed_)
        handle_->ReleaseInterface(interface_);
    claimed_ = false;
}

void UsbPrinterPort::DropHandle()
{
    if (!handle_)
        return;
    ReleaseDevice();
    if (detachedDriver_)
        handle_->AttachKernelDriver(interface_);
    detachedDriver_ = false;
    handle_.reset();
}

bool UsbPrinterPort::FindAndOpen()
{
    const UsbDeviceUri& wanted = *identity_;
    for (const std::unique_ptr<UsbDevice>& device : usb_.Devices()) {
        const UsbDeviceInfo& info = device->Info();
        const bool hasPrinterInterface =
            std::any_of(info.interfaces.begin(), info.interfaces.end(), [&](const UsbInterfaceInfo& i) {
                return i.interfaceClass == kPrinterClass
                       && (!wanted.interfaceNumber || *wanted.interfaceNumber == i.number);
            });
        if (!hasPrinterInterface)
            continue;
        std::unique_ptr<UsbDeviceHandle> handle = device->Open();
        if (!handle)
            continue;

        std::optional<std::optional<std::string>> serialDescriptor;
        for (const UsbInterfaceInfo& usbInterface : info.interfaces) {
            if (usbInterface.interfaceClass != kPrinterClass
                || (wanted.interfaceNumber && *wanted.interfaceNumber != usbInterface.number))
                continue;
            const std::optional<std::string> idText =
                QueryIdText(*handle, info.configIndex, usbInterface.number, usbInterface.alternate,
                            kDiscoveryIdSize, kDiscoveryTimeoutMs);
            if (!idText)
                continue;
            const DeviceIdFields fields = ParseDeviceId(*idText);
            if (!SameText(fields.manufacturer, wanted.make) || !SameText(fields.model, wanted.model))
                continue;
            if (!serialDescriptor)
                serialDescriptor = info.serialIndex ? handle->StringDescriptor(info.serialIndex) : std::nullopt;
            const bool serialMatches =
                (*serialDescriptor && **serialDescriptor == wanted.serial) || fields.serial == wanted.serial;
            if (!serialMatches)
                continue;

            configIndex_ = info.configIndex;
            interface_ = usbInterface.number;
            alternate_ = usbInterface.alternate;
            if (!TakeInterface(*handle))
                return false;
            handle_ = std::move(handle);
            return true;
        }
    }
    return false;
}

bool UsbPrinterPort::TakeInterface(UsbDeviceHandle& handle)
{
    // usblp binds to every printer interface; it must let go before the
    // interface can be claimed, and gets it back when the port lets go.
    bool detachedNow = false;
    if (handle.KernelDriverActive(interface_) == 1) {
        if (handle.DetachKernelDriver(interface_) != LIBUSB_SUCCESS)
            return false;
        detachedNow = true;
    }
    bool taken = handle.ClaimInterface(interface_) == LIBUSB_SUCCESS;
    if (taken && alternate_ != 0 && handle.SetAlternate(interface_, alternate_) != LIBUSB_SUCCESS) {
        handle.ReleaseInterface(interface_);
        taken = false;
    }
    if (!taken) {
        if (detachedNow)
            handle.AttachKernelDriver(interface_);
        return false;
    }
    detachedDriver_ = detachedDriver_ || detachedNow;
    claimed_ = true;
    return true;
}

bool UsbPrinterPort::EnsureClaimed()
{
    if (!handle_)
        return false;
    return claimed_ || TakeInterface(*handle_);
}

bool UsbPrinterPort::VendorSet(const std::uint8_t* block, int length, int timeoutMs)
{
    const int dataLength = length - CommandPacket::kHeaderSize;
    if (!block || dataLength < 0 || dataLength > kMaxTransfer || !EnsureClaimed())
        return false;
    // libusb only reads from the buffer of an OUT transfer.
    auto* data = const_cast<std::uint8_t*>(block + CommandPacket::kHeaderSize);
    const int sent = handle_->ControlTransfer(kVendorOutType, block[0], HeaderValue(block),
                                              static_cast<std::uint16_t>(interface_), data,
                                              static_cast<std::uint16_t>(dataLength),
                                              static_cast<unsigned>(std::max(1, timeoutMs)));
    return sent == dataLength;
}

bool UsbPrinterPort::VendorGet(std::uint8_t* block, int capacity, int timeoutMs)
{
    if (!block || capacity < 0 || capacity > kMaxTransfer || !EnsureClaimed())
        return false;
    // Read into a copy: a short or failed read leaves the block as it was.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(capacity), 0);
    const int received = handle_->ControlTransfer(kVendorInType, block[0], HeaderValue(block),
                                                  static_cast<std::uint16_t>(interface_), data.data(),
                                                  static_cast<std::uint16_t>(capacity),
                                                  static_cast<unsigned>(std::max(1, timeoutMs)));
    if (received != capacity)
        return false;
    std::memcpy(block + CommandPacket::kHeaderSize, data.data(), data.size());
    return true;
}

int UsbPrinterPort::QueryDeviceId(char* buffer, int size, int timeoutMs)
{
    if (!handle_ || !buffer || size < 0)
        return -1;
    const std::optional<std::string> text =
        QueryIdText(*handle_, configIndex_, interface_, alternate_, size, timeoutMs);
    if (!text)
        return -1;
    std::memcpy(buffer, text->data(), text->size());
    return static_cast<int>(text->size());
}

} // namespace device
