/*
 * Measures the processor time between successive calls. The last reading lives in the engine's
 * phase state, so all callers share one interval and each call starts it anew.
 */
#include "voronoi/engine/diagnostics/vdEngineClock.h"

#include "voronoi/engine/vdEngine.h"

#include <ctime>

namespace vd::engine {

namespace {

std::int64_t ReadMilliseconds()
{
    // Multiplying before the integer division keeps fractions of a second.
    return static_cast<std::int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

} // namespace

double EngineClock()
{
    vdPhaseState& phases = Engine().phases;
    if (!phases.clockStarted) {
        phases.clockPrevious = ReadMilliseconds();
        phases.clockStarted = true;
    }
    const std::int64_t now = ReadMilliseconds();
    const double elapsed = static_cast<double>(now - phases.clockPrevious);
    phases.clockPrevious = now;
    return elapsed;
}

} // namespace vd::engine
