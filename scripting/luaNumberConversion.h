#pragma once
// tonumber with its work charged to the run's watch (luaWorkMeter). Lua's
// own scans a string of hundreds of megabytes (its spaces, its digits) in
// one C call, where no hook runs; this one gives the same results and
// messages and charges the bytes it scans.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - The function raises Lua errors by longjmp: nothing in it keeps a C++
//   object with a destructor alive.
// - The digits of a decimal or hexadecimal numeral are read by strtod in
//   one call, as Lua reads them; their bytes are charged when it returns.

struct lua_State;

// Replaces the global tonumber.
void OpenNumberConversion(lua_State* L);
