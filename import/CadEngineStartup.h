#pragma once
// Making the drawing engine ready at start-up and releasing it at the end.
// The program's engine is its own readers, linked in: nothing is loaded
// from outside. LoadCadEngine makes the registered engine binding ready
// (CadEngine; without one every call does nothing) and configures it in a
// fixed order: titles and switches, the code-page answer, the DXF version
// and file filter, the registry's callbacks, the five custom entity
// prototypes, the application's entity-change handler, and last the
// context menu cleared.

#include "import/veCustomEntityRegistry.h"
#include "platform/Export.h"

namespace dz::import {

// The product title the engine shows in its own messages.
inline constexpr char kCadProductTitle[] = "Kerfex Pro";

struct DZ_EXPORT CadEngineSetUp {
    veCustomEntityRegistry* registry = nullptr;
    // Added at the head of the entity-change list; none when null.
    veCadEventHandler entChangeHandler = nullptr;
    void* entChangeContext = nullptr;
};

// False, with nothing configured, when the registered engine cannot be
// made ready; start-up then ends.
DZ_EXPORT bool LoadCadEngine(const CadEngineSetUp& setUp);
DZ_EXPORT bool IsCadEngineLoaded();
// Releases the engine: the binding is taken away, so every later engine
// call answers 0. Releasing twice changes nothing.
DZ_EXPORT void FreeCadEngine();

} // namespace dz::import
