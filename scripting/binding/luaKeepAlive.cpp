/*
 * Keeps Lua values reachable through a registry table whose keys are the holders, until a value is
 * forgotten or its holder is collected. The functions all start from PushKeepTable, which leaves
 * the holder's inner table on the stack, and pop what was pushed before they return.
 */
#include "scripting/binding/luaKeepAlive.h"

namespace {

char kKeepTag;

// Pushes the holder's table of kept values, made when `create` is set;
// false (nothing pushed) when there is none.
bool PushKeepTable(lua_State* L, int holder, bool create)
{
    // Made absolute because the pushes below would shift a relative index.
    holder = lua_absindex(L, holder);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kKeepTag);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (!create)
            return false;
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kKeepTag);
    }
    lua_pushvalue(L, holder);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (!create) {
            lua_pop(L, 1);
            return false;
        }
        lua_newtable(L);
        lua_pushvalue(L, holder);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    return true;
}

} // namespace

void luaKeep(lua_State* L, int holder, const void* object, int value)
{
    value = lua_absindex(L, value);
    PushKeepTable(L, holder, true);
    lua_pushvalue(L, value);
    lua_rawsetp(L, -2, object);
    lua_pop(L, 1);
}

void luaForget(lua_State* L, int holder, const void* object)
{
    if (!PushKeepTable(L, holder, false))
        return;
    lua_pushnil(L);
    lua_rawsetp(L, -2, object);
    lua_pop(L, 1);
}

luabind::object luaTakeKept(lua_State* L, int holder, const void* object)
{
    if (!PushKeepTable(L, holder, false))
        return luabind::object();
    lua_rawgetp(L, -1, object);
    luabind::object value(luabind::from_stack(L, -1));
    // The object above has its own reference, so the value survives the pop. The pop must precede
    // luaForget, because a relative holder index is only right at the original stack height.
    lua_pop(L, 2);
    luaForget(L, holder, object);
    return value;
}

void luaMoveKept(lua_State* L, int from, int to)
{
    to = lua_absindex(L, to);
    if (!PushKeepTable(L, from, false))
        return;
    PushKeepTable(L, to, true);
    lua_pushnil(L);
    while (lua_next(L, -3)) {
        // The stack is source table, target table, key, value. The key is doubled and slid under
        // the value, so rawset at -4 takes one pair and leaves a key for lua_next.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}
