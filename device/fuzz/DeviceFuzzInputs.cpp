/*
 * Feeds arbitrary bytes to the URI parser, the device ID parser and the device operations, and
 * aborts when a parse result breaks its promise. The two parser bodies hand the input straight to
 * the parse calls. The replies body puts it behind a replay port, which serves mailbox answers and
 * device IDs from one running offset, so the order of the operations decides which bytes each one
 * gets. Time is a counter that the code under test moves itself, so no run really waits.
 */
#include "device/fuzz/DeviceFuzzInputs.h"

#include "device/core/DeviceApi.h"
#include "device/core/DeviceId.h"
#include "device/core/UsbDeviceUri.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace device::fuzz {

namespace {

constexpr int kAnswerSize = 32;

// A port whose every read gives the next piece of the input; writes succeed.
class ReplayPort final : public PrinterPort {
public:
    ReplayPort(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool OpenPort(const std::string& printerName) override
    {
        name_ = printerName;
        return true;
    }
    bool ClosePort() override
    {
        name_.clear();
        return true;
    }
    bool Reopen() override { return true; }
    void ReleaseDevice() override {}
    bool HasHandle() const override { return true; }
    bool HasDevicePath() const override { return true; }
    const std::string& PrinterName() const override { return name_; }

    // Requests fail once the input is used up, so the operations left over end at their first
    // write instead of polling on.
    bool VendorSet(const std::uint8_t*, int, int) override { return offset_ < size_; }
    bool VendorGet(std::uint8_t* block, int capacity, int) override
    {
        if (offset_ >= size_)
            return false;
        // The data goes behind the 3-byte header, so the block needs room for 3 + capacity bytes.
        // A short last piece is filled up with zeros.
        for (int i = 0; i < capacity; ++i)
            block[3 + i] = offset_ < size_ ? data_[offset_++] : 0;
        return true;
    }
    // The next byte gives the length of the ID that follows.
    int QueryDeviceId(char* buffer, int size, int) override
    {
        if (offset_ >= size_)
            return -1;
        const std::size_t length = data_[offset_++];
        // A length byte of 5 with 2 bytes left copies 2: the count is held to the buffer and to
        // the rest of the input.
        const std::size_t n = std::min({length, static_cast<std::size_t>(size), size_ - offset_});
        std::memcpy(buffer, data_ + offset_, n);
        offset_ += n;
        return static_cast<int>(n);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    std::string name_;
};

// The transactions take a lock file; a folder of the harness's own keeps
// them out of the machine's lock folder.
const std::string& LockFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/dravon-zentaro-device-fuzz";
        ::mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

void RunEveryOperation(DeviceModel model, const std::uint8_t* data, std::size_t size)
{
    // Each look at the clock costs 1 ms and a sleep only adds to it, so a polling loop reaches its
    // time limit without waiting.
    std::int64_t now = 0;
    TransportServices services{[&now] { return now++; }, [&now](int ms) { now += ms; }, LockFolder(), nullptr};
    DeviceApi api(model, std::make_unique<ReplayPort>(data, size), services);
    if (!api.Open("Fuzz"))
        return;
    std::int32_t values[4] = {1, 2, 3, 4};
    std::int32_t more[4] = {};
    // Seeds depend on this order: moving a call changes which input bytes all later calls read.
    api.GetDeviceID();
    api.GetStatus();
    api.GetFirmwareVersion();
    api.GetProductSerialNumber();
    api.GetUSBSerialNumber();
    api.GetToolPosition(values);
    api.GetWorkArea(values, more);
    api.GetOrigin(values);
    api.IsSpindleTurn();
    api.GetUserArea(values);
    api.TurnSpindle(1);
    api.MoveTo(values, 1);
    api.ScanTo(values, 1);
    api.CheckConnection();
}

} // namespace

int DeviceUriInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<UsbDeviceUri> uri = UsbDeviceUri::Parse(text)) {
        // What a parse gives is never empty and carries no NUL.
        if (uri->make.empty() || uri->model.empty() || uri->serial.empty()
            || uri->make.find('\0') != std::string::npos || uri->model.find('\0') != std::string::npos)
            std::abort();
    }
    return 0;
}

int DeviceIdInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = DeviceIdText(data, static_cast<int>(std::min<std::size_t>(size, 0xFFFF)));
    // An empty text is let through, because an input shorter than the prefix can give nothing
    // else.
    if (text.size() + kDeviceIdPrefixSize > size && !text.empty())
        std::abort();
    const DeviceIdFields fields = ParseDeviceId(text);
    (void)fields;
    // The whole input goes in once more without the prefix step, so the field parser also sees
    // text that DeviceIdText would cut or refuse.
    ParseDeviceId(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

int DeviceRepliesInput(const std::uint8_t* data, std::size_t size)
{
    // Each model gets its own port and so reads the input from the first byte.
    RunEveryOperation(DeviceModel::TavikA(), data, size);
    RunEveryOperation(DeviceModel::TavikB(), data, size);
    return 0;
}

} // namespace device::fuzz
