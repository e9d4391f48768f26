// The point and bulge helpers kept beside the engine contour record.

#include "import/veGeometryHelpers.h"

#include <gtest/gtest.h>

using namespace dz::geometry;
using namespace dz::import;

namespace {

// The arguments are start, end and the arc's middle point. The bulge is the middle's height over
// the chord divided by half the chord, positive when the middle lies right of the way from start
// to end: 0.5 over 1 gives 0.5.
TEST(GeometryHelpers, BulgeFromMidPoint)
{
    EXPECT_EQ(BulgeFromMidPoint({1, 0}, {-1, 0}, {0, 1}), 1.0);
    EXPECT_EQ(BulgeFromMidPoint({1, 0}, {-1, 0}, {0, -1}), -1.0);
    EXPECT_EQ(BulgeFromMidPoint({0, 0}, {2, 0}, {1, -3}), 3.0);  // not clamped
    EXPECT_EQ(BulgeFromMidPoint({0, 0}, {2, 0}, {1, -0.5}), 0.5);
    // A chord of no length gives zero instead of a division by zero.
    EXPECT_EQ(BulgeFromMidPoint({1, 1}, {1, 1}, {5, 5}), 0.0);
}

TEST(GeometryHelpers, SideTestsTakeLineStartEndThenPoint)
{
    EXPECT_TRUE(PointIsRightOfLine({0, 0}, {2, 0}, {1, -1}));
    EXPECT_FALSE(PointIsRightOfLine({0, 0}, {2, 0}, {1, 1}));
    EXPECT_TRUE(PointIsLeftOfLine({0, 0}, {2, 0}, {1, 1}));
    // A point on the line itself counts as neither left nor right.
    EXPECT_FALSE(PointIsLeftOfLine({0, 0}, {2, 0}, {1, 0}));
    EXPECT_FALSE(PointIsRightOfLine({0, 0}, {2, 0}, {1, 0}));
}

TEST(GeometryHelpers, MidPointsAndControlPolygon)
{
    EXPECT_EQ(MidPoint(gePoint2(0, 0), gePoint2(2, 4)), gePoint2(1, 2));
    EXPECT_EQ(MidPoint(gePoint3(0, 0, 1), gePoint3(2, 4, 3)), gePoint3(1, 2, 2));
    geBezierPolygon polygon;
    InitBezierControlPoints(polygon, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_EQ(polygon[1], gePoint2(0, 1));
    EXPECT_EQ(polygon[3], gePoint2(1, 0));
}

} // namespace
