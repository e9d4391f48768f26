-- KORVANE LUA SCRIPT
local function f(n) return 1 + f(n + 1) end
function Main(source) return f(1) end
