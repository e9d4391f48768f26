#include "voronoi/engine/tests/EngineTestContext.h"

#include "voronoi/engine/vdEngine.h"

#include <memory>

namespace vd::engine {

void ResetEngineContext()
{
    struct Slot {
        // The scope is declared last, so that it goes first.
        std::unique_ptr<vdEngineContext> context;
        std::unique_ptr<EngineContextScope> scope;
    };
    thread_local Slot slot;
    slot.scope.reset();
    slot.context = std::make_unique<vdEngineContext>();
    slot.scope = std::make_unique<EngineContextScope>(*slot.context);
}

} // namespace vd::engine
