#pragma once
// What a script run may reach, by its origin (luaScriptOrigin), on top of
// the guards every run keeps (luaSandbox):
// - A menu script gets Lua's standard libraries: io (popen included), os
//   (execute through /bin/sh with Cancel, luaShellCommand; exit ends the
//   run, not the program, luaScriptExit; remove, rename, tmpname, getenv,
//   setlocale for the run), debug, package with native modules and Lua's
//   own search paths, require, dofile and loadfile. A file run also finds
//   modules in its own folder and the "Scripts" folders first.
// - Clipboard text stays confined: no io, require, dofile, loadfile,
//   native modules, processes, file functions of os, setlocale or exit,
//   and of debug only traceback. Each of these is refused where the script
//   calls it, so the error names the script's line.

#include "scripting/luaScriptOrigin.h"

class utProgressBar;
struct lua_State;

// `progress` (borrowed, may be null) is the run's busy bar.
void OpenLibrariesFor(lua_State* L, luaScriptOrigin origin, utProgressBar* progress);
