// Points, vectors, boxes, the side and angle functions, segment clipping and
// the stored forms of points.

#include "geometry/geArchive.h"
#include "geometry/geBox2.h"
#include "geometry/geBox3.h"
#include "geometry/geFunctions.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace dz::geometry;

namespace {

constexpr double pi = std::numbers::pi;

TEST(GeometryValues, DefaultsAreInvalid)
{
    EXPECT_TRUE(gePoint2().IsInvalid());
    EXPECT_TRUE(gePoint3().IsInvalid());
    EXPECT_TRUE(geBox2().IsInvalid());
    EXPECT_TRUE(geBox3().IsInvalid());
    // One coordinate at DBL_MAX is enough to make the whole point invalid.
    EXPECT_TRUE(gePoint2(1, DBL_MAX).IsInvalid());
    geBox2 box;
    // The other three limits are ordinary numbers, so minX alone marks the box as empty.
    box.minX = DBL_MAX;
    box.minY = box.maxX = box.maxY = 0;
    EXPECT_TRUE(box.IsEmpty());
}

TEST(GeometryValues, VectorArithmetic)
{
    geVector2 v(3, 4);
    EXPECT_EQ(v.Length(), 5);
    // The normal is the vector turned clockwise by a right angle: (x, y) becomes (y, -x).
    EXPECT_EQ(v.NormalTo(), geVector2(4, -3));
    v /= 0.0;  // multiplies by 1/0: infinities, no fault
    EXPECT_TRUE(std::isinf(v.x));
    EXPECT_EQ(gePoint2(5, 5) - gePoint2(2, 1), geVector2(3, 4));
    EXPECT_EQ(CrossProduct(geVector3(1, 0, 0), geVector3(0, 1, 0)), geVector3(0, 0, 1));
    EXPECT_TRUE(gePoint2(0, 0).IsCoincident({0.5, 0}, 0.51));
    EXPECT_FALSE(gePoint2(0, 0).IsCoincident({0.5, 0}, 0.5));  // strict
    // The foot of the perpendicular would be at x = 5, past the segment, so the answer is held at
    // the end (2,0,0).
    EXPECT_EQ(ClosestPointOnSegment({5, 5, 0}, {0, 0, 0}, {2, 0, 0}), gePoint3(2, 0, 0));
    EXPECT_EQ(ClosestPointOnSegment({1, 5, 0}, {0, 0, 0}, {2, 0, 0}), gePoint3(1, 0, 0));
}

TEST(GeometryValues, BoxMergeExpandAndLengths)
{
    geBox2 box;
    EXPECT_EQ(box.XLength(), 0);
    // Growing an empty box must leave it empty; otherwise the merge that follows would take in
    // more than the point (3,4).
    box.Expand(1);
    EXPECT_TRUE(box.IsEmpty());
    box.Merge(gePoint2(3, 4));
    EXPECT_EQ(box, (geBox2{3, 4, 3, 4}));
    // Merging an empty box changes nothing, so its marker values never reach the limits.
    box.Merge(geBox2());
    EXPECT_EQ(box, (geBox2{3, 4, 3, 4}));
    box.Merge(gePoint2(1, 7));
    // The merge gave {1, 4, 3, 7}; one unit on every side makes that {0, 3, 4, 8}, with lengths 4
    // and 5.
    box.Expand(1);
    EXPECT_EQ(box, (geBox2{0, 3, 4, 8}));
    EXPECT_EQ(box.XLength(), 4);
    EXPECT_EQ(box.MinLength(), 4);
    EXPECT_EQ(box.MaxLength(), 5);
    EXPECT_EQ(box.Centre(), gePoint2(2, 5.5));

    geBox3 box3;
    EXPECT_EQ(box3.MaxLength(), 0);
    box3.Merge(gePoint3(1, 2, 3));
    box3.Merge(gePoint3(0, 0, 0));
    // Corner 6 has all three maxima and corner 1 only the maximum x. Code that picks corners by
    // index relies on this order.
    EXPECT_EQ(box3.GetCorners()[6], gePoint3(1, 2, 3));
    EXPECT_EQ(box3.GetCorners()[1], gePoint3(1, 0, 0));
    EXPECT_EQ(box3.TLC(), gePoint3(0, 2, 3));
}

TEST(GeometryValues, BoxInsideAndIntersects)
{
    const geBox2 box{0, 0, 2, 2};
    // The point lies on the edge x = 2. IsInside is strict at tolerance 0, while a tolerance of
    // 0.1 widens the box enough to take it in.
    EXPECT_FALSE(box.IsInside(gePoint2(2, 1), 0));
    EXPECT_TRUE(box.IsInsideOrOn(gePoint2(2, 1), 0));
    EXPECT_TRUE(box.IsInside(gePoint2(2, 1), 0.1));
    // For a box the test is not strict: this one shares three edges with the outer box and still
    // counts as inside.
    EXPECT_TRUE(box.IsInside(geBox2{0, 0, 2, 1}));
    const geBox2 touching{2, 0, 3, 2};
    // The boxes share only the edge x = 2, so the flag decides whether touching counts as
    // intersecting.
    EXPECT_TRUE(box.Intersects(touching, true, 0));
    EXPECT_FALSE(box.Intersects(touching, false, 0));
    EXPECT_FALSE(box.Intersects(geBox2{5, 5, 6, 6}, true, 0));
}

TEST(GeometryValues, SideOfPointOnLine)
{
    // Left of the direction of travel is 1, right is -1.
    EXPECT_EQ(SideOfPointOnLine({1, 1}, {0, 0}, {2, 0}), 1);
    EXPECT_EQ(SideOfPointOnLine({1, -1}, {0, 0}, {2, 0}), -1);
    EXPECT_EQ(SideOfPointOnLine({1, 0}, {0, 0}, {2, 0}), 0);
    // Off the line, but the cross product is below 1e-14.
    EXPECT_EQ(SideOfPointOnLine({1, 4e-15}, {0, 0}, {2, 0}), 0);
    // The cross product scales with the line's length, here 2: 1e-14 gives 2e-14, above the limit,
    // while 4e-15 above gave 8e-15.
    EXPECT_EQ(SideOfPointOnLine({1, 1e-14}, {0, 0}, {2, 0}), 1);
}

TEST(GeometryValues, ProjectionParameters)
{
    // The raw parameter is 5 / 2 = 2.5, held to 1; the next one, -2.5, is held to 0.
    EXPECT_EQ(ClosestParameterOnLine({5, 3}, {0, 0}, {2, 0}), 1.0);
    EXPECT_EQ(ClosestParameterOnLine({-5, 3}, {0, 0}, {2, 0}), 0.0);
    EXPECT_EQ(ClosestParameterOnLine({0.5, 3}, {0, 0}, {2, 0}), 0.25);
    // With true the line has no ends and the foot is (5,0). With false the foot is held at the end
    // (2,0), which gives (-3,-3).
    EXPECT_EQ(PointOntoLineVector({5, 3}, {0, 0}, {2, 0}, true), geVector2(0, -3));
    EXPECT_EQ(PointOntoLineVector({5, 3}, {0, 0}, {2, 0}, false), geVector2(-3, -3));
    // A line of no length has no direction to project on, so the vector runs to its single point:
    // (1,1) - (5,3).
    EXPECT_EQ(PointOntoLineVector({5, 3}, {1, 1}, {1, 1}, true), geVector2(-4, -2));
}

TEST(GeometryValues, AngleCCWBetweenTable)
{
    struct Case {
        geVector2 a, b;
        double angle;
    };
    // The angle runs counter-clockwise from the reverse of a to b, so equal directions give pi and
    // opposite ones 0. For a = (1,0) and b = (0,1) it goes from (-1,0) round to (0,1), three
    // quarters of a turn. Two zero vectors give 0.
    const Case cases[] = {
        {{1, 0}, {1, 0}, pi},
        {{1, 0}, {0, 1}, 3 * pi / 2},
        {{1, 0}, {-1, 0}, 0},
        {{1, 0}, {0, -1}, pi / 2},
        {{0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleCCWBetween(c.a, c.b), c.angle, 1e-12) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

TEST(GeometryValues, ClipSegmentCases)
{
    const geBox3 box({0, 0, 0}, {10, 10, 10});
    // The outputs start at values no clipped point inside the box could have, so that any write to
    // them shows.
    gePoint3 a{-1, -1, -1}, b{-1, -1, -1};
    const gePoint3 untouched = a;

    // Wholly inside: nothing clipped, outputs untouched.
    EXPECT_FALSE(box.ClipSegment({1, 1, 1}, {2, 2, 2}, a, b));
    EXPECT_EQ(a, untouched);
    EXPECT_EQ(b, untouched);

    // Crossing the x = 10 face from inside.
    ASSERT_TRUE(box.ClipSegment({5, 5, 5}, {10, 0, 0}, a, b));
    EXPECT_EQ(a, gePoint3(5, 5, 5));
    // The second argument is a vector, not an end point: the segment runs from x = 5 to x = 15 and
    // is cut at 10.
    EXPECT_EQ(b, gePoint3(10, 5, 5));

    // Passing through: both ends on faces.
    ASSERT_TRUE(box.ClipSegment({-5, 5, 5}, {20, 0, 0}, a, b));
    // The segment runs from x = -5 to x = 15, entering at a quarter of its length and leaving at
    // three quarters.
    EXPECT_EQ(a, gePoint3(0, 5, 5));
    EXPECT_EQ(b, gePoint3(10, 5, 5));

    // Parallel to the x slab but outside it; and missing the box altogether.
    EXPECT_FALSE(box.ClipSegment({11, 5, 5}, {0, 3, 0}, a, b));
    // Along x this segment does cross the box, but y stays at 20, so one slab that is missed rules
    // it out.
    EXPECT_FALSE(box.ClipSegment({-5, 20, 5}, {20, 0, 0}, a, b));
    // Stopping short of the box.
    EXPECT_FALSE(box.ClipSegment({-5, 5, 5}, {4, 0, 0}, a, b));
}

TEST(GeometryValues, StoredPointsAndMatrices)
{
    CMemFile file;
    {
        // The storing archive lives in its own block so that it is finished before the file's
        // bytes are compared.
        CArchive ar(file, CArchive::store);
        gePoint2 p2(1, 2);
        gePoint3 p3(3, 4, 5);
        geMatrix3 m = TranslationMatrix2D({6, 7});
        SerializePoint2(p2, ar);
        SerializePoint3(p3, ar);
        SerializeMatrixBlock(m, ar);
    }
    // The matrix is stored row by row as nine doubles, with the translation 6 and 7 at the ends of
    // the first two rows.
    const QByteArray expected =
        ByteBuilder().f64(1).f64(2).f64(3).f64(4).f64(5).f64(1).f64(0).f64(6).f64(0).f64(1).f64(7).f64(0).f64(0).f64(1);
    ASSERT_EQ(file.Data(), expected);
    EXPECT_EQ(file.Data().size(), 16 + 24 + 72);

    // Loading starts from the expected bytes rather than from what was just stored, so reading is
    // checked on its own.
    CMemFile in(expected);
    CArchive ar(in, CArchive::load);
    gePoint2 p2;
    gePoint3 p3;
    geMatrix3 m;
    SerializePoint2(p2, ar);
    SerializePoint3(p3, ar);
    SerializeMatrixBlock(m, ar);
    EXPECT_EQ(p2, gePoint2(1, 2));
    EXPECT_EQ(p3, gePoint3(3, 4, 5));
    EXPECT_EQ(m, TranslationMatrix2D({6, 7}));
    // The loads above used up all 112 bytes; one more read has to throw and not return made-up
    // values.
    EXPECT_THROW(SerializePoint2(p2, ar), ArchiveException);  // nothing left
}

} // namespace
