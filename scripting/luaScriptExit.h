#pragma once
// os.exit for menu scripts: it ends the script's run, never the program.
// The call raises a private error value that the run's protected calls
// pass on untouched (pcall, xpcall and coroutines raise it again), so the
// run ends where the script asked; the engine then takes the exit status as
// the run's result (true, 0 or no status: success).

struct lua_State;

// Installs os.exit and the pcall and xpcall that pass the exit on.
void OpenScriptExit(lua_State* L);
// Whether the value at the index is the exit's error value.
bool IsScriptExit(lua_State* L, int index);
// The status the script gave os.exit: whether it means success.
bool ScriptExitSucceeded(lua_State* L);
