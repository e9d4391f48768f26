#pragma once
// A point that the drawing view snaps to, as spans and contours list them.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <cstdint>

enum class vdSnapKind : std::int32_t {
    none = 0,
    spanNode = 1,       // start or end of a span
    spanMidpoint = 2,
    arcCentre = 3,
    contourCentre = 4,
};

struct DZ_EXPORT vdSnapPoint {
    vdSnapKind kind = vdSnapKind::none;
    gePoint2 position;  // invalid until set
};
