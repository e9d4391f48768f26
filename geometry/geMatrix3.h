#pragma once
// The 3x3 matrix that is the affine transform of all 2D vector data.
//
// CONTRACT
// - Row r is a geVector3; m[r][c] is component c of row r. A 2D point (x, y)
//   is the column (x, y, 1); every builder leaves row 2 as (0, 0, 1).
// - The default matrix is invalid (all nine elements DBL_MAX).
// - Inverse never ends the program: a singular matrix gives no value and the
//   caller reports it (scripts and forms pass matrices from outside).

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <optional>

class DZ_EXPORT geMatrix3 {
public:
    geMatrix3() = default;
    geMatrix3(const geVector3& r0, const geVector3& r1, const geVector3& r2) : rows_{r0, r1, r2} {}

    geVector3& operator[](int i) { return rows_[i]; }
    const geVector3& operator[](int i) const { return rows_[i]; }
    double At(int r, int c) const;

    // Gauss-Jordan elimination with partial pivoting; no value when a pivot is
    // exactly zero.
    [[nodiscard]] std::optional<geMatrix3> Inverse() const;

    friend bool operator==(const geMatrix3&, const geMatrix3&) = default;

private:
    geVector3 rows_[3];
};

namespace dz::geometry {

DZ_EXPORT geMatrix3 IdentityMatrix2D();
DZ_EXPORT geMatrix3 TranslationMatrix2D(const geVector2& v);
// Counter-clockwise about the centre; degrees.
DZ_EXPORT geMatrix3 RotationMatrix2D(const gePoint2& centre, double degrees);
DZ_EXPORT geMatrix3 ScalingMatrix2D(const geVector2& v);
DZ_EXPORT geMatrix3 ScalingMatrix2D(const gePoint2& centre, const geVector2& v);

} // namespace dz::geometry

DZ_EXPORT geMatrix3 operator+(const geMatrix3& a, const geMatrix3& b);
DZ_EXPORT geMatrix3 operator-(const geMatrix3& a, const geMatrix3& b);
// Applying a * b to a point applies b first.
DZ_EXPORT geMatrix3 operator*(const geMatrix3& a, const geMatrix3& b);
// The affine image (row 2 ignored). Inline: paths put every point of every
// span through it, and a call returning the point through memory stalls.
inline gePoint2 operator*(const geMatrix3& m, const gePoint2& p)
{
    return {m[0].x * p.x + m[0].y * p.y + m[0].z, m[1].x * p.x + m[1].y * p.y + m[1].z};
}
namespace dz::geometry {

// All three rows applied to (x, y, 1).
DZ_EXPORT gePoint3 TransformPoint3(const geMatrix3& m, const gePoint2& p);
// The affine image divided by m20·x + m21·y + m22.
DZ_EXPORT gePoint2 TransformPointProjective(const geMatrix3& m, const gePoint2& p);

} // namespace dz::geometry
