-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0 / 0 == 0 / 0 and 0.01 or 0.02)
  c:AppendPoint(0, 0)
  pcall(c.LineTo, c, 0 / 0, 1) pcall(c.LineTo, c, 1e300, 1) pcall(c.SetZHeight, c, 1 / 0)
  pcall(c.Transform, c, Matrix2D())
  pcall(CreateCircle, 0, 0, 5, 0, 0)
  pcall(ContourCarriage(0, 0).Move, ContourCarriage(0, 0), c, 0 / 0)
  return true
end
