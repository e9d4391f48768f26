#pragma once
// The drawing engine's start and end in the application: LoadCadEngine
// with the application's entity-change handler (which does nothing; the
// application is its context), and the program's answers to what the
// engine's commands ask of the windowing layer: whether the clipboard holds
// the engine's format, and closing the drawing tool box's form when a
// "CUSTOM_DRAW" command ends. StopCadEngine releases it all at exit.

#include "platform/Export.h"

class KorvaneApp;

namespace dz::app {

// False when the engine cannot be made ready; start-up then says
// "Failed To Load CAD dll" and ends.
DZ_EXPORT bool StartCadEngine(KorvaneApp& app);
DZ_EXPORT void StopCadEngine(KorvaneApp& app);

} // namespace dz::app
