// The binding unit "luaVectorSelection": object lists made by scripts, the
// document's selection, and CreateCopyOfSelectedContours.
//
// A list a script makes owns its objects (CadObjectList(true)) or borrows
// them (CadObjectList(false)). An owning list takes only what the script
// owns and gives what it removes back to the script; a borrowing list takes
// nothing from the script: it keeps the script values of what it holds
// alive while it holds them, and drops objects deleted elsewhere
// (luaBorrowingObjectList). The selection borrows the document's objects.
//
// Mended faults: a borrowing list no longer takes objects from the script
// that no one would then delete; the selection refuses an object that lies
// on no layer of the document (the script could let it go while selected).

#include "scripting/binding/luaBinders.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadObject.h"
#include "cad/vcSelectionList.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaBorrowingObjectList.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/binding/luaKeepAlive.h"
#include "scripting/binding/luaObjectChecks.h"
#include "scripting/binding/luaPosition.h"
#include "util/MetricUnits.h"

using namespace dz::util;

namespace {

using ObjectRef = luaRef<vcCadObject>;
using ObjectStep = luaTwoResults<ObjectRef, std::unique_ptr<luaPosition>>;

// A method's own list is its first argument.
constexpr int kSelf = 1;
// These are Lua stack indices: the lua_State* parameter of a wrapper takes no slot, so the
// argument after self is at 2.
constexpr int kFirstArgument = 2;

// The tolerance of the units when a script gives none: 20 times the fine
// tolerance, 0.001 mm or 0.00004 in.
constexpr double kSmashToleranceMM = 20 * 0.001;
constexpr double kSmashToleranceInch = 20 * 0.00004;

// A selection also reaches the wrappers shared by every list as a plain vcCadObjectList&, so its
// kind is asked at run time; null means another kind.
vcSelectionList* AsSelection(vcCadObjectList& list) { return dynamic_cast<vcSelectionList*>(&list); }
luaBorrowingObjectList* AsBorrowing(vcCadObjectList& list) { return dynamic_cast<luaBorrowingObjectList*>(&list); }

void UpdateSelectionStatus()
{
    if (KorvaneCadDoc* document = luaCurrentDocument())
        document->UpdateSelectionStatus();
}

// ---- Construction -------------------------------------------------------------------

void NewList(const luabind::argument& self, bool ownsObjects)
{
    // The borrowing list is a type of its own, and AsBorrowing later relies on that to tell it
    // from an owning list.
    if (ownsObjects)
        luaConstruct<vcCadObjectList>(self,
                                      std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::owning));
    else
        luaConstruct<vcCadObjectList, luaBorrowingObjectList, vcCadObjectList>(
            self, std::make_unique<luaBorrowingObjectList>());
}

// ---- The selection ----------------------------------------------------------------------

// Only objects on the document's layers can be selected.
bool Selectable(lua_State* L, const vcCadObject& object) { return luaDocumentLayerOf(L, object) != nullptr; }

// Shared by SelectionList's Add and by AddHead and AddTail on a selection. A null object or one on
// no layer of the document is turned down before luaListChanged, so a refused call of that sort
// does not count as a change.
bool Select(lua_State* L, vcSelectionList& selection, vcCadObject* object, bool atTail, bool grouping)
{
    if (object == nullptr || !Selectable(L, *object))
        return false;
    luaListChanged(selection);
    const bool added = selection.Add(object, {.atTail = atTail, .grouping = grouping});
    // With grouping the status is left to GroupSelectionFinished: a script that adds 100 objects
    // this way and then finishes the group causes one update instead of 100.
    if (added && !grouping)
        UpdateSelectionStatus();
    return added;
}

// Applies the same null and layer tests as Select, then asks the selection itself, without adding
// anything.
bool CanSelect(lua_State* L, vcSelectionList& selection, vcCadObject* object)
{
    return object != nullptr && Selectable(L, *object) && selection.CanSelect(object);
}

bool Add(lua_State* L, vcSelectionList& selection, vcCadObject* object, bool atTail, bool grouping)
{
    return Select(L, selection, object, atTail, grouping);
}

// Needs no layer test, unlike Select: removing an object cannot bring a foreign one into the
// selection. A grouped removal also leaves the status to GroupSelectionFinished.
bool Remove(vcSelectionList& selection, vcCadObject* object, bool grouping)
{
    if (object == nullptr)
        return false;
    luaListChanged(selection);
    const bool removed = selection.Remove(object, grouping);
    if (removed && !grouping)
        UpdateSelectionStatus();
    return removed;
}

