/*
 * Turns mouse positions into a rotation. BeginDrag stores a start point, each MouseMove multiplies
 * in the small turn since the last point, and EndDrag refreshes the body axes from the result.
 * While no drag runs, MouseMove instead picks the constraint axis nearest the pointer, which the
 * next drag then keeps. The window size must be set before points are converted.
 */
#include "scene/CBallController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinRadius = 0.1f;
constexpr float kMaxRadius = 1.0f;
constexpr float kResetRadius = 0.6f;

constexpr std::array<bcVector3, 3> kUnitAxes = {bcVector3{1.0f, 0.0f, 0.0f}, bcVector3{0.0f, 1.0f, 0.0f},
                                                bcVector3{0.0f, 0.0f, 1.0f}};

} // namespace

CBallController::CBallController(float radius, const bcQuaternion& initialRotation)
{
    // Reset also writes the radius and the rotation, so it must come before both are set.
    Reset();
    radius_ = std::clamp(radius, kMinRadius, kMaxRadius);
    rotation_ = bcUnitQuaternion(initialRotation);
}

void CBallController::Reset()
{
    rotation_ = bcUnitQuaternion();
    lastX_ = 0.0f;
    lastY_ = 0.0f;
    dragging_ = false;
    constraint_ = kNoConstraint;
    axisIndex_ = 0;
    cameraAxes_ = kUnitAxes;
    bodyAxes_ = kUnitAxes;
    matrix_ = dz::scene::IdentityMatrix16();
    radius_ = kResetRadius;
}

void CBallController::SetRotation(const bcQuaternion& rotation)
{
    // Reset would put the radius back to 0.6. It also ends a running drag and drops the
    // constraint.
    const float radius = radius_;
    Reset();
    radius_ = radius;
    rotation_ = bcUnitQuaternion(rotation);
}

bcVector3 CBallController::ToBall(float x, float y) const
{
    // Window y runs down and ball y up. In a window of 200 by 100 the point (150, 25) becomes
    // (0.5, 0.5).
    return {(2.0f * x - width_) / width_, (height_ - 2.0f * y) / height_, 0.0f};
}

void CBallController::BeginDrag(float x, float y)
{
    const bcVector3 p = ToBall(x, y);
    lastX_ = p.x;
    lastY_ = p.y;
    dragging_ = true;
}

void CBallController::EndDrag()
{
    lastX_ = 0.0f;
    lastY_ = 0.0f;
    dragging_ = false;
    matrix_ = rotation_.ToMatrix();
    // Each group of four floats is one column of the matrix as the view applies it, so its first
    // three are where that body axis now points.
    for (int i = 0; i < 3; ++i)
        bodyAxes_[static_cast<std::size_t>(i)] = {matrix_[4 * i], matrix_[4 * i + 1], matrix_[4 * i + 2]};
}

bcVector3 CBallController::MapToSphere(const bcVector3& point) const
{
    const float r2 = radius_ * radius_;
    const float e = point.x * point.x + point.y * point.y;
    // Ball and sheet meet without a step at e = r2 / 2: for radius 0.8 both give z 0.566 there.
    // The centre takes the first branch, so e is not 0 in the division.
    const float z = e < r2 / 2.0f ? std::sqrt(r2 - e) : r2 / (2.0f * std::sqrt(e));
    return {point.x, point.y, z};
}

bcVector3 CBallController::ConstrainToAxis(const bcVector3& v, const bcVector3& axis)
{
    // Needs an axis of unit length, or the part along it is not fully removed.
    bcVector3 p = v - axis * v.Dot(axis);
    if (p.Length() > 0.0f) {
        if (p.z < 0.0f)
            p = -p;
        p.Normalize();
        return p;
    }
    // The vector lies along the axis. For the x axis this gives (0, 1, 0); for the z axis it would
    // give zero, so that one gets the x direction below.
    if (axis.z != 1.0f) {
        p = {-axis.y, axis.x, 0.0f};
        p.Normalize();
        return p;
    }
    return {1.0f, 0.0f, 0.0f};
}

bcUnitQuaternion CBallController::RotationBetween(const bcVector3& from, const bcVector3& to) const
{
    // The order is to x from because the matrix floats are read column after column, which inverts
    // the turn; on screen it then runs from `from` to `to`.
    bcVector3 axis = to.Cross(from);
    axis.ReplaceIfTiny({1.0f, 0.0f, 0.0f});
    // Half the chord over the radius is the sine of half the angle: chord 0.8 on radius 0.8 gives
    // 60 degrees. Constrained points have unit length and can lie further apart than the ball's
    // diameter, so the clamp keeps asin defined.
    const float t = std::clamp((from - to).Length() / (2.0f * radius_), -1.0f, 1.0f);
    return bcUnitQuaternion(bcQuaternion::FromAngleAxis(2.0f * std::asin(t), axis));
}

const std::array<bcVector3, 3>& CBallController::ConstraintAxes() const
{
    return constraint_ == kCameraAxes ? cameraAxes_ : bodyAxes_;
}

void CBallController::MouseMove(float x, float y)
{
    const bcVector3 c = ToBall(x, y);
    const bcVector3 l{lastX_, lastY_, 0.0f};
    if (dragging_) {
        bcVector3 from = MapToSphere(l);
        bcVector3 to = MapToSphere(c);
        if (constraint_ != kNoConstraint) {
            const bcVector3& axis = ConstraintAxes()[static_cast<std::size_t>(axisIndex_)];
            from = ConstrainToAxis(from, axis);
            to = ConstrainToAxis(to, axis);
        }
        rotation_.Multiply(RotationBetween(from, to));
        lastX_ = c.x;
        lastY_ = c.y;
        return;
    }
    if (constraint_ == kNoConstraint)
        return;
    const bcVector3 mapped = MapToSphere(c);
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = ConstrainToAxis(mapped, ConstraintAxes()[static_cast<std::size_t>(i)]).Dot(mapped);
        // Taking i 0 unconditionally gives a valid start, and ties keep the lower index: with the
        // camera axes, a pointer at the window's centre picks x.
        if (i == 0 || d > best) {
            best = d;
            axisIndex_ = i;
        }
    }
}
