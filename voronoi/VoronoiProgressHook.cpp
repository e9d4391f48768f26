/*
 * Keeps one callback record per thread and paces its calls. Installing or clearing replaces the
 * whole record, countdown included.
 */
#include "voronoi/engine/VoronoiProgressHook.h"

namespace {

struct ProgressHook {
    VoronoiProgressFunction callback = nullptr;
    void* user = nullptr;
    int interval = kVoronoiProgressInterval;
    int countdown = 0;
};

// Initial-exec as the engine's context pointer: the tick runs once per
// insertion step.
thread_local constinit ProgressHook tHook __attribute__((tls_model("initial-exec")));

} // namespace

void dz::voronoi::SetVoronoiProgressCallback(VoronoiProgressFunction callback, void* user, int interval)
{
    tHook = ProgressHook{callback, user, interval, 0};
}

void dz::voronoi::ClearVoronoiProgressCallback()
{
    tHook = ProgressHook{};
}

bool dz::voronoi::HasVoronoiProgressCallback()
{
    return tHook.callback != nullptr;
}

bool dz::voronoi::VoronoiProgressTick()
{
    ProgressHook& hook = tHook;
    if (hook.callback == nullptr)
        return true;
    // With interval 300 the first tick goes from 0 to -1 and calls; the next 300 ticks then pass
    // silently.
    if (--hook.countdown >= 0)
        return true;
    // Reloaded before the call, so a hook installed by the callback keeps its own countdown.
    hook.countdown = hook.interval;
    return hook.callback(hook.user, -1) != 0;
}
