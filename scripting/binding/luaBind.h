#pragma once
// The one way the binding code includes luabind, so that every translation
// unit sees the same converters: luabind itself, the checked conversion of
// script numbers to integers, the exception type whose text reaches the
// script as it stands, and the typed reference to a document-model object
// (luaRef).
//
// Compile with LUABIND_USE_CXX11 and BOOST_BIND_GLOBAL_PLACEHOLDERS (the
// scripting folder sets both for the libraries that include this).

#include <lua.hpp>
#include <luabind/detail/policy.hpp>

#include "platform/Export.h"

#include <stdexcept>

// An error of the script's own use of the API (a dead object, a number out
// of range, a stale list position): the script sees exactly this text.
class DZ_EXPORT luaUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace luabind {

// Integers from scripts: a fraction is cut toward zero; NaN, infinities and
// values outside the int range are refused (casting them is undefined).
template <>
struct default_converter<int> : native_converter_base<int> {
    static int compute_score(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER ? 0 : -1; }
    static int from(lua_State* L, int index)
    {
        const lua_Number value = lua_tonumber(L, index);
        // The comparisons are false for NaN.
        if (!(value > -2147483649.0 && value < 2147483648.0))
            throw ::luaUsageError("number is not a valid integer");
        return static_cast<int>(value);
    }
    static void to(lua_State* L, int value) { lua_pushinteger(L, value); }
};

template <>
struct default_converter<int const&> : default_converter<int> {
};

} // namespace luabind

#include <luabind/luabind.hpp>

// "No matching overload" messages name a Lua number as such.
namespace luabind::detail {
template <>
struct type_to_string<double> {
    static void get(lua_State* L) { lua_pushliteral(L, "number"); }
};
} // namespace luabind::detail

namespace dz::scripting {

// Registers luaUsageError's plain text with luabind; once per process.
DZ_EXPORT void RegisterScriptErrorTexts();

} // namespace dz::scripting
