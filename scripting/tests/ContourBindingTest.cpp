// The script's contours, carriages and groups: the builders, ownership
// between script and model, references that outlive their objects, list
// positions, and the checks on numbers, on the real classes.

#include "scripting/tests/BindingTestTable.h"

namespace {

// A script function that makes an open two-span contour.
const std::string kMake =
    "local function Make(tolerance) local c = Contour(tolerance or 0.01) "
    "c:AppendPoint(0, 0) c:LineTo(1, 0) c:LineTo(1, 1) return c end ";

// A contour needs a start point: LineTo on an empty one returns false and adds nothing, and a
// second AppendPoint returns false too. The point counts as one element until the first line takes
// its place, so AppendPoint and two LineTo calls in Make leave Count at 2. A two-dimensional
// LineTo keeps the height reached so far: from (0, 0, 5) the first span ends at z = 5, and only
// LineTo(3, 0, 1) brings it to 1.
TEST(ContourBinding, BuildersAndQueriesAnswerAsScriptsExpect)
{
    // One state runs the whole table, but the snippets keep their values in locals, so no row sees
    // the contours of the rows before it. An error outside pcall comes back as text beginning with
    // "error: "; under pcall it becomes false followed by the message.
    ScriptState state;
    // Two half circles of radius 1 enclose 3.1. The carriage starts at 0.5 on the first span;
    // moving by 1 uses 0.5 to reach the corner (1, 0) and 0.5 to climb to (1, 0.5). Its SpanIndex
    // is read after UpdatePosition has put it back at (0, 0), hence 0. A circle of radius 5 has
    // area 78.5, floored to 78. 1e200 is finite yet refused as too large, and a refused transform
    // leaves the end point where it was.
    ExpectSnippets(state, {
        {"local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0) "
         "return c.Count, c.IsClosed, c.IsOpen, c.Area, c.IsCCW",
         "3, true, false, 50, true"},
        {"local c = Contour(0.01) return c:LineTo(1, 1), c.Count, c.IsEmpty, c.StartPoint2D:IsInvalid()",
         "false, 0, true, true"},
        {"local c = Contour(0.01) return c:AppendPoint(1, 2, 3), c.IsSinglePoint, c:AppendPoint(0, 0), c.Count",
         "true, true, false, 1"},
        {"local c = Contour(0.01) c:AppendPoint(Point3D(0, 0, 5)) c:LineTo(Point2D(1, 0)) c:LineTo(2, 0) "
         "c:LineTo(3, 0, 1) return c.Count, c:GetFirstSpan().EndPoint3D.z, c.EndPoint3D.z",
         "3, 5, 1"},
        {"local c = Contour(0.01) c:AppendPoint(0, 0) c:ArcTo(Point2D(2, 0), 1) c:ArcTo(Point2D(0, 0), Point2D(1, 0), true) "
         "return c.Count, c.ContainsArcs, c.IsClosed, string.format('%.1f', c.Area)",
         "2, true, true, 3.1"},
        {"local c = Contour(0.01) c:AppendPoint(0, 0) c:BezierTo(Point2D(3, 0), Point2D(1, 1), Point2D(2, 1)) "
         "return c.ContainsBeziers, c:Smash(0.01, true), c.ContainsBeziers, c.Count > 2",
         "true, true, false, true"},
        {"local c = Contour(0) return c.Tolerance", "0.001"},
        {kMake + "local c = Make() c.Tolerance = 0.5 return c.Tolerance, c.Length, c.BoundingBox2D.MaxY, "
                 "c.BoundingBox3D.MaxZ, c.CentreOfGravity.x > 0",
         "0.5, 2, 1, 0, true"},
        {kMake + "local c = Make() local p, index = c:FindClosestPoint(Point2D(5, 0.5), nil, nil) "
                 "return p.x, p.y, index",
         "1, 0.5, 1"},
        {kMake + "local c = Make() c:SetZHeight(2) c:OffsetInZ(1) return c.StartPoint3D.z, c.EndPoint3D.z", "3, 3"},
        {kMake + "local c = Make() local copy = c:Clone() copy:LineTo(0, 1) "
                 "return c.Count, copy.Count, c:CreateTolerancedCopy(0), c:CreateTolerancedCopy(0.01).Count",
         "2, 3, nil, 2"},
        {kMake + "local c = Make() local other = Make() other:Transform(TranslationMatrix2D(Vector2D(1, 1))) "
                 "return c:CanAppendContour(other), c:AppendContour(other), c.Count, pcall(function() return other.Count end)",
         "true, true, 4, false, object no longer exists"},
        {kMake + "local c = Make() local s = LineSpan(Point3D(1, 1, 0), Point3D(2, 1, 0)) "
                 "return c:CanAppendSpan(s), c:AppendSpan(s), c.Count, s.ClassName",
         "true, true, 3, vdLineSpan"},
        {kMake + "local c = Make() local s = LineSpan(Point3D(0, 0, 0), Point3D(0, 1, 0)) "
                 "return c:AppendSpanAsLines(s, 0), c:AppendSpanAsLines(ArcSpan(Point3D(0, 1, 0), Point3D(2, 1, 0), 1), 0.01), "
                 "c.ContainsArcs",
         "false, true, false"},
        {kMake + "local c = Make() c:LineTo(0, 1) c:LineTo(0, 0) "
                 "return c:ReorderStartPoint(Point2D(1, 1)), c.StartPoint2D.x, c.StartPoint2D.y",
         "true, 1, 1"},
        {kMake + "local c = Make() c:LineTo(0, 1) c:LineTo(0, 0) "
                 "return c:CreateTab(Point2D(0.5, 0), 0.2, 0.1, false, 0.5), c.Count > 4",
         "true, true"},
        {kMake + "local c = Make() return c:GetLeadInLength(0), c:IsPointInside(Point2D(0.9, 0.1))", "0, true"},
        {"local k = ContourCarriage(-1, 0) return k.IsInvalid, k.SpanIndex", "true, -1"},
        {kMake + "local c = Make() local k = ContourCarriage(c, Point2D(0.5, 0)) local moved = k:Move(c, 1) "
                 "local p = k:Position(c) local q = k:UpdatePosition(c, Point2D(0, 0)) "
                 "return k.ClassName, moved, p.x, p.y, k.SpanIndex, q.x",
         "vdContourCarriage, true, 1, 0.5, 0, 0"},
        {"local c = CreateCircle(0, 0, 5, 0.01, 2) return c.Count, c.IsClosed, math.floor(c.Area), c.StartPoint3D.z",
         "4, true, 78, 2"},
        {"return CreateCircle(0, 0, 0, 0.01, 0), CreateCircle(0, 0, -5, 0.01, 0).IsCW", "nil, true"},
        {"return CreateCircle(0, 0, 5, 0, 0)", "error: tolerance must be a positive finite number"},
        {"return Contour(0 / 0)", "error: tolerance is not a finite number"},
        {kMake + "local c = Make() c:LineTo(0 / 0, 1)", "error: coordinate is not finite or too large"},
        {kMake + "local c = Make() c:SetZHeight(1 / 0)", "error: coordinate is not finite or too large"},
        {kMake + "local c = Make() c:LineTo(1e200, 1)", "error: coordinate is not finite or too large"},
        {kMake + "local c = Make() local ok, e = pcall(c.Transform, c, Matrix2D()) return ok, e, c.EndPoint2D.x",
         "false, the transform gives coordinates that are not finite or too large, 1"},
        {kMake + "local c = Make() return c:Transform(ScalingMatrix2D(Vector2D(2, 2))), c.EndPoint2D.y", "true, 2"},
        {"local k = ContourCarriage(0, 0) return k:Move(Contour(0.01), 0 / 0)",
         "error: distance is not a finite number"},
    });
}

// A refusal by return value, such as a span starting at (5, 5) for a contour ending at (1, 1),
// leaves the script its object, so s.Type still answers 1. After a successful AppendSpan the same
// script value still refers to the span but no longer owns it, so giving it a second time raises
// an error, as does giving a span that belongs to another contour.
TEST(ContourBinding, OwnershipMovesOnlyFromTheScriptAndRefusedObjectsStayTheScripts)
{
    // The do ... end blocks end the scope of a local, so that collectgarbage can take its value.
    // Lua needs two full cycles for a value with a finaliser: one runs the finaliser, the next
    // frees the value.
    ScriptState state;
    // RemoveAt on an owning group, ContourGroup(true), deletes the contour; adding an empty
    // contour to one returns true, yet deletes it and leaves Count at 0. A borrowing group keeps
    // the script's value alive through a collection and gives that very value back, hence rawequal
    // is true there and false for the owning group. When a contour held by both is deleted through
    // the owner, the borrower's Count goes from 1 to 0. AppendGroup moves the contours over and
    // ends its argument, so b cannot be used afterwards.
    ExpectSnippets(state, {
        {kMake + "local c = Make() local s = LineSpan(Point3D(5, 5, 0), Point3D(6, 5, 0)) "
                 "local ok = c:AppendSpan(s) return ok, s.Type, c.Count",
         "false, 1, 2"},
        {kMake + "local c = Make() local s = LineSpan(Point3D(1, 1, 0), Point3D(2, 1, 0)) "
                 "local first = c:AppendSpan(s) return first, pcall(c.AppendSpan, c, s)",
         "true, false, object belongs to another owner and cannot be given away"},
        {kMake + "local a, b = Make(), Make() local s = a:GetFirstSpan() return pcall(b.AppendSpan, b, s)",
         "false, object belongs to another owner and cannot be given away"},
        {kMake + "local c = Make() return c:AppendContour(c), c:AppendContour(Contour(0.01)), c.Count",
         "false, false, 2"},
        {kMake + "local c = Make() local head = c:RemoveHead() local tail = c:RemoveTail() "
                 "return head.EndPoint2D.x, tail.EndPoint2D.y, c.Count, c:RemoveHead()",
         "1, 1, 0, nil"},
        {"local g = ContourGroup(true) local c = Contour(0.01) local ok = g:AddTail(c) "
         "return ok, g.Count, pcall(function() return c.Count end)",
         "true, 0, false, object no longer exists"},
        {kMake + "local g = ContourGroup(true) local c = Make() g:AddTail(c) local owned = g:RemoveTail() "
                 "return g.Count, owned.Count, rawequal(owned, c)",
         "0, 2, false"},
        {kMake + "local g = ContourGroup(true) local c = Make() g:AddHead(c) g:RemoveAt(g:GetHeadPosition()) "
                 "return g.Count, pcall(function() return c.Count end)",
         "0, false, object no longer exists"},
        {kMake + "local g = ContourGroup(false) do local c = Make() g:AddTail(c) end collectgarbage() "
                 "collectgarbage() return g.Count, g:GetNext(g:GetHeadPosition()).Count",
         "1, 2"},
        {kMake + "local c = Make() do local g = ContourGroup(false) g:AddTail(c) end collectgarbage() return c.Count",
         "2"},
        {kMake + "local owner, borrower = ContourGroup(true), ContourGroup(false) local c = Make() "
                 "borrower:AddTail(c) owner:AddTail(c) local before = borrower.Count "
                 "owner:RemoveAt(owner:GetHeadPosition()) return before, borrower.Count, borrower.IsEmpty",
         "1, 0, true"},
        {kMake + "local g = ContourGroup(false) local c = Make() g:AddTail(c) "
                 "return rawequal(g:RemoveHead(), c), g.Count, c.Count",
         "true, 0, 2"},
        {kMake + "local a, b = ContourGroup(false), ContourGroup(false) a:AddTail(Make()) b:AddTail(Make()) "
                 "local mixed = ContourGroup(true) "
                 "return a:AppendGroup(mixed), a:AppendGroup(b), a.Count, pcall(function() return b.Count end)",
         "false, true, 2, false, object no longer exists"},
        {kMake + "local a, b = ContourGroup(true), ContourGroup(true) a:AddTail(Make()) b:AddTail(Make()) "
                 "return a:AppendGroup(a), a:AppendGroup(b), a.Count, a.OwnsContours",
         "false, true, 2, true"},
    });
}

// A script value can outlive its object through an edit as well as a deletion: the first LineTo
// replaces the single point's span, so the reference taken before it is dead. AppendContour moves
// the spans across and ends the emptied contour, which is why s still answers 1 while c raises an
// error. A dead reference is refused as an argument too, not only when its own member is read.
TEST(ContourBinding, ReferencesToDeletedObjectsAreRefusedNotFollowed)
{
    ScriptState state;
    ExpectSnippets(state, {
        {"local c = Contour(0.01) c:AppendPoint(0, 0) local p = c:GetFirstSpan() c:LineTo(1, 0) "
         "return pcall(function() return p.Type end)",
         "false, object no longer exists"},
        {kMake + "local s do local c = Make() s = c:GetFirstSpan() end collectgarbage() collectgarbage() "
                 "return pcall(function() return s.Type end)",
         "false, object no longer exists"},
        {kMake + "local c = Make() local s = c:GetLastSpan() local other = Make() other:AppendContour(c) "
                 "return s.Type, pcall(function() return c.Count end)",
         "1, false, object no longer exists"},
        {kMake + "local s do local c = Make() s = c:GetFirstSpan() end collectgarbage() collectgarbage() "
                 "local c = Make() return pcall(c.CanAppendSpan, c, s)",
         "false, object no longer exists"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) local c = g:GetNext(g:GetHeadPosition()) "
                 "g:RemoveAt(g:GetHeadPosition()) return pcall(function() return c.Length end)",
         "false, object no longer exists"},
    });
}

