#include "scripting/luaTableLibrary.h"

#include "scripting/luaStringComparisons.h"
#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The length of the table argument, __len included, as Lua's library
// takes it.
int Length(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TTABLE);
    return luaL_len(L, index);
}

// n + 1 as Lua's library (built as C) computes it for n = INT_MAX, a length
// a __len may claim: wrapped round, without C++'s undefined overflow.
int WrappingNext(int n)
{
    return static_cast<int>(static_cast<unsigned>(n) + 1u);
}

int Insert(lua_State* L)
{
    const int end = WrappingNext(Length(L, 1));  // the first empty element
    int position = end;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        position = luaL_checkint(L, 2);
        luaL_argcheck(L, 1 <= position && position <= end, 2, "position out of bounds");
        luaWorkMeter meter{L};
        for (int i = end; i > position; i--) {
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
            meter.Charge(1);
        }
        meter.Settle();
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, position);
    return 0;
}

int Remove(lua_State* L)
{
    const int size = Length(L, 1);
    int position = luaL_optint(L, 2, size);
    if (position != size)
        luaL_argcheck(L, 1 <= position && position <= WrappingNext(size), 1, "position out of bounds");
    luaWorkMeter meter{L};
    lua_rawgeti(L, 1, position);
    for (; position < size; position++) {
        lua_rawgeti(L, 1, position + 1);
        lua_rawseti(L, 1, position);
        meter.Charge(1);
    }
    meter.Settle();
    lua_pushnil(L);
    lua_rawseti(L, 1, position);
    return 1;
}

void AddField(lua_State* L, luaL_Buffer* b, int i, luaWorkMeter& meter)
{
    lua_rawgeti(L, 1, i);
    if (!lua_isstring(L, -1))
        luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1), i);
    meter.ChargeBytes(lua_rawlen(L, -1));
    luaL_addvalue(b);
}

int Concat(lua_State* L)
{
    std::size_t lsep = 0;
    const char* sep = luaL_optlstring(L, 2, "", &lsep);
    luaL_checktype(L, 1, LUA_TTABLE);
    int i = luaL_optint(L, 3, 1);
    const int last = lua_isnoneornil(L, 4) ? luaL_len(L, 1) : luaL_checkint(L, 4);
    luaWorkMeter meter{L};
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (; i < last; i++) {
        AddField(L, &b, i, meter);
        meter.ChargeBytes(lsep);
        luaL_addlstring(&b, sep, lsep);
    }
    if (i == last)
        AddField(L, &b, i, meter);
    meter.Settle();
    luaL_pushresult(&b);
    return 1;
}

int Unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int i = luaL_optint(L, 2, 1);
    const int e = lua_isnoneornil(L, 3) ? luaL_len(L, 1) : luaL_checkint(L, 3);
    if (i > e)
        return 0;
    // Counted wide: a range of 2^31 or more values is refused as Lua's
    // wrapped count refuses it.
    const long long n = static_cast<long long>(e) - i + 1;
    if (n >= INT_MAX || !lua_checkstack(L, static_cast<int>(n)))
        return luaL_error(L, "too many results to unpack");
    luaWorkMeter meter{L};
    meter.Charge(static_cast<std::uint64_t>(n));
    meter.Settle();
    for (long long k = i; k <= e; ++k)
        lua_rawgeti(L, 1, static_cast<int>(k));
    return static_cast<int>(n);
}

int MaxN(lua_State* L)
{
    lua_Number most = 0;
    luaL_checktype(L, 1, LUA_TTABLE);
    luaWorkMeter meter{L};
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        lua_pop(L, 1);
        meter.Charge(1);
        if (lua_type(L, -1) == LUA_TNUMBER) {
            const lua_Number v = lua_tonumber(L, -1);
            if (v > most)
                most = v;
        }
    }
    meter.Settle();
    lua_pushnumber(L, most);
    return 1;
}

// ---- Sort: Lua 5.2's quicksort, every comparison charged -------------------------

