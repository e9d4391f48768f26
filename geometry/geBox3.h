#pragma once
// Axis-aligned 3D box; same conventions as geBox2 (empty is all DBL_MAX,
// tested on minX only).

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <algorithm>
#include <array>

struct DZ_EXPORT geBox3 {
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double minZ = DBL_MAX;
    double maxX = DBL_MAX;
    double maxY = DBL_MAX;
    double maxZ = DBL_MAX;

    constexpr geBox3() = default;
    geBox3(const gePoint3& a, const gePoint3& b) { Merge(a); Merge(b); }

    bool IsInvalid() const { return minX == DBL_MAX; }
    bool IsEmpty() const { return IsInvalid(); }
    void SetInvalid() { minX = minY = minZ = maxX = maxY = maxZ = DBL_MAX; }

    void Merge(double x, double y, double z)
    {
        if (IsInvalid()) {
            minX = maxX = x;
            minY = maxY = y;
            minZ = maxZ = z;
            return;
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        minZ = std::min(minZ, z);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        maxZ = std::max(maxZ, z);
    }
    void Merge(const gePoint3& p) { Merge(p.x, p.y, p.z); }
    void Merge(const geBox3& o)
    {
        if (o.IsInvalid())
            return;
        Merge(o.minX, o.minY, o.minZ);
        Merge(o.maxX, o.maxY, o.maxZ);
    }

    bool IsInside(const gePoint3& p, double tol) const
    {
        return minX - tol < p.x && p.x < maxX + tol && minY - tol < p.y && p.y < maxY + tol &&
               minZ - tol < p.z && p.z < maxZ + tol;
    }
    bool IsInsideOrOn(const gePoint3& p, double tol) const
    {
        return minX - tol <= p.x && p.x <= maxX + tol && minY - tol <= p.y && p.y <= maxY + tol &&
               minZ - tol <= p.z && p.z <= maxZ + tol;
    }
    bool Intersects(const geBox3& o, bool inclusive, double tol) const
    {
        if (inclusive)
            return !(o.maxX + tol < minX || o.minX - tol > maxX || o.maxY + tol < minY ||
                     o.minY - tol > maxY || o.maxZ + tol < minZ || o.minZ - tol > maxZ);
        return !(o.maxX + tol <= minX || o.minX - tol >= maxX || o.maxY + tol <= minY ||
                 o.minY - tol >= maxY || o.maxZ + tol <= minZ || o.minZ - tol >= maxZ);
    }

    gePoint3 Centre() const { return {(minX + maxX) / 2.0, (minY + maxY) / 2.0, (minZ + maxZ) / 2.0}; }
    double XLength() const { return IsInvalid() ? 0.0 : maxX - minX; }
    double YLength() const { return IsInvalid() ? 0.0 : maxY - minY; }
    double ZLength() const { return IsInvalid() ? 0.0 : maxZ - minZ; }
    double MinLength() const { return std::min({XLength(), YLength(), ZLength()}); }
    double MaxLength() const { return std::max({XLength(), YLength(), ZLength()}); }

    // Corners named B take minZ, those named T take maxZ.
    gePoint3 BLC() const { return {minX, minY, minZ}; }
    gePoint3 BRC() const { return {maxX, minY, minZ}; }
    gePoint3 TRC() const { return {maxX, maxY, maxZ}; }
    gePoint3 TLC() const { return {minX, maxY, maxZ}; }
    gePoint3 GetMin() const { return {minX, minY, minZ}; }
    gePoint3 GetMax() const { return {maxX, maxY, maxZ}; }
    // The four corners at minZ counter-clockwise from (minX, minY), then the
    // same four at maxZ.
    std::array<gePoint3, 8> GetCorners() const;

    // Clips the segment p + t·d, t in [0, 1], to the box. True only when the
    // segment meets the box and at least one axis clipped it; then out1 and
    // out2 are its clipped ends. A segment wholly inside gives false with the
    // outputs untouched.
    bool ClipSegment(const gePoint3& p, const geVector3& d, gePoint3& out1, gePoint3& out2) const;

    friend bool operator==(const geBox3&, const geBox3&) = default;
};