void Clear(vcSelectionList& selection)
{
    luaListChanged(selection);
    selection.Clear();
    UpdateSelectionStatus();
}

void GroupSelectionFinished(vcSelectionList& selection)
{
    selection.GroupSelectionFinished();
    UpdateSelectionStatus();
}

geBox2 SelectionBox(const vcSelectionList& selection) { return selection.GetBoundingBox(); }

int RemoveOnLayer(vcSelectionList& selection, const GUID& layerId)
{
    luaListChanged(selection);
    const int removed = selection.RemoveOnLayer(layerId);
    if (removed > 0)
        UpdateSelectionStatus();
    return removed;
}

// ---- Every list ---------------------------------------------------------------------------

int Count(const vcCadObjectList& list) { return list.Count(); }
bool IsEmpty(const vcCadObjectList& list) { return list.IsEmpty(); }
bool CanTransform(const vcCadObjectList& list, int kinds) { return list.CanTransform(kinds); }

void Transform(vcCadObjectList& list, const geMatrix3& m)
{
    // Has to come first: it throws for an unusable matrix while no object of the list has been
    // moved yet.
    luaCheckObjectTransform(list, m);
    list.Transform(m);
}

// Adds by the kind of list: a selection goes through Select with its layer test, a borrowing list
// keeps the script value and stores the pointer, and an owning list takes the object away from the
// script. The reference is passed by address because the last case changes who owns the object.
bool AddTo(lua_State* L, vcCadObjectList& list, ObjectRef& object, bool atHead)
{
    if (object.Address() == nullptr)
        return false;
    vcCadObject* o = object.get();
    // Select counts from the other end, so AddHead (atHead true) becomes atTail false. The call is
    // not grouped, so the status is updated at once.
    if (vcSelectionList* selection = AsSelection(list))
        return Select(L, *selection, o, !atHead, false);
    luaListChanged(list);
    if (luaBorrowingObjectList* borrowing = AsBorrowing(list)) {
        // Kept before Borrow, so the script value is already reachable through the list when the
        // list receives the pointer. The entry is keyed by the object's address, which RemoveFrom
        // uses to find it again.
        luaKeep(L, kSelf, o, kFirstArgument);
        return borrowing->Borrow(*o, atHead);
    }
    std::unique_ptr<vcCadObject> taken = luaTakeFromScript(object);
    const bool added = atHead ? list.AdoptHead(std::move(taken)) : list.AdoptTail(std::move(taken));
    // Passing taken on after the adoption lets an object that the list refused go back to the
    // script's reference, instead of being deleted with taken at the end of the function.
    luaReturnToScript(object, taken);
    return added;
}

bool AddHead(lua_State* L, vcCadObjectList& list, ObjectRef& object) { return AddTo(L, list, object, true); }
bool AddTail(lua_State* L, vcCadObjectList& list, ObjectRef& object) { return AddTo(L, list, object, false); }

