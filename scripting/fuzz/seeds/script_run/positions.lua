-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(1, 0) c:LineTo(1, 1)
  local n, pos = 0, c:GetHeadPosition()
  while pos do local s s, pos = c:GetNext(pos) n = n + 1 end
  local stale = c:GetHeadPosition() c:LineTo(2, 2)
  local ok1 = pcall(c.GetNext, c, stale)
  local other = Contour(0.01) other:AppendPoint(5, 5) other:LineTo(6, 6)
  local ok2 = pcall(other.GetNext, other, c:GetHeadPosition())
  local g = ContourGroup(true) g:AddTail(c)
  local ro = g:GetAt(g:GetHeadPosition())
  local ok3 = pcall(ro.LineTo, ro, 5, 5)
  local ok4 = pcall(POSITION)
  return n == 2 and not ok1 and not ok2 and not ok3 and not ok4
end
