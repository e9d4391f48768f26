#pragma once
// The current point of every move-list writer and the first and last points
// of toolpaths and ordering segments: x, y, z and the rotary angle a in
// degrees, in single precision. Unset is all four at FLT_MAX.

#include "platform/Export.h"

#include <cfloat>

struct DZ_EXPORT mcMovePoint {
    float x = FLT_MAX;
    float y = FLT_MAX;
    float z = FLT_MAX;
    float a = FLT_MAX;

    bool IsUnset() const { return x == FLT_MAX; }

    friend bool operator==(const mcMovePoint&, const mcMovePoint&) = default;
};
