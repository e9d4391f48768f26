/*
 * Plays the engraver in fake time. Vendor transfers and ID queries all go through Begin, which
 * numbers the call, moves the clock, logs it and decides its outcome; the mailbox or ID text is
 * touched only after it agrees. The open handle and the remembered path are separate states, so a
 * known printer that is absent can be reopened later.
 */
#include "device/tests/FakeEngraver.h"

#include "device/core/CommandPacket.h"

#include <algorithm>
#include <cstring>

namespace device::test {

FakeEngraver::FakeEngraver(FakeClock& clock, std::string printerName)
    : clock_(clock), printerName_(std::move(printerName))
{
}

int FakeEngraver::SetCount() const
{
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) {
        return c.kind == Call::Kind::Set;
    }));
}

int FakeEngraver::GetCount() const
{
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) {
        return c.kind == Call::Kind::Get;
    }));
}

void FakeEngraver::SetPresent(bool present)
{
    present_ = present;
    // Cancels a pending vanish too, or the returned device could go again at that index.
    if (present)
        vanishAt_ = -1;
}

bool FakeEngraver::OpenPort(const std::string& printerName)
{
    ClosePort();
    // ClosePort keeps the path when no handle is open, so it is cleared here before the name is
    // checked.
    handle_ = hasPath_ = false;
    openName_.clear();
    if (printerName != printerName_)
        return false;
    openName_ = printerName;
    hasPath_ = true;
    handle_ = present_;
    released_ = false;
    return handle_;
}

bool FakeEngraver::ClosePort()
{
    // With no handle the path and name stay, and Reopen can still use them.
    if (!handle_)
        return true;
    handle_ = hasPath_ = false;
    openName_.clear();
    return true;
}

bool FakeEngraver::Reopen()
{
    if (!hasPath_)
        return false;
    handle_ = present_;
    released_ = false;
    return handle_;
}

bool FakeEngraver::Begin(Call call, bool needsClaim)
{
    // A call without an open device never reaches it.
    if (!handle_)
        return false;
    const int index = callIndex_++;
    if (index == vanishAt_)
        present_ = false;
    // The backend's hold counts only after ReleaseDevice; until then the port still has its claim.
    const bool fails = failing_.count(index) > 0 || !present_
                       || (needsClaim && released_ && heldByBackend_);
    // With a time-out of 500, a failing call adds 500 and a successful one callMs.
    clock_.now += fails ? call.timeoutMs : callMs;
    if (observer)
        observer(call);
    calls_.push_back(std::move(call));
    if (fails)
        return false;
    // A successful transfer takes the interface back; an ID query leaves it released.
    if (needsClaim)
        released_ = false;
    return true;
}

bool FakeEngraver::VendorSet(const std::uint8_t* block, int length, int timeoutMs)
{
    if (!Begin({Call::Kind::Set, std::vector<std::uint8_t>(block, block + length), timeoutMs}, true))
        return false;
    mailbox_.Write(block + CommandPacket::kHeaderSize, length - CommandPacket::kHeaderSize);
    return true;
}

bool FakeEngraver::VendorGet(std::uint8_t* block, int capacity, int timeoutMs)
{
    if (!Begin({Call::Kind::Get, std::vector<std::uint8_t>(block, block + CommandPacket::kHeaderSize), timeoutMs},
               true))
        return false;
    mailbox_.Read(block + CommandPacket::kHeaderSize, capacity);
    return true;
}

int FakeEngraver::QueryDeviceId(char* buffer, int size, int timeoutMs)
{
    if (!Begin({Call::Kind::Query, {}, timeoutMs}, false))
        return -1;
    // A longer ID is cut to the buffer, and no terminating zero is added.
    const int n = std::min(size, static_cast<int>(deviceId_.size()));
    std::memcpy(buffer, deviceId_.data(), static_cast<std::size_t>(n));
    return n;
}

} // namespace device::test
