#pragma once
// Where the text of a script run comes from, which decides what the script
// may reach (luaLibrarySetup):
// - kMenuScript: a file of the installation's or the user's "Scripts"
//   folder, run from the "Macro" menu. It is the user's own program and
//   gets Lua's standard libraries, io, os and debug included.
// - kClipboardText: text pasted from the clipboard, run after the user
//   confirmed it. It stays confined: no files, no processes, no debug
//   library; a forbidden call is refused where the script makes it.

enum class luaScriptOrigin { kMenuScript, kClipboardText };
