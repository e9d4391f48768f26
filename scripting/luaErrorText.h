#pragma once
// The error text of a script: where in the script it happened and what the
// error said, as one text for one message box:
//
//     Script: <source>
//     Line: <line>[
//     (<kind> <function>)
//     ] <message>
//
// The source is Lua's short source: the file for file scripts, the
// bracketed first line of the text for clipboard scripts. The place is the
// first Lua function up from the error, so an error raised by a bound C++
// call points at the script line that made the call.

#include "platform/Export.h"

struct lua_State;

// The message handler of every protected call of a run (and luabind's
// protected-call callback): replaces the error value on the stack with the
// composed text. An error value that is no text is named by its type.
DZ_EXPORT int ScriptErrorHandler(lua_State* L);

// Pushes the composed text for an error found outside any function (a
// syntax error, a file that cannot be read, a memory error), with the
// line taken from a "source:line:" message when there is one, else -1.
void PushErrorTextWithoutFrame(lua_State* L, const char* shortSource, const char* message);
