// Matrix builders, products, the checked inverse, and plane picking.

#include "geometry/geMatrix3.h"
#include "geometry/geMatrix4.h"
#include "geometry/gePlane.h"

#include <gtest/gtest.h>

using namespace dz::geometry;

namespace {

// Checks the matrix builders, products, inverses and ray picking on values that can be worked out
// by hand. Products apply their right factor first, and an inverse comes back as an optional that
// must be tested before use. This helper compares entry by entry within 1e-12, for results that
// carry rounding from sines or divisions.
void ExpectNearMatrix(const geMatrix3& a, const geMatrix3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.At(r, c), b.At(r, c), 1e-12) << r << "," << c;
}

TEST(GeometryMatrix, BuildersMapPoints)
{
    // The angle is in degrees and the turn is about (1, 1): the offset (1, 0) becomes (0, 1),
    // giving (1, 2).
    const gePoint2 p = RotationMatrix2D({1, 1}, 90) * gePoint2(2, 1);
    EXPECT_NEAR(p.x, 1, 1e-15);
    EXPECT_NEAR(p.y, 2, 1e-15);
    EXPECT_EQ(ScalingMatrix2D({1, 1}, {2, 3}) * gePoint2(2, 2), gePoint2(3, 4));
    // Applying a * b applies b first.
    const geMatrix3 m = TranslationMatrix2D({10, 0}) * ScalingMatrix2D({2, 2});
    // Scaling first gives (2, 2) and then (12, 2); the other order would give (22, 2).
    EXPECT_EQ(m * gePoint2(1, 1), gePoint2(12, 2));
    EXPECT_EQ(TransformPoint3(m, {1, 1}), gePoint3(12, 2, 1));
    const geMatrix3 projective({1, 0, 0}, {0, 1, 0}, {0, 0, 2});
    // The third coordinate comes out as 2 and divides the others, so (4, 6) becomes (2, 3).
    EXPECT_EQ(TransformPointProjective(projective, {4, 6}), gePoint2(2, 3));
}

TEST(GeometryMatrix, InverseUndoesTheTransform)
{
    const geMatrix3 m = TranslationMatrix2D({3, -2}) * RotationMatrix2D({1, 5}, 33) * ScalingMatrix2D({2, 0.5});
    const std::optional<geMatrix3> inv = m.Inverse();
    ASSERT_TRUE(inv);
    ExpectNearMatrix(*inv * m, IdentityMatrix2D());
    ExpectNearMatrix(m * *inv, IdentityMatrix2D());
    // A zero first pivot is swapped away, not a failure.
    const geMatrix3 swapped({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(swapped.Inverse());
    ExpectNearMatrix(*swapped.Inverse(), swapped);
}

// A singular matrix used to end the program; it is now a failure the caller
// reports.
TEST(GeometryMatrix, SingularInverseIsAFailureNotAnExit)
{
    const geMatrix3 firstColumnZero({0, 1, 2}, {0, 3, 4}, {0, 0, 1});
    EXPECT_FALSE(firstColumnZero.Inverse());
    EXPECT_FALSE(ScalingMatrix2D({0, 1}).Inverse());
    EXPECT_FALSE(geMatrix4({0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}).Inverse());
}

TEST(GeometryMatrix, Matrix4LayoutsAndProjection)
{
    const double columnMajor[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const geMatrix4 m(columnMajor, true);
    EXPECT_EQ(m, TranslationMatrix4({5, 6, 7}));
    double rows[16];
    m.GetDoubles(rows);
    // Written out by rows, the x shift lands at index 3, whereas the column layout above holds it
    // at index 12.
    EXPECT_EQ(rows[3], 5);
    EXPECT_EQ(geMatrix4(rows, false), m);
    const float floats[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    EXPECT_EQ(geMatrix4(floats), ScalingMatrix4({2, 2, 2}));
    EXPECT_EQ(m * gePoint3(1, 1, 1), gePoint3(6, 7, 8));

    geMatrix4 perspective = IdentityMatrix4();
    perspective[3] = {0, 0, 1, 0};  // w = z
    // Here w = 2, so (2, 4, 2) is divided down to (1, 2, 1).
    EXPECT_EQ(ProjectPoint(perspective, {2, 4, 2}), gePoint3(1, 2, 1));

    const geMatrix4 a = TranslationMatrix4({1, 2, 3}) * ScalingMatrix4({2, 4, 8});
    const std::optional<geMatrix4> inv = a.Inverse();
    ASSERT_TRUE(inv);
    const gePoint3 back = *inv * (a * gePoint3(3, -1, 2));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, -1, 1e-12);
    EXPECT_NEAR(back.z, 2, 1e-12);
}

TEST(GeometryMatrix, PlaneMeetsRay)
{
    // The plane is z = 2, given by its normal and its distance along it.
    const gePlane ground{{0, 0, 1}, 2};
    gePoint3 hit;
    EXPECT_TRUE(ground.IntersectRay({{1, 1, 5}, {0, 0, -1}}, hit, false));
    EXPECT_EQ(hit, gePoint3(1, 1, 2));
    EXPECT_FALSE(ground.IntersectRay({{1, 1, 5}, {0, 0, 1}}, hit, false));  // behind
    // The last argument also accepts a hit behind the ray's origin.
    EXPECT_TRUE(ground.IntersectRay({{1, 1, 5}, {0, 0, 1}}, hit, true));
    double t = 7;
    // A ray parallel to the plane has no parameter; the call fails and still overwrites t with 0.
    EXPECT_FALSE(ground.LineParameter({{1, 1, 5}, {1, 0, 0}}, t));
    EXPECT_EQ(t, 0);
}

} // namespace
