#pragma once
// The current point of every move-list writer and the first and last points
// of toolpaths and ordering segments: x, y, z and the rotary angle a in
// degrees, in single precision. Unset is all four at FLT_MAX.

#include "platform/Export.h"

#include <cfloat>
#include <cmath>

struct DZ_EXPORT mcMovePoint {
    float x = FLT_MAX;
    float y = FLT_MAX;
    float z = FLT_MAX;
    float a = FLT_MAX;

    bool IsUnset() const { return x == FLT_MAX; }

    // Not the same when the a values differ by more than 0.001; otherwise
    // when the squared 3D distance, in single precision, is below the
    // tolerance squared.
    bool IsSame(const mcMovePoint& other, double tolerance) const
    {
        if (std::fabs(a - other.a) > 0.001f)
            return false;
        const float dx = x - other.x;
        const float dy = y - other.y;
        const float dz = z - other.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        return d2 < tolerance * tolerance;
    }

    friend bool operator==(const mcMovePoint&, const mcMovePoint&) = default;
};
