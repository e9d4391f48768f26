/*
 * Supplies the real clock and pause; the clock's start is arbitrary, so only differences between
 * two readings mean anything.
 */
#include "device/core/TransportServices.h"

#include <chrono>
#include <thread>

namespace device {

std::int64_t SteadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace device
