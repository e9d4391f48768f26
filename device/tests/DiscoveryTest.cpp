// Finding the engraver behind a print queue: the queue's device URI, the
// IEEE 1284 IDs of the attached printer interfaces, and the interface taken
// from usblp; finding it again after a replug; what the port does when the
// device goes or another program holds it.

#include "device/core/UsbDeviceUri.h"
#include "device/tests/CupsTestEnvironment.h"
#include "device/tests/UsbRig.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <algorithm>

namespace device::test {
namespace {

// Holds no serial field, so a test using this ID must supply the serial apart: as a string
// descriptor or as an appended SN field.
const std::string kEngraverId = "MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;";

TEST(UsbDeviceUri, AcceptsOnlyTheUsbBackendsForm)
{
    struct Case {
        const char* uri;
        std::optional<UsbDeviceUri> parsed;
    };
    // The path has to be split before it is unescaped: "Tavik%2FB" is one model name with a slash
    // in it, while a bare "Tavik/B" is refused. A serial is required and may not be empty. The
    // interface may be left out, which stays distinct from 0; 0 and 255 pass, while 256, -1, "x"
    // and an empty value fail. Repeated or unknown parameters, a trailing "&", broken escapes and
    // an escaped zero byte refuse the whole URI.
    const Case cases[] = {
        {"usb://Dravon/Tavik-B?serial=B0001", UsbDeviceUri{"Dravon", "Tavik-B", "B0001", std::nullopt}},
        {"usb://Dravon%20Tools/Tavik%2FB%20Plus?serial=S%201", UsbDeviceUri{"Dravon Tools", "Tavik/B Plus", "S 1", {}}},
        {"usb://Dravon/Tavik-B?serial=B0001&interface=1", UsbDeviceUri{"Dravon", "Tavik-B", "B0001", 1}},
        {"usb://Dravon/Tavik-B?interface=0&serial=X", UsbDeviceUri{"Dravon", "Tavik-B", "X", 0}},
        {"usb://Dravon/Tavik-B?serial=B0001&interface=255", UsbDeviceUri{"Dravon", "Tavik-B", "B0001", 255}},
        {"socket://127.0.0.1:9100", std::nullopt},
        {"USB://Dravon/Tavik-B?serial=B0001", std::nullopt},
        {"", std::nullopt},
        {"usb://Dravon/Tavik-B", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=", std::nullopt},
        {"usb://Dravon/Tavik-B?interface=1", std::nullopt},
        {"usb:///Tavik-B?serial=1", std::nullopt},
        {"usb://Dravon/?serial=1", std::nullopt},
        {"usb://Dravon?serial=1", std::nullopt},
        {"usb://Dravon/Tavik/B?serial=1", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&interface=x", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&interface=256", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&interface=-1", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&interface=", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&interface=1&interface=2", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&serial=2", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&colour=red", std::nullopt},
        {"usb://Dravon/Tavik-B?serial=1&", std::nullopt},
        {"usb://Dravon/Tavik-B?serial", std::nullopt},
        {"usb://Dravon/Tavik%2?serial=1", std::nullopt},
        {"usb://Dravon/Tavik%zz?serial=1", std::nullopt},
        {"usb://Dravon/Tavik%00B?serial=1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(UsbDeviceUri::Parse(c.uri), c.parsed);
    }
}

// The queues' device URIs come from the private print server.
class DiscoveryThroughThePrintServer : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share one server. The outcome of the start is just
    // stored here; SetUp turns it into a skip or a failure for each test.
    static void SetUpTestSuite()
    {
        server_ = new PrivateCupsServer;
        server_->AddQueue("Engraver", "usb://Dravon/Tavik-B?serial=B0001");
        server_->AddQueue("Engraver-2", "usb://Dravon/Tavik-B?serial=B0002");
        server_->AddQueue("Escaped", "usb://Dravon%20Tools/Tavik%2FB%20Plus?serial=S%201");
        server_->AddQueue("Interface1", "usb://Dravon/Tavik-B?serial=B0003&interface=1");
        server_->AddQueue("Network", "socket://127.0.0.1:9100");
        // No device in these tests has serial B0009, so this queue has a good URI that leads to
        // nothing attached.
        server_->AddQueue("Absent", "usb://Dravon/Tavik-B?serial=B0009");
        started_ = server_->Start(&reason_);
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        // Checked before the assertion, so that a machine which forbids the server skips the tests
        // instead of failing them. Either way the test body does not run, but TearDown does, with
        // defaultServer_ still null.
        if (started_ == PrivateCupsServer::StartResult::Forbidden)
            GTEST_SKIP() << "this machine does not let a private cupsd run: " << reason_.toStdString();
        ASSERT_EQ(started_, PrivateCupsServer::StartResult::Started) << reason_.toStdString();
        // Made anew for each test, since a test may point the default server elsewhere, and
        // dropped in TearDown before the suite deletes the server whose socket it names.
        defaultServer_ = std::make_unique<DefaultCupsServer>(server_->SocketPath());
    }
    void TearDown() override { defaultServer_.reset(); }

    static PrivateCupsServer* server_;
    static PrivateCupsServer::StartResult started_;
    static QString reason_;
    std::unique_ptr<DefaultCupsServer> defaultServer_;
};

PrivateCupsServer* DiscoveryThroughThePrintServer::server_ = nullptr;
// Starts as Failed, so SetUp cannot take a server that was never started for a running one.
PrivateCupsServer::StartResult DiscoveryThroughThePrintServer::started_ = PrivateCupsServer::StartResult::Failed;
QString DiscoveryThroughThePrintServer::reason_;

TEST_F(DiscoveryThroughThePrintServer, EachQueueFindsItsEngraver)
{
    struct Case {
        const char* queue;
        // The device claimed, -1 none; its interface.
        int device;
        int interfaceNumber;
        // Whether the port keeps a device path and the printer name after Open, even with nothing
        // opened. Absent keeps them, because its URI names a USB device that could still turn up;
        // Network has no USB URI and Unknown has no queue, so they leave nothing to look for.
        bool remembered;
    };
    const Case cases[] = {
        {"Engraver", 0, 0, true},   {"Engraver-2", 1, 0, true}, {"Escaped", 2, 0, true},
        {"Interface1", 3, 1, true}, {"Network", -1, 0, false},  {"Unknown", -1, 0, false},
        {"Absent", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        // A fresh rig for each queue, so the events checked below come from this one Open.
        UsbRig rig(UsbRig::Queues::PrintServer);
        // Two engravers of one model, told apart by serial: one in its string
        // descriptor, one only in its device ID.
        std::vector<std::shared_ptr<FakeUsbDeviceState>> devices{
            rig.usb.AddEngraver(kEngraverId, "B0001"),
            rig.usb.AddEngraver("MFG:Dravon;MDL:Tavik-B;SN:B0002;", std::nullopt),
            rig.usb.AddEngraver("MFG:Dravon Tools;MDL:Tavik/B Plus;", "S 1"),
        };
        FakeUsbDeviceState two;
        two.info.serialIndex = 3;
        two.serialDescriptor = "B0003";
        // Both printer interfaces belong to a device with a single ID reply, so the ID cannot tell
        // them apart; the interface=1 in the queue's URI has to decide.
        two.info.interfaces = {{0, 0, LIBUSB_CLASS_PRINTER}, {1, 0, LIBUSB_CLASS_PRINTER}};
        two.idReply = DeviceIdReply(kEngraverId);
        devices.push_back(rig.usb.AddDevice(two));

        EXPECT_EQ(rig.api->Open(c.queue), c.device >= 0 ? 1 : 0);
        EXPECT_EQ(rig.port->HasDevicePath(), c.remembered);
        EXPECT_EQ(rig.port->PrinterName(), c.remembered ? c.queue : "");
        // Looks at the other devices too, so a claim on the wrong engraver fails as well. For
        // Interface1, device 3 must show "claim 1" and devices 0 to 2 must not. With -1 no index
        // matches, so none may show the claim.
        for (std::size_t d = 0; d < devices.size(); ++d) {
            const auto& events = devices[d]->events;
            const bool claimed = std::find(events.begin(), events.end(),
                                           "claim " + std::to_string(c.interfaceNumber)) != events.end();
            EXPECT_EQ(claimed, static_cast<int>(d) == c.device) << d;
        }
        if (c.device >= 0) {
            ASSERT_EQ(rig.api->CancelJob(), 1);
            // The transfer itself must be addressed to the claimed interface, 1 for Interface1 and
            // 0 for the others; claiming the right one is not enough.
            EXPECT_EQ(devices[static_cast<std::size_t>(c.device)]->transfers.back().index, c.interfaceNumber);
        }
    }
}

TEST_F(DiscoveryThroughThePrintServer, CheckConnectionFindsTheEngraverAgainWithoutThePrintServer)
{
    UsbRig rig(UsbRig::Queues::PrintServer);
    const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
    ASSERT_EQ(rig.api->Open("Engraver"), 1);
    const int firstAddress = engraver->info.address;

    engraver->present = false;
    EXPECT_EQ(rig.api->CheckConnection(), 0);
    EXPECT_EQ(rig.api->CancelJob(), 0);

    // From here a queue lookup cannot succeed, so a reconnect must work from what the port
    // remembered at Open.
    DefaultCupsServer::Point("/nonexistent/cups.sock");
    rig.usb.Replug(*engraver);
    // Guards the premise of the test: at an unchanged address, a port that merely retried the old
    // address would pass too.
    ASSERT_NE(engraver->info.address, firstAddress);
    EXPECT_EQ(rig.api->CheckConnection(), 1);
    EXPECT_EQ(rig.api->CancelJob(), 1);
}

// A length that claims more than came gives what came; one that claims less
// cuts the text there.
TEST(Discovery, TheDeviceIdLengthIsTrustedOnlyAsFarAsBytesCame)
{
    const std::string text = "MFG:Dravon;MDL:Tavik-B;SN:B0001;CMD:TAVIK;";
    struct Case {
        int claimed;
        bool opens;
        std::string id;
    };
    // The claimed length counts its own two bytes, so the text's 42 characters make 44. A claim of
    // 36 leaves 34 characters, just past "SN:B0001;", and the engraver still matches. A claim of
    // 30 leaves 28, which end in "SN:B0", so the serial no longer matches. A claim of 2 leaves no
    // text, and 1 and 0 do not even cover the length field.
    const Case cases[] = {
        {static_cast<int>(text.size()) + 2, true, text},
        {500, true, text},
        {0xFFFF, true, text},
        {36, true, text.substr(0, 34)},
        {30, false, ""},
        {2, false, ""},
        {1, false, ""},
        {0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        UsbRig rig;
        // Without a string descriptor the serial can come from the ID text alone, which is what
        // makes the place of the cut decide whether Open succeeds.
        const auto engraver = rig.usb.AddEngraver(text, std::nullopt);
        engraver->idReply = DeviceIdReply(text, c.claimed);
        EXPECT_EQ(rig.api->Open("Tavik-B"), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_STREQ(rig.api->GetDeviceID(), c.id.c_str());
        }
    }
}

TEST(Discovery, MakeAndModelMatchWithoutRegardToCaseButTheSerialExactly)
{
    struct Case {
        const char* id;
        const char* serial;
        bool opens;
    };
    // In order: make and model in other case match; a serial differing in case does not; another
    // model fails; an ID without a maker fails; long key names with stray blanks and no closing
    // semicolon are still understood.
    for (const Case c : {Case{"mfg:DRAVON;mdl:tavik-b;", "B0001", true}, Case{kEngraverId.c_str(), "b0001", false},
                         Case{"MFG:Dravon;MDL:Tavik-A;", "B0001", false}, Case{"MDL:Tavik-B;", "B0001", false},
                         Case{" MANUFACTURER : Dravon ; MODEL:Tavik-B;SERN:B0001", nullptr, true}}) {
        SCOPED_TRACE(c.id);
        UsbRig rig;
        // A null serial adds no string descriptor, so the last case has to find its serial under
        // SERN in the ID.
        rig.usb.AddEngraver(c.id, c.serial ? std::optional<std::string>(c.serial) : std::nullopt);
        EXPECT_EQ(rig.api->Open("Tavik-B"), c.opens ? 1 : 0);
    }
}

TEST(Discovery, OnlyPrinterClassInterfacesAreAsked)
{
    UsbRig rig;
    FakeUsbDeviceState other;
    other.info.interfaces = {{0, 0, LIBUSB_CLASS_HID}};
    // This reply would match the wanted engraver in full, serial included, so the interface class
    // is all that rules the device out.
    other.idReply = DeviceIdReply(kEngraverId + "SN:B0001;");
    const auto notAPrinter = rig.usb.AddDevice(other);
    const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
    ASSERT_EQ(rig.api->Open("Tavik-B"), 1);
    // No events means the device was not even opened, let alone asked for its ID.
    EXPECT_TRUE(notAPrinter->events.empty());
    EXPECT_TRUE(notAPrinter->transfers.empty());
}

// usblp lets go of the interface before the claim and gets it back when the
// port lets go, also when the library object goes while open.
TEST(Discovery, UsblpIsDetachedBeforeTheClaimAndGivenBackAtTheEnd)
{
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        UsbRig rig;
        const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
        engraver->kernelDriverBound = bound;
        ASSERT_EQ(rig.api->Open("Tavik-B"), 1);
        // Destroys the library object without a Close, so its destruction has to do the whole
        // clean-up.
        rig.api.reset();
        // The order matters: an interface cannot be claimed while a kernel driver holds it, nor
        // can the driver return before the release. Where no driver was bound, none is attached at
        // the end, so the device is left as it was found.
        const std::vector<std::string> expected =
            bound ? std::vector<std::string>{"open", "detach 0", "claim 0", "release 0", "attach 0", "close"}
                  : std::vector<std::string>{"open", "claim 0", "release 0", "close"};
        EXPECT_EQ(engraver->events, expected);
        EXPECT_TRUE(engraver->kernelDriverBound == bound);
    }
}

TEST(Discovery, AnEngraverFoundButNotOpenedIsOpenedLaterByCheckConnection)
{
    UsbRig rig;
    const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
    engraver->openFails = true;
    EXPECT_EQ(rig.api->Open("Tavik-B"), 0);
    // A failed open still leaves the path behind, which is what CheckConnection needs to try
    // again.
    EXPECT_TRUE(rig.port->HasDevicePath());
    EXPECT_EQ(rig.api->CancelJob(), 0);
    EXPECT_EQ(rig.api->CheckConnection(), 0);
    // Closing with no device held changes nothing.
    EXPECT_EQ(rig.api->Close(), 1);
    EXPECT_TRUE(rig.port->HasDevicePath());
    EXPECT_EQ(rig.port->PrinterName(), "Tavik-B");

    engraver->openFails = false;
    const int lookups = rig.lookups;
    EXPECT_EQ(rig.api->CheckConnection(), 1);
    // The retry uses the remembered device and does not ask for the queue again.
    EXPECT_EQ(rig.lookups, lookups);
    EXPECT_EQ(rig.api->CancelJob(), 1);
    EXPECT_EQ(rig.api->Close(), 1);
    // Unlike the Close above, this one had a device to close, so it forgets the path and the next
    // CheckConnection has nothing to reopen.
    EXPECT_FALSE(rig.port->HasDevicePath());
    EXPECT_EQ(rig.api->CheckConnection(), 0);
}

// After a raw job the print server's backend holds the interface: commands
// fail without reaching the device; the ID can still be read; once the
// backend lets go, the next command takes the interface back.
TEST(Discovery, CommandsFailWhileTheBackendHoldsTheInterface)
{
    UsbRig rig;
    const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
    ASSERT_EQ(rig.api->Open("Tavik-B"), 1);
    rig.port->ReleaseDevice();
    engraver->claimedByOther = true;
    // Drops the transfers made by Open, so that an empty list below speaks for CancelJob alone.
    engraver->transfers.clear();

    EXPECT_EQ(rig.api->CancelJob(), 0);
    EXPECT_TRUE(engraver->transfers.empty());
    EXPECT_NE(rig.api->GetDeviceID(), nullptr);
    // A command that fails for want of the interface must still give up the lock, or later
    // commands would be blocked.
    EXPECT_TRUE(rig.LockIsFree());

    // The backend is done and has given the interface back to usblp.
    engraver->claimedByOther = false;
    engraver->kernelDriverBound = true;
    EXPECT_EQ(rig.api->CancelJob(), 1);
    // Compares just the tail of the log, as the first Open has left its own events before it. The
    // driver was bound again, so it must be detached a second time.
    EXPECT_EQ(std::vector<std::string>(engraver->events.end() - 2, engraver->events.end()),
              (std::vector<std::string>{"detach 0", "claim 0"}));
}

TEST(Discovery, ShortRepliesTimeOutsAndAVanishingDeviceFailTheCommand)
{
    struct Case {
        const char* what;
        std::function<void(FakeUsbDeviceState&)> spoil;
        // Upper limit in fake time. Short reads and a vanished device must fail within 10 ms, not
        // poll until the time-out; transfers that time out may use up to 10000 ms.
        std::int64_t maxMs;
    };
    const Case cases[] = {
        {"a short read", [](FakeUsbDeviceState& s) { s.vendorInLimit = 31; }, 10},
        {"an empty read", [](FakeUsbDeviceState& s) { s.vendorInLimit = 0; }, 10},
        {"time-outs", [](FakeUsbDeviceState& s) { s.transfersTimeOut = true; }, 10000},
        {"gone at phase 2", [](FakeUsbDeviceState& s) { s.vanishAtTransfer = s.transferCount + 1; }, 10},
        {"gone at the first poll", [](FakeUsbDeviceState& s) { s.vanishAtTransfer = s.transferCount + 2; }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsbRig rig;
        const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
        ASSERT_EQ(rig.api->Open("Tavik-B"), 1);
        // Applied after Open, which has to succeed first. The vanishing cases also need this
        // order, since they count on from the transfers Open has already made.
        c.spoil(*engraver);
        // Leaves the time spent in Open out of the limit checked below.
        rig.clock.now = 0;
        EXPECT_EQ(rig.api->GetStatus(), -1);
        EXPECT_LE(rig.clock.now, c.maxMs);
        EXPECT_TRUE(rig.LockIsFree());
    }

    // A stuck engraver over USB: each poll's time-out is the budget left.
    UsbRig rig;
    const auto engraver = rig.usb.AddEngraver(kEngraverId, "B0001");
    ASSERT_EQ(rig.api->Open("Tavik-B"), 1);
    Reply stuck;
    stuck.stuck = true;
    engraver->mailbox.Script(0x08, stuck);
    rig.clock.now = 0;
    EXPECT_EQ(rig.api->CancelJob(), 0);
    // An exact sum, 10003 ms, where the cases above set a ceiling: polling that stopped early or
    // overran its budget would change it.
    EXPECT_EQ(rig.clock.now, 2 + 10001);
}

} // namespace
} // namespace device::test
