// The operations of the device interface on the simulated engraver: what
// each asks, what it gives back, and the failure values.

#include "device/tests/Bytes.h"
#include "device/tests/EngraverRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace device::test {
namespace {

// The status commands answer with a ready status word 3.
void ScriptReadyStatus(FakeMailbox& mailbox)
{
    mailbox.Script(0x01, WordsReply({3}));
    // Thirteen zero bytes add no detail bits, so the status comes out as 3. Motion commands ask
    // for both answers before they send anything.
    mailbox.Script(0x11, BytesReply(std::vector<std::uint8_t>(13, 0), 13));
}

// Every operation, with the value it gives when it fails.
struct Operation {
    const char* name;
    // Integer and text results share one type here, so that a single loop can compare them all
    // with the failure value.
    std::function<long long(DeviceApi&)> call;
    long long failure;
};

// Lists the operations that need a device; GetAPIVersion is left out because it works without one.
// The arrays are static since the functions returned here use them after this call has ended.
std::vector<Operation> AllOperations()
{
    static std::int32_t values[4] = {1, 2, 3, 4};
    static std::int32_t other[4] = {};
    // Turns a text result into 1 or 0, so a null pointer counts as the failure value 0.
    const auto text = [](const char* t) { return t ? 1LL : 0LL; };
    return {
        {"CheckConnection", [](DeviceApi& a) { return a.CheckConnection(); }, 0},
        {"GetDeviceID", [=](DeviceApi& a) { return text(a.GetDeviceID()); }, 0},
        {"GetStatus", [](DeviceApi& a) { return a.GetStatus(); }, -1},
        {"GetFirmwareVersion", [=](DeviceApi& a) { return text(a.GetFirmwareVersion()); }, 0},
        {"GetProductSerialNumber", [=](DeviceApi& a) { return text(a.GetProductSerialNumber()); }, 0},
        {"GetUSBSerialNumber", [=](DeviceApi& a) { return text(a.GetUSBSerialNumber()); }, 0},
        {"GetToolPosition", [](DeviceApi& a) { return a.GetToolPosition(other); }, 0},
        {"GetWorkArea", [](DeviceApi& a) { return a.GetWorkArea(other, other); }, 0},
        {"GetOrigin", [](DeviceApi& a) { return a.GetOrigin(other); }, 0},
        {"SetOrigin", [](DeviceApi& a) { return a.SetOrigin(values); }, 0},
        {"CancelJob", [](DeviceApi& a) { return a.CancelJob(); }, 0},
        {"TurnSpindle on", [](DeviceApi& a) { return a.TurnSpindle(1); }, 0},
        {"TurnSpindle off", [](DeviceApi& a) { return a.TurnSpindle(0); }, 0},
        {"IsSpindleTurn", [](DeviceApi& a) { return a.IsSpindleTurn(); }, 0},
        {"MoveTo", [](DeviceApi& a) { return a.MoveTo(values, 0); }, 0},
        {"ScanTo", [](DeviceApi& a) { return a.ScanTo(values, 0); }, 0},
        {"StopMove", [](DeviceApi& a) { return a.StopMove(); }, 0},
        {"GetUserArea", [](DeviceApi& a) { return a.GetUserArea(other); }, 0},
    };
}

// The version comes from the model alone, so it can be asked for before Open and makes no call to
// the device.
TEST(DeviceApi, TheApiVersionNeedsNoDevice)
{
    EngraverRig a(DeviceModel::TavikA());
    EngraverRig b(DeviceModel::TavikB());
    EXPECT_STREQ(a.api->GetAPIVersion(), "V100");
    EXPECT_STREQ(b.api->GetAPIVersion(), "V001");
    EXPECT_TRUE(a.engraver->Calls().empty());
    EXPECT_TRUE(b.engraver->Calls().empty());
}

TEST(DeviceApi, EveryCommandBeforeOpenAndAfterCloseFailsWithoutTraffic)
{
    EngraverRig rig;
    for (const Operation& op : AllOperations()) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.call(*rig.api), op.failure);
    }
    EXPECT_TRUE(rig.engraver->Calls().empty());

    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.api->Close(), 1);
    // Closing a port that is already closed still counts as success.
    EXPECT_EQ(rig.api->Close(), 1);
    for (const Operation& op : AllOperations()) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.call(*rig.api), op.failure);
    }
    EXPECT_TRUE(rig.engraver->Calls().empty());
}

