#pragma once
// The open project's editing commands as the menus, tool bars and keys
// reach them: clipboard, delete, selections, zoom to the selection,
// centring and aligning, grouping, text, joining and closing, guide lines.
// Registered with the document's other commands while it is open.

#include "util/widgets/CommandRouter.h"
#include "platform/Export.h"

#include <vector>

class KorvaneCadDoc;

namespace dz::app {

// Adds the handlers of the document's editing commands; the registrations
// go to `registrations` and must not outlive the document.
DZ_EXPORT void RegisterDocumentEditCommands(CommandRouter& router, KorvaneCadDoc& document,
                                            std::vector<CommandRouter::Registration>& registrations);

} // namespace dz::app
