-- KORVANE LUA SCRIPT
function Main(source) return 1 end
