// The binding unit "luaSpan": the span base class and its kinds (line, arc,
// Bezier, tab line), the span kind constants, the casts between them and
// the two arc bulge functions.
//
// A span made by a script belongs to the script until a contour adopts it;
// a span read from a contour stays the contour's and dies with it (the
// script then gets "object no longer exists"). Points handed out are
// copies. Coordinates, bulges and thicknesses that enter a span are checked
// (luaCheckPoint, luaCheckFinite).

#include "scripting/binding/luaBinders.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "scripting/binding/luaBindingSupport.h"

#include <algorithm>

using namespace dz::geometry;

namespace {

// ---- Constructors ---------------------------------------------------------------

void NewPointSpan(const luabind::argument& self, const gePoint3& point)
{
    // The check runs before the span is built, here and in the constructors below, so no span is
    // made from a refused value.
    luaCheckPoint(point);
    // The template argument is the root class vdSpan for every kind, matching the luaRef<vdSpan>
    // holder that all the span classes are registered with.
    luaConstruct<vdSpan>(self, std::make_unique<vdSpan>(point));
}

// The form of LineSpan with a kind. The kind arrives as a plain number, so a script can pass any
// SpanType constant; Arc or Bezier ends in a script error before a line is built.
void NewLineSpanOfKind(const luabind::argument& self, const gePoint3& start, const gePoint3& end, int kind)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    // A tab line has a class of its own; other kinds are not lines.
    if (!IsLineKind(kind) || kind == ToTypeWord(vdSpanType::TabLine))
        throw luaUsageError("kind is not a line kind");
    luaConstruct<vdSpan>(self, std::make_unique<vdLineSpan>(start, end, kind));
}

// The form with two points only. It goes through NewLineSpanOfKind so that both forms share the
// same point checks.
void NewLineSpan(const luabind::argument& self, const gePoint3& start, const gePoint3& end)
{
    NewLineSpanOfKind(self, start, end, ToTypeWord(vdSpanType::NormalLine));
}

// This form and NewArcSpanThrough both take three arguments from the script; luabind tells them
// apart by the type of the third, a number here and a 2D point there. The bulge has to be finite
// and is otherwise passed on as given, zero included.
void NewArcSpanWithBulge(const luabind::argument& self, const gePoint3& start, const gePoint3& end, double bulge)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    luaCheckFinite(bulge, "bulge");
    luaConstruct<vdSpan>(self, std::make_unique<vdArcSpan>(start, end, bulge));
}

// The only arc constructor with four script arguments. The flag is needed because two ends and a
// centre alone leave open which way round the arc runs.
void NewArcSpanAboutCentre(const luabind::argument& self, const gePoint3& start, const gePoint3& end,
                           const gePoint3& centre, bool counterClockwise)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    luaCheckPoint(centre);
    luaConstruct<vdSpan>(self, std::make_unique<vdArcSpan>(start, end, centre, counterClockwise));
}

void NewArcSpanThrough(const luabind::argument& self, const gePoint3& start, const gePoint3& end,
                       const gePoint2& through)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    luaCheckPoint(through);
    luaConstruct<vdSpan>(self, std::make_unique<vdArcSpan>(start, end, through));
}

// The ends are 3D but the control points are 2D, so a script gives heights for the ends alone.
void NewBezierSpan(const luabind::argument& self, const gePoint3& start, const gePoint3& end,
                   const gePoint2& control1, const gePoint2& control2)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    luaCheckPoint(control1);
    luaCheckPoint(control2);
    luaConstruct<vdSpan>(self, std::make_unique<vdBezierSpan>(start, end, control1, control2));
}

// The thickness gets the same luaCheckCoordinate test as in SetThickness, so a value refused by
// one is refused by the other.
void NewTabLineSpan(const luabind::argument& self, const gePoint3& start, const gePoint3& end, double thickness)
{
    luaCheckPoint(start);
    luaCheckPoint(end);
    luaCheckCoordinate(thickness);
    luaConstruct<vdSpan>(self, std::make_unique<vdTabLineSpan>(start, end, thickness));
}

// ---- Span members -------------------------------------------------------------

gePoint3 StartPoint3D(const vdSpan& span) { return span.Start(); }
gePoint3 EndPoint3D(const vdSpan& span) { return span.End(); }
// XY() drops the height: a start of (1, 2, 3) reads as (1, 2).
gePoint2 StartPoint2D(const vdSpan& span) { return span.Start().XY(); }
gePoint2 EndPoint2D(const vdSpan& span) { return span.End().XY(); }
int NumberOfControlPoints(const vdSpan& span) { return span.NumberOfControlPoints(); }

// The copy is adopted, not borrowed: the new value owns it and deletes it when collected, unless
// ownership is released first. It therefore outlives the contour that the original may belong to.
luaRef<vdSpan> Clone(const vdSpan& span) { return luaAdopted<vdSpan>(span.Clone()); }
bool Reverse(vdSpan& span) { return span.Reverse(); }

double GetLength(const vdSpan& span, double tolerance)
{
    luaCheckFinite(tolerance, "tolerance");
    return span.GetLength(tolerance);
}

