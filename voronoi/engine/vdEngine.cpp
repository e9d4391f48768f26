/*
 * Keeps one context pointer per thread; while it is null, Engine() ends in the throw.
 */
#include "voronoi/engine/vdEngine.h"

#include <stdexcept>

namespace vd::engine {

thread_local constinit vdEngineContext* tCurrentEngineContext = nullptr;

void NoEngineContextFault()
{
    throw std::logic_error("Voronoi engine routine called without a current engine context");
}

} // namespace vd::engine
