#pragma once
// The value types of the trackball: a three-float vector, a quaternion
// (w, x, y, z) and the unit quaternion that holds a rotation. Single
// precision throughout, as the trackball's arithmetic is.
//
// CONTRACT
// - ToMatrix writes 16 floats in the order the fixed-function matrix
//   multiply reads them (column after column); they are handed to the
//   camera unchanged.
// - A bcUnitQuaternion is kept at unit length: construction, copying in
//   and multiplication normalise it.

#include "platform/Export.h"

#include <array>

struct DZ_EXPORT bcVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr bcVector3() = default;
    constexpr bcVector3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}

    bcVector3 operator+(const bcVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    bcVector3 operator-(const bcVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    bcVector3 operator-() const { return {-x, -y, -z}; }
    bcVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Dot(const bcVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    bcVector3 Cross(const bcVector3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const;
    // Scales to unit length and returns the length it had (0 stays 0).
    float Normalize();
    // Replaced by the default when every component is below 1e-7 in
    // magnitude.
    void ReplaceIfTiny(const bcVector3& fallback);

    friend bool operator==(const bcVector3&, const bcVector3&) = default;
};

using bcMatrix16 = std::array<float, 16>;

namespace dz::scene {

DZ_EXPORT bcMatrix16 IdentityMatrix16();

} // namespace dz::scene

class DZ_EXPORT bcQuaternion {
public:
    constexpr bcQuaternion() = default;
    constexpr bcQuaternion(float w, float x, float y, float z) : w_(w), x_(x), y_(y), z_(z) {}
    // The rotation by angle (radians) about the axis.
    static bcQuaternion FromAngleAxis(float angle, const bcVector3& axis);
    virtual ~bcQuaternion() = default;

    // The general form: each product term times s = 2 / |q|^2 (0 for the
    // zero quaternion).
    virtual bcMatrix16 ToMatrix() const;

    float W() const { return w_; }
    float X() const { return x_; }
    float Y() const { return y_; }
    float Z() const { return z_; }
    void Normalize();
    // this = this x other: (p q - P.Q, p Q + q P + P x Q).
    void Multiply(const bcQuaternion& other);

protected:
    float w_ = 1.0f;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
};

class DZ_EXPORT bcUnitQuaternion : public bcQuaternion {
public:
    // The identity rotation.
    constexpr bcUnitQuaternion() = default;
    // A copy, normalised.
    explicit bcUnitQuaternion(const bcQuaternion& q);
    bcUnitQuaternion(float w, float x, float y, float z);

    // The unit-length formula.
    bcMatrix16 ToMatrix() const override;
    // The product, normalised again.
    void Multiply(const bcQuaternion& other);
};