// A script number has no address to write to, so the parameter on the curve cannot be handed back:
// nullptr goes to the span in its place. The nearest point can be handed back, since a gePoint2 is
// an object the script holds; nil arrives as a null pointer and means it is not wanted.
double ClosestDistSq(const vdSpan& span, const gePoint2& point, const luabind::object& parameter, gePoint2* nearest,
                     double tolerance)
{
    luaCheckIgnored(parameter);
    gePoint2 found;
    const double distSq = span.ClosestDistSq(point, nullptr, &found);
    if (nearest)
        *nearest = found;
    return distSq;
}

gePoint2 PointAtParameter(const vdSpan& span, double t, double tolerance) { return span.PointAtParameter(t); }

// The four end setters check before they write, so a refused point leaves the span as it was.
void SetStartPoint3D(vdSpan& span, const gePoint3& p)
{
    luaCheckPoint(p);
    span.SetStartPoint3D(p);
}
void SetEndPoint3D(vdSpan& span, const gePoint3& p)
{
    luaCheckPoint(p);
    span.SetEndPoint3D(p);
}
void SetStartPoint2D(vdSpan& span, const gePoint2& p)
{
    luaCheckPoint(p);
    span.SetStartPoint2D(p);
}
void SetEndPoint2D(vdSpan& span, const gePoint2& p)
{
    luaCheckPoint(p);
    span.SetEndPoint2D(p);
}

gePoint2 GetControlPointPosition(const vdSpan& span, int index) { return span.GetControlPointPosition(index); }

// Two kinds of failure reach the script differently: a bad point is a script error, while the
// span's own refusal comes back as the value false.
bool MoveControlPoint(vdSpan& span, int index, const gePoint2& p)
{
    luaCheckPoint(p);
    return span.MoveControlPoint(index, p);
}

// ---- Members of the kinds ----------------------------------------------------------

double ClosestParameterToPoint(const vdLineSpan& line, const gePoint2& p) { return line.ClosestParameterToPoint(p); }

// The Bulge property is registered without a setter, so an assignment to it fails; this method is
// the way to change the bulge, with the same check as the constructor.
void SetBulge(vdArcSpan& arc, double bulge)
{
    luaCheckFinite(bulge, "bulge");
    arc.SetBulge(bulge);
}

// The span's method fills a reference and so needs somewhere to write even when the script passes
// nil for the centre; the local point serves for that and is copied out only when asked for.
double RadiusAndCentre(const vdArcSpan& arc, gePoint3* centre)
{
    gePoint3 found;
    const double radius = arc.RadiusAndCentre(found);
    if (centre)
        *centre = found;
    return radius;
}

gePoint3 ArcMidPoint(const vdArcSpan& arc) { return arc.ArcMidPoint(); }

// The radius cannot be written back into a script number, so nullptr is passed for it. Unlike
// RadiusAndCentre, the span's method takes the centre as a pointer, so the script's own point, or
// null for nil, goes straight through.
double CalculateArcAngle(const vdArcSpan& arc, const luabind::object& radius, gePoint3* centre)
{
    luaCheckIgnored(radius);
    return arc.CalculateArcAngleInRadians(nullptr, centre);
}

void SetThickness(vdTabLineSpan& tab, double thickness)
{
    luaCheckCoordinate(thickness);
    tab.SetThickness(thickness);
}

// Both values are checked before either is set; a bad end value therefore leaves the old start
// value in place too.
void Set3dTabParameters(vdTabLineSpan& tab, double start, double end)
{
    luaCheckFinite(start, "z parameter");
    luaCheckFinite(end, "z parameter");
    tab.SetZParameters(start, end);
}

void ApplyZParameters(vdTabLineSpan& tab, bool absolute) { tab.ApplyZParameters(absolute); }

// ---- Free functions ----------------------------------------------------------------

template <class Kind>
luabind::object CastSpan(const luabind::argument& value)
{
    // The cast works on the script value itself, not on a vdSpan reference. Wrapping the span in a
    // fresh luaRef would make a second holder beside one that may already own it.
    return luaSameValueIfKind<vdSpan, Kind>(value);
}

// The bulge is worked out in the plane, so the heights of the ends are dropped: for (0, 0, 5) and
// (10, 0, 5) with radius 5 and centre (5, 0), the ends passed on are (0, 0) and (10, 0).
double BulgeFromRadiusAndCentre(const gePoint3& start, const gePoint3& end, double radius, const gePoint2& centre)
{
    return ArcBulgeFromRadiusAndCentre(start.XY(), end.XY(), radius, centre);
}

