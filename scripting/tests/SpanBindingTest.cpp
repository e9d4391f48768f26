// The script's spans: constructors, kinds, members, casts and the bulge
// functions, on the real span classes.

#include "scripting/tests/BindingTestTable.h"

namespace {

// A row pairs a Lua snippet with its results as ScriptState::Run renders them, or with the error
// text. Bulge is the tangent of a quarter of the arc's angle, positive for counterclockwise. From
// (0, 0) to (2, 0) a bulge of 1 is therefore a half circle of radius 1 about (1, 0) that passes
// below the chord through (1, -1); it starts along (0, -1) and ends along (0, 1). An arc through
// (1, 1), or one about the same centre with the last argument false, runs the other way and gets
// -1.
TEST(SpanBinding, SpansAnswerAsScriptsExpect)
{
    // One state serves the whole table, bound to its own KorvaneScriptInterface with default
    // limits and no progress bar. The snippets keep their values in locals, which end with their
    // chunk, so no row depends on an earlier one; a row that set a global would break that.
    ScriptState state;
    // (5, 3) lies 3 from the line along y = 0, so ClosestDistSq gives 9, and (2, 9) projects to 2
    // of 10, parameter 0.2. A line of no length still answers a unit vector with (1, 0). A cast to
    // a kind the span is not gives nil rather than an error, while a tab line cast to a line is
    // the same Lua object, hence rawequal. Tab parameters are clamped, -1 and 2 becoming 0 and 1.
    // Adding 0 before formatting turns a negative zero into 0. 0 / 0 gives NaN and 1 / 0 infinity,
    // and both are refused.
    ExpectSnippets(state, {
        {"return Span.Arc, Span.NormalLine, Span.TabLine, Span.LeadInArc, Span.Undefined", "0, 1, 7, 11, -1"},
        {"local s = Span(Point3D(1, 2, 3)) return s.Type, s.ClassName, s:IsSerializable(), s.NumberOfControlPoints",
         "5, vdSpan, 1, 0"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 3) local before = a.Bulge a:SetBulge(3) "
         "return before, a.Bulge, a.IsCCW, a.IsClockwise",
         "1, 3, true, false"},
        {"local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 2) "
         "return rawequal(CastSpanToLineSpan(t), t), CastSpanToTabLineSpan(LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0)))",
         "true, nil"},
        {"return CastSpanToArcSpan(LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0))), CastSpanToBezierSpan(nil)",
         "nil, nil"},
        {"local l = LineSpan(Point3D(0, 0, 0), Point3D(3, 4, 0)) local s, e = l:StartVector(false), l:EndVector(false) "
         "return s.x, s.y, e.x, e.y, l:ChordLength(), l:GetLength(0)",
         "3, 4, 3, 4, 5, 5"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), 1) local s, e = a:StartVector(true), a:EndVector(true) "
         "return string.format('%.3f %.3f %.3f %.3f', s.x + 0, s.y + 0, e.x + 0, e.y + 0)",
         "0.000 -1.000 0.000 1.000"},
        {"local v = LineSpan(Point3D(1, 1, 0), Point3D(1, 1, 0)):StartVector(true) return v.x, v.y", "1, 0"},
        {"local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 2) local flat = t.Is3D "
         "t:Set3dTabParameters(-1, 2) return flat, t.StartZParameter, t.EndZParameter, t.Is3D",
         "false, 0, 1, true"},
        {"local t = TabLineSpan(Point3D(0, 0, 1), Point3D(1, 0, 1), 2) t:Set3dTabParameters(0.5, 1) "
         "t:ApplyZParameters(true) local a = t.StartPoint3D.z t:ApplyZParameters(false) return a, t.EndPoint3D.z",
         "1, 4"},
        {"local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 2) t.Thickness = 3 return t.Thickness, t.Type",
         "3, 7"},
        {"local l = LineSpan(Point3D(0, 0, 0), Point3D(10, 0, 0)) local n = Point2D() "
         "local d = l:ClosestDistSq(Point2D(5, 3), nil, n, 0.01) return d, n.x, n.y, l:ClosestParameterToPoint(Point2D(2, 9))",
         "9, 5, 0, 0.2"},
        {"return LineSpan(Point3D(0, 0, 0), Point3D(10, 0, 0)):ClosestDistSq(Point2D(5, 3), 'x', nil, 0)",
         "error: this argument takes nil or a number"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), 1) local c = Point3D() local r = a:RadiusAndCentre(c) "
         "local m = a:ArcMidPoint() return r, c.x, c.y, m.x, m.y",
         "1, 1, 0, 1, -1"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), 1) local c = Point3D() "
         "return string.format('%.4f', a:CalculateArcAngleInRadians(nil, c)), c.x",
         "3.1416, 1"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), Point3D(1, 0, 0), false) return a.Bulge", "-1"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), Point2D(1, 1)) return a.Bulge, a.NumberOfControlPoints",
         "-1, 1"},
        {"local b = BezierSpan(Point3D(0, 0, 0), Point3D(3, 0, 0), Point2D(1, 1), Point2D(2, 1)) "
         "local c = b:GetControlPointPosition(1) local moved = b:MoveControlPoint(0, Point2D(1, 2)) "
         "return b.IsBezierType, b.NumberOfControlPoints, c.x, moved, b:GetControlPointPosition(0).y",
         "true, 2, 2, true, 2"},
        {"local l = LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), Span.LeadInLine) "
         "return l.IsLeadInType, l.IsLineType, l.IsArcType, l:MoveControlPoint(0, Point2D(0, 0))",
         "true, true, false, false"},
        {"local l = LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0)) local c = l:Clone() c:SetEndPoint2D(Point2D(5, 5)) "
         "c:Reverse() return c.ClassName, l.EndPoint2D.x, c.StartPoint3D.x, c.EndPoint2D.x",
         "vdLineSpan, 1, 5, 0"},
        {"local p = LineSpan(Point3D(0, 0, 0), Point3D(4, 0, 0)):PointAtParameter(0.25, 0.01) return p.x, p.y", "1, 0"},
        {"return ArcBulgeFromMidPoint(Point2D(0, 0), Point2D(2, 0), Point2D(1, -1)), "
         "ArcBulgeFromRadiusAndCentre(Point3D(0, 0, 0), Point3D(2, 0, 0), 1, Point2D(1, 0))",
         "1, 1"},
        {"return LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), Span.Arc)", "error: kind is not a line kind"},
        {"return LineSpan(Point3D(0 / 0, 0, 0), Point3D(1, 0, 0))", "error: coordinate is not finite or too large"},
        {"return ArcSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 0 / 0)", "error: bulge is not a finite number"},
        {"local l = LineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0)) l:SetStartPoint3D(Point3D(1 / 0, 0, 0))",
         "error: coordinate is not finite or too large"},
        {"local a = ArcSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 1) a:SetBulge(1 / 0)",
         "error: bulge is not a finite number"},
        {"local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 1) t:Set3dTabParameters(0 / 0, 1)",
         "error: z parameter is not a finite number"},
    });
}

} // namespace
