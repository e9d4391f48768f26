// Fuzz target: the engraver's answers. The input is cut into 32-byte
// mailbox answers, one per poll (a device ID is a length byte and its
// text), while every operation of the device library runs on Tavik-A and
// then on Tavik-B, with a fake clock and a lock folder of its own.
//
// Seeds: the answers of an engraver to every operation, in the order the
// operations ask, for each model; answers whose counts lie beyond the
// block, are negative, or come with an error state. The device writes the
// answers: the seeds are laid out here with the command block's own
// writers.

#include "device/core/CommandPacket.h"
#include "device/core/DeviceApi.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerSize = 32;

// A port whose every read gives the next piece of the input; writes succeed
// while input is left.
class ReplayPort final : public device::PrinterPort {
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

    bool VendorSet(const std::uint8_t*, int, int) override { return offset_ < size_; }
    bool VendorGet(std::uint8_t* block, int capacity, int) override
    {
        if (offset_ >= size_)
            return false;
        for (int i = 0; i < capacity; ++i)
            block[device::CommandPacket::kHeaderSize + i] = offset_ < size_ ? data_[offset_++] : 0;
        return true;
    }
    // The next byte gives the length of the ID that follows.
    int QueryDeviceId(char* buffer, int size, int) override
    {
        if (offset_ >= size_)
            return -1;
        const std::size_t length = data_[offset_++];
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
        const QString path = QDir::temp().filePath(QStringLiteral("dz-fuzz-device-locks"));
        QDir().mkpath(path);
        return path.toStdString();
    }();
    return folder;
}

void RunEveryOperation(device::DeviceModel model, const std::uint8_t* data, std::size_t size)
{
    std::int64_t now = 0;
    device::TransportServices services{[&now] { return now++; }, [&now](int ms) { now += ms; }, LockFolder(),
                                       nullptr};
    device::DeviceApi api(model, std::make_unique<ReplayPort>(data, size), services);
    if (!api.Open("Fuzz"))
        return;
    std::int32_t values[4] = {1, 2, 3, 4};
    std::int32_t more[4] = {};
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

// Mailbox answers in the protocol's layouts, each padded to a whole
// answer: state, count, then the items.
class Answers {
public:
    QByteArray Bytes() const { return bytes_; }

    void Id(const QByteArray& text)
    {
        bytes_.append(static_cast<char>(text.size()));
        bytes_.append(text);
    }
    void ByteItems(const QByteArray& items, std::uint8_t state = 0)
    {
        device::CommandPacket packet = Begin(state, static_cast<std::uint8_t>(items.size()));
        for (char c : items)
            packet.PutByte(static_cast<std::uint8_t>(c));
        End(packet);
    }
    void Words(std::initializer_list<std::uint16_t> words)
    {
        device::CommandPacket packet = Begin(0, static_cast<std::uint8_t>(words.size()));
        for (std::uint16_t w : words)
            packet.PutWord(w);
        End(packet);
    }
    // Values follow a 16-bit sub-code; the count is the raw byte given.
    void Values(const std::vector<std::int32_t>& values, std::uint8_t count)
    {
        device::CommandPacket packet = Begin(0, count);
        packet.PutWord(0);
        for (std::int32_t v : values)
            packet.PutValue(v);
        End(packet);
    }
    void Values(const std::vector<std::int32_t>& values)
    {
        Values(values, static_cast<std::uint8_t>(values.size()));
    }
    void Done() { End(Begin(0, 0)); }
    // A ready status: the status word, then its 13 detail bytes.
    void Status()
    {
        Words({0x0003});
        ByteItems(QByteArray::fromHex("01020304054107080900000000"));
    }

private:
    static device::CommandPacket Begin(std::uint8_t state, std::uint8_t count)
    {
        device::CommandPacket packet;
        packet.AllocatePacket(0, kAnswerSize);
        packet.BeginRequest();
        packet.PutByte(state);
        packet.PutByte(count);
        return packet;
    }
    void End(const device::CommandPacket& packet)
    {
        for (int i = 0; i < kAnswerSize; ++i)
            bytes_.append(static_cast<char>(packet.DataByte(i)));
    }

    QByteArray bytes_;
};

QByteArray EveryOperation(const device::DeviceModel& model)
{
    const QByteArray id("MFG:Dravon;MDL:Tavik-B;SN:B0001;");
    Answers a;
    a.Id(id);
    a.Status();
    a.ByteItems("V1.2");
    a.ByteItems("PS-0001");
    a.ByteItems("B0001");
    const auto axes = [&model](std::int32_t x, std::int32_t y, std::int32_t z) {
        std::vector<std::int32_t> values{x, y, z, 900};
        values.resize(static_cast<std::size_t>(model.axes));
        return values;
    };
    a.Values(axes(10, -20, 30));
    a.Values({0, 0, 0});
    a.Values({35000, 20000, 100});
    a.Values(axes(10, -20, 30));
    a.Values({1});
    if (model.hasUserArea)
        a.Values({0, 0, 30000, 18000});
    for (int motion = 0; motion < 3; ++motion) {
        a.Status();
        a.Done();
    }
    a.Id(id);
    return a.Bytes();
}

QByteArray BadCounts()
{
    Answers a;
    a.Id("MFG:Dravon;MDL:Tavik-A;SN:A1;");
    a.Words({0x8001});
    a.ByteItems(QByteArray(40, 'x').left(30), 0);
    a.Values({1, 2, 3}, 0x80);
    a.Values({1, 2, 3}, 0xFB);
    a.Values({7, 8, 9}, 31);
    a.ByteItems("E", 0xFF);
    a.ByteItems("", 0x41);
    return a.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RunEveryOperation(device::DeviceModel::TavikA(), data, size);
    RunEveryOperation(device::DeviceModel::TavikB(), data, size);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    return {
        {"seed-every-operation-tavik-a", EveryOperation(device::DeviceModel::TavikA())},
        {"seed-every-operation-tavik-b", EveryOperation(device::DeviceModel::TavikB())},
        {"seed-bad-counts", BadCounts()},
    };
}
