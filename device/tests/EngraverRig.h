#pragma once
// One simulated engraver wired to a device interface the way the library
// wires the real one: a FakeEngraver as the port, a fake clock, a lock folder
// of the test's own and a recording job queue.

#include "device/core/DeviceApi.h"
#include "device/tests/FakeEngraver.h"
#include "device/tests/RecordingJobSink.h"
#include "tests/support/TempFolder.h"

#include <memory>

namespace device::test {

struct EngraverRig {
    explicit EngraverRig(DeviceModel model = DeviceModel::TavikB())
    {
        auto port = std::make_unique<FakeEngraver>(clock);
        engraver = port.get();
        api = std::make_unique<DeviceApi>(model, std::move(port), clock.Services(LockFolder(), &jobs));
    }

    std::string LockFolder() const { return locks.path().toStdString(); }
    CommandTransport& Transport() { return api->Transport(); }

    // Opens the engraver's printer and forgets the calls made so far.
    bool Open()
    {
        const bool opened = api->Open("Tavik-B") == 1;
        engraver->ClearCalls();
        return opened;
    }

    TempFolder locks;
    FakeClock clock;
    RecordingJobSink jobs;
    FakeEngraver* engraver = nullptr;
    std::unique_ptr<DeviceApi> api;
};

} // namespace device::test
