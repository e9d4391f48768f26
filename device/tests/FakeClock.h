#pragma once
// A clock the tests move: every pause and every simulated transfer adds its
// time, so time-outs are checked without waiting.

#include "device/core/TransportServices.h"

#include <cstdint>
#include <string>

namespace device::test {

struct FakeClock {
    std::int64_t now = 0;

    TransportServices Services(const std::string& lockFolder, JobSink* jobs = nullptr)
    {
        return {[this] { return now; }, [this](int ms) { now += ms; }, lockFolder, jobs};
    }
};

} // namespace device::test
