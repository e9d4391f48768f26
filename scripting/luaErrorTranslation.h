#pragma once
// Error messages of Lua, of the binding and of the program's own script
// functions, in the program's language. Each known message form (Lua's
// "attempt to index ...", "bad argument #n to 'f' (...)", syntax errors,
// the binding's argument checks, the refusals of clipboard scripts, ...) is
// matched as a whole and its text taken from the string table; the names it
// quotes stay as they are. A position prefix ("<source>:<line>: ") is kept
// in front. A message of no known form (a script's own error text) is
// returned unchanged.

#include "platform/Export.h"

#include <QString>

namespace dz::scripting {

// `source` is the short source of the script, whose position prefix may
// begin the message (it may hold ": " and digits itself).
DZ_EXPORT QString TranslateScriptMessage(const QString& message, const QString& source = QString());

} // namespace dz::scripting
