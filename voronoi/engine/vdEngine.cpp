#include "voronoi/engine/vdEngine.h"

#include <memory>

namespace {

std::unique_ptr<vdEngineContext>& ContextSlot()
{
    static std::unique_ptr<vdEngineContext> context;
    return context;
}

} // namespace

// Constant-initialised, so that Engine() works even from another library's
// static initialisation.
vdEngineContext* gVdEngineContext = nullptr;

vdEngineContext& CreateEngineContext()
{
    if (!ContextSlot())
        ResetEngineContext();
    return *gVdEngineContext;
}

void ResetEngineContext()
{
    ContextSlot() = std::make_unique<vdEngineContext>();
    gVdEngineContext = ContextSlot().get();
}
