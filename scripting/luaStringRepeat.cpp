#include "scripting/luaStringRepeat.h"

#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Lua 5.2's bound on a result's size, checked before anything is made.
constexpr std::size_t kMostSize = ~std::size_t{0} >> 1;

int Repeat(lua_State* L)
{
    std::size_t l = 0;
    std::size_t lsep = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const int n = luaL_checkint(L, 2);
    const char* sep = luaL_optlstring(L, 3, "", &lsep);
    if (n <= 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const auto copies = static_cast<std::size_t>(n);
    if (l + lsep < l || l + lsep >= kMostSize / copies)
        return luaL_error(L, "resulting string too large");
    const std::size_t total = copies * l + (copies - 1) * lsep;
    if (total == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    luaWorkMeter meter{L};
    luaL_Buffer b;
    char* p = luaL_buffinitsize(L, &b, total);
    // One copy and its separator, then the written part doubled: every
    // doubling starts at a whole number of copies.
    std::size_t filled = std::min(l, total);
    std::memcpy(p, s, filled);
    const std::size_t separator = std::min(lsep, total - filled);
    std::memcpy(p + filled, sep, separator);
    filled += separator;
    meter.ChargeBytes(filled);
    while (filled < total) {
        const std::size_t chunk = std::min(filled, total - filled);
        std::memcpy(p + filled, p, chunk);
        filled += chunk;
        meter.ChargeBytes(chunk);
    }
    meter.Settle();
    luaL_pushresultsize(&b, total);
    return 1;
}

} // namespace

void OpenStringRepeat(lua_State* L)
{
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushcfunction(L, &Repeat);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
}
