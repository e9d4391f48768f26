-- KORVANE LUA SCRIPT
function Main(source)
  local p = Point2D(1, 2) p.X = 7
  local q = Point3D(Point2D(1, 2), 3)
  local v = Vector2D(3, 4) v:Normalize()
  local b = Box2D() b:Merge(1, 2) b:Expand(5)
  local b3 = Box3D(Point3D(0, 0, 0), Point3D(1, 2, 3)) b3:Expand(1)
  local s, e = Point3D(), Point3D()
  local hit = b3:Intersects(Point3D(-5, 5, 5), Vector3D(20, 0, 0), s, e)
  local r = RotationMatrix2D(Point2D(0, 0), 90) * Point2D(1, 0)
  local m = (TranslationMatrix2D(Vector2D(1, 2)) * ScalingMatrix2D(Point2D(1, 1), Vector2D(2, 2))) * Point3D(0, 0, 7)
  local w = 2 * Vector2D(1, 2) - -Vector2D(1, 1)
  local bad = Matrix2D() * Point2D(0, 0)
  local d = DistBetweenPointsSq(Point3D(0, 0, 0), Point3D(1, 2, 2)) + AngleCCWBetween(Vector2D(-1, 0), Vector2D(0, 1))
  return SideOfPointOnLine(Point2D(0, 1), Point2D(0, 0), Point2D(1, 0)) == 1 and hit
end
