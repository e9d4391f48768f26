-- KORVANE LUA SCRIPT
function Main(source)
  local a = ArcSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 3) a:SetBulge(3)
  local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 2) t:Set3dTabParameters(-1, 2) t:ApplyZParameters(false)
  local l = LineSpan(Point3D(0, 0, 0), Point3D(10, 0, 0), Span.LeadInLine)
  local n = Point2D()
  local d = l:ClosestDistSq(Point2D(5, 3), nil, n, 0.01)
  local c = Point3D()
  local r = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), Point3D(1, 0, 0), false):RadiusAndCentre(c)
  local z = BezierSpan(Point3D(0, 0, 0), Point3D(3, 0, 0), Point2D(1, 1), Point2D(2, 1)):Clone()
  z:MoveControlPoint(0, Point2D(1, 2)) z:Reverse()
  local same = CastSpanToLineSpan(t)
  return same ~= nil and CastSpanToTabLineSpan(l) == nil and LineSpan(Point3D(1, 1, 0), Point3D(1, 1, 0)):StartVector(true).x == 1
end
