/*
 * Gives the simulation its link to the surrounding program through one replaceable services
 * object, with built-in defaults when none is registered. SimulationServices looks the
 * registration up on each call, so a change takes effect at the next call.
 */
#include "output/mcSimulationServices.h"

#include "machining/mcToolpathServices.h"
#include "util/utPerfTimer.h"
#include "util/utProgressBar.h"

#include <chrono>

namespace {

mcSimulationServices*& Registered()
{
    static mcSimulationServices* services = nullptr;
    return services;
}

} // namespace

std::unique_ptr<utProgressBar> mcSimulationServices::CreateProgressBar(const QString&)
{
    return nullptr;
}

void mcSimulationServices::PumpPendingMessages()
{
    dz::machining::ToolpathHost().PumpPendingMessages();
}

// The steady clock does not jump when the system time is set; just differences between ticks mean
// something.
std::int64_t mcSimulationServices::TickMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const utPerfClock& mcSimulationServices::PerfClock() const
{
    return dz::util::SystemPerfClock();
}

mcSimulationServices& dz::output::SimulationServices()
{
    static mcSimulationServices defaults;
    mcSimulationServices* registered = Registered();
    return registered ? *registered : defaults;
}

// The registration is a plain pointer and takes no ownership: the object must live until it is
// replaced.
mcSimulationServices* dz::output::SetSimulationServices(mcSimulationServices* services)
{
    mcSimulationServices* previous = Registered();
    Registered() = services;
    return previous;
}
