-- KORVANE LUA SCRIPT
function Main(source)
  while true do coroutine.resume(coroutine.create(function() while true do coroutine.yield() end end)) end
end
