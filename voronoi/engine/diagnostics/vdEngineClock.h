#pragma once
// Milliseconds of processor time since the previous call; the first call
// measures two immediate readings.

namespace vd::engine {

double EngineClock();

} // namespace vd::engine
