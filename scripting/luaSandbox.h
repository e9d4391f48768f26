#pragma once
// Lua's libraries with the guards every script run keeps, whatever its
// origin: they protect the program and the run's watch (luaRunMonitor),
// not the user's files. What each origin may reach beyond them is
// luaLibrarySetup's.
//
// Every run keeps: binary chunks refused (every load takes text only: Lua
// does not check a binary chunk, which can corrupt memory) and string.dump
// gone; __gc metamethods refused on tables, through setmetatable and
// debug.setmetatable alike, and no script able to reach a finalizer the
// libraries set (luaDebugGuards; file handles find their methods in a table
// apart from their metatable): a finalizer runs with hooks off, so a
// looping one could never be cancelled; collectgarbage unable to switch
// the automatic collector on or change its pace, its original out of the
// debug library's reach; coroutines that tell the watch which thread runs;
// debug.sethook refused (the watch's hook is Cancel, the memory budget and
// the instruction limit); no message handler of xpcall run once a stop
// holds (the hook raises the stop with the hooks off, where a looping
// handler could never be stopped); Lua's own string comparisons charged
// (luaStringComparisons); metatables of userdata hidden from getmetatable
// (bound objects and files); luabind's classes written in Lua gone, and
// names beginning with "__" kept out of bound classes and objects; the
// library functions that run long inside one call charge their work to the
// watch, so Cancel and the limits hold inside them: the string library's
// pattern functions (luaPatternMatching) and rep (luaStringRepeat), the
// table functions (luaTableLibrary), and every chunk compiled
// (luaChunkLoader). os.execute and os.exit are taken out here: each origin
// puts back what it may have.
//
// dofile and loadfile read text (a first line starting with "#" skipped,
// text not in UTF-8 taken as Windows-1252).

#include <QByteArray>

#include <vector>

struct lua_State;

// Opens every standard library, guarded as above.
void OpenGuardedLibraries(lua_State* L);
// After the binding is registered: removes luabind's Lua-class functions
// and keeps names beginning with "__" out of bound classes and objects
// (luabind would call a "__finalize" or "__init" placed there from inside
// its own C++ code).
void GuardBinding(lua_State* L);
// require's search of the script's own folders (UTF-8 paths without a
// trailing separator, searched in order; empty ones skipped), after the
// preloaded modules and before Lua's own searchers. Module names are
// letters, digits, "_", "-" and "." only, so a name cannot climb out.
void OpenScriptFolderSearch(lua_State* L, const std::vector<QByteArray>& folders);
// table[name] becomes a function that raises the message.
void RefuseFunction(lua_State* L, int table, const char* name, const char* message);

// Loads a text chunk from a file (a first line starting with "#" is
// skipped, as Lua's own loader does; text not in UTF-8 is taken as
// Windows-1252). Pushes the function, or the error message; Lua's load
// status.
int LoadScriptFile(lua_State* L, const char* path, const char* chunkName);
