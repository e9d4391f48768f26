#include "voronoi/engine/vdEngine.h"

#include <memory>

namespace {

std::unique_ptr<vdEngineContext>& ContextSlot()
{
    static std::unique_ptr<vdEngineContext> context = std::make_unique<vdEngineContext>();
    return context;
}

} // namespace

vdEngineContext* gVdEngineContext = ContextSlot().get();

void ResetEngineContext()
{
    ContextSlot() = std::make_unique<vdEngineContext>();
    gVdEngineContext = ContextSlot().get();
}
