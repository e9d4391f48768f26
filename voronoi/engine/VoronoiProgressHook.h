#pragma once
// The Voronoi engine's progress hook: one callback with a user value, called
// from the engine's loops every `interval` steps. The callback answers 1 to
// go on and 0 to stop; a stop makes the engine abandon the computation.
//
// The hook belongs to the thread that installs it, not to a diagram: the bar
// that installs it lives on the user-interface thread and may exist before
// the diagram it follows (the containment check runs first), and a diagram
// computed on another thread runs without one.

#include "platform/Export.h"

using VoronoiProgressFunction = int (*)(void* user, int n);

// The interval the geometry progress bar installs the callback with.
inline constexpr int kVoronoiProgressInterval = 300;
// A cancel sets the engine's restart count to this, far past any restart
// limit, so that the computation gives up at once; a count below it means
// the computation failed on its own.
inline constexpr int kVoronoiCancelledRestartCount = 9999;

namespace dz::voronoi {

// Installs the callback with its user value; the countdown starts at 0, so
// the first step calls it.
DZ_EXPORT void SetVoronoiProgressCallback(VoronoiProgressFunction callback, void* user, int interval);
DZ_EXPORT void ClearVoronoiProgressCallback();
DZ_EXPORT bool HasVoronoiProgressCallback();

// One step of an engine loop: counts down and calls the callback when the
// countdown drops below zero, then reloads it with the interval. Returns
// false when the callback asked to stop; true otherwise (also without a
// callback).
DZ_EXPORT bool VoronoiProgressTick();

} // namespace dz::voronoi
