// The functions here are called by Lua and raise Lua errors (by longjmp):
// none keeps a C++ object with a destructor.

#include "scripting/luaCompat51.h"

#include <lua.hpp>

#include <cstring>

namespace {

// Registry key of the weak table of sizes recorded by table.setn.
char kSizesTag;

// Pushes the function getfenv or setfenv names by its first argument (a
// function, or a stack level where 1 is the caller); returns false, pushing
// nothing, for level 0 (the thread).
bool PushFunctionArgument(lua_State* L)
{
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        return true;
    }
    const int level = static_cast<int>(luaL_optinteger(L, 1, 1));
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    if (level == 0)
        return false;
    lua_Debug frame;
    if (lua_getstack(L, level, &frame) == 0)
        luaL_argerror(L, 1, "invalid level");
    lua_getinfo(L, "f", &frame);
    if (lua_isnil(L, -1))
        luaL_error(L, "no function environment for tail call at level %d", level);
    return true;
}

// The number of the function's _ENV upvalue (at the index), or 0.
int EnvUpvalue(lua_State* L, int function)
{
    for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(L, function, i);
        if (!name)
            return 0;
        lua_pop(L, 1);
        if (std::strcmp(name, "_ENV") == 0)
            return i;
    }
}

int GetFenv(lua_State* L)
{
    if (!PushFunctionArgument(L) || lua_iscfunction(L, -1)) {
        lua_pushglobaltable(L);
        return 1;
    }
    const int function = lua_gettop(L);
    const int up = EnvUpvalue(L, function);
    if (up == 0)
        lua_pushglobaltable(L);
    else
        lua_getupvalue(L, function, up);
    return 1;
}

int SetFenv(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    if (!PushFunctionArgument(L)) {
        // The thread's global table: what new chunks and the program's
        // look-ups (Main) see.
        lua_pushvalue(L, 2);
        lua_rawseti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        return 0;
    }
    const int function = lua_gettop(L);
    if (lua_iscfunction(L, function))
        return luaL_error(L, "'setfenv' cannot change environment of given object");
    const int up = EnvUpvalue(L, function);
    if (up != 0) {
        // A new chunk's _ENV belongs to it alone: joined to it, the function
        // stops sharing its chunk's _ENV.
        if (luaL_loadbufferx(L, "", 0, "=setfenv", "t") != LUA_OK)
            return lua_error(L);
        lua_upvaluejoin(L, function, up, -1, 1);
        lua_pop(L, 1);
        lua_pushvalue(L, 2);
        lua_setupvalue(L, function, up);
    }
    lua_pushvalue(L, function);
    return 1;
}

void PushSizes(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kSizesTag);
}

int GetN(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    PushSizes(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    if (lua_isnumber(L, -1))
        return 1;
    lua_pushinteger(L, static_cast<lua_Integer>(lua_rawlen(L, 1)));
    return 1;
}

int SetN(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer n = luaL_checkinteger(L, 2);
    luaL_argcheck(L, n >= 0, 2, "size must be non-negative");
    PushSizes(L);
    lua_pushvalue(L, 1);
    lua_pushinteger(L, n);
    lua_rawset(L, -3);
    lua_settop(L, 1);
    return 1;
}

// table[name] = source[sourceName] unless table[name] is set.
void Alias(lua_State* L, int table, const char* name, int source, const char* sourceName)
{
    table = lua_absindex(L, table);
    source = lua_absindex(L, source);
    lua_getfield(L, table, name);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present)
        return;
    lua_getfield(L, source, sourceName);
    lua_setfield(L, table, name);
}

} // namespace

void OpenLua51Compatibility(lua_State* L)
{
    // The sizes table.setn records die with their tables.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kSizesTag);

    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    lua_pushcfunction(L, &GetFenv);
    lua_setfield(L, globals, "getfenv");
    lua_pushcfunction(L, &SetFenv);
    lua_setfield(L, globals, "setfenv");
    Alias(L, globals, "loadstring", globals, "load");

    lua_getfield(L, globals, LUA_TABLIBNAME);
    lua_pushcfunction(L, &GetN);
    lua_setfield(L, -2, "getn");
    lua_pushcfunction(L, &SetN);
    lua_setfield(L, -2, "setn");
    Alias(L, globals, "unpack", -1, "unpack");
    lua_pop(L, 1);

    lua_getfield(L, globals, LUA_MATHLIBNAME);
    Alias(L, -1, "mod", -1, "fmod");
    lua_pop(L, 1);

    lua_getfield(L, globals, LUA_STRLIBNAME);
    Alias(L, -1, "gfind", -1, "gmatch");
    lua_pop(L, 2);
}
