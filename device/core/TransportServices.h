#pragma once
// What the command transport takes from its surroundings, so that tests run
// it on a fake clock against a simulated engraver: the time, a pause, the
// folder of the printer locks and the raw job queue.

#include <cstdint>
#include <functional>
#include <string>

namespace device {

class JobSink;

struct TransportServices {
    // Milliseconds of a steady clock.
    std::function<std::int64_t()> clockMs;
    std::function<void(int milliseconds)> sleepMs;
    // Shared by every user of the machine, like the lock it stands for.
    std::string lockFolder;
    // Borrowed; null makes raw jobs fail.
    JobSink* jobs = nullptr;
};

// The real clock and pause.
std::int64_t SteadyClockMs();
void SleepMs(int milliseconds);

} // namespace device
