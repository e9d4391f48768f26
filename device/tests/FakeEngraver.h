#pragma once
// A simulated engraver behind the port interface: it answers to one printer
// name, keeps the mailbox of FakeMailbox, logs every driver call, and can be
// told to fail a call, to vanish and come back, or to be held by the print
// server's backend. Every call costs `callMs` of fake time; a failing call
// waits out its time-out first, as a real transfer would.

#include "device/core/PrinterPort.h"
#include "device/tests/FakeClock.h"
#include "device/tests/FakeMailbox.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace device::test {

class FakeEngraver final : public PrinterPort {
public:
    struct Call {
        enum class Kind { Set, Get, Query };
        Kind kind;
        // Set: the bytes sent (header included); Get: the header asked with.
        std::vector<std::uint8_t> bytes;
        int timeoutMs;
    };

    explicit FakeEngraver(FakeClock& clock, std::string printerName = "Tavik-B");

    FakeMailbox& Mailbox() { return mailbox_; }
    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int SetCount() const;
    int GetCount() const;

    void SetDeviceId(std::string id) { deviceId_ = std::move(id); }
    // The driver call with this index (counted over the fake's life) fails.
    void FailCall(int index) { failing_.insert(index); }
    // From the call with this index on, the device is gone.
    void VanishAtCall(int index) { vanishAt_ = index; }
    void SetPresent(bool present);
    void SetHeldByBackend(bool held) { heldByBackend_ = held; }
    bool Released() const { return released_; }
    int CallsMade() const { return callIndex_; }

    // Sees every call as it is made.
    std::function<void(const Call&)> observer;
    int callMs = 1;

    bool OpenPort(const std::string& printerName) override;
    bool ClosePort() override;
    bool Reopen() override;
    void ReleaseDevice() override { released_ = true; }
    bool HasHandle() const override { return handle_; }
    bool HasDevicePath() const override { return hasPath_; }
    const std::string& PrinterName() const override { return openName_; }

    bool VendorSet(const std::uint8_t* block, int length, int timeoutMs) override;
    bool VendorGet(std::uint8_t* block, int capacity, int timeoutMs) override;
    int QueryDeviceId(char* buffer, int size, int timeoutMs) override;

private:
    // Logs the call and says whether it may go through.
    bool Begin(Call call, bool needsClaim);

    FakeClock& clock_;
    std::string printerName_;
    FakeMailbox mailbox_;
    std::vector<Call> calls_;
    std::string deviceId_ = "MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;SN:B0001;";
    std::set<int> failing_;
    int vanishAt_ = -1;
    int callIndex_ = 0;
    bool present_ = true;
    bool heldByBackend_ = false;
    bool released_ = false;
    bool handle_ = false;
    bool hasPath_ = false;
    std::string openName_;
};

} // namespace device::test
