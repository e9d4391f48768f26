/*
 * Drives the indicator of a long step from ticks alone, without a timer. The first BusyStep on a
 * thread puts itself in a thread-local pointer, BusyTick forwards to it, and its destructor clears
 * the pointer. The factory and the clock are shared by the whole process.
 */
#include "util/utBusyIndicator.h"

#include <chrono>
#include <utility>

namespace {

// The clock is read once in this many ticks: a tick per object must stay
// far cheaper than the object's own work.
constexpr std::uint32_t kTicksPerReading = 32;

// Each thread's outermost step: ticks of other threads never see it.
thread_local dz::util::BusyStep* tRunning = nullptr;

dz::util::BusyIndicatorFactory& Factory()
{
    // Built on first use, so a factory can be registered even during static initialisation.
    static dz::util::BusyIndicatorFactory factory;
    return factory;
}

dz::util::BusyClock& Clock()
{
    static dz::util::BusyClock clock;
    return clock;
}

std::int64_t NowMs()
{
    if (const dz::util::BusyClock& clock = Clock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

dz::util::BusyIndicatorFactory dz::util::SetBusyIndicatorFactory(BusyIndicatorFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

dz::util::BusyClock dz::util::SetBusyClock(BusyClock clock)
{
    return std::exchange(Clock(), std::move(clock));
}

dz::util::BusyStep::BusyStep(QString text) : text_(std::move(text))
{
    if (tRunning != nullptr)
        return;
    tRunning = this;
    outermost_ = true;
    start_ = NowMs();
    lastTick_ = start_;
}

dz::util::BusyStep::~BusyStep()
{
    if (outermost_)
        tRunning = nullptr;
    // The pointer is cleared first, so a BusyTick made while the indicator is destroyed finds no
    // step.
    indicator_.reset();
}

void dz::util::BusyStep::Tick()
{
    // Calls 1, 33, 65 and so on read the clock, so even the first tick does.
    if (calls_++ % kTicksPerReading != 0)
        return;
    const std::int64_t now = NowMs();
    if (!indicator_) {
        if (now - start_ < kBusyShowAfterMs || !Factory())
            return;
        indicator_ = Factory()(text_);
        if (!indicator_)
            return;
    } else if (now - lastTick_ < kBusyTickEveryMs) {
        return;
    }
    lastTick_ = now;
    indicator_->Tick();
}

void dz::util::BusyTick()
{
    if (tRunning != nullptr)
        tRunning->Tick();
}
