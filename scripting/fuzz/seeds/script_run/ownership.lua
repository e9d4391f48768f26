-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(1, 0)
  local refused = LineSpan(Point3D(5, 5, 0), Point3D(6, 5, 0))
  local taken = LineSpan(Point3D(1, 0, 0), Point3D(2, 0, 0))
  c:AppendSpan(refused) c:AppendSpan(taken)
  local twice = pcall(c.AppendSpan, c, taken)
  local g = ContourGroup(true) g:AddTail(Contour(0.01))
  local head = c:RemoveHead() local tail = c:RemoveTail()
  local a, b = ContourGroup(false), ContourGroup(false) b:AddTail(c) a:AppendGroup(b)
  return refused.Type == 1 and not twice
end
