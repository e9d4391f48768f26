/*
 * Keeps the program's one busy bar in a static holder and lets the engine's hook animate it. Hook
 * calls, Step and SetProgress all end in the same callback, which advances the bar, dispatches
 * waiting events and reports a cancel. Close and the destructor share one removal, which may run
 * twice.
 */
#include "voronoi/widgets/vdBusyProgress.h"

#include "util/widgets/CSkinProgress.h"
#include "util/widgets/PumpPendingMessages.h"
#include "util/widgets/uiApplicationShell.h"
#include "voronoi/engine/VoronoiProgressHook.h"

using namespace dz::util;
using namespace dz::voronoi;

namespace {

// The engine's computations cannot tell how far they are: a busy bar that
// sweeps in two seconds.
constexpr unsigned kSweepMilliseconds = 2000;

using BarHolder = std::unique_ptr<CSkinProgress>;

BarHolder& CurrentBarHolder()
{
    static BarHolder bar;
    return bar;
}

void EnableToolboxes(bool enable)
{
    if (uiApplicationShell* shell = GetApplicationShell())
        shell->EnableToolboxes(enable);
}

// The hook goes before the bar it animates, and the tool boxes are enabled last.
void RemoveHookAndBar()
{
    ClearVoronoiProgressCallback();
    CurrentBarHolder().reset();
    EnableToolboxes(true);
}

} // namespace

int dz::voronoi::VoronoiProgressCallback(void* bar, int)
{
    CSkinProgress* current = bar ? static_cast<BarHolder*>(bar)->get() : nullptr;
    if (current == nullptr)
        return 1;
    current->Advance(true);
    // Events are dispatched before the flag is read, so a click on Cancel waiting in the queue
    // counts in this same call.
    PumpPendingMessages();
    return current->IsCancelled() ? 0 : 1;
}

vdBusyProgress::vdBusyProgress(const QString& text)
{
    EnableToolboxes(false);
    // A bar still up goes first: going, it writes the idle message, which
    // must not replace the new bar's text.
    CurrentBarHolder().reset();
    CurrentBarHolder() = std::make_unique<CSkinProgress>(text, true, SkinBusyOptions{true, kSweepMilliseconds});
    // The hook gets the holder's address, not the bar's, so after a removal the callback finds an
    // empty holder and answers 1.
    SetVoronoiProgressCallback(&VoronoiProgressCallback, &CurrentBarHolder(), kVoronoiProgressInterval);
}

vdBusyProgress::~vdBusyProgress()
{
    RemoveHookAndBar();
}

std::unique_ptr<vdProgress> vdBusyProgress::Create(const QString& text)
{
    return std::make_unique<vdBusyProgress>(text);
}

bool vdBusyProgress::SetProgress(int)
{
    return Step();
}

bool vdBusyProgress::Step()
{
    return VoronoiProgressCallback(&CurrentBarHolder(), -1) == 1;
}

bool vdBusyProgress::IsCancelled()
{
    CSkinProgress* bar = CurrentBar();
    return IsAlive() && bar != nullptr && bar->IsCancelled();
}

bool vdBusyProgress::SetStatusText(const QString&, bool)
{
    return false;
}

void vdBusyProgress::Close()
{
    RemoveHookAndBar();
}

CSkinProgress* vdBusyProgress::CurrentBar()
{
    return CurrentBarHolder().get();
}
