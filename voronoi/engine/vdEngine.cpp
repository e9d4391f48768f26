#include "voronoi/engine/vdEngine.h"

#include <memory>

namespace {

std::unique_ptr<vdEngineContext>& ContextSlot()
{
    static std::unique_ptr<vdEngineContext> context = std::make_unique<vdEngineContext>();
    return context;
}

} // namespace

vdEngineContext& Engine()
{
    return *ContextSlot();
}

void ResetEngineContext()
{
    ContextSlot() = std::make_unique<vdEngineContext>();
}
