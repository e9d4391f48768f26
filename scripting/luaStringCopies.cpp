#include "scripting/luaStringCopies.h"

#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Bytes handled between two charges: small enough that the watch looks
// often, large enough that the charge costs nothing next to the copying.
constexpr std::size_t kChunk = std::size_t{64} << 10;

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// Result i of a string of length l: the byte of s it comes from, mapped.
template <typename Make>
int CopyEachByte(lua_State* L, Make make)
{
    std::size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    luaL_Buffer b;
    char* p = luaL_buffinitsize(L, &b, l);
    luaWorkMeter meter{L};
    for (std::size_t done = 0; done < l;) {
        const std::size_t end = done + std::min(kChunk, l - done);
        for (std::size_t i = done; i < end; ++i)
            p[i] = make(s, l, i);
        meter.ChargeBytes(end - done);
        done = end;
    }
    meter.Settle();
    luaL_pushresultsize(&b, l);
    return 1;
}

int Upper(lua_State* L)
{
    return CopyEachByte(L, [](const char* s, std::size_t, std::size_t i) {
        return static_cast<char>(std::toupper(Byte(s[i])));
    });
}

int Lower(lua_State* L)
{
    return CopyEachByte(L, [](const char* s, std::size_t, std::size_t i) {
        return static_cast<char>(std::tolower(Byte(s[i])));
    });
}

int Reverse(lua_State* L)
{
    return CopyEachByte(L, [](const char* s, std::size_t l, std::size_t i) { return s[l - i - 1]; });
}

// Adds l bytes to the buffer a chunk at a time. s stays valid: it is a
// string on the stack below the buffer's box or the format itself.
void AddCharged(luaWorkMeter& meter, luaL_Buffer& b, const char* s, std::size_t l)
{
    luaL_prepbuffsize(&b, l);
    while (l > 0) {
        const std::size_t chunk = std::min(kChunk, l);
        luaL_addlstring(&b, s, chunk);
        meter.ChargeBytes(chunk);
        s += chunk;
        l -= chunk;
    }
}

// The format's %q: the string between quotes, readable back by Lua.
void AddQuoted(luaWorkMeter& meter, luaL_Buffer& b, int arg)
{
    std::size_t l = 0;
    const char* s = luaL_checklstring(b.L, arg, &l);
    luaL_addchar(&b, '"');
    for (std::size_t i = 0; i < l; ++i) {
        const char c = s[i];
        if (c == '"' || c == '\\' || c == '\n') {
            luaL_addchar(&b, '\\');
            luaL_addchar(&b, c);
        } else if (c == '\0' || std::iscntrl(Byte(c))) {
            // s[l] is the string's terminating zero, never a digit.
            char buff[10];
            std::snprintf(buff, sizeof buff, std::isdigit(Byte(s[i + 1])) ? "\\%03d" : "\\%d", Byte(c));
            luaL_addstring(&b, buff);
        } else {
            luaL_addchar(&b, c);
        }
        if ((i + 1) % kChunk == 0)
            meter.ChargeBytes(kChunk);
    }
    meter.ChargeBytes(l % kChunk);
    luaL_addchar(&b, '"');
}

// The format's %s of a string too long for one item: the value (on top of
// the stack) is copied whole, and taken off the stack after.
void AddLongValue(luaWorkMeter& meter, luaL_Buffer& b)
{
    lua_State* L = b.L;
    std::size_t l = 0;
    const char* s = lua_tolstring(L, -1, &l);
    // The buffer's box, once it has one, stays on top of the stack where
    // it grows: the value goes below it.
    const bool boxed = b.b != b.initb;
    if (boxed)
        lua_insert(L, -2);
    AddCharged(meter, b, s, l);
    lua_remove(L, b.b != b.initb ? -2 : -1);
}

constexpr const char* kFlags = "-+ #0";
// Lua's sizes for one format item and for its text.
constexpr std::size_t kMostItem = 512;
constexpr std::size_t kMostForm = sizeof("-+ #0") + sizeof("ll") + 10;

const char* ScanFormat(lua_State* L, const char* strfrmt, char* form)
{
    const char* p = strfrmt;
    while (*p != '\0' && std::strchr(kFlags, *p) != nullptr)
        ++p;
    if (static_cast<std::size_t>(p - strfrmt) >= sizeof("-+ #0"))
        luaL_error(L, "invalid format (repeated flags)");
    if (std::isdigit(Byte(*p)))
        ++p;
    if (std::isdigit(Byte(*p)))
        ++p;
    if (*p == '.') {
        ++p;
        if (std::isdigit(Byte(*p)))
            ++p;
        if (std::isdigit(Byte(*p)))
            ++p;
    }
    if (std::isdigit(Byte(*p)))
        luaL_error(L, "invalid format (width or precision too long)");
    *(form++) = '%';
    std::memcpy(form, strfrmt, static_cast<std::size_t>(p - strfrmt + 1));
    form += p - strfrmt + 1;
    *form = '\0';
    return p;
}

