#pragma once
// The rules that keep the document whole while a script changes it: which
// layers and objects are the document's, objects leave the selection
// before they leave the document, no two objects or layers of the document
// share a GUID, and the list positions a script holds go stale with every
// change of their list.
//
// The questions on GUIDs and on the layer that holds an object are answered
// from the script state's index of the document (luaDocumentIdIndex), in
// O(log n); every change a script makes to the document's layers is told to
// it (the luaDocument... follow-ups below), right after the change, by the
// call that made it.
//
// CONTRACT
// - The document is the registered host's (luaDocumentHost); without one
//   no layer or object is the document's.
// - Only the top-level objects of the document's layers are ever selected.
// - `L` is the running script's state, which keeps the index.

#include "platform/Guid.h"

struct lua_State;
class KorvaneCadDoc;
class vcCadLayer;
class vcCadObject;
class vcCadObjectList;

// The document scripts work on, or null.
KorvaneCadDoc* luaCurrentDocument();

// Whether the layer is in the document's layer manager.
bool luaIsDocumentLayer(const vcCadLayer& layer);
// The document's layer whose own list holds the object, or null (an object
// the script owns, a group's member, an object on a removed layer).
vcCadLayer* luaDocumentLayerOf(lua_State* L, const vcCadObject& object);

// Deselects the object; nothing when it is not selected.
void luaLeaveSelection(vcCadObject& object);
// Deselects every object of the layer.
void luaLeaveSelection(vcCadLayer& layer);

// Whether an object of the document other than `except` carries the id,
// groups searched through.
bool luaIdHeldByOther(lua_State* L, const GUID& id, const vcCadObject* except);
// Whether the layer's id, or the id of any object on it, is the document's
// already (a layer the script removed and gives back is not).
bool luaLayerClashes(lua_State* L, const vcCadLayer& layer);

// Before a script's change to the document's layers: the index is made
// exact, so that the follow-up after the change applies.
void luaBeforeDocumentChange(lua_State* L);
// After the change, each for the change it names (nothing for a layer or
// manager that is not the document's).
void luaDocumentObjectAdded(lua_State* L, const vcCadLayer& layer, const vcCadObject& object);
void luaDocumentObjectRemoved(lua_State* L, const vcCadLayer& layer, const vcCadObject& object);
void luaDocumentObjectMoved(lua_State* L, const vcCadLayer& from, const vcCadLayer& to, const vcCadObject& object);
void luaDocumentLayerAdded(lua_State* L, const vcCadLayer& layer);
void luaDocumentLayerRemoved(lua_State* L, const vcCadLayer& layer);
void luaDocumentIdChanged(lua_State* L, const GUID& old, const vcCadObject& object);

// Positions in these lists go stale.
void luaObjectsChanged(const vcCadObjectList& list);
void luaObjectsChanged(const vcCadLayer& layer);
void luaLayersChanged();
void luaSelectionChanged();
