/*
 * Opens the guarded libraries for a run, then adds to them or takes from them depending on the
 * origin. A menu script gets two further openers; for clipboard text the tables already in the
 * state are edited in place, single functions being overwritten by refusals and whole libraries by
 * tables of refusals. The confinement looks up os, package and debug among the globals, so the
 * libraries must be open before it runs, and its steps count on the helpers leaving the Lua stack
 * as it was.
 */
#include "scripting/luaLibrarySetup.h"

#include "scripting/luaSandbox.h"
#include "scripting/luaScriptExit.h"
#include "scripting/luaShellCommand.h"

#include <lua.hpp>

#include <cstdio>

namespace {

// Fixed buffers rather than strings: Lua errors leave by longjmp.
constexpr std::size_t kMessageSize = 128;

// A null library marks a plain global, which the message then names alone: 'dofile' rather than
// 'os.execute'.
void RefuseToClipboard(lua_State* L, int table, const char* library, const char* name)
{
    char message[kMessageSize];
    if (library)
        std::snprintf(message, sizeof message, "'%s.%s' is not available to clipboard scripts", library, name);
    else
        std::snprintf(message, sizeof message, "'%s' is not available to clipboard scripts", name);
    RefuseFunction(L, table, name, message);
}

// Replaces the library by a table of refusals (also for require).
void RefuseLibrary(lua_State* L, const char* library, std::initializer_list<const char*> names)
{
    lua_createtable(L, 0, static_cast<int>(names.size()));
    for (const char* name : names)
        RefuseToClipboard(L, -1, library, name);
    lua_pushvalue(L, -1);
    lua_setglobal(L, library);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, "_LOADED");
    // lua_setfield takes its value from the top of the stack, so the loaded table goes below the
    // refusals.
    lua_insert(L, -2);
    lua_setfield(L, -2, library);
    lua_pop(L, 1);
}

void ConfineToClipboard(lua_State* L)
{
    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    for (const char* name : {"require", "dofile", "loadfile"})
        RefuseToClipboard(L, globals, nullptr, name);

    RefuseLibrary(L, LUA_IOLIBNAME,
                  {"close", "flush", "input", "lines", "open", "output", "popen", "read", "tmpfile", "type", "write"});

    lua_getfield(L, globals, LUA_OSLIBNAME);
    for (const char* name : {"execute", "exit", "setlocale", "remove", "rename", "tmpname"})
        RefuseToClipboard(L, -1, LUA_OSLIBNAME, name);
    lua_pop(L, 1);

    lua_getfield(L, globals, LUA_LOADLIBNAME);
    for (const char* name : {"loadlib", "searchpath"})
        RefuseToClipboard(L, -1, LUA_LOADLIBNAME, name);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    // Only the preloaded modules can be found.
    lua_getfield(L, -1, "searchers");
    // Clearing from the end keeps the table a sequence throughout; with four entries 4, 3 and 2 go
    // and 1 stays.
    for (int i = static_cast<int>(luaL_len(L, -1)); i > 1; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);

    // debug.traceback alone; the rest refused.
    lua_getfield(L, globals, LUA_DBLIBNAME);
    // Fetched before RefuseLibrary replaces the table, since afterwards the global no longer leads
    // to it; it waits on the stack and is then stored in the new table.
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    RefuseLibrary(L, LUA_DBLIBNAME,
                  {"debug", "gethook", "getinfo", "getlocal", "getmetatable", "getregistry", "getupvalue",
                   "getuservalue", "sethook", "setlocal", "setmetatable", "setupvalue", "setuservalue", "upvalueid",
                   "upvaluejoin"});
    lua_getfield(L, globals, LUA_DBLIBNAME);
    lua_insert(L, -2);
    lua_setfield(L, -2, "traceback");
    lua_pop(L, 2);
}

} // namespace

void OpenLibrariesFor(lua_State* L, luaScriptOrigin origin, utProgressBar* progress)
{
    OpenGuardedLibraries(L);
    switch (origin) {
    case luaScriptOrigin::kMenuScript:
        OpenShellCommand(L, progress);
        OpenScriptExit(L);
        break;
    case luaScriptOrigin::kClipboardText:
        ConfineToClipboard(L);
        break;
    }
}
