#pragma once
// What a script may reach of Lua's libraries.
//
// Every script gets base, coroutine, table, string, bit32 and math, os
// without execute, exit and setlocale (it changes the whole process), and
// debug.traceback alone (debug.sethook would switch off Cancel). Gone for
// all: string.dump, package.loadlib and the searchers of native modules,
// binary chunks (every load takes text only: a binary chunk is not
// checked by Lua and can corrupt memory), __gc metamethods on tables (a
// finalizer runs with hooks off, so a looping one could never be
// cancelled), metatables of userdata (bound objects and files) and
// luabind's classes written in Lua.
//
// File scripts also get io (without popen), the file functions of os,
// dofile and loadfile (text only), and require, which finds modules only in
// the script's own folder and in the "Scripts" folder. Clipboard scripts
// get no file access at all.

#include <QByteArray>

struct lua_State;

// Opens the libraries every script gets, already restricted.
void OpenScriptLibraries(lua_State* L);
// After the binding is registered: removes luabind's Lua-class functions
// and keeps names beginning with "__" out of bound classes and objects
// (luabind would call a "__finalize" or "__init" placed there from inside
// its own C++ code).
void GuardBinding(lua_State* L);
// The file access of file scripts; both folders are UTF-8 paths without a
// trailing separator (the second may be empty).
void OpenFileAccess(lua_State* L, const QByteArray& scriptFolder, const QByteArray& scriptsFolder);

// Loads a text chunk from a file (a first line starting with "#" is
// skipped, as Lua's own loader does; text not in UTF-8 is taken as
// Windows-1252). Pushes the function, or the error message; Lua's load
// status.
int LoadScriptFile(lua_State* L, const char* path, const char* chunkName);