// GetNext returns the item at a position together with the position after it, which is nil at the
// end and so stops the loop; GetPrev does the same backwards. A position is bound to one list and
// to that list's state when it was taken: adding or removing an item makes it stale, and another
// list refuses it even when both are contours of the same shape.
TEST(ContourBinding, PositionsWalkTheirOwnListAndGoStaleWhenItChanges)
{
    ScriptState state;
    // Changes made through the group count as well: its Smash makes a position in one of its
    // contours stale. RemoveAt also spoils the very position it was given, so a second call is
    // refused though the group still holds a contour. GetAt on a group gives a contour that can be
    // read but not edited, and so are the spans reached through it: LineTo and Reverse find no
    // matching overload. That error continues on further lines, so e:match keeps only the first.
    ExpectSnippets(state, {
        {kMake + "local c = Make() local n, pos = 0, c:GetHeadPosition() "
                 "while pos do local s s, pos = c:GetNext(pos) n = n + 1 end return n",
         "2"},
        {kMake + "local c = Make() local pos = c:GetTailPosition() local last, before = c:GetPrev(pos) "
                 "local first, none = c:GetPrev(before) return last.EndPoint2D.y, first.EndPoint2D.x, none",
         "1, 1, nil"},
        {kMake + "local c = Make() return c:GetAt(c:GetHeadPosition()).EndPoint2D.x, Contour(0.01):GetHeadPosition()",
         "1, nil"},
        {kMake + "local c = Make() local pos = c:GetHeadPosition() c:LineTo(2, 2) return pcall(c.GetNext, c, pos)",
         "false, POSITION is out of date: its list has changed"},
        {kMake + "local a, b = Make(), Make() return pcall(b.GetNext, b, a:GetHeadPosition())",
         "false, POSITION does not belong to this list"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) local c = Make() "
                 "return pcall(g.GetNext, g, c:GetHeadPosition())",
         "false, POSITION does not belong to this list"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) g:AddTail(Make()) local pos = g:GetHeadPosition() "
                 "g:RemoveAt(pos) return pcall(g.RemoveAt, g, pos)",
         "false, POSITION is out of date: its list has changed"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) local c = g:GetNext(g:GetHeadPosition()) "
                 "local pos = c:GetHeadPosition() g:Smash(0.01, false) return pcall(c.GetNext, c, pos)",
         "false, POSITION is out of date: its list has changed"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) local ro = g:GetAt(g:GetHeadPosition()) "
                 "local s = ro:GetNext(ro:GetHeadPosition()) local ok, e = pcall(ro.LineTo, ro, 5, 5) "
                 "return ro.Count, s.Type, ok, e:match('^[^\\n]*')",
         "2, 1, false, No matching overload found, candidates:"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) local ro = g:GetAt(g:GetHeadPosition()) "
                 "local s = ro:GetFirstSpan() local ok, e = pcall(s.Reverse, s) return ok, e:match('^[^\\n]*')",
         "false, No matching overload found, candidates:"},
        {"return POSITION()", "error: "},
    });
}

