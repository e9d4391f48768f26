#pragma once
// The debug library of menu scripts, kept from undoing the guards every run
// keeps (luaSandbox). Lua's debug functions reach past every wrapper: the
// upvalues of a C function hold the originals the guards wrap (the
// collector's full collectgarbage, a setmetatable that takes __gc), the
// registry and the metatables of files and bound objects hold finalizers
// that a script could replace with a loop, and a C function's stack holds
// values whose memory it reads. Here:
// - debug.setmetatable takes no metatable with __gc, changes no
//   userdata's metatable (files and bound objects keep theirs) and no
//   table's that already has __gc (one the libraries made);
// - debug.getmetatable shows no userdata's metatable, as getmetatable;
// - debug.getregistry is refused;
// - debug.getuservalue and debug.setuservalue refuse every userdata (files
//   and bound objects: the binding keeps its own table there);
// - debug.getupvalue and debug.setupvalue see no upvalues of C functions;
// - debug.getlocal and debug.setlocal see no values of C functions'
//   stack levels.
// Everything else they do is Lua 5.2's, levels counted as there. So no
// script-made finalizer can ever run (a finalizer runs with the hook off,
// where Cancel could not stop it), and closing the state runs only the
// libraries' own.
//
// CONTRACT
// - Called after the debug library is open; the functions raise Lua
//   errors by longjmp and keep no C++ object with a destructor.

struct lua_State;

void GuardDebugLibrary(lua_State* L);
