-- KORVANE LUA SCRIPT
function Main(source)
  local g = ContourGroup(true)
  g:AddTail(CreateCircle(0, 0, 10, 0.01, 0))
  g:AddHead(CreateCircle(30, 0, 5, 0.01, 0))
  local o = g:Offset(-1, 0.5, 3, true)
  local out = g:Offset(2, 0, 1, false)
  g:Transform(TranslationMatrix2D(Vector2D(1, 1))) g:Reverse() g:SetZHeight(1) g:OffsetInZ(1)
  g:MakeOffsetsSquare(10, true, 1, 0)
  local borrow = ContourGroup(false)
  borrow:AddTail(g:GetNext(g:GetHeadPosition()))
  g:RemoveAt(g:GetHeadPosition())
  return borrow.Count == 0 and o ~= nil
end
