-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0)
  local p = c:GetFirstSpan() c:LineTo(1, 0)
  local ok1 = pcall(function() return p.Type end)
  local s
  do local d = Contour(0.01) d:AppendPoint(0, 0) d:LineTo(1, 0) s = d:GetFirstSpan() end
  collectgarbage() collectgarbage()
  local ok2 = pcall(function() return s.Type end)
  local ok3 = c:AppendContour(c)
  return not ok1 and not ok2 and not ok3
end
