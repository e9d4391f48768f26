#pragma once
// Writes the statistics report to the engine's diagnostics and releases all
// of the engine's memory.

namespace vd::engine {

void FreeEngine();

} // namespace vd::engine
