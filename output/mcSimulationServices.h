#pragma once
// What the material-removal simulation needs of the program around it: a
// progress bar with a Cancel button in the status bar, disabling the main
// window's command bars and tool boxes while it runs, dispatching pending
// events under the busy rule, a millisecond tick for its renders and the
// counter that times the run. The widget layer registers its
// implementation at start-up; tests register doubles. The default has no
// bar (so nothing cancels), disables nothing, pumps through the toolpath
// host and reads the steady clock.

#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <memory>

class utPerfClock;
class utProgressBar;

class DZ_EXPORT mcSimulationServices {
public:
    virtual ~mcSimulationServices() = default;

    // A bar of range 100 with a Cancel button, titled with the text; null
    // for none. Its reports dispatch pending events under the busy rule.
    virtual std::unique_ptr<utProgressBar> CreateProgressBar(const QString& title);
    virtual void EnableToolboxes(bool enable) {}
    // Dispatches pending events; user input other than a Cancel button is
    // discarded meanwhile.
    virtual void PumpPendingMessages();
    virtual std::int64_t TickMilliseconds() const;
    virtual const utPerfClock& PerfClock() const;
};

namespace dz::output {

DZ_EXPORT mcSimulationServices& SimulationServices();
// Returns the previous registration (null for the default); null restores
// the default.
DZ_EXPORT mcSimulationServices* SetSimulationServices(mcSimulationServices* services);

} // namespace dz::output
