// The command transaction and the request and answer layouts: the mailbox
// cases as tables, against the simulated engraver on a fake clock.

#include "device/core/PrinterLock.h"
#include "device/tests/Bytes.h"
#include "device/tests/EngraverRig.h"

#include <gtest/gtest.h>

namespace device::test {
namespace {

using Kind = FakeEngraver::Call::Kind;

// Gives each test an opened rig. The two references point into the rig, so it must stay declared
// before them.
class CommandTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Open()); }

    // The lock is free again: another holder gets it without waiting.
    bool LockIsFree()
    {
        PrinterLock other;
        // The fake clock moves when the lock's wait function is called, so an unchanged time shows
        // that the first try got the lock.
        const std::int64_t before = rig.clock.now;
        return other.Acquire(rig.LockFolder(), "Tavik-B", [&] { return rig.clock.now; },
                             [&](int ms) { rig.clock.now += ms; })
               && rig.clock.now == before;
    }

    EngraverRig rig;
    FakeEngraver& engraver = *rig.engraver;
    CommandTransport& transport = rig.Transport();
};

// A transaction has two phases: first the whole block of 35 bytes (3 header + 32 data), then 4
// bytes that carry the command byte alone behind the header. The poll that follows is recorded
// with its header only.
TEST_F(CommandTransportTest, AnAnswerAtTheFirstPollTakesTwoSetsAndOneGet)
{
    ASSERT_TRUE(transport.SendByte(0x08, 2));
    const auto& calls = engraver.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::Set);
    EXPECT_EQ(calls[0].bytes.size(), 35u);
    EXPECT_EQ(calls[1].kind, Kind::Set);
    EXPECT_EQ(calls[1].bytes, Bytes("F0 00 00 08"));
    EXPECT_EQ(calls[2].kind, Kind::Get);
    EXPECT_EQ(calls[2].bytes, Bytes("F0 00 00"));
    // No budget has been used up yet, so the poll too is given the full 10000 ms.
    for (const auto& call : calls)
        EXPECT_EQ(call.timeoutMs, 10000);
    EXPECT_TRUE(LockIsFree());
}

// Three busy polls and the one that finds the byte cleared make 4 gets. The set count stays at 2
// because waiting never sends the request again.
TEST_F(CommandTransportTest, BusyPollsRepeatUntilTheCommandByteClears)
{
    Reply busy;
    busy.busyPolls = 3;
    engraver.Mailbox().Script(0x09, busy);
    ASSERT_TRUE(transport.SendByte(0x09, 0));
    EXPECT_EQ(engraver.SetCount(), 2);
    EXPECT_EQ(engraver.GetCount(), 4);
}

// A device that keeps the command byte fails the command at the first poll
// past 10000 ms after phase 2; each poll gets only the budget left.
TEST_F(CommandTransportTest, AStuckCommandByteFailsAtTheFirstPollPastTenSeconds)
{
    struct Case {
        int callMs;
        int polls;
        int lastBudget;
    };
    // With 7 ms a call, 1428 polls end at 9996 ms, so poll 1429 gets the 4 ms left and ends at
    // 10003. With 2500 ms, poll 4 ends at exactly 10000, which is not yet past the limit; a fifth
    // goes out with the smallest budget, 1 ms.
    for (const Case c : {Case{1, 10001, 1}, Case{7, 1429, 4}, Case{2500, 5, 1}, Case{10001, 1, 10000}}) {
        SCOPED_TRACE(c.callMs);
        EngraverRig local;
        ASSERT_TRUE(local.Open());
        Reply stuck;
        stuck.stuck = true;
        local.engraver->Mailbox().Script(0x08, stuck);
        local.engraver->callMs = c.callMs;
        local.clock.now = 0;

        EXPECT_FALSE(local.Transport().SendByte(0x08, 2));
        EXPECT_EQ(local.engraver->GetCount(), c.polls);
        // The clock was set to 0 after opening and both sets take callMs each, so the wait for the
        // answer starts here.
        const std::int64_t phase2End = 2 * c.callMs;
        EXPECT_GT(local.clock.now - phase2End, 10000);
        EXPECT_LE(local.clock.now - phase2End, 10000 + c.callMs);
        EXPECT_EQ(local.engraver->Calls().back().timeoutMs, c.lastBudget);
    }
}

