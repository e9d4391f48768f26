// Scripts written for Lua 5.1 run unchanged: each line below is such a
// script and must return true, in a clipboard run (where the debug library
// is out of reach) and in a menu run alike.

#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kLua51Scripts[] = {
    // Environments of functions.
    "local function f() return x end setfenv(f, {x = 5}) return f() == 5",
    "local env = {} local function g() y = 3 end setfenv(g, env) g() return env.y == 3 and y == nil",
    "x = 1 local function f() return x end local function h() return x end "
    "setfenv(f, {x = 2}) return f() == 2 and h() == 1",
    "local t = setmetatable({}, {__index = _G}) local function f() return getfenv(1) end "
    "return setfenv(f, t) == f and f() == t and getfenv(f) == t",
    "return getfenv() == _G and getfenv(0) == _G and getfenv(print) == _G and getfenv(function() end) == _G",
    // Stack levels: 1 is the caller of setfenv, 2 the function that called it.
    "local function inner() setfenv(2, {answer = 'set'}) end "
    "local function outer() inner() return answer end return outer() == 'set'",
    "local function f() setfenv(1, {seen = 'mine'}) return seen end return f() == 'mine' and seen == nil",
    // Sandboxing a loaded chunk, as 5.1 scripts do.
    "local chunk = loadstring('total = 1 + 2') local box = {} setfenv(chunk, box) chunk() "
    "return box.total == 3 and total == nil",
    // The table, math and string functions 5.2 renamed or dropped.
    "return table.getn({1, 2, 3}) == 3 and table.getn({}) == 0",
    "local t = {} return table.setn(t, 5) == t and table.getn(t) == 5 and #t == 0",
    "return math.mod(7, 3) == 1 and math.mod(-7, 3) == -1",
    "local a, b, c = unpack({1, 2, 3}, 2) return a == 2 and b == 3 and c == nil",
    "return loadstring('return 1 + 1')() == 2 and select(2, loadstring('x = = 1')) ~= nil",
    "local s = '' for w in string.gfind('uno dos', '%a+') do s = s .. w end return s == 'unodos'",
    "local n = 0 for _ in ('a,b,c'):gfind('[^,]+') do n = n + 1 end return n == 3",
    // Modules declared the 5.1 way.
    "module('mimodulo', package.seeall) function saluda() return 'hola' end "
    "return mimodulo.saluda() == 'hola' and _M == mimodulo and _NAME == 'mimodulo'",
};

TEST(Lua51Compatibility, ScriptsWrittenForLua51ReturnTrue)
{
    for (const luaScriptOrigin origin : {luaScriptOrigin::kClipboardText, luaScriptOrigin::kMenuScript}) {
        for (const char* script : kLua51Scripts) {
            ScriptState state({}, nullptr, nullptr, origin);
            EXPECT_EQ(state.Run(script), "true") << script;
        }
    }
}

TEST(Lua51Compatibility, MisusesAreTheScriptsErrors)
{
    ScriptState state;
    const struct {
        const char* snippet;
        const char* error;
    } cases[] = {
        {"setfenv(print, {})", "error: 'setfenv' cannot change environment of given object"},
        {"setfenv(function() end)", "error: bad argument #2 to 'setfenv' (table expected, got no value)"},
        {"getfenv(50)", "error: bad argument #1 to 'getfenv' (invalid level)"},
        {"getfenv(-1)", "error: bad argument #1 to 'getfenv' (level must be non-negative)"},
        {"table.getn(nil)", "error: bad argument #1 to 'getn' (table expected, got nil)"},
        {"table.setn({}, -1)", "error: bad argument #2 to 'setn' (size must be non-negative)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state.Run(c.snippet), c.error) << c.snippet;
}

} // namespace
