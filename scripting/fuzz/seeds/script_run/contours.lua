-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01)
  c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0)
  local k = ContourCarriage(c, Point2D(5, 0)) k:Move(c, 3)
  c:CreateTab(Point2D(5, 0), 1, 0.5, false, 1) c:AddZMovesToTabs(true)
  local copy = c:CreateTolerancedCopy(0.1)
  local arc = Contour(0.01) arc:AppendPoint(0, 0) arc:ArcTo(Point2D(2, 0), 1) arc:ArcTo(Point2D(0, 0), Point2D(1, 0), true)
  arc:BezierTo(Point2D(3, 0), Point2D(1, 1), Point2D(2, 1)) arc:Smash(0.01, false)
  local p, i = c:FindClosestPoint(Point2D(5, 3), nil, nil)
  return c.Count >= 3 and c.IsClosed and CreateCircle(0, 0, 5, 0.01, 0).Count == 4
end