void Set2(lua_State* L, int i, int j)
{
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

// Two strings compare by their bytes up to the shorter's end, in the
// language order (luaStringComparisons) for as long as Lua's own allows.
void ChargeStringComparison(lua_State* L, int a, int b, luaWorkMeter& meter)
{
    if (lua_type(L, a) != LUA_TSTRING || lua_type(L, b) != LUA_TSTRING)
        return;
    const std::size_t shorter = std::min(lua_rawlen(L, a), lua_rawlen(L, b));
    if (RefusesToCollate(shorter))
        luaL_error(L, "%s", kCollateRefusal);
    meter.ChargeBytes(shorter);
}

bool Less(lua_State* L, int a, int b, luaWorkMeter& meter)
{
    meter.Charge(1);
    if (lua_isnil(L, 2)) {
        ChargeStringComparison(L, a, b, meter);
        return lua_compare(L, a, b, LUA_OPLT) != 0;
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);  // -1 for the function pushed
    lua_pushvalue(L, b - 2);  // -2 for the function and a
    lua_call(L, 2, 1);
    const bool less = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return less;
}

void AuxSort(lua_State* L, int l, int u, luaWorkMeter& meter)
{
    while (l < u) {  // the larger part loops, the smaller recurses
        // Sort a[l], a[(l + u) / 2] and a[u].
        lua_rawgeti(L, 1, l);
        lua_rawgeti(L, 1, u);
        if (Less(L, -1, -2, meter))
            Set2(L, l, u);
        else
            lua_pop(L, 2);
        if (u - l == 1)
            break;
        int i = l + (u - l) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, l);
        if (Less(L, -2, -1, meter)) {
            Set2(L, i, l);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, u);
            if (Less(L, -1, -2, meter))
                Set2(L, i, u);
            else
                lua_pop(L, 2);
        }
        if (u - l == 2)
            break;
        lua_rawgeti(L, 1, i);  // the pivot
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, u - 1);
        Set2(L, i, u - 1);
        // a[l] <= P == a[u - 1] <= a[u]: only l + 1 to u - 2 is left.
        i = l;
        int j = u - 1;
        for (;;) {  // a[l..i] <= P <= a[j..u]
            while (lua_rawgeti(L, 1, ++i), Less(L, -1, -2, meter)) {
                if (i >= u)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), Less(L, -3, -1, meter)) {
                if (j <= l)
                    luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);  // the pivot, a[i] and a[j]
                break;
            }
            Set2(L, i, j);
        }
        lua_rawgeti(L, 1, u - 1);
        lua_rawgeti(L, 1, i);
        Set2(L, u - 1, i);  // the pivot to a[i]
        // a[l..i-1] <= a[i] == P <= a[i+1..u]: the smaller part is [j..i].
        if (i - l < u - i) {
            j = l;
            i = i - 1;
            l = i + 2;
        } else {
            j = i + 1;
            i = u;
            u = j - 2;
        }
        AuxSort(L, j, i, meter);
    }
}

int Sort(lua_State* L)
{
    const int n = Length(L, 1);
    luaL_checkstack(L, 40, "");  // room for the recursion's values
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    luaWorkMeter meter{L};
    AuxSort(L, 1, n, meter);
    meter.Settle();
    return 0;
}

} // namespace

void OpenChargedTableFunctions(lua_State* L)
{
    lua_getglobal(L, LUA_TABLIBNAME);
    const int table = lua_gettop(L);
    // The global unpack of Lua 5.1 is the library's own where it is there.
    lua_getglobal(L, "unpack");
    lua_getfield(L, table, "unpack");
    const bool sameUnpack = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    lua_getfield(L, table, "maxn");
    const bool hasMaxN = !lua_isnil(L, -1);
    lua_pop(L, 1);

    const luaL_Reg functions[] = {{"concat", &Concat}, {"insert", &Insert}, {"remove", &Remove},
                                  {"unpack", &Unpack}, {"sort", &Sort},     {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    if (hasMaxN) {
        lua_pushcfunction(L, &MaxN);
        lua_setfield(L, table, "maxn");
    }
    if (sameUnpack) {
        lua_pushcfunction(L, &Unpack);
        lua_setglobal(L, "unpack");
    }
    lua_pop(L, 1);
}
