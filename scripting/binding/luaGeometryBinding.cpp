// The binding unit "luaGeometry": the value types of vector geometry
// (points, vectors, boxes, the 2D transform) with their operators, and the
// free functions for transforms and simple point and line geometry.
//
// Values cross by copy: a script owns every value it holds, and nothing here
// hands out a reference into another object. Values may hold any number; the
// checks come where a value enters a span, a contour or a group.

#include "scripting/binding/luaBinders.h"

#include "geometry/geBox2.h"
#include "geometry/geBox3.h"
#include "geometry/geFunctions.h"
#include "geometry/geMatrix3.h"
#include "geometry/gePoint3.h"
#include "import/veGeometryHelpers.h"
#include "scripting/binding/luaBindingSupport.h"

#include <luabind/return_reference_to_policy.hpp>

using namespace dz::geometry;

namespace {

// ---- Operators (the left operand decides) -------------------------------------

geVector2 PointMinusPoint2(const gePoint2& a, const gePoint2& b) { return a - b; }
// The operand types keep points and vectors apart: a point plus a vector is a point, a point minus
// a point is a vector, and there is no point plus point. For example, (1, 2) + (3, 4) gives the
// point (4, 6).
gePoint2 PointPlusVector2(const gePoint2& p, const geVector2& v) { return p + v; }
// Shares the script operator __sub with PointMinusPoint2; the type of the right operand chooses
// between them.
gePoint2 PointMinusVector2(const gePoint2& p, const geVector2& v) { return p - v; }
// Gives the vector from b to a: (5, 5, 5) minus (1, 2, 3) is (4, 3, 2).
geVector3 PointMinusPoint3(const gePoint3& a, const gePoint3& b) { return a - b; }
gePoint3 PointPlusVector3(const gePoint3& p, const geVector3& v) { return p + v; }
gePoint3 PointMinusVector3(const gePoint3& p, const geVector3& v) { return p - v; }
// A vector on the left takes only another vector, so a script that moves a point has to write the
// point first.
geVector2 VectorPlusVector2(const geVector2& a, const geVector2& b) { return a + b; }
geVector2 VectorMinusVector2(const geVector2& a, const geVector2& b) { return a - b; }
// The number comes first, as in 2 * v. The parameter order is the signature matched at the call,
// and no overload is registered for v * 2 or for the product of two vectors.
geVector2 NumberTimesVector2(double s, const geVector2& v) { return s * v; }
geVector2 MinusVector2(const geVector2& v) { return -v; }
geVector3 VectorPlusVector3(const geVector3& a, const geVector3& b) { return a + b; }
geVector3 VectorMinusVector3(const geVector3& a, const geVector3& b) { return a - b; }
// Follows the 2D version: the number stands on the left, and 2 * (1, 2, 3) gives (2, 4, 6).
geVector3 NumberTimesVector3(double s, const geVector3& v) { return s * v; }
geVector3 MinusVector3(const geVector3& v) { return -v; }
geMatrix3 MatrixPlusMatrix(const geMatrix3& a, const geMatrix3& b) { return a + b; }
geMatrix3 MatrixMinusMatrix(const geMatrix3& a, const geMatrix3& b) { return a - b; }
// The order of the operands matters, as matrix products do not commute in general.
geMatrix3 MatrixTimesMatrix(const geMatrix3& a, const geMatrix3& b) { return a * b; }
// A vector is a direction, so only the x and y entries of the first two rows take part and a
// translation does not move it. With rows starting (0, -1) and (1, 0), a quarter turn, the vector
// (1, 0) becomes (0, 1).
geVector2 MatrixTimesVector(const geMatrix3& m, const geVector2& v)
{
    return {m[0].x * v.x + m[0].y * v.y, m[1].x * v.x + m[1].y * v.y};
}
// Uses the library's own product for points, unlike the vector case above, which leaves out the
// third entry of each row.
gePoint2 MatrixTimesPoint2(const geMatrix3& m, const gePoint2& p) { return m * p; }
// The 2D transform acts on x and y alone and z is carried over unchanged, so a scaling in the
// plane does not alter a depth.
gePoint3 MatrixTimesPoint3(const geMatrix3& m, const gePoint3& p)
{
    const gePoint2 q = m * p.XY();
    return {q.x, q.y, p.z};
}

// ---- Members computed here ----------------------------------------------------

void SetPoint3From2(gePoint3& p, const gePoint2& q, double z) { p.Set(q.x, q.y, z); }
// Lets a script write Point3D(point2d, z). It is registered as __init, where `self` is the Lua
// object still to be filled, so the value is built into it and not returned.
void NewPoint3From2(const luabind::argument& self, const gePoint2& q, double z)
{
    luaConstructValue(self, gePoint3{q.x, q.y, z});
}
// Overwrites all three components, so setting an ordinary x also clears the invalid mark, which
// lies in x alone.
void SetVector3(geVector3& v, double x, double y, double z) { v = {x, y, z}; }
// The cross product of two vectors in the XY plane is perpendicular to it, so the single number
// goes into z while x and y are zero. The script gets a Vector3D here, as it does from the 3D
// version.
geVector3 CrossOf2(const geVector2& a, const geVector2& b) { return {0.0, 0.0, CrossProduct(a, b)}; }
// Treats the point as the vector from the origin to it: (1, 2, 3) with (4, 5, 6) gives 4 + 10 + 18
// = 32.
double DotWithPoint3(const geVector3& v, const gePoint3& p) { return v.x * p.x + v.y * p.y + v.z * p.z; }
geVector3 CrossOf3(const geVector3& a, const geVector3& b) { return CrossProduct(a, b); }
// Only x marks a 3D vector invalid.
void SetVector3Invalid(geVector3& v) { v.x = DBL_MAX; }

// The three Merge wrappers give each overload a name of its own, so that the registration below
// can take their addresses without casts.
void MergeXY(geBox2& box, double x, double y) { box.Merge(x, y); }
void MergePoint2(geBox2& box, const gePoint2& p) { box.Merge(p); }
void MergeBox2(geBox2& box, const geBox2& other) { box.Merge(other); }
// The tolerance has no default here, so a script must pass it.
bool Box2ContainsPoint(const geBox2& box, const gePoint2& p, double tol) { return box.IsInside(p, tol); }
// The argument is the inner box: this asks whether `other` lies inside `box`, not the reverse.
bool Box2ContainsBox(const geBox2& box, const geBox2& other) { return box.IsInside(other); }

void MergeXYZ(geBox3& box, double x, double y, double z) { box.Merge(x, y, z); }
void MergePoint3(geBox3& box, const gePoint3& p) { box.Merge(p); }
void MergeBox3(geBox3& box, const geBox3& other) { box.Merge(other); }
// Every side moves out, the z sides too, so that the box keeps its meaning
// of "everything within the distance".
void ExpandBox3(geBox3& box, double d)
{
    // An invalid box has no extent to grow, so it is left exactly as it is.
    if (box.IsInvalid())
        return;
    // Each side moves by d, so each length grows by twice that: 0 to 10 with d = 2 becomes -2 to
    // 12.
    box.minX -= d;
    box.minY -= d;
    box.minZ -= d;
    box.maxX += d;
    box.maxY += d;
    box.maxZ += d;
}
// The limits are inclusive, so a box contains itself and one that touches its sides from within.
// Against a box from 0 to 10 on each axis, one reaching from 2 to 10 is inside, while one reaching
// 10.1 on a single axis is not.
bool Box3ContainsBox(const geBox3& box, const geBox3& o)
{
    return o.minX >= box.minX && o.maxX <= box.maxX && o.minY >= box.minY && o.maxY <= box.maxY &&
           o.minZ >= box.minZ && o.maxZ <= box.maxZ;
}
// The clipped ends come back through `start` and `end`, so a script makes two Point3D values first
// and passes them in to be written. The return value is what ClipSegment reports.
bool Box3ClipSegment(const geBox3& box, const gePoint3& p, const geVector3& v, gePoint3& start, gePoint3& end)
{
    return box.ClipSegment(p, v, start, end);
}

// ---- Free functions -------------------------------------------------------------

geMatrix3 ScalingAboutOrigin(const geVector2& v) { return ScalingMatrix2D(v); }
// Shares the script name ScalingMatrix2D with the version about the origin; the extra first
// argument, the centre, selects it.
geMatrix3 ScalingAboutCentre(const gePoint2& c, const geVector2& v) { return ScalingMatrix2D(c, v); }
gePoint2 ParameterPoint2(const gePoint2& a, const gePoint2& b, double t) { return ParameterPoint(a, b, t); }
// t = 0 gives a and t = 1 gives b. Between (0, 0, 0) and (10, 0, 4), t = 0.25 gives (2.5, 0, 1).
// The parameter is not clamped, so 1.5 gives a point beyond b.
gePoint3 ParameterPoint3(const gePoint3& a, const gePoint3& b, double t) { return a + (b - a) * t; }
gePoint2 MidPoint2(const gePoint2& a, const gePoint2& b) { return MidPoint(a, b); }
gePoint3 MidPoint3(const gePoint3& a, const gePoint3& b) { return MidPoint(a, b); }
// The result is squared, which saves a square root; compare it with a squared tolerance. Points
// (0, 0) and (3, 4) give 25, not 5.
double DistSq2(const gePoint2& a, const gePoint2& b) { return DistBetweenPointsSq(a, b); }
double DistSq3(const gePoint3& a, const gePoint3& b) { return (a - b).LengthSq(); }
// The script passes the point first, while the helper wants the two line points first. All three
// have the same type, so the compiler would not notice a mix-up in this order.
bool IsLeftOfLine(const gePoint2& p, const gePoint2& a, const gePoint2& b) { return dz::import::PointIsLeftOfLine(a, b, p); }
// Reorders its arguments in the same way. The line runs from a to b, so exchanging those two swaps
// left and right.
bool IsRightOfLine(const gePoint2& p, const gePoint2& a, const gePoint2& b) { return dz::import::PointIsRightOfLine(a, b, p); }
// A plain function with one signature, so that its address picks the 3D form of an overloaded
// name.
double Dot3(const geVector3& a, const geVector3& b) { return DotProduct(a, b); }
geVector3 Cross3(const geVector3& a, const geVector3& b) { return CrossProduct(a, b); }

// The upper- and lower-case names reach the same field, so a script may write p.X and read p.x.
// Overloads such as the two __sub entries are told apart by their argument types.
luabind::scope PointClasses()
{
    using namespace luabind;
    return (class_<gePoint2>("Point2D")
                .def(constructor<>())
                .def(constructor<double, double>())
                .def(constructor<const gePoint2&>())
                .def_readwrite("X", &gePoint2::x)
                .def_readwrite("Y", &gePoint2::y)
                .def_readwrite("x", &gePoint2::x)
                .def_readwrite("y", &gePoint2::y)
                .def("Set", &gePoint2::Set)
                .def("IsInvalid", &gePoint2::IsInvalid)
                .def("SetInvalid", &gePoint2::SetInvalid)
                .def("IsCoincident", &gePoint2::IsCoincident)
                .def("__sub", &PointMinusPoint2)
                .def("__add", &PointPlusVector2)
                .def("__sub", &PointMinusVector2),
            class_<gePoint3>("Point3D")
                .def(constructor<>())
                .def(constructor<double, double, double>())
                .def(constructor<const gePoint3&>())
                .def("__init", &NewPoint3From2)
                .def_readwrite("X", &gePoint3::x)
                .def_readwrite("Y", &gePoint3::y)
                .def_readwrite("Z", &gePoint3::z)
                .def_readwrite("x", &gePoint3::x)
                .def_readwrite("y", &gePoint3::y)
                .def_readwrite("z", &gePoint3::z)
                .def("Set", &gePoint3::Set)
                .def("Set", &SetPoint3From2)
                .def("IsInvalid", &gePoint3::IsInvalid)
                .def("SetInvalid", &gePoint3::SetInvalid)
                .def("IsCoincident", &gePoint3::IsCoincident)
                .def("__sub", &PointMinusPoint3)
                .def("__add", &PointPlusVector3)
                .def("__sub", &PointMinusVector3));
}

// Normalize changes the vector in place and returns a reference to it. The return_reference_to(_1)
// policy hands the script the same Lua object it called on, so no second object appears and no
// reference into C++ memory can outlive its owner.
luabind::scope VectorClasses()
{
    using namespace luabind;
    // Length and LengthSq are properties, read without parentheses and computed from the
    // components at each read; they cannot be assigned.
    return (class_<geVector2>("Vector2D")
                .def(constructor<>())
                .def(constructor<double, double>())
                .def(constructor<const geVector2&>())
                .def_readwrite("X", &geVector2::x)
                .def_readwrite("Y", &geVector2::y)
                .def_readwrite("x", &geVector2::x)
                .def_readwrite("y", &geVector2::y)
                .property("Length", &geVector2::Length)
                .property("LengthSq", &geVector2::LengthSq)
                .def("Set", &geVector2::Set)
                .def("IsInvalid", &geVector2::IsInvalid)
                .def("SetInvalid", &geVector2::SetInvalid)
                .def("Normalize", &geVector2::Normalize, return_reference_to(_1))
                .def("NormalTo", &geVector2::NormalTo)
                .def("Dot", &geVector2::Dot)
                .def("Cross", &CrossOf2)
                .def("__add", &VectorPlusVector2)
                .def("__sub", &VectorMinusVector2)
                .def("__mul", &NumberTimesVector2)
                .def("__unm", &MinusVector2),
            class_<geVector3>("Vector3D")
                .def(constructor<>())
                .def(constructor<double, double, double>())
                .def(constructor<const geVector3&>())
                .def_readwrite("X", &geVector3::x)
                .def_readwrite("Y", &geVector3::y)
                .def_readwrite("Z", &geVector3::z)
                .def_readwrite("x", &geVector3::x)
                .def_readwrite("y", &geVector3::y)
                .def_readwrite("z", &geVector3::z)
                .property("Length", &geVector3::Length)
                .property("LengthSq", &geVector3::LengthSq)
                .def("Set", &SetVector3)
                .def("Dot", &geVector3::Dot)
                .def("Dot", &DotWithPoint3)
                .def("Cross", &CrossOf3)
                .def("IsInvalid", &geVector3::IsInvalid)
                .def("SetInvalid", &SetVector3Invalid)
                .def("Normalize", &geVector3::Normalize, return_reference_to(_1))
                .def("__add", &VectorPlusVector3)
                .def("__sub", &VectorMinusVector3)
                .def("__mul", &NumberTimesVector3)
                .def("__unm", &MinusVector3));
}

// The sides are read-only, so a script alters an existing box only through SetInvalid, Merge and
// Expand. IsInvalid is a property here but a method on points and vectors: box.IsInvalid against
// p:IsInvalid(). Changing either form would break scripts that use it.
luabind::scope BoxClasses()
{
    using namespace luabind;
    // Expand is the class's own method for Box2D, whereas Box3D gets ExpandBox3 from above.
    // Likewise Box3D has two forms of Intersects, the four-argument one being the segment clip.
    return (class_<geBox2>("Box2D")
                .def(constructor<>())
                .def(constructor<const gePoint2&, const gePoint2&>())
                .def(constructor<const geBox2&>())
                .def_readonly("MinX", &geBox2::minX)
                .def_readonly("MinY", &geBox2::minY)
                .def_readonly("MaxX", &geBox2::maxX)
                .def_readonly("MaxY", &geBox2::maxY)
                .property("XLength", &geBox2::XLength)
                .property("YLength", &geBox2::YLength)
                .property("MaxLength", &geBox2::MaxLength)
                .property("MinLength", &geBox2::MinLength)
                .property("BLC", &geBox2::BLC)
                .property("BRC", &geBox2::BRC)
                .property("TRC", &geBox2::TRC)
                .property("TLC", &geBox2::TLC)
                .property("Centre", &geBox2::Centre)
                .property("IsInvalid", &geBox2::IsInvalid)
                .def("SetInvalid", &geBox2::SetInvalid)
                .def("Merge", &MergeXY)
                .def("Merge", &MergePoint2)
                .def("Merge", &MergeBox2)
                .def("Expand", &geBox2::Expand)
                .def("IsInside", &Box2ContainsPoint)
                .def("IsInside", &Box2ContainsBox)
                .def("IsInsideOrOn", &geBox2::IsInsideOrOn)
                .def("Intersects", &geBox2::Intersects),
            class_<geBox3>("Box3D")
                .def(constructor<>())
                .def(constructor<const gePoint3&, const gePoint3&>())
                .def(constructor<const geBox3&>())
                .def_readonly("MinX", &geBox3::minX)
                .def_readonly("MinY", &geBox3::minY)
                .def_readonly("MinZ", &geBox3::minZ)
                .def_readonly("MaxX", &geBox3::maxX)
                .def_readonly("MaxY", &geBox3::maxY)
                .def_readonly("MaxZ", &geBox3::maxZ)
                .property("XLength", &geBox3::XLength)
                .property("YLength", &geBox3::YLength)
                .property("ZLength", &geBox3::ZLength)
                .property("MaxLength", &geBox3::MaxLength)
                .property("MinLength", &geBox3::MinLength)
                .property("BLC", &geBox3::BLC)
                .property("BRC", &geBox3::BRC)
                .property("TRC", &geBox3::TRC)
                .property("TLC", &geBox3::TLC)
                .property("Centre", &geBox3::Centre)
                .property("IsInvalid", &geBox3::IsInvalid)
                .def("SetInvalid", &geBox3::SetInvalid)
                .def("Merge", &MergeXYZ)
                .def("Merge", &MergePoint3)
                .def("Merge", &MergeBox3)
                .def("Expand", &ExpandBox3)
                .def("IsInside", &geBox3::IsInside)
                .def("IsInside", &Box3ContainsBox)
                .def("IsInsideOrOn", &geBox3::IsInsideOrOn)
                .def("Intersects", &geBox3::Intersects)
                .def("Intersects", &Box3ClipSegment));
}

// The __mul overloads all have the matrix on the left, and the right operand decides the result: a
// matrix, a vector without translation, or a point. The functions after the class are free ones,
// called without an object.
luabind::scope MatrixAndFunctions()
{
    using namespace luabind;
    // Only the default constructor is offered, so scripts get particular transforms from the
    // factory functions below and combine them with the operators.
    return (class_<geMatrix3>("Matrix2D")
                .def(constructor<>())
                .def("__add", &MatrixPlusMatrix)
                .def("__sub", &MatrixMinusMatrix)
                .def("__mul", &MatrixTimesMatrix)
                .def("__mul", &MatrixTimesVector)
                .def("__mul", &MatrixTimesPoint2)
                .def("__mul", &MatrixTimesPoint3),
            def("IdentityMatrix2D", &IdentityMatrix2D),
            def("TranslationMatrix2D", &TranslationMatrix2D),
            def("RotationMatrix2D", &RotationMatrix2D),
            def("ScalingMatrix2D", &ScalingAboutOrigin),
            def("ScalingMatrix2D", &ScalingAboutCentre),
            def("ParameterPoint", &ParameterPoint2),
            def("ParameterPoint", &ParameterPoint3),
            def("MidPoint", &MidPoint2),
            def("MidPoint", &MidPoint3),
            def("DistBetweenPointsSq", &DistSq2),
            def("DistBetweenPointsSq", &DistSq3),
            def("SideOfPointOnLine", &SideOfPointOnLine),
            def("PointIsLeftOfLine", &IsLeftOfLine),
            def("PointIsRightOfLine", &IsRightOfLine),
            def("PointOntoLineVector", &PointOntoLineVector),
            def("ClosestParameterOnLine", &ClosestParameterOnLine),
            def("AngleCCWBetween", &AngleCCWBetween),
            def("DotProduct", &Dot3),
            def("CrossProduct", &Cross3));
}

} // namespace

// Returns false only for a null state and otherwise true once the registration has run.
bool BindGeometry(lua_State* L)
{
    if (!L)
        return false;
    // With no module name the classes and functions become globals of the state. The inner
    // parentheses make the list one expression, joined by luabind's comma operator, before it
    // reaches the subscript.
    luabind::module(L)[(PointClasses(), VectorClasses(), BoxClasses(), MatrixAndFunctions())];
    return true;
}
