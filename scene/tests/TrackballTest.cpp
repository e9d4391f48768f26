// The trackball: quaternion matrices by hand, the ball mapping, a drag step
// computed by hand, accumulated detours, constraints and their axes.

#include "scene/CBallController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kTol = 1e-6f;

void ExpectMatrix(const bcMatrix16& actual, const bcMatrix16& expected)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTol) << "entry " << i;
}

bool IsIdentity(const bcQuaternion& q)
{
    return std::fabs(q.W() - 1.0f) < kTol && std::fabs(q.X()) < kTol && std::fabs(q.Y()) < kTol
           && std::fabs(q.Z()) < kTol;
}

CBallController Ball()
{
    CBallController ball(0.8f, bcUnitQuaternion());
    ball.SetWindowSize(200.0f, 200.0f);
    return ball;
}

} // namespace

TEST(Trackball, NinetyDegreesAboutZInTheOrderTheMatrixMultiplyReads)
{
    const bcUnitQuaternion q(bcQuaternion::FromAngleAxis(std::numbers::pi_v<float> / 2.0f, {0.0f, 0.0f, 1.0f}));
    // w = z = 1/sqrt(2): 2(xy - zw) = -1 and 2(xy + zw) = 1 off the diagonal.
    const bcMatrix16 expected{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(q.ToMatrix(), expected);
    // The general form of a scaled copy gives the same; the zero
    // quaternion gives the identity.
    ExpectMatrix(bcQuaternion(3 * q.W(), 0, 0, 3 * q.Z()).ToMatrix(), expected);
    ExpectMatrix(bcQuaternion(0, 0, 0, 0).ToMatrix(), dz::scene::IdentityMatrix16());
}

TEST(Trackball, RadiusIsClampedAndTheResetRadiusIsKeptBySetRotation)
{
    const float cases[][2] = {{2.0f, 1.0f}, {0.05f, 0.1f}, {0.8f, 0.8f}};
    for (const auto& c : cases)
        EXPECT_EQ(CBallController(c[0], bcUnitQuaternion()).Radius(), c[1]) << c[0];
    CBallController ball = Ball();
    ball.SetRotation(bcUnitQuaternion(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(ball.Radius(), 0.8f);
    EXPECT_FALSE(ball.IsDragging());
}

TEST(Trackball, MappingOntoTheBallAndItsHyperbolicSheet)
{
    const CBallController ball = Ball();
    EXPECT_EQ(ball.ToBall(200.0f, 0.0f), (bcVector3{1.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(ball.MapToSphere({0.0f, 0.0f, 0.0f}).z, 0.8f, kTol);
    // e = 0.5 >= r^2 / 2: z = r^2 / (2 sqrt(e)).
    EXPECT_NEAR(ball.MapToSphere({0.5f, 0.5f, 0.0f}).z, 0.64f / (2.0f * std::sqrt(0.5f)), kTol);
    // Far outside, z falls towards 0 and the turn stays at most half a turn.
    const bcVector3 far = ball.MapToSphere({1000.0f, 0.0f, 0.0f});
    EXPECT_GT(far.z, 0.0f);
    EXPECT_LT(far.z, 0.001f);
    const bcUnitQuaternion turn = ball.RotationBetween(ball.MapToSphere({-1000.0f, 0.0f, 0.0f}), far);
    EXPECT_TRUE(std::isfinite(turn.W()));
    EXPECT_GE(turn.W(), -kTol);
}

TEST(Trackball, OneDragStepByHand)
{
    CBallController ball = Ball();
    ball.BeginDrag(100.0f, 100.0f);
    ball.MouseMove(120.0f, 100.0f);
    // From (0, 0, 0.8) to (0.2, 0, sqrt(0.6)): axis current x last along -Y,
    // sin of the half angle t = |last - current| / (2 r).
    const float dz = 0.8f - std::sqrt(0.6f);
    const float t = std::sqrt(0.04f + dz * dz) / 1.6f;
    const bcUnitQuaternion& q = ball.Rotation();
    EXPECT_NEAR(q.W(), std::sqrt(1.0f - t * t), 1e-5f);
    EXPECT_NEAR(q.Y(), -t, 1e-5f);
    EXPECT_NEAR(q.X(), 0.0f, kTol);
    EXPECT_NEAR(q.Z(), 0.0f, kTol);
}

TEST(Trackball, ZeroMoveAddsNothingAndADetourIsKept)
{
    CBallController still = Ball();
    still.BeginDrag(60.0f, 80.0f);
    still.MouseMove(60.0f, 80.0f);
    EXPECT_TRUE(IsIdentity(still.Rotation()));

    CBallController detour = Ball();
    detour.BeginDrag(100.0f, 100.0f);
    detour.MouseMove(150.0f, 100.0f);
    detour.MouseMove(150.0f, 150.0f);
    detour.MouseMove(100.0f, 100.0f);
    EXPECT_FALSE(IsIdentity(detour.Rotation()));
    // The accumulated turn is the product of the three steps.
    const CBallController& b = detour;
    bcUnitQuaternion expected = b.RotationBetween(b.MapToSphere(b.ToBall(100, 100)), b.MapToSphere(b.ToBall(150, 100)));
    expected.Multiply(b.RotationBetween(b.MapToSphere(b.ToBall(150, 100)), b.MapToSphere(b.ToBall(150, 150))));
    expected.Multiply(b.RotationBetween(b.MapToSphere(b.ToBall(150, 150)), b.MapToSphere(b.ToBall(100, 100))));
    EXPECT_NEAR(detour.Rotation().W(), expected.W(), 1e-5f);
    EXPECT_NEAR(detour.Rotation().X(), expected.X(), 1e-5f);
    EXPECT_NEAR(detour.Rotation().Y(), expected.Y(), 1e-5f);
    EXPECT_NEAR(detour.Rotation().Z(), expected.Z(), 1e-5f);
}

TEST(Trackball, ConstrainingToAnAxis)
{
    struct Case {
        bcVector3 v, axis, expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},  // along Z: fixed X
        {{3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  // along X: (-a.y, a.x, 0)
        {{0.0f, 1.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, // negated to the viewer's side
    };
    for (const Case& c : cases) {
        const bcVector3 p = CBallController::ConstrainToAxis(c.v, c.axis);
        EXPECT_NEAR(p.x, c.expected.x, kTol);
        EXPECT_NEAR(p.y, c.expected.y, kTol);
        EXPECT_NEAR(p.z, c.expected.z, kTol);
    }
}

TEST(Trackball, ConstrainedDragTurnsAboutTheAxisChosenBeforeIt)
{
    CBallController ball = Ball();
    ball.SetConstraint(CBallController::kCameraAxes);
    // Hovering right of centre: the Y axis keeps most of the mapped point.
    ball.MouseMove(190.0f, 100.0f);
    EXPECT_EQ(ball.AxisIndex(), 1);
    ball.BeginDrag(100.0f, 100.0f);
    ball.MouseMove(130.0f, 140.0f);
    const bcUnitQuaternion& q = ball.Rotation();
    EXPECT_NEAR(q.X(), 0.0f, kTol);
    EXPECT_NEAR(q.Z(), 0.0f, kTol);
    EXPECT_GT(std::fabs(q.Y()), 0.01f);
    ball.EndDrag();
    // The body axes are the first three entries of the first three rows.
    const bcMatrix16 m = q.ToMatrix();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ball.BodyAxes()[static_cast<std::size_t>(i)], (bcVector3{m[4 * i], m[4 * i + 1], m[4 * i + 2]}));
    EXPECT_FALSE(ball.IsDragging());
}
