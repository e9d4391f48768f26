#pragma once
// The table library's functions whose work grows with the table (concat,
// insert, remove, unpack, maxn, sort), with that work charged to the run's
// watch (luaWorkMeter). Lua's own run inside one C call where no hook
// runs: sorting three million numbers takes seconds, and a table whose
// __len claims 2^30 elements makes remove move a billion of them, with
// neither Cancel nor the instruction limit able to stop it. These follow
// Lua 5.2's table library step for step (the same results, the same order
// of comparisons and the same messages) and charge every element moved,
// read or compared; two strings compared charge their bytes, and sort
// refuses, as the script's own < does, strings too long to compare in the
// language order (luaStringComparisons).
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - The functions raise Lua errors by longjmp: nothing in them keeps a C++
//   object with a destructor alive.

struct lua_State;

// Replaces the functions in the table library, and the global unpack where
// it is the table library's.
void OpenChargedTableFunctions(lua_State* L);
