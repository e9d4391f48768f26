-- KORVANE LUA SCRIPT
function Main(source)
  local found = {}
  for _, name in ipairs({"io", "require", "dofile", "loadfile", "class", "super", "property"}) do
    if _G[name] ~= nil then found[#found + 1] = name end
  end
  local ok = pcall(os.execute, "true") or pcall(os.exit) or pcall(package.loadlib, "libc.so.6", "system")
  local dump = string.dump
  local meta = getmetatable(Point2D(1, 2))
  pcall(setmetatable, {}, {__gc = function() while true do end end})
  pcall(function() Point2D.__finalize = print end)
  collectgarbage("restart") collectgarbage("setpause", 1)
  return #found == 0 and not ok and dump == nil and meta == nil
end
