/*
 * Keeps the timer's whole state in the sign of one count: positive while running, negative or zero
 * when stopped. Calibrate comes first, since until then GetSeconds divides by 1 and no overhead is
 * taken off.
 */
#include "util/utPerfTimer.h"

#include <chrono>

namespace {

class SteadyClock : public utPerfClock {
public:
    std::int64_t Frequency() const override { return 1000000000; }
    std::int64_t Counter() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

const utPerfClock& dz::util::SystemPerfClock()
{
    static const SteadyClock clock;
    return clock;
}

utPerfTimer::utPerfTimer(const utPerfClock* clock) : clock_(clock ? *clock : dz::util::SystemPerfClock())
{
}

void utPerfTimer::Calibrate(bool start)
{
    if (frequency_ == 0) {
        frequency_ = clock_.Frequency();
        if (frequency_ == 0)
            frequency_ = 1;
        // Zeroed so that Start takes a plain reading instead of resuming; the next reading less
        // this one is the overhead.
        count_ = 0;
        Start();
        const std::int64_t now = clock_.Counter();
        overhead_ = now - count_;
    }
    count_ = 0;
    if (start)
        Start();
}

void utPerfTimer::Start()
{
    const std::int64_t now = clock_.Counter();
    // Resuming shifts the start back by the time already counted: a count of -30 resumed at 100
    // becomes 70, so at 110 the elapsed count is 40.
    if (count_ >= 0)
        count_ = now;
    else
        count_ += now;
}

void utPerfTimer::Stop()
{
    if (count_ <= 0)
        return;
    const std::int64_t elapsed = clock_.Counter() - count_;
    count_ = elapsed > overhead_ ? -(elapsed - overhead_) : 0;
}

double utPerfTimer::GetSeconds() const
{
    // Stopping a copy leaves this timer running.
    utPerfTimer copy = *this;
    copy.Stop();
    const std::int64_t frequency = frequency_ > 0 ? frequency_ : 1;
    return -static_cast<double>(copy.count_) / static_cast<double>(frequency);
}
