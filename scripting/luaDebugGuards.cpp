/*
 * Puts narrower versions of nine debug functions into a state's debug table. They refuse, or
 * answer with nil or nothing, for the registry, the metatables and user values of full userdata,
 * and the upvalues and locals of C functions, and they refuse metatables with a finalizer.
 * GuardDebugLibrary needs the debug library already open as a global. The functions for locals
 * find their thread through ThreadArgument, whose offset shifts the later arguments, and their
 * stack level through LuaLevel.
 */
#include "scripting/luaDebugGuards.h"

#include <lua.hpp>

#include <cstring>

namespace {

constexpr const char* kNoFinalizers = "__gc metamethods are not available to scripts";

// The thread a debug function works on: argument 1 when it is one (then
// `arg` is 1), else the caller's.
lua_State* ThreadArgument(lua_State* L, int& arg)
{
    // The offset keeps argument numbers right: getlocal(co, 1, 2) gives arg 1, so the level is
    // read from argument 2 and the local's number from 3.
    if (lua_isthread(L, 1)) {
        arg = 1;
        return lua_tothread(L, 1);
    }
    arg = 0;
    return L;
}

void CheckRoom(lua_State* L, lua_State* L1, int n)
{
    // Lua gives a C function spare slots on its own stack only; another thread's may be full.
    if (L != L1 && !lua_checkstack(L1, n))
        luaL_error(L, "stack overflow");
}

// Whether the table at the index has a __gc field.
bool HasFinalizer(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    lua_pushliteral(L, "__gc");
    lua_rawget(L, index);
    const bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return has;
}

int GetMetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    // Full userdata gets nil, as a value without a metatable does; lua_getmetatable pushes nothing
    // when it finds none.
    if (lua_type(L, 1) == LUA_TUSERDATA || !lua_getmetatable(L, 1))
        lua_pushnil(L);
    return 1;
}

int SetMetatable(lua_State* L)
{
    const int type = lua_type(L, 2);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (lua_type(L, 1) == LUA_TUSERDATA)
        return luaL_error(L, "the metatables of files and program objects cannot be changed");
    if (type == LUA_TTABLE && HasFinalizer(L, 2))
        return luaL_error(L, "%s", kNoFinalizers);
    // A table whose present metatable has __gc keeps it, or the change could drop its finalizer.
    if (lua_istable(L, 1) && lua_getmetatable(L, 1)) {
        const bool marked = HasFinalizer(L, -1);
        lua_pop(L, 1);
        if (marked)
            return luaL_error(L, "%s", kNoFinalizers);
    }
    lua_settop(L, 2);
    // For a type other than table this sets the metatable shared by all values of that type, such
    // as all numbers.
    lua_setmetatable(L, 1);
    return 1;
}

// The user value of a program object holds what the binding keeps for it;
// one changed or taken away crashes the binding at the object's next use.
int UserValue(lua_State* L, bool get)
{
    if (lua_type(L, 1) == LUA_TUSERDATA)
        return luaL_error(L, "the user values of files and program objects are not available to scripts");
    if (get) {
        lua_pushnil(L);
        return 1;
    }
    // Lua's own errors for anything else.
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA)
        return luaL_argerror(L, 1, "full userdata expected, got light userdata");
    luaL_checktype(L, 1, LUA_TUSERDATA);
    return 0;
}

int GetUserValue(lua_State* L)
{
    return UserValue(L, true);
}

int SetUserValue(lua_State* L)
{
    return UserValue(L, false);
}

int GetRegistry(lua_State* L)
{
    return luaL_error(L, "'debug.getregistry' is not available: the registry holds the program's own objects");
}

// getupvalue (get) or setupvalue: none for a C function.
int Upvalue(lua_State* L, bool get)
{
    const int n = luaL_checkint(L, 2);
    luaL_checktype(L, 1, LUA_TFUNCTION);
    if (lua_iscfunction(L, 1))
        return 0;
    const char* name = get ? lua_getupvalue(L, 1, n) : lua_setupvalue(L, 1, n);
    if (name == nullptr)
        return 0;
    lua_pushstring(L, name);
    // Reading puts the name below the value already pushed; writing has only the name, which stays
    // in place.
    lua_insert(L, -(get ? 2 : 1));
    return get ? 2 : 1;
}

int GetUpvalue(lua_State* L)
{
    return Upvalue(L, true);
}

int SetUpvalue(lua_State* L)
{
    // lua_setupvalue takes the value on top of the stack; with no third argument that would be the
    // upvalue's number.
    luaL_checkany(L, 3);
    return Upvalue(L, false);
}

// The stack level named by argument `arg` + 1, which must exist; false for
// a C function's level.
bool LuaLevel(lua_State* L, lua_State* L1, int arg, lua_Debug& ar)
{
    if (!lua_getstack(L1, luaL_checkint(L, arg + 1), &ar))
        luaL_argerror(L, arg + 1, "level out of range");
    lua_getinfo(L1, "S", &ar);
    // On the caller's own thread level 0 is this C function itself, so getlocal(0, 1) answers nil.
    return std::strcmp(ar.what, "C") != 0;
}

int GetLocal(lua_State* L)
{
    int arg = 0;
    lua_State* L1 = ThreadArgument(L, arg);
    const int n = luaL_checkint(L, arg + 2);
    if (lua_isfunction(L, arg + 1)) {
        // The parameter names of a function.
        lua_pushvalue(L, arg + 1);
        // Without a frame lua_getlocal reads the function on top and pushes no value; a null name
        // becomes nil.
        lua_pushstring(L, lua_getlocal(L, nullptr, n));
        return 1;
    }
    lua_Debug ar;
    if (!LuaLevel(L, L1, arg, ar)) {
        lua_pushnil(L);
        return 1;
    }
    CheckRoom(L, L1, 1);
    const char* name = lua_getlocal(L1, &ar, n);
    if (name == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_xmove(L1, L, 1);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    return 2;
}

int SetLocal(lua_State* L)
{
    int arg = 0;
    lua_State* L1 = ThreadArgument(L, arg);
    lua_Debug ar;
    const bool lua = LuaLevel(L, L1, arg, ar);
    luaL_checkany(L, arg + 3);
    const int n = luaL_checkint(L, arg + 2);
    if (!lua) {
        lua_pushnil(L);
        return 1;
    }
    // Brings the new value to the top for lua_xmove, dropping further arguments; with a thread
    // given it is argument 4.
    lua_settop(L, arg + 3);
    CheckRoom(L, L1, 1);
    lua_xmove(L, L1, 1);
    lua_pushstring(L, lua_setlocal(L1, &ar, n));
    return 1;
}

} // namespace

void GuardDebugLibrary(lua_State* L)
{
    lua_getglobal(L, LUA_DBLIBNAME);
    const luaL_Reg functions[] = {{"getmetatable", &GetMetatable}, {"setmetatable", &SetMetatable},
                                  {"getregistry", &GetRegistry},   {"getupvalue", &GetUpvalue},
                                  {"setupvalue", &SetUpvalue},     {"getlocal", &GetLocal},
                                  {"setlocal", &SetLocal},         {"getuservalue", &GetUserValue},
                                  {"setuservalue", &SetUserValue}, {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}