TEST(DeviceApi, NullArgumentsFailWithoutTraffic)
{
    EngraverRig rig;
    EXPECT_EQ(rig.api->Open(nullptr), 0);
    ASSERT_TRUE(rig.Open());
    // With a ready status scripted, a motion call that returns 0 was refused for its null pointer
    // and not for the state of the engraver. The empty call list shows that the pointer is checked
    // even before the status is asked for.
    ScriptReadyStatus(rig.engraver->Mailbox());
    std::int32_t values[4] = {};
    DeviceApi& api = *rig.api;
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"GetToolPosition", [&] { return api.GetToolPosition(nullptr); }},
        {"GetWorkArea minimum", [&] { return api.GetWorkArea(nullptr, values); }},
        {"GetWorkArea maximum", [&] { return api.GetWorkArea(values, nullptr); }},
        {"GetOrigin", [&] { return api.GetOrigin(nullptr); }},
        {"SetOrigin", [&] { return api.SetOrigin(nullptr); }},
        {"MoveTo", [&] { return api.MoveTo(nullptr, 0); }},
        {"ScanTo", [&] { return api.ScanTo(nullptr, 0); }},
        {"GetUserArea", [&] { return api.GetUserArea(nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 0);
    }
    EXPECT_TRUE(rig.engraver->Calls().empty());
}

