-- KORVANE LUA SCRIPT
function Main(source)
  local p = Point2D(1, 2)
  pcall(p.Set, p, "a", "b")
  pcall(error, {})
  error(setmetatable({}, {__tostring = function() return "x" end}))
end
