/*
 * Joins the host's current document to a GUID index stored in the Lua state, and tells the
 * script's list bookkeeping when positions go stale. A change to the layers takes three steps:
 * luaBeforeDocumentChange makes the index exact, the caller changes the document, and the matching
 * follow-up patches the index. Without a document the questions answer null or false, and the
 * layer follow-ups do nothing. Selected objects are taken out of the selection through
 * luaLeaveSelection, which announces the change before making it.
 */
#include "scripting/binding/luaDocumentRules.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaDocumentIdIndex.h"
#include "scripting/luaDocumentHost.h"
#include "util/GuidFunctions.h"

#include <lua.hpp>

#include <new>

KorvaneCadDoc* luaCurrentDocument()
{
    return dz::scripting::GetScriptDocument();
}

bool luaIsDocumentLayer(const vcCadLayer& layer)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return false;
    for (const auto& each : document->GetLayerManager().GetLayers())
        if (each.get() == &layer)
            return true;
    return false;
}

namespace {

// Only the address matters: it is a registry key that no other code can hit by accident. The value
// is never read.
char kIndexTag;

// The state's index, made on first use and deleted with the state.
luaDocumentIdIndex& DocumentIds(lua_State* L)
{
    // On first use the registry gives nil, for which lua_touserdata returns null. The pointer
    // stays good after the pop because the registry still refers to the userdata.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kIndexTag);
    auto* held = static_cast<luaDocumentIdIndex*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (held != nullptr)
        return *held;
    // Lua owns the memory and frees it without running a C++ destructor, so the __gc function
    // below calls the destructor for the map and vector inside.
    held = new (lua_newuserdata(L, sizeof(luaDocumentIdIndex))) luaDocumentIdIndex();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, [](lua_State* state) {
        static_cast<luaDocumentIdIndex*>(lua_touserdata(state, 1))->~luaDocumentIdIndex();
        return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // Stores the userdata and pops it, leaving the stack as it was found. This reference keeps the
    // index from being collected while the state lives.
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kIndexTag);
    return *held;
}

// The document's layers, or null.
const vcCadLayerManager* DocumentLayers()
{
    KorvaneCadDoc* document = luaCurrentDocument();
    return document != nullptr ? &document->GetLayerManager() : nullptr;
}

} // namespace

vcCadLayer* luaDocumentLayerOf(lua_State* L, const vcCadObject& object)
{
    const vcCadLayerManager* layers = DocumentLayers();
    return layers != nullptr ? DocumentIds(L).LayerOf(*layers, object) : nullptr;
}

void luaLeaveSelection(vcCadObject& object)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr || !object.IsSelected())
        return;
    luaSelectionChanged();
    document->GetSelection().Remove(&object, false);
    document->UpdateSelectionStatus();
}

void luaLeaveSelection(vcCadLayer& layer)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return;
    bool any = false;
    // Looked at before anything is announced, so that removing a layer with nothing selected
    // leaves the script's selection positions valid.
    for (vcCadObject* object : layer.Objects())
        any = any || object->IsSelected();
    if (!any)
        return;
    luaSelectionChanged();
    vcSelectionList& selection = document->GetSelection();
    // The loop runs over the layer's list, not the selection that shrinks with each Remove. One
    // GroupSelectionFinished and one status update then close the whole batch.
    for (vcCadObject* object : layer.Objects())
        if (object->IsSelected())
            selection.Remove(object, true);
    selection.GroupSelectionFinished();
    document->UpdateSelectionStatus();
}

bool luaIdHeldByOther(lua_State* L, const GUID& id, const vcCadObject* except)
{
    const vcCadLayerManager* layers = DocumentLayers();
    return layers != nullptr && DocumentIds(L).HeldByOther(*layers, id, except);
}

// Meant for a layer that is not in the document yet; one already there would meet its own id and
// count as a clash.
bool luaLayerClashes(lua_State* L, const vcCadLayer& layer)
{
    const vcCadLayerManager* layers = DocumentLayers();
    if (layers == nullptr)
        return false;
    if (layers->GetLayerWithId(layer.GetId()) != nullptr)
        return true;
    luaDocumentIdIndex& ids = DocumentIds(L);
    // The null exception makes any indexed holder of the id a clash, group members of the document
    // included.
    for (const vcCadObject* object : layer.Objects())
        if (ids.HeldByOther(*layers, object->GetId(), nullptr))
            return true;
    return false;
}

// If the index were stale here, the follow-up would see more than its own change and drop the
// index, costing a full reread at the next question.
void luaBeforeDocumentChange(lua_State* L)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).Refresh(*layers);
}

void luaDocumentObjectAdded(lua_State* L, const vcCadLayer& layer, const vcCadObject& object)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).Added(*layers, layer, object);
}

void luaDocumentObjectRemoved(lua_State* L, const vcCadLayer& layer, const vcCadObject& object)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).Removed(*layers, layer, object);
}

void luaDocumentObjectMoved(lua_State* L, const vcCadLayer& from, const vcCadLayer& to, const vcCadObject& object)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).Moved(*layers, from, to, object);
}

void luaDocumentLayerAdded(lua_State* L, const vcCadLayer& layer)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).LayerAdded(*layers, layer);
}

void luaDocumentLayerRemoved(lua_State* L, const vcCadLayer& layer)
{
    if (const vcCadLayerManager* layers = DocumentLayers())
        DocumentIds(L).LayerRemoved(*layers, layer);
}

// Needs no document check, because the index looks only for an entry of this object under the old
// id and does nothing when there is none.
void luaDocumentIdChanged(lua_State* L, const GUID& old, const vcCadObject& object)
{
    DocumentIds(L).IdChanged(old, object);
}

void luaObjectsChanged(const vcCadObjectList& list)
{
    luaListChanged(list);
}

void luaObjectsChanged(const vcCadLayer& layer)
{
    luaListChanged(layer.Objects());
}

// Concerns the list of layers itself; the object list of a layer is announced through
// luaObjectsChanged.
void luaLayersChanged()
{
    if (KorvaneCadDoc* document = luaCurrentDocument())
        luaListChanged(document->GetLayerManager());
}

void luaSelectionChanged()
{
    if (KorvaneCadDoc* document = luaCurrentDocument())
        luaListChanged(document->GetSelection());
}
