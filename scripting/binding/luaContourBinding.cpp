// The binding unit "luaContour": the contour with its drawing-style
// builders and its span list walk, the contour carriage, the path-builder
// side of a contour, and CreateCircle.
//
// Ownership: a span handed to AppendSpan and a contour handed to
// AppendContour leave the script only when the contour takes them; Clone,
// CreateTolerancedCopy, RemoveHead, RemoveTail and CreateCircle give the
// script new objects; spans read from the contour stay the contour's.
// Every call that may change the span list reports it (luaListChanged), so
// POSITIONs into the list go stale instead of dangling.

#include "scripting/binding/luaBinders.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourCarriage.h"
#include "geometry/vdSpan.h"
#include "geometry/vdVoronoiPathBuilder.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaContourChecks.h"
#include "scripting/binding/luaPosition.h"

namespace {

using SpanRef = luaRef<vdSpan>;
using ContourRef = luaRef<vdContour>;
using SpanStep = luaTwoResults<SpanRef, std::unique_ptr<luaPosition>>;
using ReadOnlySpanStep = luaTwoResults<luaRef<const vdSpan>, std::unique_ptr<luaPosition>>;

// ---- Construction and copies ------------------------------------------------------

void NewContour(const luabind::argument& self, double tolerance)
{
    // The tolerance is checked before anything is built, so a refused value raises its error while
    // self still has no contour behind it.
    luaCheckFinite(tolerance, "tolerance");
    auto contour = std::make_unique<vdContour>(tolerance);
    contour->SetId(0);
    luaConstruct<vdContour>(self, std::move(contour));
}

ContourRef Clone(const vdContour& contour) { return luaAdopted<vdContour>(contour.Clone()); }

// Reads the contour and builds a second one, so it works on a read-only contour too and leaves
// positions in the source usable.
ContourRef CreateTolerancedCopy(const vdContour& contour, double tolerance)
{
    luaCheckFinite(tolerance, "tolerance");
    return luaAdopted<vdContour>(contour.CreateTolerancedCopy(tolerance));
}

ContourRef CreateCircle(double x, double y, double radius, double tolerance, double z)
{
    // Centre and height go through one point check, so a bad z is refused just as a bad x or y is,
    // before any span is made.
    luaCheckPoint(gePoint3{x, y, z});
    luaCheckFinite(radius, "radius");
    luaCheckTolerance(tolerance);
    return luaAdopted<vdContour>(vdContour::CreateCircle(x, y, radius, tolerance, z));
}

// ---- Properties -------------------------------------------------------------------

gePoint3 StartPoint3D(const vdContour& c) { return c.StartPoint3D(); }
gePoint3 EndPoint3D(const vdContour& c) { return c.EndPoint3D(); }
gePoint2 StartPoint2D(const vdContour& c) { return c.StartPoint2D(); }
gePoint2 EndPoint2D(const vdContour& c) { return c.EndPoint2D(); }
int Count(const vdContour& c) { return c.GetSpanCount(); }
double Tolerance(const vdContour& c) { return c.Tolerance(); }
// The spans are not touched, so this setter does not report a list change and positions the script
// already holds stay good.
void SetTolerance(vdContour& c, double tolerance)
{
    luaCheckTolerance(tolerance);
    c.SetTolerance(tolerance);
}
geBox2 BoundingBox2D(const vdContour& c) { return c.BoundingBox2D(); }
geBox3 BoundingBox3D(const vdContour& c) { return c.BoundingBox3D(); }

// ---- Queries ---------------------------------------------------------------------

bool IsPointInside(const vdContour& c, const gePoint2& p) { return c.IsPointInside(p); }

double GetLeadInLength(const vdContour& c, double tolerance)
{
    luaCheckFinite(tolerance, "tolerance");
    return c.GetLeadInLength(tolerance);
}

// Lua has no output parameters, so the span index comes back as a second result beside the point.
// The last two arguments only keep their places in the call: they go to luaCheckIgnored and their
// values are not used.
luaTwoResults<gePoint2, int> FindClosestPoint(const vdContour& c, const gePoint2& p, const luabind::object& spanIndex,
                                              const luabind::object& parameter)
{
    luaCheckIgnored(spanIndex);
    luaCheckIgnored(parameter);
    // The index starts at -1, which is what the script sees if the search does not set it. The
    // span parameter in t is received because the call asks for it, but it is not passed on to the
    // script.
    int index = -1;
    double t = 0.0;
    const gePoint2 nearest = c.FindClosestPoint(p, &index, &t);
    return {nearest, index};
}

// The script gets a borrowed reference: the span remains in the list, and dropping the Lua value
// does not delete it. RemoveHead is the call that takes the span out and gives it away.
SpanRef GetFirstSpan(vdContour& c) { return luaBorrowed(c.GetFirstSpan()); }
SpanRef GetLastSpan(vdContour& c) { return luaBorrowed(c.GetLastSpan()); }
// Bound under the same script name as GetFirstSpan. A const contour can only match this overload,
// so a script cannot reach a changeable span through a read-only contour.
luaRef<const vdSpan> GetFirstSpanReadOnly(const vdContour& c) { return luaReadOnly<vdSpan>(c.GetFirstSpan()); }
luaRef<const vdSpan> GetLastSpanReadOnly(const vdContour& c) { return luaReadOnly<vdSpan>(c.GetLastSpan()); }

// The other contour comes as a plain pointer, so nil from the script arrives as null and is handed
// on for vdContour to judge. Nothing changes owner, which makes this usable as a test before
// AppendContour.
bool CanAppendContour(const vdContour& c, const vdContour* other) { return c.CanAppendContour(other); }
bool CanAppendSpan(const vdContour& c, const vdSpan* span) { return c.CanAppendSpan(span); }

// ---- Changes of the span list -------------------------------------------------------

bool ReorderStartNear(vdContour& c, const gePoint2& p)
{
    // Reported before the change, not after, so positions are already stale if the call fails part
    // way. The price is that they go stale even when it returns false.
    luaListChanged(c);
    return c.ReorderStartPoint(p);
}

bool ReorderStartAt(vdContour& c, int spanIndex, double parameter)
{
    // Argument checks come ahead of luaListChanged here and in the other changing calls: a call
    // refused for a bad argument has changed nothing, so the script's positions should survive it.
    luaCheckFinite(parameter, "parameter");
    luaListChanged(c);
    return c.ReorderStartPoint(spanIndex, parameter);
}

// Only heights change while the spans keep their places in the list, so no list change is reported
// and a walk in progress can go on.
void SetZHeight(vdContour& c, double z)
{
    luaCheckCoordinate(z);
    c.SetZHeight(z);
}

void OffsetInZ(vdContour& c, double dz)
{
    luaCheckCoordinate(dz);
    c.OffsetInZ(dz);
}

bool Transform(vdContour& c, const geMatrix3& m)
{
    // This comes before the checked transform, so positions go stale even when the matrix is
    // refused with an error and the contour keeps its old shape.
    luaListChanged(c);
    return luaTransformChecked(c, m);
}

bool Smash(vdContour& c, double tolerance, bool keepArcs)
{
    luaCheckFinite(tolerance, "tolerance");
    luaListChanged(c);
    return c.Smash(tolerance, keepArcs);
}

bool CreateTab(vdContour& c, const gePoint2& point, double length, double thickness, const luabind::object& flag,
               double maxDistance)
{
    // A luabind::object parameter accepts any Lua value, so the type has to be tested by hand. The
    // test is on the exact type: 1 and true pass, but the string "1" is refused although Lua could
    // convert it.
    const int type = luabind::type(flag);
    if (type != LUA_TNIL && type != LUA_TNUMBER && type != LUA_TBOOLEAN)
        throw luaUsageError("the flag takes nil, a boolean or a number");
    luaCheckPoint(point);
    luaCheckCoordinate(length);
    luaCheckCoordinate(thickness);
    luaCheckFinite(maxDistance, "maximum distance");
    luaListChanged(c);
    return c.CreateTab(point, length, thickness, 0.0, maxDistance);
}

bool AddZMovesToTabs(vdContour& c, bool flag)
{
    luaListChanged(c);
    return c.AddZMovesToTabs(flag);
}

void InvalidateBoundingBox(vdContour& c) { c.InvalidateBoundingBox(); }

bool AppendSpan(vdContour& c, SpanRef& span)
{
    // The span is held here for the length of the call, so that script and contour do not both own
    // it.
    std::unique_ptr<vdSpan> taken = luaTakeFromScript(span);
    luaListChanged(c);
    // The holder is passed as it is, without std::move, so that a span the contour does not take
    // is still in it afterwards.
    const bool appended = c.AppendSpan(taken);
    // Has to run before the function returns: a refused span left in the local holder would be
    // deleted with it, while the script still has a value for it.
    luaReturnToScript(span, taken);
    return appended;
}

bool AppendContour(vdContour& c, ContourRef& other)
{
    const vdContour* source = other.get();
    // A contour cannot swallow itself, and an empty one has nothing to
    // give: both stay as they are.
    if (source == &c || !source || source->IsEmpty())
        return false;
    // The tests above must stay ahead of this line. Once the contour is out of the script, a plain
    // return would destroy it together with the local holder.
    std::unique_ptr<vdContour> taken = luaTakeFromScript(other);
    luaListChanged(c);
    return c.AppendContour(std::move(taken));
}

// Unlike AppendSpan, this takes the span by const pointer: it is only read to make the lines, and
// the script goes on owning it.
bool AppendSpanAsLines(vdContour& c, const vdSpan* span, double tolerance)
{
    luaCheckFinite(tolerance, "tolerance");
    luaListChanged(c);
    return c.AppendSpanAsLines(span, tolerance);
}

// The one place where appended points are checked and reported; the other three AppendPoint forms
// build a 3D point and come through here.
bool AppendPoint3(vdContour& c, const gePoint3& p)
{
    luaCheckPoint(p);
    luaListChanged(c);
    return c.AppendPoint(p);
}
// A flat point goes in at height 0, whatever the height of the current end: (3, 4) becomes (3, 4,
// 0). The 2D LineTo forms behave differently.
bool AppendPoint2(vdContour& c, const gePoint2& p) { return AppendPoint3(c, {p.x, p.y, 0.0}); }
bool AppendXY(vdContour& c, double x, double y) { return AppendPoint3(c, {x, y, 0.0}); }
bool AppendXYZ(vdContour& c, double x, double y, double z) { return AppendPoint3(c, {x, y, z}); }

bool LineTo3(vdContour& c, const gePoint3& p)
{
    luaCheckPoint(p);
    luaListChanged(c);
    return c.LineTo(p);
}
// The 2D forms keep the z of the current end.
bool LineToXY(vdContour& c, double x, double y)
{
    // Only x and y are checked, since the height is already in the contour. Routing this through
    // LineTo3 with a z of 0 would lose that height: from (0, 0, 5), a line to (3, 4) must end at
    // (3, 4, 5).
    luaCheckPoint(gePoint2{x, y});
    luaListChanged(c);
    return c.LineTo(x, y);
}
bool LineTo2(vdContour& c, const gePoint2& p) { return LineToXY(c, p.x, p.y); }
bool LineToXYZ(vdContour& c, double x, double y, double z) { return LineTo3(c, {x, y, z}); }

bool ArcTo3(vdContour& c, const gePoint3& end, double bulge)
{
    // The end is a position and gets the point check, while the bulge is a shape factor without a
    // place in space and needs only to be finite.
    luaCheckPoint(end);
    luaCheckFinite(bulge, "bulge");
    luaListChanged(c);
    return c.ArcTo(end, bulge);
}
// Hands on an end at height 0, not the height of the current end as the 2D LineTo does. A script
// that works at another height needs the 3D form.
bool ArcTo2(vdContour& c, const gePoint2& end, double bulge) { return ArcTo3(c, {end.x, end.y, 0.0}, bulge); }

// End and centre alone leave two arcs, one each way round, so the flag is needed to choose between
// them. Its third argument also tells this form apart from the two bulge forms of ArcTo.
bool ArcToAboutCentre(vdContour& c, const gePoint2& end, const gePoint2& centre, bool counterClockwise)
{
    luaCheckPoint(end);
    luaCheckPoint(centre);
    luaListChanged(c);
    return c.ArcTo(end, centre, counterClockwise);
}

// Only the end carries a height; the control points are flat. All three are checked before the
// list is reported as changed.
bool BezierTo3(vdContour& c, const gePoint3& end, const gePoint2& control1, const gePoint2& control2)
{
    luaCheckPoint(end);
    luaCheckPoint(control1);
    luaCheckPoint(control2);
    luaListChanged(c);
    return c.BezierTo(end, control1, control2);
}
bool BezierTo2(vdContour& c, const gePoint2& end, const gePoint2& control1, const gePoint2& control2)
{
    return BezierTo3(c, {end.x, end.y, 0.0}, control1, control2);
}

// All positions in this contour go stale, not just the one at the head, so a loop that removes
// spans must ask for a new head position each time.
SpanRef RemoveHead(vdContour& c)
{
    luaListChanged(c);
    return luaAdopted<vdSpan>(c.RemoveHead());
}

SpanRef RemoveTail(vdContour& c)
{
    luaListChanged(c);
    return luaAdopted<vdSpan>(c.RemoveTail());
}

// ---- The list walk -----------------------------------------------------------------

std::unique_ptr<luaPosition> HeadPosition(const vdContour& c)
{
    // The cast is there because a position is made from a changeable contour; nothing is changed
    // here. On an empty contour Begin() equals End(), so InSpans gets the end of the list, as it
    // does from GetNext after the last span.
    auto& contour = const_cast<vdContour&>(c);
    return luaPosition::InSpans(contour, contour.Begin());
}

std::unique_ptr<luaPosition> TailPosition(const vdContour& c)
{
    auto& contour = const_cast<vdContour&>(c);
    // An empty list has to be caught first, because stepping back from its End() is undefined.
    return contour.IsEmpty() ? nullptr : luaPosition::InSpans(contour, std::prev(contour.End()));
}

// Shared by both GetNext forms: the current span's place goes out through at and the following
// place is returned. The position must stand on a span, since stepping on from End() is undefined.
vdContour::Position Next(vdContour& c, const luaPosition& position, vdContour::Position& at)
{
    at = position.SpanIn(c);
    return std::next(at);
}

// Returns the span the position stands on together with the position after it. With spans A and B,
// the first call from the head gives A and B's position; the second gives B and a position made
// from End().
SpanStep GetNext(vdContour& c, const luaPosition& position)
{
    vdContour::Position at;
    const vdContour::Position next = Next(c, position, at);
    return {luaBorrowed(at->get()), luaPosition::InSpans(c, next)};
}

SpanStep GetPrev(vdContour& c, const luaPosition& position)
{
    const vdContour::Position at = position.SpanIn(c);
    // The first span has nothing before it, and stepping back from Begin() is undefined, so the
    // walk ends with a null position. With spans A and B, the calls from the tail give B with A's
    // position, then A with null.
    return {luaBorrowed(at->get()), at == c.Begin() ? nullptr : luaPosition::InSpans(c, std::prev(at))};
}

SpanRef GetAt(vdContour& c, const luaPosition& position) { return luaBorrowed(position.SpanIn(c)->get()); }

// A read-only contour hands out read-only spans.
ReadOnlySpanStep GetNextReadOnly(const vdContour& c, const luaPosition& position)
{
    // The contour is made changeable only so that a new position can be built from it; luaReadOnly
    // puts the const back on the span the script receives.
    auto& contour = const_cast<vdContour&>(c);
    vdContour::Position at;
    const vdContour::Position next = Next(contour, position, at);
    return {luaReadOnly<vdSpan>(at->get()), luaPosition::InSpans(contour, next)};
}

ReadOnlySpanStep GetPrevReadOnly(const vdContour& c, const luaPosition& position)
{
    auto& contour = const_cast<vdContour&>(c);
    const vdContour::Position at = position.SpanIn(contour);
    return {luaReadOnly<vdSpan>(at->get()),
            at == contour.Begin() ? nullptr : luaPosition::InSpans(contour, std::prev(at))};
}

luaRef<const vdSpan> GetAtReadOnly(const vdContour& c, const luaPosition& position)
{
    // No new position is made here, so the contour can stay const throughout, unlike in the two
    // stepping forms above.
    return luaReadOnly<vdSpan>(position.SpanIn(c)->get());
}

// ---- Carriage ---------------------------------------------------------------------

void NewCarriageNear(const luabind::argument& self, const vdContour& contour, const gePoint2& point)
{
    luaConstruct<vdContourCarriage>(self, std::make_unique<vdContourCarriage>(&contour, point));
}

// The start is given as bare numbers, with no contour to test them against. A contour comes in
// only with the later calls to Position, Move and UpdatePosition, which each take one as an
// argument.
void NewCarriageAt(const luabind::argument& self, int spanIndex, double parameter)
{
    luaConstruct<vdContourCarriage>(self, std::make_unique<vdContourCarriage>(spanIndex, parameter));
}

gePoint2 CarriagePosition(const vdContourCarriage& k, const vdContour& c) { return k.Position(&c); }

bool CarriageMove(vdContourCarriage& k, const vdContour& c, double distance)
{
    luaCheckFinite(distance, "distance");
    return k.Move(&c, distance);
}

gePoint2 CarriageUpdate(vdContourCarriage& k, const vdContour& c, const gePoint2& p)
{
    return k.UpdatePosition(&c, p);
}

luabind::scope ContourClass()
{
    using namespace luabind;
    // Several functions share one script name, and luabind chooses by the number and types of the
    // arguments, counting whether the contour itself is const. A new overload must therefore
    // differ from its namesakes in one of these.
    return class_<vdContour, luaRef<vdContour>>("Contour")
        .def("__init", &NewContour)
        .property("StartPoint3D", &StartPoint3D)
        .property("EndPoint3D", &EndPoint3D)
        .property("StartPoint2D", &StartPoint2D)
        .property("EndPoint2D", &EndPoint2D)
        .property("IsClockwise", &vdContour::IsCW)
        .property("IsCW", &vdContour::IsCW)
        .property("IsAntiClockwise", &vdContour::IsCCW)
        .property("IsCCW", &vdContour::IsCCW)
        .property("IsEmpty", &vdContour::IsEmpty)
        .property("Count", &Count)
        .property("IsClosed", &vdContour::IsClosed)
        .property("IsOpen", &vdContour::IsOpen)
        .property("IsSinglePoint", &vdContour::IsSinglePoint)
        .property("ContainsBeziers", &vdContour::ContainsBeziers)
        .property("ContainsArcs", &vdContour::ContainsArcs)
        .property("Area", &vdContour::Area)
        .property("Length", &vdContour::Length)
        .property("CentreOfGravity", &vdContour::CentreOfGravity)
        .property("Tolerance", &Tolerance, &SetTolerance)
        .property("BoundingBox2D", &BoundingBox2D)
        .property("BoundingBox3D", &BoundingBox3D)
        .def("Clone", &Clone)
        .def("CreateTolerancedCopy", &CreateTolerancedCopy)
        .def("IsPointInside", &IsPointInside)
        .def("ReorderStartPoint", &ReorderStartNear)
        .def("ReorderStartPoint", &ReorderStartAt)
        .def("SetZHeight", &SetZHeight)
        .def("OffsetInZ", &OffsetInZ)
        .def("Transform", &Transform)
        .def("Smash", &Smash)
        .def("GetLeadInLength", &GetLeadInLength)
        .def("CreateTab", &CreateTab)
        .def("AddZMovesToTabs", &AddZMovesToTabs)
        .def("FindClosestPoint", &FindClosestPoint)
        .def("InvalidateBoundingBox", &InvalidateBoundingBox)
        .def("GetFirstSpan", &GetFirstSpan)
        .def("GetFirstSpan", &GetFirstSpanReadOnly)
        .def("GetLastSpan", &GetLastSpan)
        .def("GetLastSpan", &GetLastSpanReadOnly)
        .def("CanAppendContour", &CanAppendContour)
        .def("CanAppendSpan", &CanAppendSpan)
        .def("AppendSpan", &AppendSpan)
        .def("AppendContour", &AppendContour)
        .def("AppendSpanAsLines", &AppendSpanAsLines)
        .def("AppendPoint", &AppendPoint2)
        .def("AppendPoint", &AppendPoint3)
        .def("AppendPoint", &AppendXY)
        .def("AppendPoint", &AppendXYZ)
        .def("LineTo", &LineTo2)
        .def("LineTo", &LineTo3)
        .def("LineTo", &LineToXY)
        .def("LineTo", &LineToXYZ)
        .def("ArcTo", &ArcTo2)
        .def("ArcTo", &ArcTo3)
        .def("ArcTo", &ArcToAboutCentre)
        .def("BezierTo", &BezierTo2)
        .def("BezierTo", &BezierTo3)
        .def("RemoveHead", &RemoveHead)
        .def("RemoveTail", &RemoveTail)
        .def("GetHeadPosition", &HeadPosition)
        .def("GetTailPosition", &TailPosition)
        .def("GetNext", &GetNext)
        .def("GetNext", &GetNextReadOnly)
        .def("GetPrev", &GetPrev)
        .def("GetPrev", &GetPrevReadOnly)
        .def("GetAt", &GetAt)
        .def("GetAt", &GetAtReadOnly);
}

luabind::scope CarriageAndBuilder()
{
    using namespace luabind;
    // The comma is luabind's own operator, joining the entries into one scope. PathBuilder is
    // registered without a constructor or methods, so scripts can hold and pass such a value but
    // cannot make one.
    return (class_<vdVoronoiPathBuilder>("PathBuilder"),
            class_<vdContourCarriage, CObject, luaRef<vdContourCarriage>>("ContourCarriage")
                .def("__init", &NewCarriageNear)
                .def("__init", &NewCarriageAt)
                .property("IsInvalid", &vdContourCarriage::IsInvalid)
                .property("SpanIndex", &vdContourCarriage::SpanIndex)
                .property("SpanParameter", &vdContourCarriage::SpanParameter)
                .def("Position", &CarriagePosition)
                .def("Move", &CarriageMove)
                .def("UpdatePosition", &CarriageUpdate),
            def("CreateCircle", &CreateCircle));
}

} // namespace

bool BindContour(lua_State* L)
{
    if (!L)
        return false;
    // A module without a name puts its entries into Lua's global table, so scripts write Contour
    // and CreateCircle with no prefix.
    luabind::module(L)[(ContourClass(), CarriageAndBuilder())];
    return true;
}
