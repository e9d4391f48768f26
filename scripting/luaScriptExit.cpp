// The functions here are called by Lua and raise Lua errors (by longjmp):
// none keeps a C++ object with a destructor.

#include "scripting/luaScriptExit.h"

#include <lua.hpp>

namespace {

// The exit's error value is this address as a light userdata; the status
// is kept in the registry under the second.
char kExitTag;
char kExitStatusTag;

int Exit(lua_State* L)
{
    bool succeeded = true;
    if (lua_isboolean(L, 1))
        succeeded = lua_toboolean(L, 1) != 0;
    else if (!lua_isnoneornil(L, 1))
        succeeded = luaL_checkinteger(L, 1) == 0;
    lua_pushboolean(L, succeeded ? 1 : 0);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kExitStatusTag);
    lua_pushlightuserdata(L, &kExitTag);
    return lua_error(L);
}

// Calls upvalue 1 (Lua's pcall or xpcall) with the arguments; a failure
// that is the exit is raised again.
int CallPassingExit(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    if (!lua_toboolean(L, 1) && IsScriptExit(L, 2))
        return lua_error(L);
    return lua_gettop(L);
}

// The message handler xpcall is given: the exit passes by it.
int PassingHandler(lua_State* L)
{
    if (IsScriptExit(L, 1))
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler, ...): the handler is wrapped so that the exit passes
// it by.
int PassingXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &PassingHandler, 1);
    lua_replace(L, 2);
    return CallPassingExit(L);
}

void Wrap(lua_State* L, int table, const char* name, lua_CFunction function)
{
    table = lua_absindex(L, table);
    lua_getfield(L, table, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, table, name);
}

} // namespace

void OpenScriptExit(lua_State* L)
{
    lua_pushglobaltable(L);
    Wrap(L, -1, "pcall", &CallPassingExit);
    Wrap(L, -1, "xpcall", &PassingXpcall);
    lua_getfield(L, -1, LUA_OSLIBNAME);
    lua_pushcfunction(L, &Exit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 2);
}

bool IsScriptExit(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TLIGHTUSERDATA && lua_touserdata(L, index) == &kExitTag;
}

bool ScriptExitSucceeded(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kExitStatusTag);
    const bool succeeded = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return succeeded;
}
