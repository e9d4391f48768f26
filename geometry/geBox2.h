#pragma once
// Axis-aligned 2D box.
//
// CONTRACT
// - Empty (also called invalid) is all four coordinates DBL_MAX, the default;
//   the emptiness test looks at minX only.
// - Merging a point into an empty box makes the box that point; merging an
//   empty box changes nothing. Lengths of an empty box are 0.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <algorithm>

struct DZ_EXPORT geBox2 {
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = DBL_MAX;
    double maxY = DBL_MAX;

    constexpr geBox2() = default;
    constexpr geBox2(double x0, double y0, double x1, double y1) : minX(x0), minY(y0), maxX(x1), maxY(y1) {}
    geBox2(const gePoint2& a, const gePoint2& b) { Merge(a); Merge(b); }

    bool IsInvalid() const { return minX == DBL_MAX; }
    bool IsEmpty() const { return IsInvalid(); }
    void SetInvalid() { minX = minY = maxX = maxY = DBL_MAX; }

    void Merge(double x, double y)
    {
        if (IsInvalid()) {
            minX = maxX = x;
            minY = maxY = y;
            return;
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void Merge(const gePoint2& p) { Merge(p.x, p.y); }
    void Merge(const geBox2& o)
    {
        if (o.IsInvalid())
            return;
        Merge(o.minX, o.minY);
        Merge(o.maxX, o.maxY);
    }
    void Expand(double d)
    {
        if (IsInvalid())
            return;
        minX -= d;
        minY -= d;
        maxX += d;
        maxY += d;
    }

    // Strictly inside the box grown by tol.
    bool IsInside(const gePoint2& p, double tol) const
    {
        return minX - tol < p.x && p.x < maxX + tol && minY - tol < p.y && p.y < maxY + tol;
    }
    bool IsInsideOrOn(const gePoint2& p, double tol) const
    {
        return minX - tol <= p.x && p.x <= maxX + tol && minY - tol <= p.y && p.y <= maxY + tol;
    }
    // The other box lies within this one, edges included.
    bool IsInside(const geBox2& o) const
    {
        return o.minX >= minX && o.maxX <= maxX && o.minY >= minY && o.maxY <= maxY;
    }
    // With inclusive set, boxes that touch intersect.
    bool Intersects(const geBox2& o, bool inclusive, double tol) const
    {
        if (inclusive)
            return !(o.maxX + tol < minX || o.minX - tol > maxX || o.maxY + tol < minY || o.minY - tol > maxY);
        return !(o.maxX + tol <= minX || o.minX - tol >= maxX || o.maxY + tol <= minY || o.minY - tol >= maxY);
    }

    gePoint2 Centre() const { return {(minX + maxX) / 2.0, (minY + maxY) / 2.0}; }
    double XLength() const { return IsInvalid() ? 0.0 : maxX - minX; }
    double YLength() const { return IsInvalid() ? 0.0 : maxY - minY; }
    double MinLength() const { return std::min(XLength(), YLength()); }
    double MaxLength() const { return std::max(XLength(), YLength()); }

    gePoint2 BLC() const { return {minX, minY}; }
    gePoint2 BRC() const { return {maxX, minY}; }
    gePoint2 TRC() const { return {maxX, maxY}; }
    gePoint2 TLC() const { return {minX, maxY}; }

    friend bool operator==(const geBox2&, const geBox2&) = default;
};
