#pragma once
// Compiling script text, always as text (Lua does not check a binary
// chunk, which can corrupt memory), handed to Lua's compiler in pieces so
// that the run's watch (luaWorkMeter) sees the compile: a chunk of a few
// hundred megabytes compiles for seconds inside one call, where Cancel and
// the instruction limit would otherwise wait for its end.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - A stop met while compiling (Cancel, the instruction limit) fails the
//   load with the stop's message; the stop then holds at the script's next
//   instruction, as every stop does.

#include <cstddef>

struct lua_State;

// Compiles the text; pushes the function, or the error message. Lua's load
// status. The text must stay where it is until the call returns.
int LoadTextChunk(lua_State* L, const char* text, std::size_t size, const char* chunkName);

// The script's load(chunk [, name [, mode [, env]]]) (and loadstring):
// Lua 5.2's load with the mode always "t"; a chunk given as a function is
// read through it piece by piece as Lua's own does.
int LoadChunkForScript(lua_State* L);
