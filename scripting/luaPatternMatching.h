#pragma once
// Lua's string pattern functions (string.find, string.match, string.gmatch
// and string.gsub) with their work charged to the run's watch
// (luaRunMonitor::ChargeWork). Lua's own functions backtrack inside one C
// call, where no hook runs: a pattern such as ".-.-.-.-b" on a long string
// runs for hours, and neither Cancel nor the instruction limit could stop
// it. These do the same matching as Lua 5.2's string library (the same
// results, captures and error messages, the character classes of the C
// locale) and charge every matching step, every character a balance or a
// repetition scans and every comparison of a plain search.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - The functions raise Lua errors (argument checks, malformed patterns,
//   stops) by longjmp: nothing in them keeps a C++ object with a
//   destructor alive.

struct lua_State;

// Replaces the four functions in the string library table (the string
// metatable's __index is the same table, so method calls use them too).
void OpenPatternMatching(lua_State* L);
