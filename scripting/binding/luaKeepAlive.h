#pragma once
// Script values that a borrowing holder keeps alive while it holds their
// objects: a borrowing contour group (ContourGroup(false)) or object list
// (CadObjectList(false)) keeps the script values of what it borrows, so a
// script-owned object is not collected while it sits in the holder.
//
// registry[tag] is a table with weak keys: holder value -> { [object
// address] = object value }. The holder's value and the object's value are
// given as stack indices; the address keys let a removal find the value.

#include "scripting/binding/luaBind.h"

void luaKeep(lua_State* L, int holder, const void* object, int value);
void luaForget(lua_State* L, int holder, const void* object);
// The kept value of the object (forgotten), or nil.
luabind::object luaTakeKept(lua_State* L, int holder, const void* object);
// Every kept value of one holder moves to another.
void luaMoveKept(lua_State* L, int from, int to);
