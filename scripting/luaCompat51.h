#pragma once
// The functions of Lua 5.1 that Lua 5.2 dropped, so that scripts written
// for 5.1 run unchanged. Loaded into every script run's state before the
// script, whatever its origin (none of them reaches beyond the state):
// - getfenv([f]) and setfenv(f, table): the environment of a function or
//   of the function at a stack level (1 the caller; 0 the thread's global
//   table). A Lua function's environment is its _ENV upvalue: setfenv gives
//   the function an _ENV of its own first, so that the other functions of
//   its chunk keep theirs. C functions have none to change.
// - table.getn(t) and table.setn(t, n): the size setn recorded, else the
//   raw length.
// - math.mod (math.fmod), string.gfind (string.gmatch), unpack
//   (table.unpack), loadstring (load).
// - module and package.seeall come with the library.
// Errors name the script's line: they are raised from C functions, so the
// error text points at the script line that called them.

struct lua_State;

void OpenLua51Compatibility(lua_State* L);
