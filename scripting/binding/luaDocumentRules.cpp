#include "scripting/binding/luaDocumentRules.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/luaDocumentHost.h"
#include "util/GuidFunctions.h"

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

vcCadLayer* luaDocumentLayerOf(const vcCadObject& object)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return nullptr;
    vcCadLayer* layer = document->GetLayerManager().GetLayerWithId(object.GetLayerId());
    if (layer != nullptr && layer->Objects().Contains(&object))
        return layer;
    // A layer id that disagrees with the list would be a fault elsewhere;
    // the lists decide.
    for (const auto& each : document->GetLayerManager().GetLayers())
        if (each->Objects().Contains(&object))
            return each.get();
    return nullptr;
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
    for (vcCadObject* object : layer.Objects())
        any = any || object->IsSelected();
    if (!any)
        return;
    luaSelectionChanged();
    vcSelectionList& selection = document->GetSelection();
    for (vcCadObject* object : layer.Objects())
        if (object->IsSelected())
            selection.Remove(object, true);
    selection.GroupSelectionFinished();
    document->UpdateSelectionStatus();
}

bool luaIdHeldByOther(const GUID& id, const vcCadObject* except)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return false;
    const vcCadObject* holder = document->GetLayerManager().FindObjectByIdDeep(id);
    return holder != nullptr && holder != except;
}

bool luaLayerClashes(const vcCadLayer& layer)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return false;
    const vcCadLayerManager& layers = document->GetLayerManager();
    if (layers.GetLayerWithId(layer.GetId()) != nullptr)
        return true;
    for (const vcCadObject* object : layer.Objects())
        if (layers.FindObjectByIdDeep(object->GetId()) != nullptr)
            return true;
    return false;
}

void luaObjectsChanged(const vcCadObjectList& list)
{
    luaListChanged(list);
}

void luaObjectsChanged(const vcCadLayer& layer)
{
    luaListChanged(layer.Objects());
}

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
