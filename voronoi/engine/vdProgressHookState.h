#pragma once
// The engine's progress callback: installed by the geometry progress bar,
// called from the engine's insertion loops every `interval` steps.

using VoronoiProgressFunction = int (*)(void* user, int n);

struct vdProgressHookState {
    VoronoiProgressFunction callback = nullptr;
    void* user = nullptr;
    int interval = 300;
    int countdown = 0;
};