// make_instance leaves the new script value on the stack. The luabind object takes its own
// reference to it, so the stack can be restored before returning.
luabind::object Push(lua_State* L, ObjectRef ref)
{
    luabind::detail::make_instance(L, std::move(ref));
    luabind::object value(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return value;
}

// An empty list answers nil and is not marked as changed. From an owning list the script receives
// an adopted reference, so the object's lifetime passes to it; from the other lists it receives a
// kept value or a borrowed reference.
luabind::object RemoveFrom(lua_State* L, vcCadObjectList& list, bool head)
{
    if (list.IsEmpty())
        return luabind::object();
    luaListChanged(list);
    if (list.OwnsObjects()) {
        std::unique_ptr<vcCadObject> taken = head ? list.TakeHead() : list.TakeTail();
        return Push(L, luaAdopted<vcCadObject>(std::move(taken)));
    }
    vcCadObject* removed = head ? list.RemoveHead() : list.RemoveTail();
    // The emptiness test above does not replace this one: a null answer also becomes nil and is
    // never wrapped in a reference.
    if (removed == nullptr)
        return luabind::object();
    if (AsSelection(list) != nullptr)
        UpdateSelectionStatus();
    if (AsBorrowing(list) != nullptr) {
        // Gives back the very value the script once added, with the ownership it carries, and ends
        // the keeping. Only if none was kept does the object go out in a fresh borrowed reference
        // below.
        luabind::object kept = luaTakeKept(L, kSelf, removed);
        if (luabind::type(kept) != LUA_TNIL)
            return kept;
    }
    return Push(L, luaBorrowed(removed));
}

luabind::object RemoveHead(lua_State* L, vcCadObjectList& list) { return RemoveFrom(L, list, true); }
luabind::object RemoveTail(lua_State* L, vcCadObjectList& list) { return RemoveFrom(L, list, false); }

std::unique_ptr<luaPosition> Head(vcCadObjectList& list) { return luaPosition::InObjects(list, list.begin()); }

std::unique_ptr<luaPosition> Tail(vcCadObjectList& list)
{
    // std::prev of end() is undefined on an empty list, so end() is passed instead, which is also
    // what Head passes then.
    return luaPosition::InObjects(list, list.IsEmpty() ? list.end() : std::prev(list.end()));
}

// Gives two results, the object at the position and the position after it. After the last object
// that position is made from end(), as in Head for an empty list.
ObjectStep Next(vcCadObjectList& list, const luaPosition& position)
{
    const auto at = position.ObjectIn(list);
    return {luaBorrowed(*at), luaPosition::InObjects(list, std::next(at))};
}

ObjectStep Prev(vcCadObjectList& list, const luaPosition& position)
{
    const auto at = position.ObjectIn(list);
    // begin() has nothing before it, so the walk ends with a null position. In a list of A and B,
    // GetPrev at B gives B and the position of A; at A it gives A and null.
    return {luaBorrowed(*at), at == list.begin() ? nullptr : luaPosition::InObjects(list, std::prev(at))};
}

ObjectRef At(vcCadObjectList& list, const luaPosition& position) { return luaBorrowed(*position.ObjectIn(list)); }

// ---- CreateCopyOfSelectedContours ------------------------------------------------------------

luaRef<vdContourGroup> CreateCopyOfSelectedContours(bool smashBeziers, bool smashArcs, double tolerance)
{
    // NaN <= 0.0 is false, so without this check NaN would slip past the default below and reach
    // Smash.
    luaCheckFinite(tolerance, "tolerance");
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return {};
    // Zero or a negative value selects the default: 0.02 mm with metric units, otherwise 0.0008
    // in.
    if (tolerance <= 0.0)
        tolerance = IsMetricUnits() ? kSmashToleranceMM : kSmashToleranceInch;
    bool complete = true;
    std::unique_ptr<vdContourGroup> group = document->CreateContourGroupFromSelection(&complete);
    if (!group || group->IsEmpty())
        return {};
    // A contour is smashed only if it contains a kind the script asked for. With smashBeziers
    // alone, a contour that has arcs but no beziers gives false for both tests and stays as it is.
    for (vdContour* contour : *group) {
        const bool beziers = smashBeziers && contour->ContainsBeziers();
        const bool arcs = smashArcs && contour->ContainsArcs();
        if (beziers || arcs)
            contour->Smash(tolerance, !smashArcs);
    }
    return luaAdopted<vdContourGroup>(std::move(group));
}

} // namespace

bool BindVectorSelection(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    // CadObjectList comes first because SelectionList names it as base and inherits its methods,
    // so AddHead or GetNext also work on the selection. SelectionList defines no "__init" of its
    // own, and Count and IsEmpty are properties, read without a call.
    module(L)[(class_<vcCadObjectList, luaRef<vcCadObjectList>>("CadObjectList")
                   .def("__init", &NewList)
                   .property("Count", &Count)
                   .property("IsEmpty", &IsEmpty)
                   .def("CanTransform", &CanTransform)
                   .def("Transform", &Transform)
                   .def("AddHead", &AddHead)
                   .def("AddTail", &AddTail)
                   .def("RemoveHead", &RemoveHead)
                   .def("RemoveTail", &RemoveTail)
                   .def("GetHeadPosition", &Head)
                   .def("GetTailPosition", &Tail)
                   .def("GetNext", &Next)
                   .def("GetPrev", &Prev)
                   .def("GetAt", &At),
               class_<vcSelectionList, vcCadObjectList, luaRef<vcCadObjectList>>("SelectionList")
                   .def("Clear", &Clear)
                   .def("CanSelect", &CanSelect)
                   .def("Add", &Add)
                   .def("Remove", &Remove)
                   .def("GroupSelectionFinished", &GroupSelectionFinished)
                   .def("GetBoundingBox", &SelectionBox)
                   .def("RemoveOnLayer", &RemoveOnLayer),
               def("CreateCopyOfSelectedContours", &CreateCopyOfSelectedContours))];
    return true;
}
