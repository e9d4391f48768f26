// The binding units "luaCadLayer" (a layer with its objects) and
// "luaCadLayerManager" (the document's layers).
//
// Ownership: AddObject and AddLayer take what the script owns; RemoveObject,
// RemoveAt and RemoveLayer give the script what they take out. Every call
// that changes a list makes the positions the script holds in it stale.
//
// Mended faults: what leaves the document (an object removed from one of
// its layers, the objects of a removed layer) leaves the selection first,
// so the selection never holds an object the script may let go; system
// layers cannot be removed; the document never gets two objects or two
// layers of one GUID (AddObject and AddLayer refuse them); a removed layer
// forgets its manager, whose monitors it would otherwise still tell.

#include "scripting/binding/luaBinders.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/binding/luaPosition.h"
#include "scripting/luaText.h"

#include <cmath>

namespace {

using ObjectRef = luaRef<vcCadObject>;
using LayerRef = luaRef<vcCadLayer>;
using ObjectStep = luaTwoResults<ObjectRef, std::unique_ptr<luaPosition>>;
using LayerStep = luaTwoResults<LayerRef, std::unique_ptr<luaPosition>>;

// The cast drops only the const, so this is the layer's own list and no copy. It serves the
// position calls, which walk the list; adding or removing through it would bypass the selection,
// document and stale-position steps that AddObject and TakeOut carry out.
vcCadObjectList& ListOf(vcCadLayer& layer) { return const_cast<vcCadObjectList&>(layer.Objects()); }

// A text that a nil leaves unchanged.
bool ReadText(const luabind::object& value, QString& text)
{
    // False tells the caller to skip its write, since text was not set. A value luabind cannot
    // convert to a string makes object_cast throw before text changes.
    if (luabind::type(value) == LUA_TNIL)
        return false;
    text = FromScriptString(luabind::object_cast<std::string>(value));
    return true;
}

// ---- CadLayer -------------------------------------------------------------------------

std::string GetName(const vcCadLayer& layer) { return ToScriptString(layer.GetName()); }

void SetName(vcCadLayer& layer, const luabind::object& name)
{
    QString text;
    // Only nil is passed over: an empty string is a text like another and reaches the layer.
    if (ReadText(name, text))
        layer.SetName(text);
}

// A double holds whole numbers up to 2^53 exactly, so a 32-bit colour such as 4294967295 reaches
// the script without loss and can be written back unchanged.
double GetColour(const vcCadLayer& layer) { return layer.GetColour(); }

void SetColourNumber(vcCadLayer& layer, double colour)
{
    // The negated form also refuses NaN, which fails both comparisons. The test must come before
    // the cast, because casting a double outside the target's range is undefined: 4294967295
    // passes, -1 and 4294967296 throw.
    if (!(colour >= 0.0 && colour <= 4294967295.0))
        throw luaUsageError("colour is not a number from 0 to 4294967295");
    layer.SetColour(static_cast<utColourRef>(colour));
}

void SetColourChannels(vcCadLayer& layer, double red, double green, double blue)
{
    layer.SetColour(red, green, blue);
}

bool IsVisible(const vcCadLayer& layer) { return layer.IsVisible(); }
void SetVisible(vcCadLayer& layer, bool on) { layer.SetVisible(on); }
bool IsLocked(const vcCadLayer& layer) { return layer.IsLocked(); }
void SetLocked(vcCadLayer& layer, bool on) { layer.SetLocked(on); }
bool IsSystemLayer(const vcCadLayer& layer) { return layer.IsSystemLayer(); }
bool IsBitmapLayer(const vcCadLayer& layer) { return layer.IsBitmapLayer(); }
int LayerCount(const vcCadLayer& layer) { return layer.Count(); }
bool LayerIsEmpty(const vcCadLayer& layer) { return layer.IsEmpty(); }

// luabind supplies L itself, so a script passes only the object. The ref comes in by reference
// because luaTakeFromScript takes the ownership out of it.
bool AddObject(lua_State* L, vcCadLayer& layer, ObjectRef& object)
{
    if (object.Address() == nullptr)
        return false;
    const vcCadObject* o = object.get();
    const bool ofDocument = luaIsDocumentLayer(layer);
    // Tested before the object is taken, so a refused one stays the script's. Ids matter only when
    // the layer is in the document; o is passed along so that the object does not clash with
    // itself.
    if (ofDocument && luaIdHeldByOther(L, o->GetId(), o))
        return false;
    std::unique_ptr<vcCadObject> taken = luaTakeFromScript(object);
    luaObjectsChanged(layer);
    // The plain pointer is kept because taken is empty after the move, while
    // luaDocumentObjectAdded still needs the object.
    const vcCadObject* added = taken.get();
    if (!layer.AddObject(std::move(taken)))
        return false;
    if (ofDocument)
        luaDocumentObjectAdded(L, layer, *added);
    return true;
}

// The object goes to the script; out of the document, out of the selection.
ObjectRef TakeOut(lua_State* L, vcCadLayer& layer, vcCadObject& object)
{
    // The order counts: the object leaves the selection while it is still on the layer,
    // luaBeforeDocumentChange runs before the removal, and luaDocumentObjectRemoved runs after it,
    // while removed still keeps the object alive for the report.
    luaLeaveSelection(object);
    luaObjectsChanged(layer);
    const bool ofDocument = luaIsDocumentLayer(layer);
    if (ofDocument)
        luaBeforeDocumentChange(L);
    std::unique_ptr<vcCadObject> removed = layer.RemoveObject(&object);
    if (ofDocument && removed)
        luaDocumentObjectRemoved(L, layer, *removed);
    return luaAdopted<vcCadObject>(std::move(removed));
}

ObjectRef RemoveObject(lua_State* L, vcCadLayer& layer, vcCadObject* object)
{
    // TakeOut has no membership test of its own. Without this one, an object of another layer
    // would lose its selection, and the positions in this layer would go stale, for a removal that
    // cannot happen.
    if (object == nullptr || !layer.Objects().Contains(object))
        return {};
    return TakeOut(L, layer, *object);
}

ObjectRef RemoveAt(lua_State* L, vcCadLayer& layer, const luaPosition* position)
{
    if (position == nullptr)
        return {};
    // ObjectIn gives an iterator, so the first star reads the stored pointer and the second the
    // object. TakeOut makes positions in this layer stale, this one too, so a walk that removes
    // needs a fresh position afterwards.
    return TakeOut(L, layer, **position->ObjectIn(layer.Objects()));
}

std::unique_ptr<luaPosition> Find(vcCadLayer& layer, const GUID& id)
{
    return luaPosition::InObjects(ListOf(layer), layer.FindObjectPos(id));
}

std::unique_ptr<luaPosition> ObjectHead(vcCadLayer& layer)
{
    return luaPosition::InObjects(ListOf(layer), ListOf(layer).begin());
}

std::unique_ptr<luaPosition> ObjectTail(vcCadLayer& layer)
{
    vcCadObjectList& list = ListOf(layer);
    // std::prev on the end of an empty list is undefined, so an empty list passes end(), the same
    // value ObjectHead passes then.
    return luaPosition::InObjects(list, list.IsEmpty() ? list.end() : std::prev(list.end()));
}

ObjectStep ObjectNext(vcCadLayer& layer, const luaPosition& position)
{
    vcCadObjectList& list = ListOf(layer);
    const auto at = position.ObjectIn(list);
    // Gives the object at the position together with the position after it. In a list A, B the
    // position of A gives A and the position of B; that of B gives B and whatever InObjects makes
    // of end().
    return {luaBorrowed(*at), luaPosition::InObjects(list, std::next(at))};
}

ObjectStep ObjectPrev(vcCadLayer& layer, const luaPosition& position)
{
    vcCadObjectList& list = ListOf(layer);
    const auto at = position.ObjectIn(list);
    // The head has no predecessor and std::prev(begin()) is undefined, so a null position ends the
    // backward walk. In a list A, B the position of B gives B and the position of A; that of A
    // gives A and null.
    return {luaBorrowed(*at), at == list.begin() ? nullptr : luaPosition::InObjects(list, std::prev(at))};
}

ObjectRef ObjectAt(vcCadLayer& layer, const luaPosition& position)
{
    return luaBorrowed(*position.ObjectIn(layer.Objects()));
}

// ---- CadLayerManager -----------------------------------------------------------------------

bool AddLayer(lua_State* L, vcCadLayerManager& manager, LayerRef& layer, int position)
{
    if (layer.Address() == nullptr)
        return false;
    // Both tests run while the script still owns the layer, so a refusal here needs no handing
    // back. The first looks for the GUID among this manager's layers, the second leaves the wider
    // comparison to luaLayerClashes.
    if (manager.GetLayerIndex(layer.get()->GetId()) >= 0 || luaLayerClashes(L, *layer.get()))
        return false;
    std::unique_ptr<vcCadLayer> taken = luaTakeFromScript(layer);
    // Done before the manager is asked, so positions go stale even when it then refuses the layer.
    luaListChanged(manager);
    const vcCadLayer* added = taken.get();
    if (manager.AddLayer(std::move(taken), position)) {
        luaDocumentLayerAdded(L, *added);
        return true;
    }
    // The script gets its layer back in the same ref it passed. This needs AddLayer to leave taken
    // filled when it returns false.
    luaReturnToScript(layer, taken);
    return false;
}

LayerRef RemoveLayer(lua_State* L, vcCadLayerManager& manager, vcCadLayer* layer)
{
    // A null, system or unknown layer gives an empty ref rather than an error, before the
    // selection or a position is touched. A negative index means the manager has no layer of that
    // id.
    if (layer == nullptr || layer->IsSystemLayer() || manager.GetLayerIndex(layer->GetId()) < 0)
        return {};
    // As in TakeOut, the selection is cleared while the layer is still in the document, and
    // luaBeforeDocumentChange comes before the removal, luaDocumentLayerRemoved after it.
    luaLeaveSelection(*layer);
    luaListChanged(manager);
    luaBeforeDocumentChange(L);
    std::unique_ptr<vcCadLayer> removed = manager.RemoveLayer(layer);
    if (removed) {
        removed->SetManager(nullptr);
        luaDocumentLayerRemoved(L, *removed);
    }
    return luaAdopted<vcCadLayer>(std::move(removed));
}

LayerRef GetLayerWithId(vcCadLayerManager& manager, const GUID& id) { return luaBorrowed(manager.GetLayerWithId(id)); }

// Names match without regard to case.
vcCadLayer* FindNamed(const vcCadLayerManager& manager, const QString& name)
{
    // An empty name finds nothing, not even a layer whose own name is empty.
    if (name.isEmpty())
        return nullptr;
    // The first match in list order wins: with "Cut" before "CUT", a search for "cut" gives "Cut".
    for (const auto& layer : manager.GetLayers())
        if (layer->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return layer.get();
    return nullptr;
}

LayerRef FindLayerWithName(vcCadLayerManager& manager, const std::string& name)
{
    // Only looks, so the script's positions stay valid; for an unknown name luaBorrowed is given a
    // null pointer.
    return luaBorrowed(FindNamed(manager, FromScriptString(name)));
}

LayerRef GetLayerWithName(vcCadLayerManager& manager, const std::string& name)
{
    const QString text = FromScriptString(name);
    // A layer found here is returned before luaListChanged, so asking for an existing name leaves
    // the script's positions valid. Only an unmatched name goes on to the manager's own call.
    if (vcCadLayer* found = FindNamed(manager, text))
        return luaBorrowed(found);
    // FindNamed does not match an empty name, so without this test it would be passed on to the
    // manager.
    if (text.isEmpty())
        return {};
    luaListChanged(manager);
    return luaBorrowed(manager.GetLayerWithName(text));
}

int ManagerCount(const vcCadLayerManager& manager) { return manager.LayerCount(); }
bool ManagerIsEmpty(const vcCadLayerManager& manager) { return manager.LayerCount() == 0; }

std::unique_ptr<luaPosition> LayerHead(vcCadLayerManager& manager)
{
    return luaPosition::InLayers(manager, manager.GetLayers().begin());
}

std::unique_ptr<luaPosition> LayerTail(vcCadLayerManager& manager)
{
    const auto& layers = manager.GetLayers();
    return luaPosition::InLayers(manager, layers.empty() ? layers.end() : std::prev(layers.end()));
}

LayerStep LayerNext(vcCadLayerManager& manager, const luaPosition& position)
{
    const auto at = position.LayerIn(manager);
    // The list holds smart pointers, so get() lends the layer and ownership stays with the
    // manager. The second result is the position after this one, as in ObjectNext.
    return {luaBorrowed(at->get()), luaPosition::InLayers(manager, std::next(at))};
}

LayerStep LayerPrev(vcCadLayerManager& manager, const luaPosition& position)
{
    const auto at = position.LayerIn(manager);
    // A null position ends the walk at the first layer, since nothing may be read before begin().
    return {luaBorrowed(at->get()),
            at == manager.GetLayers().begin() ? nullptr : luaPosition::InLayers(manager, std::prev(at))};
}

LayerRef LayerAt(vcCadLayerManager& manager, const luaPosition& position)
{
    return luaBorrowed(position.LayerIn(manager)->get());
}

} // namespace

bool BindCadLayer(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // A module without a name puts the class in Lua's global table. Colour and Color lead to the
    // same functions. SetColour has two forms, chosen by the arguments: SetColour(255) takes the
    // number form, SetColour(1, 0, 0) the one with three channels.
    module(L)[class_<vcCadLayer, CObject, luaRef<vcCadLayer>>("CadLayer")
                  .property("Name", &GetName, &SetName)
                  .property("Colour", &GetColour, &SetColourNumber)
                  .property("Color", &GetColour, &SetColourNumber)
                  .def("SetColour", &SetColourNumber)
                  .def("SetColour", &SetColourChannels)
                  .def("SetColor", &SetColourNumber)
                  .def("SetColor", &SetColourChannels)
                  .property("Visible", &IsVisible, &SetVisible)
                  .property("Locked", &IsLocked, &SetLocked)
                  .property("IsSystemLayer", &IsSystemLayer)
                  .property("IsBitmapLayer", &IsBitmapLayer)
                  .property("Count", &LayerCount)
                  .property("IsEmpty", &LayerIsEmpty)
                  .def("AddObject", &AddObject)
                  .def("RemoveObject", &RemoveObject)
                  .def("GetHeadPosition", &ObjectHead)
                  .def("GetTailPosition", &ObjectTail)
                  .def("GetNext", &ObjectNext)
                  .def("GetPrev", &ObjectPrev)
                  .def("GetAt", &ObjectAt)
                  .def("Find", &Find)
                  .def("RemoveAt", &RemoveAt)];
    return true;
}

bool BindCadLayerManager(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // Count and IsEmpty have no setter, so a script can only read them; layers come and go through
    // the calls above, which also make positions stale.
    module(L)[class_<vcCadLayerManager, CObject, luaRef<vcCadLayerManager>>("CadLayerManager")
                  .def("AddLayer", &AddLayer)
                  .def("RemoveLayer", &RemoveLayer)
                  .def("GetLayerWithId", &GetLayerWithId)
                  .def("FindLayerWithName", &FindLayerWithName)
                  .def("GetLayerWithName", &GetLayerWithName)
                  .property("Count", &ManagerCount)
                  .property("IsEmpty", &ManagerIsEmpty)
                  .def("GetHeadPosition", &LayerHead)
                  .def("GetTailPosition", &LayerTail)
                  .def("GetNext", &LayerNext)
                  .def("GetPrev", &LayerPrev)
                  .def("GetAt", &LayerAt)];
    return true;
}
