#pragma once
// string.rep with its work charged to the run's watch (luaWorkMeter). Lua's
// own loops once per copy inside one C call, even when the copies are
// empty: string.rep("", 2^31 - 1) spends seconds where no hook runs. This
// one gives the same results and messages, makes an empty result at once,
// and fills a long one by doubling what is already written, charging the
// bytes as it goes.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - The function raises Lua errors by longjmp: nothing in it keeps a C++
//   object with a destructor alive.

struct lua_State;

// Replaces rep in the string library table (the string metatable's
// __index is the same table, so ("x"):rep(n) uses it too).
void OpenStringRepeat(lua_State* L);
