-- KORVANE LUA SCRIPT
function Main(source)
  local a = #string.rep("x", 2^40)
  local ok = pcall(string.rep, "x", 2^31 - 1)
  local s = "x" while true do s = s .. s end
end
