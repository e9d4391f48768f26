// The bytes of the mailbox requests, written by hand from the layouts: what
// the port is given (header and data area) and what libusb is asked to send
// (request type, request 0xF0, value 0, the interface as index, the data).

#include "device/core/UsbPrinterPort.h"
#include "device/tests/Bytes.h"
#include "device/tests/EngraverRig.h"
#include "device/tests/FakeUsbLayer.h"

#include <gtest/gtest.h>

namespace device::test {
namespace {

// One transaction: the data area of phase 1 and the command byte of phase 2.
struct Exchange {
    const char* what;
    const char* phase1;
    const char* phase2;
};

// Tavik-B after a fresh Open: MoveTo (100, -200, 300, 4000) in mode 2 (which
// asks the status first), GetUserArea, CancelJob, StopMove. Each request
// overwrites the start of the data area; the rest is what the device's last
// answer left there.
const Exchange kExchanges[] = {
    {"status word: 0x01 words, no items; a fresh block of zeros",
     "00 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "01"},
    {"status detail: 0x11 bytes; bytes 2-3 kept from the word answer 00 01 03 00",
     "00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "11"},
    {"MoveTo: 0x40 values, 4 of them, sub-code 2; then 12 bytes of the detail answer",
     "00 44 02 00 64 00 00 00 38 FF FF FF 2C 01 00 00 A0 0F 00 00 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0", "40"},
    {"GetUserArea: 0x38 extended, no values, command 0x39, sub-code 0; the rest of the move request",
     "00 40 39 00 64 00 00 00 38 FF FF FF 2C 01 00 00 A0 0F 00 00 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0", "38"},
    {"CancelJob: 0x08 bytes, one byte 2; then the user area answer's values",
     "00 01 02 00 B8 88 00 00 20 4E 00 00 00 00 00 00 40 7E 05 00 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0", "08"},
    {"StopMove: 0x09 bytes, one byte 0",
     "00 01 00 00 B8 88 00 00 20 4E 00 00 00 00 00 00 40 7E 05 00 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0", "09"},
};

void ScriptAnswers(FakeMailbox& mailbox)
{
    mailbox.Script(0x01, WordsReply({3}));
    // State 0, count 13, the detail bytes (byte 5 = 0x01: ready), then bytes
    // the device leaves in the rest of the block.
    Reply detail;
    detail.bytes = Bytes("00 0D 01 02 03 04 05 01 07 08 09 0A 0B 0C 0D "
                         "E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0");
    mailbox.Script(0x11, detail);
    mailbox.Script(0x38, ValuesReply({35000, 20000, 0, 360000}));
}

void RunExchanges(DeviceApi& api)
{
    const std::int32_t target[4] = {100, -200, 300, 4000};
    ASSERT_EQ(api.MoveTo(target, 2), 1);
    std::int32_t area[4] = {};
    ASSERT_EQ(api.GetUserArea(area), 1);
    ASSERT_EQ(api.CancelJob(), 1);
    ASSERT_EQ(api.StopMove(), 1);
}

TEST(GoldenBytes, BlocksGivenToThePort)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    ScriptAnswers(rig.engraver->Mailbox());
    RunExchanges(*rig.api);

    const auto& calls = rig.engraver->Calls();
    ASSERT_EQ(calls.size(), 3 * std::size(kExchanges));
    for (std::size_t i = 0; i < std::size(kExchanges); ++i) {
        const Exchange& e = kExchanges[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(calls[3 * i].bytes, Concat(Bytes("F0 00 00"), Bytes(e.phase1)));
        EXPECT_EQ(calls[3 * i + 1].bytes, Concat(Bytes("F0 00 00"), Bytes(e.phase2)));
        EXPECT_EQ(calls[3 * i + 2].kind, FakeEngraver::Call::Kind::Get);
        EXPECT_EQ(calls[3 * i + 2].bytes, Bytes("F0 00 00"));
    }
}

TEST(GoldenBytes, TransfersAskedOfLibusb)
{
    TempFolder locks;
    FakeClock clock;
    FakeUsbLayer usb(clock);
    // The printer interface is number 1, so the index shows it.
    const auto engraver = usb.AddEngraver("MFG:Dravon;MDL:Tavik-B;SN:B0001;", "B0001", 1);
    ScriptAnswers(engraver->mailbox);
    auto port = std::make_unique<UsbPrinterPort>(usb, [](const std::string&) {
        return std::optional<std::string>("usb://Dravon/Tavik-B?serial=B0001");
    });
    DeviceApi api(DeviceModel::TavikB(), std::move(port), clock.Services(locks.path().toStdString()));
    ASSERT_EQ(api.Open("Tavik-B"), 1);
    engraver->transfers.clear();
    RunExchanges(api);

    const auto& transfers = engraver->transfers;
    ASSERT_EQ(transfers.size(), 3 * std::size(kExchanges));
    for (std::size_t i = 0; i < std::size(kExchanges); ++i) {
        const Exchange& e = kExchanges[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(transfers[3 * i], (UsbTransfer{0x41, 0xF0, 0, 1, Bytes(e.phase1)}));
        EXPECT_EQ(transfers[3 * i + 1], (UsbTransfer{0x41, 0xF0, 0, 1, Bytes(e.phase2)}));
        EXPECT_EQ(transfers[3 * i + 2].requestType, 0xC1);
        EXPECT_EQ(transfers[3 * i + 2].request, 0xF0);
        EXPECT_EQ(transfers[3 * i + 2].value, 0);
        EXPECT_EQ(transfers[3 * i + 2].index, 1);
        EXPECT_EQ(transfers[3 * i + 2].data.size(), 32u);
    }
}

TEST(GoldenBytes, DeviceIdRequestOfThePrinterClass)
{
    TempFolder locks;
    FakeClock clock;
    FakeUsbLayer usb(clock);
    FakeUsbDeviceState state;
    state.info.configIndex = 0;
    state.info.interfaces = {{0, 0, 3}, {2, 1, 7}};
    state.idReply = DeviceIdReply("MFG:Dravon;MDL:Tavik-B;SN:B0001;");
    const auto engraver = usb.AddDevice(state);
    UsbPrinterPort port(usb, [](const std::string&) {
        return std::optional<std::string>("usb://Dravon/Tavik-B?serial=B0001");
    });
    ASSERT_TRUE(port.OpenPort("Tavik-B"));
    // Class request to the interface, value = configuration index, index =
    // interface << 8 | alternate setting.
    ASSERT_FALSE(engraver->transfers.empty());
    const UsbTransfer& query = engraver->transfers.front();
    EXPECT_EQ(query.requestType, 0xA1);
    EXPECT_EQ(query.request, 0);
    EXPECT_EQ(query.value, 0);
    EXPECT_EQ(query.index, 0x0201);
    EXPECT_EQ(engraver->events, (std::vector<std::string>{"open", "detach 2", "claim 2", "alternate 2"}));
}

} // namespace
} // namespace device::test
