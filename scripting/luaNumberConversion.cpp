#include "scripting/luaNumberConversion.h"

#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes scanned between two charges.
constexpr std::size_t kChunk = std::size_t{64} << 10;

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// Steps over the bytes from s on for which keep holds, charging them; s
// ends with a zero for which keep never holds.
template <typename Keep>
const char* SkipCharged(luaWorkMeter& meter, const char* s, Keep keep)
{
    std::size_t run = 0;
    while (keep(Byte(*s))) {
        ++s;
        if (++run == kChunk) {
            meter.ChargeBytes(run);
            run = 0;
        }
    }
    meter.ChargeBytes(run);
    return s;
}

// The spaces Lua skips around a numeral (its own table, not the locale's).
bool IsLuaSpace(unsigned char c)
{
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

// Lua's conversion of a string to a number: what strtod reads, spaces
// around it, no "inf" or "nan" (no n anywhere before a zero byte).
bool ConvertNumeral(luaWorkMeter& meter, const char* s, std::size_t l, lua_Number* result)
{
    bool refused = false;
    SkipCharged(meter, s, [&refused](unsigned char c) {
        refused = refused || c == 'n' || c == 'N';
        return c != '\0' && !refused;
    });
    if (refused)
        return false;
    // strtod skips the locale's spaces itself, where no charge is made.
    const char* start = SkipCharged(meter, s, [](unsigned char c) { return std::isspace(c) != 0; });
    char* end = nullptr;
    *result = std::strtod(start, &end);
    if (end == start)
        return false;
    meter.ChargeBytes(static_cast<std::size_t>(end - start));
    return SkipCharged(meter, end, IsLuaSpace) == s + l;
}

int ToNumber(lua_State* L)
{
    luaWorkMeter meter{L};
    if (lua_isnoneornil(L, 2)) {
        if (lua_type(L, 1) == LUA_TSTRING) {
            std::size_t l = 0;
            const char* s = lua_tolstring(L, 1, &l);
            lua_Number n = 0;
            const bool converted = ConvertNumeral(meter, s, l, &n);
            meter.Settle();
            if (converted)
                lua_pushnumber(L, n);
            else
                lua_pushnil(L);
            return 1;
        }
        int isnum = 0;
        const lua_Number n = lua_tonumberx(L, 1, &isnum);
        if (isnum) {
            lua_pushnumber(L, n);
            return 1;
        }
        luaL_checkany(L, 1);
        lua_pushnil(L);
        return 1;
    }
    std::size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const char* const e = s + l;
    const int base = luaL_checkint(L, 2);
    luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
    s = SkipCharged(meter, s, IsLuaSpace);
    bool negative = false;
    if (*s == '-') {
        ++s;
        negative = true;
    } else if (*s == '+') {
        ++s;
    }
    if (std::isalnum(Byte(*s))) {
        lua_Number n = 0;
        s = SkipCharged(meter, s, [&n, base](unsigned char c) {
            if (!std::isalnum(c))
                return false;
            const int digit = std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
            if (digit >= base)
                return false;
            n = n * static_cast<lua_Number>(base) + static_cast<lua_Number>(digit);
            return true;
        });
        s = SkipCharged(meter, s, IsLuaSpace);
        if (s == e) {
            meter.Settle();
            lua_pushnumber(L, negative ? -n : n);
            return 1;
        }
    }
    meter.Settle();
    lua_pushnil(L);
    return 1;
}

} // namespace

void OpenNumberConversion(lua_State* L)
{
    lua_pushcfunction(L, &ToNumber);
    lua_setglobal(L, "tonumber");
}
