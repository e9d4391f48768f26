#include "voronoi/VoronoiProgressHook.h"

#include "voronoi/engine/vdEngine.h"

void SetVoronoiProgressCallback(VoronoiProgressFunction callback, void* user, int interval)
{
    Engine().progressHook = vdProgressHookState{callback, user, interval, 0};
}

void ClearVoronoiProgressCallback()
{
    Engine().progressHook = vdProgressHookState{};
}

bool HasVoronoiProgressCallback()
{
    return Engine().progressHook.callback != nullptr;
}

bool VoronoiProgressTick()
{
    vdProgressHookState& hook = Engine().progressHook;
    if (hook.callback == nullptr)
        return true;
    if (--hook.countdown >= 0)
        return true;
    hook.countdown = hook.interval;
    return hook.callback(hook.user, -1) != 0;
}
