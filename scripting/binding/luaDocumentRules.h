#pragma once
// The rules that keep the document whole while a script changes it: which
// layers and objects are the document's, objects leave the selection
// before they leave the document, no two objects or layers of the document
// share a GUID, and the list positions a script holds go stale with every
// change of their list.
//
// CONTRACT
// - The document is the registered host's (luaDocumentHost); without one
//   no layer or object is the document's.
// - Only the top-level objects of the document's layers are ever selected.

#include "platform/Guid.h"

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
vcCadLayer* luaDocumentLayerOf(const vcCadObject& object);

// Deselects the object; nothing when it is not selected.
void luaLeaveSelection(vcCadObject& object);
// Deselects every object of the layer.
void luaLeaveSelection(vcCadLayer& layer);

// Whether an object of the document other than `except` carries the id,
// groups searched through.
bool luaIdHeldByOther(const GUID& id, const vcCadObject* except);
// Whether the layer's id, or the id of any object on it, is the document's
// already (a layer the script removed and gives back is not).
bool luaLayerClashes(const vcCadLayer& layer);

// Positions in these lists go stale.
void luaObjectsChanged(const vcCadObjectList& list);
void luaObjectsChanged(const vcCadLayer& layer);
void luaLayersChanged();
void luaSelectionChanged();
