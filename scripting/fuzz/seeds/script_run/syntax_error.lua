-- KORVANE LUA SCRIPT
x = 1
y = = 2
function Main(source) return true end
