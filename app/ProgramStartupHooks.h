#pragma once
// Every start-up hook of the program, in the order the application runs
// them: the machining core, the document, the drawing import, the toolpath
// forms, the drawing forms, the scripts, the text engine, the 3D view and
// the PostScript import. The program and the tools that run it (the help
// pictures) add them through this one list.

#include "platform/Export.h"

class KorvaneApp;

namespace dz::app {

DZ_EXPORT void AddProgramStartupHooks(KorvaneApp& app);

} // namespace dz::app
