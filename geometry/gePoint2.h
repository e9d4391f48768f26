#pragma once
// 2D points and vectors of every drawing, text and toolpath.
//
// CONTRACT
// - Plain copyable values with no virtual functions. The default value is
//   invalid: both coordinates DBL_MAX. No operation tests for invalid input;
//   callers that may hold unset values test IsInvalid first.
// - Division of a vector by d multiplies by 1/d, so a division by zero gives
//   infinities rather than a fault.
// - Coincidence compares the squared distance with the squared tolerance,
//   strictly.

#include "platform/Export.h"

#include <cfloat>
#include <cmath>

struct DZ_EXPORT geVector2 {
    double x = DBL_MAX;
    double y = DBL_MAX;

    constexpr geVector2() = default;
    constexpr geVector2(double xv, double yv) : x(xv), y(yv) {}

    bool IsInvalid() const { return x == DBL_MAX || y == DBL_MAX; }
    void SetInvalid() { x = y = DBL_MAX; }
    void Set(double xv, double yv) { x = xv; y = yv; }

    double LengthSq() const { return x * x + y * y; }
    double Length() const { return std::sqrt(LengthSq()); }
    // Divides by the length in place; a zero vector becomes NaN.
    geVector2& Normalize() { return *this /= Length(); }
    // The vector turned 90 degrees clockwise.
    geVector2 NormalTo() const { return {y, -x}; }
    double Dot(const geVector2& o) const { return x * o.x + y * o.y; }

    geVector2& operator*=(double s) { x *= s; y *= s; return *this; }
    geVector2& operator/=(double d) { const double r = 1.0 / d; x *= r; y *= r; return *this; }
    geVector2& operator+=(const geVector2& o) { x += o.x; y += o.y; return *this; }
    geVector2& operator-=(const geVector2& o) { x -= o.x; y -= o.y; return *this; }
    geVector2 operator-() const { return {-x, -y}; }

    friend bool operator==(const geVector2&, const geVector2&) = default;
};

inline geVector2 operator*(const geVector2& v, double s) { return {v.x * s, v.y * s}; }
inline geVector2 operator*(double s, const geVector2& v) { return {v.x * s, v.y * s}; }
inline geVector2 operator/(const geVector2& v, double d) { geVector2 r = v; return r /= d; }
inline geVector2 operator+(const geVector2& a, const geVector2& b) { return {a.x + b.x, a.y + b.y}; }
inline geVector2 operator-(const geVector2& a, const geVector2& b) { return {a.x - b.x, a.y - b.y}; }
inline double DotProduct(const geVector2& a, const geVector2& b) { return a.x * b.x + a.y * b.y; }
// The z component of the 3D cross product.
inline double CrossProduct(const geVector2& a, const geVector2& b) { return a.x * b.y - a.y * b.x; }

struct DZ_EXPORT gePoint2 {
    double x = DBL_MAX;
    double y = DBL_MAX;

    constexpr gePoint2() = default;
    constexpr gePoint2(double xv, double yv) : x(xv), y(yv) {}

    void Set(double xv, double yv) { x = xv; y = yv; }
    bool IsInvalid() const { return x == DBL_MAX || y == DBL_MAX; }
    void SetInvalid() { x = y = DBL_MAX; }
    bool IsCoincident(const gePoint2& o, double tol) const
    {
        const double dx = x - o.x, dy = y - o.y;
        return dx * dx + dy * dy < tol * tol;
    }

    gePoint2& operator+=(const geVector2& v) { x += v.x; y += v.y; return *this; }
    gePoint2& operator-=(const geVector2& v) { x -= v.x; y -= v.y; return *this; }

    friend bool operator==(const gePoint2&, const gePoint2&) = default;
};

inline geVector2 operator-(const gePoint2& a, const gePoint2& b) { return {a.x - b.x, a.y - b.y}; }
inline gePoint2 operator+(const gePoint2& p, const geVector2& v) { return {p.x + v.x, p.y + v.y}; }
inline gePoint2 operator-(const gePoint2& p, const geVector2& v) { return {p.x - v.x, p.y - v.y}; }

inline double DistBetweenPointsSq(const gePoint2& a, const gePoint2& b) { return (a - b).LengthSq(); }
// a + (b - a)·t; t is not clamped.
inline gePoint2 ParameterPoint(const gePoint2& a, const gePoint2& b, double t) { return a + (b - a) * t; }
