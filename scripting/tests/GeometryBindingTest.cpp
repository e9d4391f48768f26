// The script's geometry values: constructors, members, operators and the
// free functions, on the real value types.

#include "scripting/tests/BindingTestTable.h"

namespace {

// Each snippet builds geometry values in Lua, and its results are compared as text. Normalize()
// changes the vector itself and returns that same object, so (3, 4) becomes 0.6 in x with Length
// 1, while Point2D(p) makes a separate copy. SetInvalid() leaves the vector's y at 2. A default
// Box2D has zero lengths and stays invalid under Expand(); Merge(1, 2) turns it into a box of that
// one point. Expand(1) moves both sides of each axis, so 10 by 4 becomes 12 by 6. A point on the
// edge fails IsInside() but passes IsInsideOrOn().
TEST(GeometryBinding, ValuesAnswerAsScriptsExpect)
{
    // All rows run in this one state, so a global left by one row would still be visible to the
    // rows after it. The snippets hold their values in locals, which keeps the rows independent
    // and lets them be reordered or removed. A new row should do the same, or a later row that
    // forgot a local could pass by reading the leftover.
    ScriptState state;
    // A row pairs a snippet with its results joined by commas, or with "error: " and a message. In
    // t * m the right factor acts first: (1, 1) scales to (2, 3), then moves to (3, 3); the other
    // order would give (4, 3). Translation moves points but leaves vectors alone, and Matrix2D()
    // is not the identity. The rotation by 90 degrees is compared within 1e-12 because its cosine
    // is not exactly zero in floating point. PointOntoLineVector reaches the foot (5, 0) with
    // true, giving (0, -5), and the segment's end (1, 0) with false, giving (-4, -5).
    ExpectSnippets(state, {
        {"return Point2D():IsInvalid(), Point2D(0, 0):IsInvalid()", "true, false"},
        {"local p = Point2D(1, 2) p.X = 7 return p.x, p.Y", "7, 2"},
        {"local p = Point2D(1, 2) local q = Point2D(p) q.x = 5 return p.x", "1"},
        {"local p = Point3D(Point2D(1, 2), 3) return p.x, p.y, p.z", "1, 2, 3"},
        {"local p = Point3D() p:Set(Point2D(1, 2), 4) return p.x, p.z", "1, 4"},
        {"local v = Vector3D(1, 2, 3) v:SetInvalid() return v:IsInvalid(), v.y", "true, 2"},
        {"local v = Vector2D(3, 4) local n = v:Normalize() return rawequal(v, n), v.x, v.Length", "true, 0.6, 1"},
        {"return Vector2D(1, 0):Cross(Vector2D(0, 1)).z, Vector2D(2, 1):NormalTo().y", "1, -2"},
        {"return Vector3D(1, 2, 3):Dot(Point3D(1, 1, 1)), Vector3D(1, 0, 0):Cross(Vector3D(0, 1, 0)).z", "6, 1"},
        {"local b = Box2D() return b.IsInvalid, b.XLength, b.MinLength", "true, 0, 0"},
        {"local b = Box2D() b:Merge(1, 2) return b.IsInvalid, b.MinX, b.MinY, b.MaxX, b.MaxY", "false, 1, 2, 1, 2"},
        {"local b = Box2D() return b.BLC:IsInvalid(), b.BRC:IsInvalid(), b.TRC:IsInvalid(), b.TLC:IsInvalid()",
         "true, true, true, true"},
        {"local b = Box2D() b:Expand(5) return b.IsInvalid", "true"},
        {"local b = Box2D(Point2D(0, 0), Point2D(10, 4)) b:Expand(1) return b.MinX, b.MaxY, b.MaxLength, b.MinLength",
         "-1, 5, 12, 6"},
        {"local b = Box2D(Point2D(0, 0), Point2D(10, 10)) "
         "return b:IsInside(Point2D(5, 5), 0), b:IsInside(Box2D(Point2D(1, 1), Point2D(2, 2))), "
         "b:IsInside(Point2D(10, 5), 0), b:IsInsideOrOn(Point2D(10, 5), 0)",
         "true, true, false, true"},
        {"local b = Box2D(Point2D(0, 0), Point2D(1, 1)) "
         "return b:Intersects(Box2D(Point2D(1, 0), Point2D(2, 1)), true, 0), "
         "b:Intersects(Box2D(Point2D(1, 0), Point2D(2, 1)), false, 0)",
         "true, false"},
        {"local b = Box3D(Point3D(0, 0, 0), Point3D(1, 2, 3)) b:Expand(1) return b.MinZ, b.MaxZ, b.MinX, b.ZLength",
         "-1, 4, -1, 5"},
        {"local b = Box3D(Point3D(0, 0, 0), Point3D(1, 2, 3)) return b.BRC.z, b.TLC.z, b.MinLength, b.Centre.y",
         "0, 3, 1, 1"},
        {"local b = Box3D(Point3D(0, 0, 0), Point3D(10, 10, 10)) local s, e = Point3D(), Point3D() "
         "local hit = b:Intersects(Point3D(-5, 5, 5), Vector3D(20, 0, 0), s, e) return hit, s.x, e.x",
         "true, 0, 10"},
        {"local b = Box3D(Point3D(0, 0, 0), Point3D(1, 1, 1)) "
         "return b:Intersects(Box3D(Point3D(2, 2, 2), Point3D(3, 3, 3)), true, 0)",
         "false"},
        {"local v = Point2D(3, 4) - Point2D(1, 1) return v.x, v.y, v.LengthSq", "2, 3, 13"},
        {"local p = Point2D(1, 1) + Vector2D(1, 2) local q = p - Vector2D(1, 1) return p.y, q.x", "3, 1"},
        {"local v = Point3D(1, 1, 1) - Point3D(0, 0, 0) return v.z, (Point3D(0, 0, 0) + v).z", "1, 1"},
        {"local v = -Vector2D(1, -2) return v.x, v.y", "-1, 2"},
        {"local v = Vector3D(1, 2, 3) - Vector3D(1, 1, 1) + 2 * Vector3D(0, 0, 1) return v.y, v.z, (-v).z",
         "1, 4, -4"},
        {"return (2 * Vector2D(1, 2)).y", "4"},
        {"return Vector2D(1, 2) * 2", "error: No matching overload found"},
        {"local p = Matrix2D() * Point2D(0, 0) return p.x == p.y and p.x > 1e308", "true"},
        {"local p = IdentityMatrix2D() * Point2D(3, 4) return p.x, p.y", "3, 4"},
        {"local p = RotationMatrix2D(Point2D(0, 0), 90) * Point2D(1, 0) "
         "return math.abs(p.x) < 1e-12, math.abs(p.y - 1) < 1e-12",
         "true, true"},
        {"local p = TranslationMatrix2D(Vector2D(1, 2)) * Point3D(0, 0, 7) return p.x, p.y, p.z", "1, 2, 7"},
        {"local v = TranslationMatrix2D(Vector2D(1, 2)) * Vector2D(1, 1) return v.x, v.y", "1, 1"},
        {"local p = ScalingMatrix2D(Point2D(1, 1), Vector2D(2, 2)) * Point2D(2, 2) return p.x, p.y", "3, 3"},
        {"local m = ScalingMatrix2D(Vector2D(2, 3)) local t = TranslationMatrix2D(Vector2D(1, 0)) "
         "local p = (t * m) * Point2D(1, 1) local q = (m + m - m) * Point2D(1, 1) return p.x, p.y, q.x, q.y",
         "3, 3, 2, 3"},
        {"local p = ParameterPoint(Point3D(0, 0, 0), Point3D(2, 4, 6), 0.5) return p.x, p.y, p.z", "1, 2, 3"},
        {"return MidPoint(Point2D(0, 0), Point2D(2, 2)).x, MidPoint(Point3D(0, 0, 0), Point3D(2, 2, 4)).z", "1, 2"},
        {"return DistBetweenPointsSq(Point3D(0, 0, 0), Point3D(1, 2, 2)), "
         "DistBetweenPointsSq(Point2D(0, 0), Point2D(3, 4))",
         "9, 25"},
        {"local a, b = Point2D(0, 0), Point2D(1, 0) return SideOfPointOnLine(Point2D(0, 1), a, b), "
         "PointIsLeftOfLine(Point2D(0, 1), a, b), PointIsRightOfLine(Point2D(0, 1), a, b)",
         "1, true, false"},
        {"local v = PointOntoLineVector(Point2D(5, 5), Point2D(0, 0), Point2D(1, 0), true) "
         "local w = PointOntoLineVector(Point2D(5, 5), Point2D(0, 0), Point2D(1, 0), false) "
         "return v.x, v.y, w.x, w.y",
         "0, -5, -4, -5"},
        {"return ClosestParameterOnLine(Point2D(5, 0), Point2D(0, 0), Point2D(1, 0))", "1"},
        {"return string.format('%.6f', AngleCCWBetween(Vector2D(-1, 0), Vector2D(0, 1)))", "1.570796"},
        {"return DotProduct(Vector3D(1, 2, 3), Vector3D(4, 5, 6)), CrossProduct(Vector3D(0, 1, 0), "
         "Vector3D(1, 0, 0)).z",
         "32, -1"},
        {"local b = Box2D() b.MinX = 1", "error: "},
    });
}

} // namespace