// Puts the length modifier before the conversion letter.
void AddLengthModifier(char* form, const char* modifier)
{
    const std::size_t l = std::strlen(form);
    const std::size_t lm = std::strlen(modifier);
    const char spec = form[l - 1];
    std::strcpy(form + l - 1, modifier);
    form[l + lm - 1] = spec;
    form[l + lm] = '\0';
}

// An integer item: a number beyond the type's range is refused before it is
// converted (the conversion itself would be undefined; Lua's own build gives
// the same refusal), then Lua's own test that it survives the conversion to
// within one.
template <class Integer>
int FormatInteger(lua_State* L, int arg, char* form, char* buff, const char* refusal)
{
    const lua_Number n = luaL_checknumber(L, arg);
    const bool inRange = std::is_signed_v<Integer> ? n >= -0x1p63 && n < 0x1p63 : n > -1 && n < 0x1p64;
    luaL_argcheck(L, inRange, arg, refusal);
    const auto ni = static_cast<Integer>(n);
    const lua_Number diff = n - static_cast<lua_Number>(ni);
    luaL_argcheck(L, -1 < diff && diff < 1, arg, refusal);
    AddLengthModifier(form, "ll");
    return std::snprintf(buff, kMostItem, form, ni);
}

int Format(lua_State* L)
{
    const int top = lua_gettop(L);
    int arg = 1;
    std::size_t sfl = 0;
    const char* strfrmt = luaL_checklstring(L, arg, &sfl);
    const char* const strfrmtEnd = strfrmt + sfl;
    luaWorkMeter meter{L};
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (strfrmt < strfrmtEnd) {
        if (*strfrmt != '%') {
            const std::size_t looked = std::min(kChunk, static_cast<std::size_t>(strfrmtEnd - strfrmt));
            const void* next = std::memchr(strfrmt, '%', looked);
            const char* runEnd = next != nullptr ? static_cast<const char*>(next) : strfrmt + looked;
            AddCharged(meter, b, strfrmt, static_cast<std::size_t>(runEnd - strfrmt));
            strfrmt = runEnd;
            continue;
        }
        if (*++strfrmt == '%') {
            luaL_addchar(&b, *strfrmt++);
            continue;
        }
        char form[kMostForm];
        char* buff = luaL_prepbuffsize(&b, kMostItem);
        int nb = 0;
        if (++arg > top)
            luaL_argerror(L, arg, "no value");
        strfrmt = ScanFormat(L, strfrmt, form);
        switch (*strfrmt++) {
        case 'c':
            nb = std::snprintf(buff, kMostItem, form, luaL_checkint(L, arg));
            break;
        case 'd':
        case 'i':
            nb = FormatInteger<long long>(L, arg, form, buff, "not a number in proper range");
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            nb = FormatInteger<unsigned long long>(L, arg, form, buff, "not a non-negative number in proper range");
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'a':
        case 'A':
        case 'g':
        case 'G':
            nb = std::snprintf(buff, kMostItem, form, static_cast<double>(luaL_checknumber(L, arg)));
            break;
        case 'q':
            AddQuoted(meter, b, arg);
            break;
        case 's': {
            std::size_t l = 0;
            meter.Settle(); // __tostring may run Lua code
            const char* s = luaL_tolstring(L, arg, &l);
            if (std::strchr(form, '.') == nullptr && l >= 100) {
                // No precision and too long for one item: the string as it is.
                AddLongValue(meter, b);
            } else {
                nb = std::snprintf(buff, kMostItem, form, s);
                lua_pop(L, 1);
            }
            break;
        }
        default:
            return luaL_error(L, "invalid option " LUA_QL("%%%c") " to " LUA_QL("format"), *(strfrmt - 1));
        }
        luaL_addsize(&b, static_cast<std::size_t>(nb));
    }
    meter.Settle();
    luaL_pushresult(&b);
    return 1;
}

} // namespace

void OpenStringCopies(lua_State* L)
{
    lua_getglobal(L, LUA_STRLIBNAME);
    const luaL_Reg functions[] = {
        {"upper", &Upper}, {"lower", &Lower}, {"reverse", &Reverse}, {"format", &Format}, {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}