// The circle of radius 1 at (5, 5) gives MaxX = 5 + 1 = 6 and is the closed contour beside the
// open one from Make. DeleteOpenVectors returns how many contours it deleted, here 1, and leaves
// the circle.
TEST(ContourBinding, GroupsCountMeasureAndOffset)
{
    ScriptState state;
    // Offset by -1 makes a new group whose radius is 9 instead of 10: its length is 56.5, floored
    // to 56, while g keeps its 62.8, floored to 62. SetZHeight(1) sets the height and OffsetInZ(2)
    // adds to it, giving MinZ 3. The copy's left edge is -10 + 5 = -5.
    ExpectSnippets(state, {
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) g:AddTail(CreateCircle(5, 5, 1, 0.01, 0)) "
                 "return g.Count, g.ClosedCount, g.OpenCount, g.IsEmpty, g.BoundingBox2D.MaxX, g:ContainsBeziers()",
         "2, 1, 1, false, 6, false"},
        {kMake + "local g = ContourGroup(true) g:AddTail(Make()) g:AddTail(CreateCircle(5, 5, 1, 0.01, 0)) "
                 "return g:DeleteOpenVectors(), g.Count, g.ClassName",
         "1, 1, vdContourGroup"},
        {"local g = ContourGroup(true) g:AddTail(CreateCircle(0, 0, 10, 0.01, 0)) local o = g:Offset(-1, 0, 1, true) "
         "return o.Count, math.floor(o:GetLength()), g.Count, math.floor(g:GetLength())",
         "1, 56, 1, 62"},
        {"local g = ContourGroup(true) g:AddTail(CreateCircle(0, 0, 10, 0.01, 0)) g:SetZHeight(1) g:OffsetInZ(2) "
         "g:Reverse() local copy = g:Clone() copy:Transform(TranslationMatrix2D(Vector2D(5, 0))) "
         "return g.BoundingBox3D.MinZ, copy.BoundingBox2D.MinX, g:GetNext(g:GetHeadPosition()).IsCW, "
         "g:CreateTolerancedCopy(0.1).Count, g:MakeOffsetsSquare(10, true, 1, 0)",
         "3, -5, true, 1, true"},
        {"local g = ContourGroup(true) g:AddTail(CreateCircle(0, 0, 10, 0.01, 0)) "
         "return pcall(g.Transform, g, Matrix2D())",
         "false, the transform gives coordinates that are not finite or too large"},
        {"local g = ContourGroup(true) return g:Offset(0 / 0, 0, 1, true)",
         "error: coordinate is not finite or too large"},
    });
}

} // namespace
