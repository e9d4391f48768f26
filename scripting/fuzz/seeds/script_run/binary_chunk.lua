-- KORVANE LUA SCRIPT
function Main(source)
  local f, e = load("\27LuaR\0\1\4\8\4\8\0\25\147\r\n\26\n", "x", "b")
  local g = loadstring("\27LuaR\0\1\4\8\4\8\0")
  return f == nil and g == nil
end
