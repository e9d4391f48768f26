/*
 * Supplies the 3D value types and their inline arithmetic. geVector3 is a displacement and
 * gePoint3 a position: subtracting two points gives a vector, and a point moves by adding or
 * subtracting a vector. Invalid values pass through the arithmetic like any others, so IsInvalid
 * has to be tested before computing, not after.
 */
#pragma once
// 3D points and vectors. Same conventions as the 2D types (gePoint2.h):
// invalid by default (all DBL_MAX), no virtual functions, no input checks.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

struct DZ_EXPORT geVector3 {
    double x = DBL_MAX;
    double y = DBL_MAX;
    double z = DBL_MAX;

    constexpr geVector3() = default;
    constexpr geVector3(double xv, double yv, double zv) : x(xv), y(yv), z(zv) {}

    // Only x is looked at.
    bool IsInvalid() const { return x == DBL_MAX; }
    void SetInvalid() { x = y = z = DBL_MAX; }

    double LengthSq() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSq()); }
    // A zero vector gives NaN, since 1/0 is infinite and 0 times infinity is NaN; a possible zero
    // length has to be tested beforehand.
    geVector3& Normalize() { return *this /= Length(); }
    double Dot(const geVector3& o) const { return x * o.x + y * o.y + z * o.z; }

    geVector3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    geVector3& operator/=(double d) { const double r = 1.0 / d; x *= r; y *= r; z *= r; return *this; }
    geVector3& operator+=(const geVector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    geVector3& operator-=(const geVector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    geVector3 operator-() const { return {-x, -y, -z}; }

    friend bool operator==(const geVector3&, const geVector3&) = default;
};

inline geVector3 operator*(const geVector3& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline geVector3 operator*(double s, const geVector3& v) { return v * s; }
inline geVector3 operator/(const geVector3& v, double d) { geVector3 r = v; return r /= d; }
inline geVector3 operator+(const geVector3& a, const geVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline geVector3 operator-(const geVector3& a, const geVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double DotProduct(const geVector3& a, const geVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: (1, 0, 0) x (0, 1, 0) = (0, 0, 1). Swapping the arguments flips the sign, and
// parallel vectors give zero.
inline geVector3 CrossProduct(const geVector3& a, const geVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline void swap(geVector3& a, geVector3& b) noexcept { const geVector3 t = a; a = b; b = t; }

struct DZ_EXPORT gePoint3 {
    double x = DBL_MAX;
    double y = DBL_MAX;
    double z = DBL_MAX;

    constexpr gePoint3() = default;
    constexpr gePoint3(double xv, double yv, double zv) : x(xv), y(yv), z(zv) {}
    // The homogeneous form of a 2D point: z = 1.
    explicit constexpr gePoint3(const gePoint2& p) : x(p.x), y(p.y), z(1.0) {}

    void Set(double xv, double yv, double zv) { x = xv; y = yv; z = zv; }
    // Unlike in geVector3, one unset coordinate is enough to make a point invalid.
    bool IsInvalid() const { return x == DBL_MAX || y == DBL_MAX || z == DBL_MAX; }
    void SetInvalid() { x = y = z = DBL_MAX; }
    // The comparison is strict, so with tol = 0 a point does not even coincide with itself.
    bool IsCoincident(const gePoint3& o, double tol) const
    {
        const double dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz < tol * tol;
    }
    gePoint2 XY() const { return {x, y}; }

    gePoint3& operator+=(const geVector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    gePoint3& operator-=(const geVector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

    friend bool operator==(const gePoint3&, const gePoint3&) = default;
};

inline geVector3 operator-(const gePoint3& a, const gePoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline gePoint3 operator+(const gePoint3& p, const geVector3& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline gePoint3 operator-(const gePoint3& p, const geVector3& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }

// With v = b - a and c = v·(p - a): a when c <= 0, b when v·v <= c, else the
// projection of p onto the segment.
inline gePoint3 ClosestPointOnSegment(const gePoint3& p, const gePoint3& a, const gePoint3& b)
{
    const geVector3 v = b - a;
    const double c = DotProduct(v, p - a);
    // Also taken when a equals b: v is then zero and so is c, which keeps the division below from
    // meeting vv = 0.
    if (c <= 0.0)
        return a;
    const double vv = v.LengthSq();
    if (vv <= c)
        return b;
    // Here 0 < c < vv, so the fraction lies between 0 and 1. With a = (0, 0, 0), b = (10, 0, 0)
    // and p = (4, 3, 0), c = 40 and vv = 100 give (4, 0, 0).
    return a + v * (c / vv);
}
