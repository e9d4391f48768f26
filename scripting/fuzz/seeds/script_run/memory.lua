-- KORVANE LUA SCRIPT
function Main(source)
  local t = {}
  for i = 1, 1e9 do t[i] = {i, tostring(i)} end
end