// The status is the first answer's word with two bits added from byte 5 of the detail: 0x40 there
// sets 0x200 and 0x01 sets 0x400. Word 3 with detail 0x41 so gives 0x603.
TEST(DeviceApi, StatusWordWithTwoDetailBits)
{
    struct Case {
        const char* what;
        Reply word;
        Reply detail;
        int status;
    };
    const auto detail = [](std::uint8_t byte5, int count = 13) {
        std::vector<std::uint8_t> bytes(13, 0);
        bytes[5] = byte5;
        return BytesReply(bytes, count);
    };
    // A set bit 15 would make the word look like a failure, so it gives -1. A missing word or an
    // empty detail gives -1 too, but a detail of 5 bytes ends before byte 5 and merely adds no
    // bits, which leaves 3.
    const Case cases[] = {
        {"word 3, detail 0x41", WordsReply({3}), detail(0x41), 0x603},
        {"word 3, detail 0x40", WordsReply({3}), detail(0x40), 0x203},
        {"word 3, detail 0x01", WordsReply({3}), detail(0x01), 0x403},
        {"word 0x7FFF, detail 0", WordsReply({0x7FFF}), detail(0), 0x7FFF},
        {"bit 15 of the word", WordsReply({0x8001}), detail(0x41), -1},
        {"no word", WordsReply({}), detail(0x41), -1},
        {"two words", WordsReply({3, 3}), detail(0x41), 3 | 0x600},
        {"no detail byte", WordsReply({3}), detail(0x41, 0), -1},
        {"detail too short to hold byte 5", WordsReply({3}), detail(0x41, 5), 3},
        {"detail failed", WordsReply({3}), StateReply(0xFF), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        rig.engraver->Mailbox().Script(0x01, c.word);
        rig.engraver->Mailbox().Script(0x11, c.detail);
        EXPECT_EQ(rig.api->GetStatus(), c.status);
    }
}

// The terminator replaces the last byte received instead of following it: ABCD comes back as ABC,
// and a single A as an empty text. An answer with no bytes has no last byte to replace and must
// give null.
TEST(DeviceApi, FirmwareVersionEndsAtItsLastByte)
{
    struct Case {
        Reply reply;
        const char* text;
    };
    const Case cases[] = {
        {BytesReply({'A', 'B', 'C', 0}, 4), "ABC"},
        {TextReply("ABCD"), "ABC"},
        {TextReply("A"), ""},
        {TextReply(""), nullptr},
        {StateReply(0xFF), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        rig.engraver->Mailbox().Script(0x02, c.reply);
        const char* text = rig.api->GetFirmwareVersion();
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(text, nullptr);
    }
}

// A count that claims more bytes than the block holds made the read give -1,
// and the version's terminator went two bytes before the result buffer.
TEST(DeviceApi, FirmwareCountBeyondTheBlockGivesNullNotAWriteBeforeTheBuffer)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    rig.engraver->Mailbox().Script(0x02, TextReply("V1.2"));
    ASSERT_STREQ(rig.api->GetFirmwareVersion(), "V1.");
    // The block holds 30 bytes after the state and the count, so a count of 31 makes the read
    // return -1. That result has to be caught before it is used to place the terminator.
    rig.engraver->Mailbox().Script(0x02, BytesReply({'X', 'Y'}, 31));
    EXPECT_EQ(rig.api->GetFirmwareVersion(), nullptr);
    // The buffer still holds the earlier text, untouched.
    rig.engraver->Mailbox().Script(0x02, TextReply("V1.2"));
    EXPECT_STREQ(rig.api->GetFirmwareVersion(), "V1.");
}

// The result buffer is never cleared: a serial shorter than the one before
// showed the longer one's tail.
TEST(DeviceApi, AShortTextAfterALongOneHasNoStaleTail)
{
    struct Case {
        const char* name;
        std::uint8_t command;
        std::function<const char*(DeviceApi&)> read;
    };
    // Both serial numbers keep all their bytes, with the terminator behind the last one, unlike
    // the firmware version.
    const Case cases[] = {
        {"product serial", 0x62, [](DeviceApi& a) { return a.GetProductSerialNumber(); }},
        {"USB serial", 0x6A, [](DeviceApi& a) { return a.GetUSBSerialNumber(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        // The mailbox hands out scripted answers in the order they were added, one for each read
        // below. The last three, an empty text, a count of 40 that is more than the block holds
        // and a failed state, must each give null.
        rig.engraver->Mailbox().Script(c.command, TextReply("SERIAL-0123456789"));
        rig.engraver->Mailbox().Script(c.command, TextReply("AB"));
        rig.engraver->Mailbox().Script(c.command, TextReply(""));
        rig.engraver->Mailbox().Script(c.command, BytesReply({'Q'}, 40));
        rig.engraver->Mailbox().Script(c.command, StateReply(0xFF));
        EXPECT_STREQ(c.read(*rig.api), "SERIAL-0123456789");
        EXPECT_STREQ(c.read(*rig.api), "AB");
        EXPECT_EQ(c.read(*rig.api), nullptr);
        EXPECT_EQ(c.read(*rig.api), nullptr);
        EXPECT_EQ(c.read(*rig.api), nullptr);
    }

    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    // The device ID has its own query and does not pass through the mailbox, so it is set on the
    // engraver directly.
    rig.engraver->SetDeviceId("MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;SN:B0001;");
    EXPECT_STREQ(rig.api->GetDeviceID(), "MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;SN:B0001;");
    rig.engraver->SetDeviceId("MFG:X;");
    EXPECT_STREQ(rig.api->GetDeviceID(), "MFG:X;");
    // Makes the very next call fail; the earlier text must not be given back in its place.
    rig.engraver->FailCall(rig.engraver->CallsMade());
    EXPECT_EQ(rig.api->GetDeviceID(), nullptr);
}

// An ID of 5000 characters is cut to 4094, which leaves bytes 4094 and 4095 as zeros, so the text
// is terminated however long the device's answer is.
TEST(DeviceApi, ADeviceIdFillsTheBufferButItsLastTwoBytes)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    rig.engraver->SetDeviceId(std::string(5000, 'I'));
    const char* id = rig.api->GetDeviceID();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(std::strlen(id), 4094u);
    EXPECT_EQ(id[4095], '\0');
}

// Positions have as many values as the model has axes; work areas 3 + 3.
TEST(DeviceApi, ModelsReadAndWriteTheirNumberOfAxes)
{
    struct Case {
        DeviceModel model;
        int axes;
    };
    for (const Case c : {Case{DeviceModel::TavikA(), 3}, Case{DeviceModel::TavikB(), 4}}) {
        SCOPED_TRACE(c.axes);
        EngraverRig rig(c.model);
        ASSERT_TRUE(rig.Open());
        FakeMailbox& mailbox = rig.engraver->Mailbox();
        const std::vector<std::int32_t> answer{11, -22, 33, -44};
        // The four answers to command 0x03 are used up in the order of the reads below: tool
        // position, origin, work area minimum, work area maximum.
        mailbox.Script(0x03, ValuesReply({answer.begin(), answer.begin() + c.axes}));
        mailbox.Script(0x03, ValuesReply({answer.begin(), answer.begin() + c.axes}));
        mailbox.Script(0x03, ValuesReply({-1, -2, -3}));
        mailbox.Script(0x03, ValuesReply({7, 8, 9}));

        // The 99 stands behind the four places a position can fill and shows a write past them. On
        // the three-axis model the fourth place must also keep its 0.
        std::int32_t position[5] = {0, 0, 0, 0, 99};
        ASSERT_EQ(rig.api->GetToolPosition(position), 1);
        std::int32_t origin[5] = {0, 0, 0, 0, 99};
        ASSERT_EQ(rig.api->GetOrigin(origin), 1);
        for (int i = 0; i < 5; ++i) {
            const std::int32_t expected = i < c.axes ? answer[static_cast<std::size_t>(i)] : (i == 4 ? 99 : 0);
            EXPECT_EQ(position[i], expected) << i;
            EXPECT_EQ(origin[i], expected) << i;
        }
        // A work area has three values on both models, so here the guard already stands in the
        // fourth place.
        std::int32_t minimum[4] = {0, 0, 0, 99}, maximum[4] = {0, 0, 0, 99};
        ASSERT_EQ(rig.api->GetWorkArea(minimum, maximum), 1);
        EXPECT_EQ(std::vector<std::int32_t>(minimum, minimum + 4), (std::vector<std::int32_t>{-1, -2, -3, 99}));
        EXPECT_EQ(std::vector<std::int32_t>(maximum, maximum + 4), (std::vector<std::int32_t>{7, 8, 9, 99}));

        // The sub-codes asked: tool position 1, origin 0, work area 2 then 3.
        std::vector<std::uint8_t> subCodes;
        // Sets of 35 bytes are the first phase of a request. Byte 4 holds the flag 0x40 plus the
        // number of values sent, so exactly 0x40 is a request that only reads; byte 5 is its
        // sub-code.
        for (const auto& call : rig.engraver->Calls())
            if (call.bytes.size() == 35 && call.bytes[4] == 0x40)
                subCodes.push_back(call.bytes[5]);
        EXPECT_EQ(subCodes, Bytes("01 00 02 03"));

        // Values sent: as many as the axes.
        rig.engraver->ClearCalls();
        // MoveTo asks for the status before it sends, so without these answers the move could be
        // refused.
        ScriptReadyStatus(mailbox);
        const std::int32_t target[4] = {1, 2, 3, 4};
        ASSERT_EQ(rig.api->SetOrigin(target), 1);
        ASSERT_EQ(rig.api->MoveTo(target, 0), 1);
        std::vector<std::uint8_t> counts;
        // Testing only the flag picks out the requests that carry values and skips the status
        // requests between them. The byte is 0x43 for three axes and 0x44 for four, once for
        // SetOrigin and once for MoveTo.
        for (const auto& call : rig.engraver->Calls())
            if (call.bytes.size() == 35 && (call.bytes[4] & 0x40))
                counts.push_back(call.bytes[4]);
        EXPECT_EQ(counts, std::vector<std::uint8_t>(2, static_cast<std::uint8_t>(0x40 | c.axes)));
    }
}

TEST(DeviceApi, AReadThatFailsLeavesTheCallersArrays)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    FakeMailbox& mailbox = rig.engraver->Mailbox();
    // The rig has the four-axis model, so three values are one too few. The read fails as a whole
    // and does not hand over the part that came.
    mailbox.Script(0x03, ValuesReply({1, 2, 3}));
    std::int32_t position[4] = {5, 5, 5, 5};
    EXPECT_EQ(rig.api->GetToolPosition(position), 0);
    EXPECT_EQ(position[0], 5);

    // The work-area minimum is written before the maximum is asked for.
    mailbox.Script(0x03, ValuesReply({-1, -2, -3}));
    mailbox.Script(0x03, StateReply(0xFF));
    std::int32_t minimum[3] = {}, maximum[3] = {6, 6, 6};
    // A result of 0 therefore does not mean that both arrays are unchanged: the minimum may
    // already hold new values while the maximum keeps its old ones.
    EXPECT_EQ(rig.api->GetWorkArea(minimum, maximum), 0);
    EXPECT_EQ(minimum[2], -3);
    EXPECT_EQ(maximum[0], 6);
}

TEST(DeviceApi, MotionAsksTheStatusFirstAndRefusesWhenItIsNotReady)
{
    const std::int32_t target[4] = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::function<int(DeviceApi&)> call;
        std::uint8_t command;
        // False for turning the spindle off, which is sent whatever the status is, so that an
        // engraver that is not ready can still be told to stop its spindle.
        bool checksStatus;
    };
    const Case cases[] = {
        {"TurnSpindle on", [](DeviceApi& a) { return a.TurnSpindle(1); }, 0x43, true},
        {"TurnSpindle off", [](DeviceApi& a) { return a.TurnSpindle(0); }, 0x43, false},
        {"MoveTo", [&](DeviceApi& a) { return a.MoveTo(target, 2); }, 0x40, true},
        {"ScanTo", [&](DeviceApi& a) { return a.ScanTo(target, 1); }, 0x41, true},
    };
    struct Status {
        const char* what;
        std::uint16_t word;
        bool ready;
    };
    for (const Case& c : cases) {
        // Word 3 is ready. Word 0x10 is a valid status with the low bits clear, and 0x8001 makes
        // the status itself fail; both must hold back the commands that check it.
        for (const Status s : {Status{"ready", 3, true}, Status{"low bits clear", 0x10, false},
                               Status{"failed", 0x8001, false}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + s.what);
            EngraverRig rig;
            ASSERT_TRUE(rig.Open());
            rig.engraver->Mailbox().Script(0x01, WordsReply({s.word}));
            rig.engraver->Mailbox().Script(0x11, BytesReply(std::vector<std::uint8_t>(13, 0), 13));
            const bool sends = s.ready || !c.checksStatus;
            EXPECT_EQ(c.call(*rig.api), sends ? 1 : 0);
            const std::vector<std::uint8_t>& commands = rig.engraver->Mailbox().Commands();
            std::vector<std::uint8_t> expected;
            // A word with bit 15 set fails the status at once, so the detail command 0x11 is not
            // asked. TurnSpindle on sends 01 11 43 for word 3, 01 11 for 0x10 and only 01 for
            // 0x8001, while turning off sends 43 alone each time.
            if (c.checksStatus)
                expected = s.word & 0x8000 ? Bytes("01") : Bytes("01 11");
            if (sends)
                expected.push_back(c.command);
            EXPECT_EQ(commands, expected);
        }
    }
}

// An answer without values and a failed command give 0 as well, so a caller cannot tell a stopped
// spindle from one whose state could not be read.
TEST(DeviceApi, SpindleStateIsOnOnlyForAPositiveValue)
{
    struct Case {
        Reply reply;
        int on;
    };
    for (const Case& c : {Case{ValuesReply({1}), 1}, Case{ValuesReply({0}), 0}, Case{ValuesReply({-3}), 0},
                          Case{ValuesReply({}), 0}, Case{StateReply(0xFF), 0}}) {
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        rig.engraver->Mailbox().Script(0x04, c.reply);
        EXPECT_EQ(rig.api->IsSpindleTurn(), c.on);
    }
}

TEST(DeviceApi, UserAreaOnTavikBOnly)
{
    EngraverRig b;
    ASSERT_TRUE(b.Open());
    // The count byte is 0 although four values follow: the user area is read with the extended
    // layout, which does not look at the count.
    b.engraver->Mailbox().Script(0x38, ValuesReply({35000, 20000, 0, 360000}, 0));
    std::int32_t area[4] = {};
    ASSERT_EQ(b.api->GetUserArea(area), 1);
    EXPECT_EQ(std::vector<std::int32_t>(area, area + 4), (std::vector<std::int32_t>{35000, 20000, 0, 360000}));

    EngraverRig a(DeviceModel::TavikA());
    // The port is open here, so the refusal comes from the model, and it comes before any call is
    // made.
    ASSERT_TRUE(a.Open());
    EXPECT_EQ(a.api->GetUserArea(area), 0);
    EXPECT_TRUE(a.engraver->Calls().empty());
}

TEST(DeviceApi, CheckConnectionReopensTheRememberedDeviceWhenItIsBack)
{
    EngraverRig rig;
    rig.engraver->SetPresent(false);
    // Open fails because the engraver is absent, yet the printer is remembered. That is what lets
    // CheckConnection open it later without another Open.
    EXPECT_EQ(rig.api->Open("Tavik-B"), 0);
    EXPECT_EQ(rig.api->CancelJob(), 0);
    EXPECT_EQ(rig.api->CheckConnection(), 0);
    rig.engraver->SetPresent(true);
    // Returns 1 only after the device has been opened again, so the CancelJob that follows works.
    EXPECT_EQ(rig.api->CheckConnection(), 1);
    EXPECT_EQ(rig.api->CancelJob(), 1);

    // Gone while open, then back.
    rig.engraver->VanishAtCall(rig.engraver->CallsMade());
    EXPECT_EQ(rig.api->CheckConnection(), 0);
    rig.engraver->SetPresent(true);
    EXPECT_EQ(rig.api->CheckConnection(), 1);

    // Another printer name finds nothing and remembers nothing.
    EXPECT_EQ(rig.api->Open("Other"), 0);
    EXPECT_EQ(rig.api->CheckConnection(), 0);
}

TEST(DeviceApi, OpenAgainStartsWithAFreshBlock)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    // Fills the block with a long text, which would show up behind the next request if the second
    // Open kept the old block.
    rig.engraver->Mailbox().Script(0x62, TextReply("SERIAL-0123456789"));
    ASSERT_NE(rig.api->GetProductSerialNumber(), nullptr);
    ASSERT_TRUE(rig.Open());
    ASSERT_EQ(rig.api->StopMove(), 1);
    // The first phase carries a 0 in place of the command byte, then the count 1 and the one data
    // byte 0. The 29 bytes left of the 35 must all be zero.
    EXPECT_EQ(rig.engraver->Calls()[0].bytes, Concat(Bytes("F0 00 00 00 01 00"), std::vector<std::uint8_t>(29, 0)));
}

} // namespace
} // namespace device::test
