#pragma once
// Writes the statistics report to the engine's diagnostics and releases all
// of the engine's memory.
void FreeEngine();
