#pragma once

#include "platform/Export.h"
// Scripts pasted from the clipboard: plain text that begins with the header
// "-- KORVANE LUA SCRIPT" is a script. It runs only after the user has said
// yes to running it (clipboard contents can come from anywhere), and only
// while the scripting engine is part of the program.

#include <QString>

// The header every clipboard script begins with.
inline const char kClipboardScriptHeader[] = "-- KORVANE LUA SCRIPT";

namespace dz::project {

// The clipboard holds text beginning with the header.
DZ_EXPORT bool ClipboardHasScript();
// Asks, then runs the clipboard's script; false when there was none, no
// engine or the user said no.
DZ_EXPORT bool RunClipboardScript();

} // namespace dz::project