// Constructors are registered as "__init" functions, not with luabind's constructor<>, so that the
// checks above run before a span exists. luabind links a class to its base at registration, so
// CObject must be known to the state by then.
luabind::scope SpanClass()
{
    using namespace luabind;
    // The SpanType numbers are what a script compares with Type and passes as the kind of a
    // LineSpan, so they have to agree with the type words of vdSpan. The properties here have no
    // setter; ends are changed through the Set methods, which check their points.
    return class_<vdSpan, CObject, luaRef<vdSpan>>("Span")
        .def("__init", &NewPointSpan)
        .enum_("SpanType")[(value("Undefined", -1), value("Arc", 0), value("NormalLine", 1),
                            value("TempLine1", 2), value("TempLine2", 3), value("TempLine3", 4),
                            value("Point", 5), value("Bezier", 6), value("TabLine", 7), value("LeadInLine", 8),
                            value("LeadOutLine", 9), value("OvercutLine", 10), value("LeadInArc", 11))]
        .property("StartPoint3D", &StartPoint3D)
        .property("EndPoint3D", &EndPoint3D)
        .property("StartPoint2D", &StartPoint2D)
        .property("EndPoint2D", &EndPoint2D)
        .property("Type", &vdSpan::Type)
        .property("IsLineType", &vdSpan::IsLineType)
        .property("IsArcType", &vdSpan::IsArcType)
        .property("IsBezierType", &vdSpan::IsBezierType)
        .property("IsLeadInType", &vdSpan::IsLeadInType)
        .property("IsLeadOutType", &vdSpan::IsLeadOutType)
        .property("IsOvercutType", &vdSpan::IsOvercutType)
        .property("NumberOfControlPoints", &NumberOfControlPoints)
        .def("Clone", &Clone)
        .def("StartVector", &vdSpan::StartVector)
        .def("EndVector", &vdSpan::EndVector)
        .def("Reverse", &Reverse)
        .def("GetLength", &GetLength)
        .def("ChordLength", &vdSpan::ChordLength)
        .def("ClosestDistSq", &ClosestDistSq)
        .def("PointAtParameter", &PointAtParameter)
        .def("SetStartPoint3D", &SetStartPoint3D)
        .def("SetEndPoint3D", &SetEndPoint3D)
        .def("SetStartPoint2D", &SetStartPoint2D)
        .def("SetEndPoint2D", &SetEndPoint2D)
        .def("GetControlPointPosition", &GetControlPointPosition)
        .def("MoveControlPoint", &MoveControlPoint);
}

// Every kind names luaRef<vdSpan> as its holder, so a value can be handed to any function that
// takes a span. TabLineSpan derives from LineSpan, must be registered after it and inherits
// ClosestParameterToPoint.
luabind::scope KindClasses()
{
    using namespace luabind;
    // IsAntiClockwise and IsCCW are two script names for one function, as are IsClockwise and
    // IsCW. Assigning Thickness runs SetThickness and with it the check.
    return (class_<vdLineSpan, vdSpan, luaRef<vdSpan>>("LineSpan")
                .def("__init", &NewLineSpan)
                .def("__init", &NewLineSpanOfKind)
                .def("ClosestParameterToPoint", &ClosestParameterToPoint),
            class_<vdArcSpan, vdSpan, luaRef<vdSpan>>("ArcSpan")
                .def("__init", &NewArcSpanWithBulge)
                .def("__init", &NewArcSpanAboutCentre)
                .def("__init", &NewArcSpanThrough)
                .property("Bulge", &vdArcSpan::Bulge)
                .property("IsAntiClockwise", &vdArcSpan::IsCCW)
                .property("IsCCW", &vdArcSpan::IsCCW)
                .property("IsClockwise", &vdArcSpan::IsCW)
                .property("IsCW", &vdArcSpan::IsCW)
                .def("SetBulge", &SetBulge)
                .def("RadiusAndCentre", &RadiusAndCentre)
                .def("ArcMidPoint", &ArcMidPoint)
                .def("CalculateArcAngleInRadians", &CalculateArcAngle),
            class_<vdBezierSpan, vdSpan, luaRef<vdSpan>>("BezierSpan").def("__init", &NewBezierSpan),
            class_<vdTabLineSpan, vdLineSpan, luaRef<vdSpan>>("TabLineSpan")
                .def("__init", &NewTabLineSpan)
                .property("Thickness", &vdTabLineSpan::Thickness, &SetThickness)
                .property("StartZParameter", &vdTabLineSpan::StartZParameter)
                .property("EndZParameter", &vdTabLineSpan::EndZParameter)
                .property("Is3D", &vdTabLineSpan::Is3D)
                .def("Set3dTabParameters", &Set3dTabParameters)
                .def("ApplyZParameters", &ApplyZParameters));
}

luabind::scope SpanFunctions()
{
    using namespace luabind;
    return (def("CastSpanToLineSpan", &CastSpan<vdLineSpan>), def("CastSpanToArcSpan", &CastSpan<vdArcSpan>),
            def("CastSpanToBezierSpan", &CastSpan<vdBezierSpan>),
            def("CastSpanToTabLineSpan", &CastSpan<vdTabLineSpan>),
            def("ArcBulgeFromMidPoint", &ArcBulgeFromMidPoint),
            def("ArcBulgeFromRadiusAndCentre", &BulgeFromRadiusAndCentre));
}

} // namespace

bool BindSpan(lua_State* L)
{
    if (!L)
        return false;
    // The order counts: scopes joined by commas register from left to right, and Span has to be
    // there before the kinds that derive from it.
    luabind::module(L)[(SpanClass(), KindClasses(), SpanFunctions())];
    return true;
}
