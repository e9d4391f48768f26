#pragma once
// The binder functions of the binding units, one per area of the document
// model. Each returns false for a null state and otherwise registers its
// unit's classes, functions and constants. luaBinderRegistration.cpp lists
// them in their fixed order.

#include "scripting/binding/luaBind.h"

bool BindContour(lua_State* L);        // "luaContour"
bool BindContourGroup(lua_State* L);   // "luaContourGroup"
bool BindGeometry(lua_State* L);       // "luaGeometry"
bool BindParameterList(lua_State* L);  // "luaParameterList"
bool BindSpan(lua_State* L);           // "luaSpan"
