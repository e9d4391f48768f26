/*
 * Checks numbers and points that come from scripts, and throws luaUsageError for those it refuses.
 * The point overloads test one coordinate at a time, so the first bad one ends the check.
 * RegisterScriptErrorTexts installs the handler that hands the exception's text to Lua.
 */
#include "scripting/binding/luaBindingSupport.h"

#include <luabind/exception_handler.hpp>

void luaCheckFinite(double value, const char* what)
{
    if (!std::isfinite(value))
        throw luaUsageError(std::string(what) + " is not a finite number");
}

void luaCheckCoordinate(double value)
{
    // Negating <= also refuses NaN, for which the comparison is false; exactly 1e100 still passes.
    if (!(std::fabs(value) <= kLargestScriptCoordinate))
        throw luaUsageError("coordinate is not finite or too large");
}

void luaCheckPoint(const gePoint2& point)
{
    luaCheckCoordinate(point.x);
    luaCheckCoordinate(point.y);
}

void luaCheckPoint(const gePoint3& point)
{
    luaCheckCoordinate(point.x);
    luaCheckCoordinate(point.y);
    luaCheckCoordinate(point.z);
}

void luaCheckTolerance(double value)
{
    if (!(std::isfinite(value) && value > 0.0))
        throw luaUsageError("tolerance must be a positive finite number");
}

void luaCheckIgnored(const luabind::object& value)
{
    const int type = luabind::type(value);
    if (type != LUA_TNIL && type != LUA_TNUMBER)
        throw luaUsageError("this argument takes nil or a number");
}

void dz::scripting::RegisterScriptErrorTexts()
{
    // luabind keeps its exception handlers for the life of the process.
    static const bool registered = [] {
        // Runs inside a static's initialiser, so later calls add no second handler.
        luabind::register_exception_handler<luaUsageError>(
            [](lua_State* L, const luaUsageError& e) { lua_pushstring(L, e.what()); });
        return true;
    }();
    (void)registered;
}
