#include "voronoi/VoronoiProgressHook.h"

namespace {

struct ProgressHook {
    VoronoiProgressFunction callback = nullptr;
    void* user = nullptr;
    int interval = kVoronoiProgressInterval;
    int countdown = 0;
};

ProgressHook& Hook()
{
    static ProgressHook hook;
    return hook;
}

} // namespace

void SetVoronoiProgressCallback(VoronoiProgressFunction callback, void* user, int interval)
{
    Hook() = ProgressHook{callback, user, interval, 0};
}

void ClearVoronoiProgressCallback()
{
    Hook() = ProgressHook{};
}

bool HasVoronoiProgressCallback()
{
    return Hook().callback != nullptr;
}

bool VoronoiProgressTick()
{
    ProgressHook& hook = Hook();
    if (hook.callback == nullptr)
        return true;
    if (--hook.countdown >= 0)
        return true;
    hook.countdown = hook.interval;
    return hook.callback(hook.user, -1) != 0;
}
