-- KORVANE LUA SCRIPT
function Main(source)
  while true do pcall(function() while true do end end) end
end
