/*
 * Does the vector and quaternion arithmetic behind the trackball. A turn is made from an angle and
 * an axis, multiplied onto the current rotation and written out as a matrix. The unit class
 * normalises after each product, which lets its matrix use the fixed factor 2 in place of a
 * division by the squared length.
 */
#include "scene/bcQuaternion.h"

#include <cmath>

namespace {

// A component below this counts as zero when a direction is needed.
constexpr float kTinyComponent = 1e-7f;

// Writes the rows of the usual rotation matrix one after another; read column after column they
// act as its inverse. A quarter turn about z puts -1 in element 1 and 1 in element 4, so the
// reader sends x to -y.
bcMatrix16 MatrixFrom(float w, float x, float y, float z, float s)
{
    return {1.0f - s * (y * y + z * z), s * (x * y - z * w), s * (x * z + y * w), 0.0f,
            s * (x * y + z * w), 1.0f - s * (x * x + z * z), s * (y * z - x * w), 0.0f,
            s * (x * z - y * w), s * (y * z + x * w), 1.0f - s * (x * x + y * y), 0.0f,
            0.0f, 0.0f, 0.0f, 1.0f};
}

} // namespace

float bcVector3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float bcVector3::Normalize()
{
    const float length = Length();
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

void bcVector3::ReplaceIfTiny(const bcVector3& fallback)
{
    if (std::fabs(x) < kTinyComponent && std::fabs(y) < kTinyComponent && std::fabs(z) < kTinyComponent)
        *this = fallback;
}

bcMatrix16 dz::scene::IdentityMatrix16()
{
    return MatrixFrom(1.0f, 0.0f, 0.0f, 0.0f, 2.0f);
}

bcQuaternion bcQuaternion::FromAngleAxis(float angle, const bcVector3& axis)
{
    const float length = axis.Length();
    // Dividing by the length here lets callers pass an axis of any length. A zero axis leaves no
    // vector part, so the result does not turn anything.
    const float s = length > 0.0f ? std::sin(angle / 2.0f) / length : 0.0f;
    return {std::cos(angle / 2.0f), axis.x * s, axis.y * s, axis.z * s};
}

bcMatrix16 bcQuaternion::ToMatrix() const
{
    const float norm = w_ * w_ + x_ * x_ + y_ * y_ + z_ * z_;
    // With the factor 0 the zero quaternion gives the identity matrix.
    return MatrixFrom(w_, x_, y_, z_, norm > 0.0f ? 2.0f / norm : 0.0f);
}

void bcQuaternion::Normalize()
{
    const float length = std::sqrt(w_ * w_ + x_ * x_ + y_ * y_ + z_ * z_);
    // Written as a negation so that a NaN length also leaves the values alone.
    if (!(length > 0.0f))
        return;
    w_ /= length;
    x_ /= length;
    y_ /= length;
    z_ /= length;
}

void bcQuaternion::Multiply(const bcQuaternion& other)
{
    // Both operands are copied before the first write, so a quaternion can be multiplied by
    // itself.
    const float p = w_;
    const bcVector3 P{x_, y_, z_};
    const float q = other.w_;
    const bcVector3 Q{other.x_, other.y_, other.z_};
    const bcVector3 v = Q * p + P * q + P.Cross(Q);
    w_ = p * q - P.Dot(Q);
    x_ = v.x;
    y_ = v.y;
    z_ = v.z;
}

bcUnitQuaternion::bcUnitQuaternion(const bcQuaternion& q) : bcQuaternion(q)
{
    Normalize();
}

bcUnitQuaternion::bcUnitQuaternion(float w, float x, float y, float z) : bcQuaternion(w, x, y, z)
{
    Normalize();
}

bcMatrix16 bcUnitQuaternion::ToMatrix() const
{
    return MatrixFrom(w_, x_, y_, z_, 2.0f);
}

void bcUnitQuaternion::Multiply(const bcQuaternion& other)
{
    // Rounding would let the length drift over a long drag, and the matrix formula with factor 2
    // holds only at length 1. The method is not virtual: a call through a bcQuaternion reference
    // skips the normalising.
    bcQuaternion::Multiply(other);
    Normalize();
}
