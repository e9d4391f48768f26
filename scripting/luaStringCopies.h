#pragma once
// string.upper, string.lower, string.reverse and string.format with their
// work charged to the run's watch (luaWorkMeter). Lua's own copy or quote
// a string of hundreds of megabytes inside one C call, where no hook runs;
// these give the same results and messages and charge the bytes as they
// go, so that Cancel and the instruction limit bind inside the call.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - The functions raise Lua errors by longjmp: nothing in them keeps a C++
//   object with a destructor alive.

struct lua_State;

// Replaces the four functions in the string library table (the string
// metatable's __index is the same table, so method calls use them too).
void OpenStringCopies(lua_State* L);
