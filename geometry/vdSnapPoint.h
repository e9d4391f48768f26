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

// The kinds of snap point a search considers. With objectCentre the
// contour's centre answers before any nearer point of the other kinds.
struct vdSnapSearch {
    bool nodes = false;
    bool midPoints = false;
    bool arcCentres = false;
    bool objectCentre = false;
};

struct DZ_EXPORT vdSnapPoint {
    vdSnapKind kind = vdSnapKind::none;
    gePoint2 position;  // invalid until set
};
