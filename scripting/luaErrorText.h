#pragma once
// The error text of a script: where in the script it happened and what the
// error said, as one text for one message box, in the program's language:
//
//     Script: <source>
//     Línea: <line>[
//     (<kind> <function>)
//     ] <message>
//
// The source is Lua's short source: the file for file scripts, the
// bracketed first line of the text for clipboard scripts. The place is the
// first Lua function up from the error, so an error raised by a bound C++
// call (or a compatibility function) points at the script line that made
// the call. The message is translated when Lua, the binding or the program
// wrote it (luaErrorTranslation); a script's own error text is shown as it
// is.
//
// The place is found inside Lua (the message handler) and kept in plain
// fields, so that nothing there allocates outside Lua; the text is made
// afterwards, outside any Lua call.

#include "platform/Export.h"

#include <QString>

struct lua_State;

struct luaErrorPlace {
    static constexpr int kTextSize = 64;
    char source[kTextSize] = "?";
    int line = -1;
    // How Lua names the function (namewhat), and its name; empty when Lua
    // knows none.
    char kind[kTextSize] = "";
    char name[kTextSize] = "";
};

// The place the handler fills for this state (null: none is filled).
void SetErrorPlace(lua_State* L, luaErrorPlace* place);

namespace dz::scripting {

// The message handler of every protected call of a run (and luabind's
// protected-call callback): fills the state's error place and leaves the
// error value as text (one that is no text is named by its type). The exit
// of a menu script (os.exit) passes untouched.
DZ_EXPORT int ScriptErrorHandler(lua_State* L);

} // namespace dz::scripting

// The place of an error found outside any function (a syntax error, a file
// that cannot be read, a memory error): the line from a "source:line:"
// message when there is one, else -1.
void SetPlaceWithoutFrame(luaErrorPlace& place, const char* shortSource, const char* message);

namespace dz::scripting {

// The text of the message box.
DZ_EXPORT QString ScriptErrorText(const luaErrorPlace& place, const QString& message);

} // namespace dz::scripting
