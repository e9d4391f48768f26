// The binding unit "luaCadObject": the drawing objects (CadObject and its
// kinds), the casts from CadObject to each kind, and the two functions that
// turn script geometry into drawing objects.
//
// Ownership: CreateCadContour, CreateCadGroup, Clone and the CadMarker
// constructor give the script new objects, which a layer takes with
// AddObject; objects read from the document stay the document's.
//
// Besides its own members, CadObject offers the ParameterList members on
// the object's own attributes (what the object stores with the project).
//
// Mended faults: SetLayer moves an object that lies on a layer of the
// document to the other layer, so list and layer id agree; writing Id is
// refused when another object of the document holds that GUID; a marker's
// position must be finite.

#include "scripting/binding/luaBinders.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadMarker.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadPolyline.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcScriptAccessors.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/binding/luaObjectChecks.h"
#include "scripting/binding/luaParameterList.h"
#include "scripting/luaText.h"
#include "text/txtBlock.h"


namespace {

using ObjectRef = luaRef<vcCadObject>;

// ---- Identity and layer -------------------------------------------------------------

GUID GetId(const vcCadObject& o) { return o.GetId(); }

void SetId(lua_State* L, vcCadObject& o, const GUID& id)
{
    // Passing &o leaves the object itself out of the search, so writing its present id back is not
    // refused.
    if (luaIdHeldByOther(L, id, &o))
        throw luaUsageError("another object of the document has this id");
    // Copied before SetId overwrites it: luaDocumentIdChanged needs the old id as a value and
    // reads the new one from o.
    const GUID old = o.GetId();
    o.SetId(id);
    luaDocumentIdChanged(L, old, o);
}

// An object on a layer of the document moves to the layer (of the same
// document); an object the script owns takes the layer's id only (a layer
// takes it with AddObject).
void SetLayer(lua_State* L, ObjectRef& self, vcCadLayer* layer)
{
    vcCadObject& o = *self.get();
    if (layer == nullptr)
        return;
    // Null means that the object lies on no layer of the document, which leaves two cases: one the
    // script owns takes the layer's id, any other is refused.
    vcCadLayer* from = luaDocumentLayerOf(L, o);
    if (from == nullptr) {
        // An object neither owned by the script nor on a document layer belongs to something else,
        // so giving it a layer id would change it behind its owner's back.
        if (!self.IsOwned())
            throw luaUsageError("the object is not on a layer of the document");
        o.SetLayer(layer);
        return;
    }
    // Nothing would move, and returning here keeps the script's positions in the layer valid.
    if (from == layer)
        return;
    // Tested before either list is touched, so the error leaves the object where it was. An owned
    // object has returned above and may name a layer outside the document.
    if (!luaIsDocumentLayer(*layer))
        throw luaUsageError("the layer is not in the document");
    // A move unlinks from one list and links into the other, so positions in both go stale, and
    // they do so before the lists change.
    luaObjectsChanged(*from);
    luaObjectsChanged(*layer);
    // The document's records follow only a move that took place; when MoveObject returns false
    // nothing is reported.
    if (from->MoveObject(o.GetId(), layer))
        luaDocumentObjectMoved(L, *from, *layer, o);
}

// ---- Flags ------------------------------------------------------------------------------

bool IsSelected(const vcCadObject& o) { return o.IsSelected(); }
bool IsVisible(const vcCadObject& o) { return o.IsVisible(); }
void SetVisible(vcCadObject& o, bool on) { o.SetVisible(on); }
bool IsLocked(const vcCadObject& o) { return o.IsLocked(); }
void SetLocked(vcCadObject& o, bool on) { o.SetLocked(on); }
bool IsBitmap(const vcCadObject& o) { return o.IsBitmap(); }

// ---- Geometry ---------------------------------------------------------------------------

ObjectRef Clone(const vcCadObject& o) { return luaAdopted<vcCadObject>(o.Clone()); }
geBox2 GetBoundingBox(const vcCadObject& o) { return o.GetBoundingBox(); }
void InvalidateBounds(vcCadObject& o) { o.InvalidateBounds(); }
bool CanTransform(const vcCadObject& o, int kinds) { return o.CanTransform(kinds); }

void Transform(vcCadObject& o, const geMatrix3& m)
{
    // No result is looked at, so the check can stop a bad matrix only by throwing, and it must run
    // before the object is changed.
    luaCheckObjectTransform(o, m);
    o.Transform(m);
}

// The ref is to a const contour: changing the shape through it would leave the object's cached box
// out of date, so a script moves the object with Transform instead.
luaRef<const vdContour> GetContour(const vcCadObject& o) { return luaReadOnly<vdContour>(o.GetContour()); }

bool AddContourCopy(vcCadObject& o, vdContourGroup& group, double tolerance, const luabind::object& flag)
{
    // Both checks run before the group is looked at, so a bad argument is reported even for a
    // group that would be refused. The flag has no use beyond its check.
    luaCheckFinite(tolerance, "tolerance");
    luaCheckIgnored(flag);
    // A borrowing group would hold the copies with no one to delete them.
    if (!group.OwnsContours())
        return false;
    // The copies lengthen the group's list, so positions the script holds in it go stale first,
    // whatever AddContourCopy then returns.
    luaListChanged(group);
    return o.AddContourCopy(group, tolerance, nullptr);
}

// Modified makes no call to this; a script that wants the count raised asks for it itself.
void IncrementModificationCount(vcCadObject& o) { o.IncrementModificationCount(); }
int GetModificationCount(const vcCadObject& o) { return o.GetModificationCount(); }
// The object's cached state is out of date: the box is recomputed.
void Modified(vcCadObject& o) { o.InvalidateBounds(); }

// ---- The object's attributes (ParameterList members) -----------------------------------

void SetDouble(vcCadObject& o, const std::string& name, double value)
{
    // The attribute members keep no list of their own: they ask ForObject for one on this object
    // at each call and leave the handling of names and types to luaParameterList.
    luaParameterList::ForObject(o).SetDouble(name, value);
}
void SetInt(vcCadObject& o, const std::string& name, int value) { luaParameterList::ForObject(o).SetInt(name, value); }
void SetBool(vcCadObject& o, const std::string& name, bool value)
{
    luaParameterList::ForObject(o).SetBool(name, value);
}
void SetString(vcCadObject& o, const std::string& name, const std::string& value)
{
    luaParameterList::ForObject(o).SetString(name, value);
}
bool ParameterExists(vcCadObject& o, const std::string& name, int type)
{
    return luaParameterList::ForObject(o).ParameterExists(name, type);
}
// The getters take a non-const object although they read, because they go through the same
// ForObject as the setters and pass create on with the default value.
double GetDouble(vcCadObject& o, const std::string& name, double value, bool create)
{
    return luaParameterList::ForObject(o).GetDouble(name, value, create);
}
int GetInt(vcCadObject& o, const std::string& name, int value, bool create)
{
    return luaParameterList::ForObject(o).GetInt(name, value, create);
}
bool GetBool(vcCadObject& o, const std::string& name, bool value, bool create)
{
    return luaParameterList::ForObject(o).GetBool(name, value, create);
}
std::string GetString(vcCadObject& o, const std::string& name, const std::string& value, bool create)
{
    return luaParameterList::ForObject(o).GetString(name, value, create);
}

// ---- Kinds ------------------------------------------------------------------------------

int GetBrightness(const vcCadBitmap& b) { return b.GetBrightness(); }
void SetBrightness(vcCadBitmap& b, int brightness) { b.SetBrightness(brightness); }

// Serves as CadMarker's constructor in Lua: luabind calls it with the new, still empty instance as
// self, and luaConstruct puts the finished marker into it.
void NewMarker(const luabind::argument& self, const luabind::object& text, const gePoint2& position, int number)
{
    // Checked before the marker is built, so a position that is not finite leaves nothing half
    // made.
    luaCheckPoint(position);
    auto marker = std::make_unique<vcCadMarker>(nullptr, position, number);
    // With nil the marker keeps the text its constructor gave it. Should object_cast throw on a
    // value that is no string, the unique_ptr deletes the marker.
    if (luabind::type(text) != LUA_TNIL)
        marker->SetText(FromScriptString(luabind::object_cast<std::string>(text)));
    luaConstruct<vcCadObject, vcCadMarker>(self, std::move(marker));
}

luabind::object GetMarkerText(lua_State* L, const vcCadMarker& m)
{
    // A marker without text gives an empty luabind object and not "", so a script can test the
    // property for nil.
    if (m.Text().isEmpty())
        return luabind::object();
    return luabind::object(L, ToScriptString(m.Text()));
}

void SetMarkerText(vcCadMarker& m, const luabind::object& text)
{
    if (luabind::type(text) == LUA_TNIL)
        return;
    const std::string value = luabind::object_cast<std::string>(text);
    // An empty string is passed over just as nil is, so writing back what GetMarkerText gave for a
    // marker without text changes nothing.
    if (!value.empty())
        m.SetText(FromScriptString(value));
}

gePoint2 GetMarkerPosition(const vcCadMarker& m) { return m.GetPosition(); }

void SetMarkerPosition(vcCadMarker& m, const gePoint2& position)
{
    luaCheckPoint(position);
    m.SetPosition(position);
    // The box is cached and depends on the position; without this GetBoundingBox could still
    // answer for the old place.
    m.InvalidateBounds();
}

void SetMarkerColour(vcCadMarker& m, double red, double green, double blue) { m.SetColour(red, green, blue); }

// ---- Casts and builders -----------------------------------------------------------------

template <class Kind>
luabind::object CastObject(const luabind::argument& value)
{
    // The cast functions registered below are this template with one Kind each. They take the raw
    // argument rather than a ref, so the helper sees the Lua value itself.
    return luaSameValueIfKind<vcCadObject, Kind>(value);
}

ObjectRef CreateCadContour(const vdContour* contour)
{
    // The null test must stay first, as the other two call into the contour. An empty ref, not an
    // error, tells the script that there is nothing to draw.
    if (contour == nullptr || contour->IsSinglePoint() || contour->IsEmpty())
        return {};
    // The drawing object gets a clone, so the script's contour stays its own and later changes to
    // it do not reach the drawing.
    return luaAdopted<vcCadObject>(std::make_unique<vcCadContour>(contour->Clone()));
}

ObjectRef CreateCadGroup(const vdContourGroup* group)
{
    if (group == nullptr || group->IsEmpty())
        return {};
    auto objects = std::make_unique<vcCadObjectGroup>();
    // Empty contours are left out and the others cloned: a group of three with one empty gives a
    // drawing group of two.
    for (const vdContour* contour : *group)
        if (!contour->IsEmpty())
            objects->AddObject(std::make_unique<vcCadContour>(contour->Clone()));
    // The group had contours but all of them were empty. The unfinished drawing group is deleted
    // on return, and the script gets the same empty ref as for an empty group.
    if (objects->IsEmpty())
        return {};
    return luaAdopted<vcCadObject>(std::move(objects));
}

luabind::scope ObjectClass()
{
    using namespace luabind;
    // LayerId, IsBitmap and IsSelected have no setter. In particular, a script changes the layer
    // through SetLayer, which keeps the lists of the document's layers in step with the id.
    return class_<vcCadObject, luaRef<vcCadObject>>("CadObject")
        .property("Id", &GetId, &SetId)
        .property("LayerId", &dz::cad::ScriptObjectLayerId)
        .property("IsBitmap", &IsBitmap)
        .property("IsSelected", &IsSelected)
        .property("IsVisible", &IsVisible, &SetVisible)
        .property("IsLocked", &IsLocked, &SetLocked)
        .def("Clone", &Clone)
        .def("SetLayer", &SetLayer)
        .def("GetBoundingBox", &GetBoundingBox)
        .def("InvalidateBounds", &InvalidateBounds)
        .def("CanTransform", &CanTransform)
        .def("Transform", &Transform)
        .def("GetContour", &GetContour)
        .def("AddContourCopy", &AddContourCopy)
        .def("IncrementModificationCount", &IncrementModificationCount)
        .def("GetModificationCount", &GetModificationCount)
        .def("Modified", &Modified)
        .def("SetDouble", &SetDouble)
        .def("SetInt", &SetInt)
        .def("SetBool", &SetBool)
        .def("SetString", &SetString)
        .def("ParameterExists", &ParameterExists)
        .def("GetDouble", &GetDouble)
        .def("GetInt", &GetInt)
        .def("GetBool", &GetBool)
        .def("GetString", &GetString);
}

luabind::scope KindClasses()
{
    using namespace luabind;
    // The order matters, as luabind needs a base registered before the classes derived from it:
    // CadObjectGroup stands before CadToolpathOutline, CadContour before CadPolyline. The kinds
    // share the holder luaRef<vcCadObject>, so a ref made for the base type can hold an object of
    // any of them. The outer parentheses let luabind's comma operator join the classes into one
    // scope.
    return (class_<vcCadObjectGroup, vcCadObject, luaRef<vcCadObject>>("CadObjectGroup"),
            class_<vcCadContour, vcCadObject, luaRef<vcCadObject>>("CadContour"),
            class_<vcCadBitmap, vcCadObject, luaRef<vcCadObject>>("CadBitmap")
                .property("Brightness", &GetBrightness, &SetBrightness),
            class_<vcCadPolyline, vcCadContour, luaRef<vcCadObject>>("CadPolyline"),
            class_<vcCadToolpathOutline, vcCadObjectGroup, luaRef<vcCadObject>>("CadToolpathOutline"),
            class_<vcCadToolpathPreview, vcCadObject, luaRef<vcCadObject>>("CadToolpathPreview"),
            class_<txtBlock, vcCadObject, luaRef<vcCadObject>>("CadTxtBlock"),
            class_<vcCadMarker, vcCadObject, luaRef<vcCadObject>>("CadMarker")
                .def("__init", &NewMarker)
                .property("Text", &GetMarkerText, &SetMarkerText)
                .property("Position", &GetMarkerPosition, &SetMarkerPosition)
                .def("SetColour", &SetMarkerColour)
                .def("SetColor", &SetMarkerColour));
}

luabind::scope Functions()
{
    using namespace luabind;
    // A kind added to KindClasses gets no cast by itself; it needs its own line here.
    return (def("CastCadObjectToCadBitmap", &CastObject<vcCadBitmap>),
            def("CastCadObjectToCadContour", &CastObject<vcCadContour>),
            def("CastCadObjectToCadObjectGroup", &CastObject<vcCadObjectGroup>),
            def("CastCadObjectToCadPolyline", &CastObject<vcCadPolyline>),
            def("CastCadObjectToCadToolpathOutline", &CastObject<vcCadToolpathOutline>),
            def("CastCadObjectToCadToolpathPreview", &CastObject<vcCadToolpathPreview>),
            def("CastCadObjectToTxtBlock", &CastObject<txtBlock>),
            def("CreateCadContour", &CreateCadContour),
            def("CreateCadGroup", &CreateCadGroup));
}

} // namespace

bool BindCadObject(lua_State* L)
{
    if (!L)
        return false;
    // CadObject must come first, since the kinds name it as their base. The inner parentheses make
    // the commas join the three scopes into one, as the brackets take a single scope.
    luabind::module(L)[(ObjectClass(), KindClasses(), Functions())];
    return true;
}
