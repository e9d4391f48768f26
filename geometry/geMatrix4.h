#pragma once
// The 4x4 matrix and homogeneous 4-vector of the 3D view. Row r is a
// geVector4; m[r][c] is component c of row r. Defaults are invalid (DBL_MAX).
// Inverse never ends the program: a singular matrix gives no value.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <optional>

struct DZ_EXPORT geVector4 {
    double x = DBL_MAX;
    double y = DBL_MAX;
    double z = DBL_MAX;
    double w = DBL_MAX;

    constexpr geVector4() = default;
    constexpr geVector4(double xv, double yv, double zv, double wv) : x(xv), y(yv), z(zv), w(wv) {}
    explicit constexpr geVector4(const gePoint3& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}

    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    geVector4& operator-=(const geVector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    geVector4& operator/=(double d)
    {
        const double r = 1.0 / d;
        x *= r; y *= r; z *= r; w *= r;
        return *this;
    }

    friend bool operator==(const geVector4&, const geVector4&) = default;
};

inline geVector4 operator*(double s, const geVector4& v) { return {s * v.x, s * v.y, s * v.z, s * v.w}; }
inline void swap(geVector4& a, geVector4& b) noexcept { const geVector4 t = a; a = b; b = t; }

class DZ_EXPORT geMatrix4 {
public:
    geMatrix4() = default;
    geMatrix4(const geVector4& r0, const geVector4& r1, const geVector4& r2, const geVector4& r3)
        : rows_{r0, r1, r2, r3} {}
    explicit geMatrix4(const float (&a)[16]);
    // columnMajor: the array holds column after column, as the graphics
    // library keeps it; otherwise row after row.
    geMatrix4(const double (&a)[16], bool columnMajor);

    geVector4& operator[](int i) { return rows_[i]; }
    const geVector4& operator[](int i) const { return rows_[i]; }

    // The 16 elements row after row.
    void GetDoubles(double (&out)[16]) const;
    [[nodiscard]] std::optional<geMatrix4> Inverse() const;

    friend bool operator==(const geMatrix4&, const geMatrix4&) = default;

private:
    geVector4 rows_[4];
};

namespace dz::geometry {

DZ_EXPORT geMatrix4 IdentityMatrix4();
DZ_EXPORT geMatrix4 TranslationMatrix4(const geVector3& t);
DZ_EXPORT geMatrix4 ScalingMatrix4(const geVector3& s);

} // namespace dz::geometry

DZ_EXPORT geMatrix4 operator*(const geMatrix4& a, const geMatrix4& b);
DZ_EXPORT geVector4 operator*(const geMatrix4& m, const geVector4& v);
// The point with w = 1 multiplied; w dropped, no division.
DZ_EXPORT gePoint3 operator*(const geMatrix4& m, const gePoint3& p);
namespace dz::geometry {

// The point with w = 1 multiplied, then divided by the resulting w.
DZ_EXPORT gePoint3 ProjectPoint(const geMatrix4& m, const gePoint3& p);

} // namespace dz::geometry
