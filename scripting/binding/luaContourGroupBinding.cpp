// The binding unit "luaContourGroup": the contour group, owning or
// borrowing, with its whole-group operations, its list walk and the
// offsets.
//
// An owning group adopts what AddHead, AddTail and AppendGroup give it and
// deletes what RemoveAt removes; RemoveHead and RemoveTail hand the contour
// back to the script. A borrowing group (ContourGroup(false)) adopts
// nothing: the script keeps its contours, and the group keeps their script
// values alive while it holds them (the "keep" table below) and drops the
// ones deleted elsewhere (luaBorrowingGroup). New groups from Clone, Offset
// and CreateTolerancedCopy belong to the script.

#include "scripting/binding/luaBinders.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaBorrowingGroup.h"
#include "scripting/binding/luaContourChecks.h"
#include "scripting/binding/luaKeepAlive.h"
#include "scripting/binding/luaPosition.h"

namespace {

using GroupRef = luaRef<vdContourGroup>;
using ContourRef = luaRef<vdContour>;
using ContourStep = luaTwoResults<ContourRef, std::unique_ptr<luaPosition>>;

// A method's own group is its first argument.
constexpr int kSelf = 1;
constexpr int kFirstArgument = 2;

// While a borrowing group's value lives, the contour values it borrows live
// too (luaKeepAlive.h).

luaBorrowingGroup* Borrowing(vdContourGroup& g) { return dynamic_cast<luaBorrowingGroup*>(&g); }

// Group operations that reshape the contours of the group (not only its
// list) make positions in those contours stale too.
void ContoursChanged(vdContourGroup& g)
{
    luaListChanged(g);
    for (vdContour* contour : g)
        luaListChanged(*contour);
}

// ---- Construction and new groups ---------------------------------------------------

void NewGroup(const luabind::argument& self, bool ownsContours)
{
    if (ownsContours)
        luaConstruct<vdContourGroup>(self, std::make_unique<vdContourGroup>());
    else
        luaConstruct<vdContourGroup, luaBorrowingGroup, vdContourGroup>(self, std::make_unique<luaBorrowingGroup>());
}

GroupRef Clone(const vdContourGroup& g) { return luaAdopted<vdContourGroup>(g.Clone()); }

GroupRef Offset(const vdContourGroup& g, double distance, double stepover, int count, bool flag)
{
    luaCheckCoordinate(distance);
    luaCheckCoordinate(stepover);
    return luaAdopted<vdContourGroup>(const_cast<vdContourGroup&>(g).Offset(distance, stepover, count, flag));
}

GroupRef CreateTolerancedCopy(const vdContourGroup& g, double tolerance)
{
    luaCheckFinite(tolerance, "tolerance");
    return luaAdopted<vdContourGroup>(g.CreateTolerancedCopy(tolerance));
}

// ---- Properties and queries -----------------------------------------------------------

int Count(const vdContourGroup& g) { return g.Count(); }
geBox2 BoundingBox2D(const vdContourGroup& g) { return g.BoundingBox2D(); }
geBox3 BoundingBox3D(const vdContourGroup& g) { return g.BoundingBox3D(); }
double GetLength(const vdContourGroup& g) { return g.GetLength(); }
bool ContainsBeziers(const vdContourGroup& g) { return g.ContainsBeziers(); }

// ---- Whole-group changes ---------------------------------------------------------------

int DeleteOpenVectors(vdContourGroup& g)
{
    luaListChanged(g);
    return g.DeleteOpenVectors();
}

void SetZHeight(vdContourGroup& g, double z)
{
    luaCheckCoordinate(z);
    g.SetZHeight(z);
}

void OffsetInZ(vdContourGroup& g, double dz)
{
    luaCheckCoordinate(dz);
    g.OffsetInZ(dz);
}

void Reverse(vdContourGroup& g)
{
    ContoursChanged(g);
    g.Reverse();
}

bool Transform(vdContourGroup& g, const geMatrix3& m)
{
    ContoursChanged(g);
    return luaTransformChecked(g, m);
}

bool Smash(vdContourGroup& g, double tolerance, bool keepArcs)
{
    luaCheckFinite(tolerance, "tolerance");
    ContoursChanged(g);
    return g.Smash(tolerance, keepArcs);
}

bool MakeOffsetsSquare(vdContourGroup& g, double radius, bool flag, double limit, double extra)
{
    luaCheckFinite(radius, "radius");
    luaCheckFinite(limit, "limit");
    ContoursChanged(g);
    return g.MakeOffsetsSquare(radius, flag, limit, extra);
}

// ---- Adding and removing --------------------------------------------------------------

bool Add(lua_State* L, vdContourGroup& g, ContourRef& contour, bool atHead)
{
    vdContour* c = contour.get();
    if (!c)
        return false;
    luaListChanged(g);
    if (luaBorrowingGroup* borrowing = Borrowing(g)) {
        if (!c->IsEmpty())
            luaKeep(L, kSelf, c, kFirstArgument);
        return borrowing->Borrow(*c, atHead);
    }
    std::unique_ptr<vdContour> taken = luaTakeFromScript(contour);
    return atHead ? g.AddHead(std::move(taken)) : g.AddTail(std::move(taken));
}

bool AddHead(lua_State* L, vdContourGroup& g, ContourRef& contour) { return Add(L, g, contour, true); }
bool AddTail(lua_State* L, vdContourGroup& g, ContourRef& contour) { return Add(L, g, contour, false); }

bool AppendGroup(lua_State* L, vdContourGroup& g, GroupRef& other)
{
    vdContourGroup* source = other.get();
    if (!source || source == &g || source->OwnsContours() != g.OwnsContours())
        return false;
    luaBorrowingGroup* borrowing = Borrowing(g);
    luaBorrowingGroup* borrowed = Borrowing(*source);
    // Borrowing groups come from scripts only: each keeps its own records.
    if (!g.OwnsContours() && !(borrowing && borrowed))
        return false;
    std::unique_ptr<vdContourGroup> taken = luaTakeFromScript(other);
    luaListChanged(g);
    if (borrowing) {
        borrowing->TakeOver(*borrowed);
        luaMoveKept(L, kFirstArgument, kSelf);
        return true;
    }
    return g.AppendGroup(std::move(taken));
}

// A removed contour: an owning group hands it to the script; a borrowing
// group gives back the script's own value of it.
luabind::object Removed(lua_State* L, vdContourGroup& g, vdContour* contour, std::unique_ptr<vdContour> owned)
{
    if (owned) {
        luabind::detail::make_instance(L, luaAdopted<vdContour>(std::move(owned)));
        luabind::object value(luabind::from_stack(L, -1));
        lua_pop(L, 1);
        return value;
    }
    return contour ? luaTakeKept(L, kSelf, contour) : luabind::object();
}

luabind::object RemoveHead(lua_State* L, vdContourGroup& g)
{
    luaListChanged(g);
    vdContour* head = g.GetHead();
    return Removed(L, g, head, g.RemoveHead());
}

luabind::object RemoveTail(lua_State* L, vdContourGroup& g)
{
    luaListChanged(g);
    vdContour* tail = g.GetTail();
    return Removed(L, g, tail, g.RemoveTail());
}

// The entry goes; an owning group deletes the contour, which nothing holds
// any more.
void RemoveAt(lua_State* L, vdContourGroup& g, const luaPosition& position)
{
    const vdContourGroup::Position at = position.ContourIn(g);
    vdContour* contour = *at;
    luaListChanged(g);
    std::unique_ptr<vdContour> owned = g.RemoveAt(at);
    if (!owned)
        luaForget(L, kSelf, contour);
}

// ---- The list walk -------------------------------------------------------------------

std::unique_ptr<luaPosition> HeadPosition(vdContourGroup& g) { return luaPosition::InContours(g, g.GetHeadPosition()); }
std::unique_ptr<luaPosition> TailPosition(vdContourGroup& g) { return luaPosition::InContours(g, g.GetTailPosition()); }

ContourStep GetNext(vdContourGroup& g, const luaPosition& position)
{
    const vdContourGroup::Position at = position.ContourIn(g);
    return {luaBorrowed(*at), luaPosition::InContours(g, std::next(at))};
}

ContourStep GetPrev(vdContourGroup& g, const luaPosition& position)
{
    const vdContourGroup::Position at = position.ContourIn(g);
    return {luaBorrowed(*at),
            at == g.GetHeadPosition() ? nullptr : luaPosition::InContours(g, std::prev(at))};
}

luaRef<const vdContour> GetAt(vdContourGroup& g, const luaPosition& position)
{
    return luaReadOnly<vdContour>(*position.ContourIn(g));
}

luabind::scope GroupClass()
{
    using namespace luabind;
    return class_<vdContourGroup, CObject, luaRef<vdContourGroup>>("ContourGroup")
        .def("__init", &NewGroup)
        .property("IsEmpty", &vdContourGroup::IsEmpty)
        .property("Count", &Count)
        .property("ClosedCount", &vdContourGroup::ClosedCount)
        .property("OpenCount", &vdContourGroup::OpenCount)
        .property("OwnsContours", &vdContourGroup::OwnsContours)
        .property("BoundingBox2D", &BoundingBox2D)
        .property("BoundingBox3D", &BoundingBox3D)
        .def("Clone", &Clone)
        .def("Offset", &Offset)
        .def("CreateTolerancedCopy", &CreateTolerancedCopy)
        .def("GetLength", &GetLength)
        .def("DeleteOpenVectors", &DeleteOpenVectors)
        .def("SetZHeight", &SetZHeight)
        .def("OffsetInZ", &OffsetInZ)
        .def("Reverse", &Reverse)
        .def("Transform", &Transform)
        .def("ContainsBeziers", &ContainsBeziers)
        .def("Smash", &Smash)
        .def("MakeOffsetsSquare", &MakeOffsetsSquare)
        .def("AppendGroup", &AppendGroup)
        .def("AddHead", &AddHead)
        .def("AddTail", &AddTail)
        .def("RemoveHead", &RemoveHead)
        .def("RemoveTail", &RemoveTail)
        .def("GetHeadPosition", &HeadPosition)
        .def("GetTailPosition", &TailPosition)
        .def("GetNext", &GetNext)
        .def("GetPrev", &GetPrev)
        .def("GetAt", &GetAt)
        .def("RemoveAt", &RemoveAt);
}

} // namespace

bool BindContourGroup(lua_State* L)
{
    if (!L)
        return false;
    luabind::module(L)[GroupClass()];
    return true;
}
