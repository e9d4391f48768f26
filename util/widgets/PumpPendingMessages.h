#pragma once
// Keeps the user interface alive during a long computation on the
// user-interface thread: dispatches the pending events under the busy rule
// (uiBusyInputFilter: user input other than a Cancel button is discarded).
//
// Returns false when a quit request was met; it is posted again, so the main
// loop still ends the program once the computation returns. A window its
// user closed meanwhile is closed by that loop too. Callers go on computing
// either way: only a Cancel button stops a computation.

#include "platform/Export.h"

namespace dz::util {

DZ_EXPORT bool PumpPendingMessages();

} // namespace dz::util
