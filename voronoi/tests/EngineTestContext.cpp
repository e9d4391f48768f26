#include "voronoi/tests/EngineTestContext.h"

#include "voronoi/engine/vdEngine.h"

#include <memory>
#include <optional>

namespace vd::engine {

namespace {

struct TestContext {
    // Declared before the scope, so that the scope goes first.
    std::unique_ptr<vdEngineContext> context = std::make_unique<vdEngineContext>();
    EngineContextScope scope{*context};
};

} // namespace

void ResetEngineContext()
{
    thread_local std::optional<TestContext> current;
    current.reset();
    current.emplace();
}

} // namespace vd::engine