// While 0x08 runs, a state of 0x08 means busy and 0 means done. The other values end the command
// after a single poll, with no retry and with the lock given back.
TEST_F(CommandTransportTest, AnyStateOtherThanZeroOrTheCommandFailsAtOnce)
{
    for (const std::uint8_t state : {0xFF, 0x07, 0x01}) {
        SCOPED_TRACE(static_cast<int>(state));
        engraver.ClearCalls();
        engraver.Mailbox().Script(0x08, StateReply(state));
        EXPECT_FALSE(transport.SendByte(0x08, 2));
        EXPECT_EQ(engraver.GetCount(), 1);
        EXPECT_TRUE(LockIsFree());
    }
}

TEST_F(CommandTransportTest, RequestsThatDoNotFitFailWithoutTraffic)
{
    const std::uint8_t bytes[31] = {};
    const std::uint16_t words[16] = {};
    const std::int32_t values[8] = {};
    struct Case {
        const char* what;
        std::function<bool()> send;
        bool fits;
    };
    // Of the 32 data bytes two go to the command and the count, which leaves 30: 15 words fill
    // them exactly and 16 would need 32. Seven values take 28 bytes and leave room for the
    // sub-code, while eight would need 32.
    const Case cases[] = {
        {"30 bytes", [&] { return transport.SendBytes(0x10, bytes, 30); }, true},
        {"31 bytes", [&] { return transport.SendBytes(0x10, bytes, 31); }, false},
        {"15 words", [&] { return transport.SendWords(0x10, words, 15); }, true},
        {"16 words", [&] { return transport.SendWords(0x10, words, 16); }, false},
        {"7 values", [&] { return transport.SendValues(0x10, 0, values, 7); }, true},
        {"8 values", [&] { return transport.SendValues(0x10, 0, values, 8); }, false},
        {"7 extended values", [&] { return transport.SendExtendedValues(0x10, 0, values, 7); }, true},
        {"8 extended values", [&] { return transport.SendExtendedValues(0x10, 0, values, 8); }, false},
        {"-1 values", [&] { return transport.SendValues(0x10, 0, values, -1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engraver.ClearCalls();
        EXPECT_EQ(c.send(), c.fits);
        // A request that fits makes two sets and one get. The size is checked before the first
        // call, so one that does not fit reaches the device with nothing, not even half a
        // transaction.
        EXPECT_EQ(engraver.Calls().size(), c.fits ? 3u : 0u);
    }
}

// The answer's count is a signed byte: the reads copy min(count, limit)
// items that lie within the data area, and nothing for a count of 0 or below.
TEST_F(CommandTransportTest, ReadsCopyWhatTheCountAndTheLimitAllow)
{
    std::vector<std::uint8_t> payload(30);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>('a' + i % 26);
    struct Case {
        int count;
        int limit;
        int result;
    };
    // A count of 31 with a limit of 40 is more than the 30 bytes there are and gives -1 with
    // nothing copied. Counts of 0x80 and up are negative and give 0, so callers can tell an empty
    // answer from an impossible one.
    for (const Case c : {Case{5, 3, 3}, Case{3, 5, 3}, Case{0, 5, 0}, Case{30, 40, 30}, Case{31, 40, -1},
                         Case{0x7F, 40, -1}, Case{-5, 5, 0}, Case{-128, 5, 0}}) {
        SCOPED_TRACE(c.count);
        engraver.Mailbox().Script(0x02, BytesReply(payload, c.count));
        // The 0xEE filling shows a write past the copied part, also when the result is 0 or -1.
        std::vector<std::uint8_t> out(40, 0xEE);
        EXPECT_EQ(transport.ReadBytes(0x02, out.data(), c.limit), c.result);
        const int copied = std::max(c.result, 0);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(out[static_cast<std::size_t>(i)], i < copied ? payload[static_cast<std::size_t>(i)] : 0xEE) << i;
    }
}

// Unlike the byte read, these reads cut a count that is too large down to what the block holds: 20
// words become 15 and 9 values become 7. The result is then a valid count, not -1.
TEST_F(CommandTransportTest, WordAndValueReadsStopAtTheCountTheLimitAndTheBlock)
{
    struct Case {
        const char* what;
        int count;
        int limit;
        int result;
    };
    for (const Case c : {Case{"words: limit", 3, 1, 1}, Case{"words: count", 2, 15, 2},
                         Case{"words: block", 20, 20, 15}, Case{"words: negative count", -1, 15, 0}}) {
        SCOPED_TRACE(c.what);
        Reply reply = WordsReply(std::vector<std::uint16_t>(15, 0x1234));
        // Byte 0 of an answer is the state and byte 1 the count, overwritten here with one that
        // need not match the words behind it.
        reply.bytes[1] = static_cast<std::uint8_t>(c.count);
        engraver.Mailbox().Script(0x01, reply);
        std::uint16_t out[20] = {};
        EXPECT_EQ(transport.ReadWords(0x01, out, c.limit), c.result);
        // Looks at the last item copied, or at the first place when nothing was copied, which must
        // still be 0.
        EXPECT_EQ(out[std::max(c.result, 1) - 1], c.result > 0 ? 0x1234 : 0);
    }
    for (const Case c : {Case{"values: limit", 4, 3, 3}, Case{"values: block", 9, 10, 7},
                         Case{"values: negative count", -3, 4, 0}, Case{"values: count 0", 0, 4, 0}}) {
        SCOPED_TRACE(c.what);
        engraver.Mailbox().Script(0x03, ValuesReply(std::vector<std::int32_t>(7, -42), c.count));
        std::int32_t out[10] = {};
        EXPECT_EQ(transport.ReadValues(0x03, 1, out, c.limit), c.result);
        EXPECT_EQ(out[std::max(c.result, 1) - 1], c.result > 0 ? -42 : 0);
    }
}

// The limit alone decides how many values are taken, so counts of 0, 4, 0x80 (negative as a signed
// byte) and 0x63 all give the four values.
TEST_F(CommandTransportTest, AnExtendedReadIgnoresTheCountByte)
{
    for (const std::uint8_t count : {0x00, 0x04, 0x80, 0x63}) {
        SCOPED_TRACE(static_cast<int>(count));
        Reply reply = ValuesReply({1, -2, 3, -4});
        reply.bytes[1] = count;
        engraver.Mailbox().Script(0x38, reply);
        std::int32_t out[4] = {};
        ASSERT_EQ(transport.ReadExtendedValues(0x39, 0, out, 4), 4);
        EXPECT_EQ(out[3], -4);
    }
    std::int32_t out[8] = {};
    // Eight values do not fit in the block and give -1, the same result as a failed answer.
    EXPECT_EQ(transport.ReadExtendedValues(0x39, 0, out, 8), -1);
    engraver.Mailbox().Script(0x38, StateReply(0xFF));
    EXPECT_EQ(transport.ReadExtendedValues(0x39, 0, out, 4), -1);
}

// Every failing driver call ends the transaction with the lock released; a
// failing call has waited out its budget, never more.
TEST_F(CommandTransportTest, AFailingCallEndsTheTransactionAndFreesTheLock)
{
    // Calls 0 and 1 are the two sets, 2 and 3 the first two polls. Five busy polls are scripted so
    // that the transaction is still running when call 3 fails.
    for (const int failing : {0, 1, 2, 3}) {
        SCOPED_TRACE(failing);
        EngraverRig local;
        ASSERT_TRUE(local.Open());
        Reply busy;
        busy.busyPolls = 5;
        local.engraver->Mailbox().Script(0x08, busy);
        local.engraver->FailCall(local.engraver->CallsMade() + failing);
        local.clock.now = 0;
        EXPECT_FALSE(local.Transport().SendByte(0x08, 2));
        // The failing call is the last one: nothing is retried or sent after it.
        EXPECT_EQ(static_cast<int>(local.engraver->Calls().size()), failing + 1);
        EXPECT_LE(local.clock.now, 10000 + 3);
        std::int64_t waited = 0;
        PrinterLock other;
        // The lock gets a clock of its own here, so that only its own waiting would count.
        EXPECT_TRUE(other.Acquire(local.LockFolder(), "Tavik-B", [&] { return waited; }, [&](int ms) { waited += ms; }));
        EXPECT_EQ(waited, 0);
    }
}

TEST_F(CommandTransportTest, ADeviceGoneMidTransactionFailsThisAndTheNextCommand)
{
    // The two sets still succeed and the device goes at the first poll. The second command then
    // fails because the transport does not bring the device back by itself.
    engraver.VanishAtCall(engraver.CallsMade() + 2);
    EXPECT_FALSE(transport.SendByte(0x08, 2));
    EXPECT_TRUE(LockIsFree());
    EXPECT_FALSE(transport.SendByte(0x09, 0));
}

TEST_F(CommandTransportTest, AllocatePacketRefusesBadSizesAndKeepsTheBlock)
{
    CommandPacket& packet = transport.Packet();
    packet.SetDataByte(5, 0x5A);
    // Channels 8 and -1 are out of range, and so are a negative capacity and 4094, since 4094 + 3
    // header bytes would pass 4096. A refusal must leave the old block in use, with its size and
    // its data.
    for (const auto& [channel, capacity] : {std::pair{8, 32}, std::pair{-1, 32}, std::pair{0, -1}, std::pair{0, 4094}}) {
        EXPECT_FALSE(transport.AllocatePacket(channel, capacity));
        EXPECT_EQ(packet.BlockSize(), 35);
        EXPECT_EQ(packet.DataByte(5), 0x5A);
    }
    ASSERT_TRUE(transport.AllocatePacket(7, 4093));
    EXPECT_EQ(packet.BlockSize(), 4096);
    // The channel is the low part of the first header byte: 0xF0 with 7 gives 0xF7. The new block
    // starts zeroed, so the 0x5A is gone.
    EXPECT_EQ(packet.Block()[0], 0xF7);
    EXPECT_EQ(packet.DataByte(5), 0);
}

TEST_F(CommandTransportTest, PacketPutsAndGetsStopAtTheEndOfTheDataArea)
{
    CommandPacket packet;
    EXPECT_FALSE(packet.PutByte(1));
    // Six bytes hold exactly one word and one value (2 + 4), so the next byte is refused.
    ASSERT_TRUE(packet.AllocatePacket(0, 6));
    packet.BeginRequest();
    EXPECT_TRUE(packet.PutWord(0x0102));
    EXPECT_TRUE(packet.PutValue(-1));
    EXPECT_FALSE(packet.PutByte(9));
    // From byte 3 only three bytes are left, too few for a value. The failed get does not move the
    // position, so the byte read after it still finds 0xFF from the -1.
    packet.BeginAnswer(3);
    std::int32_t value = 0;
    EXPECT_FALSE(packet.GetValue(value));
    std::uint8_t byte = 0;
    EXPECT_TRUE(packet.GetByte(byte));
    EXPECT_EQ(byte, 0xFF);
    packet.BeginAnswer(-1);
    EXPECT_FALSE(packet.GetByte(byte));
}

} // namespace
} // namespace device::test
