#pragma once
// The binder functions of the binding units, one per area of the document
// model. Each returns false for a null state and otherwise registers its
// unit's classes, functions and constants. luaBinderRegistration.cpp lists
// them in their fixed order.

#include "scripting/binding/luaBind.h"

bool BindCadLayer(lua_State* L);          // "luaCadLayer"
bool BindCadLayerManager(lua_State* L);   // "luaCadLayerManager"
bool BindCadObject(lua_State* L);         // "luaCadObject"
bool BindContour(lua_State* L);           // "luaContour"
bool BindContourGroup(lua_State* L);      // "luaContourGroup"
bool BindExternalToolpath(lua_State* L);  // "luaExternalToolpath"
bool BindGeometry(lua_State* L);          // "luaGeometry"
bool BindHTML_Dialog(lua_State* L);       // "luaHTML_Dialog"
bool BindParameterList(lua_State* L);     // "luaParameterList"
bool BindSpan(lua_State* L);              // "luaSpan"
bool BindTool(lua_State* L);              // "luaTool"
bool BindToolDatabase(lua_State* L);      // "luaToolDatabase"
bool BindToolpathManager(lua_State* L);   // "luaToolpathManager"
bool BindToolpathPosData(lua_State* L);   // "luaToolpathPosData"
bool BindVectorSelection(lua_State* L);   // "luaVectorSelection"
bool BindKorvaneCadDoc(lua_State* L);     // "luaKorvaneCadDoc"
