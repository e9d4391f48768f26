#pragma once
// A rectangle of the ordering grid with the segments whose first point lies
// in it, chained by nearest neighbour.

#include "geometry/geBox2.h"
#include "machining/mcTPO_Segment.h"
#include "platform/Export.h"

#include <vector>

class DZ_EXPORT mcTPO_Cell {
public:
    mcTPO_Cell() = default;
    explicit mcTPO_Cell(const geBox2& rect) : box(rect) {}

    // Reorders the segments so that each is the nearest (squared XY
    // distance of its first point, single precision; ties to the earlier)
    // to the last point of the one before, starting from `current`, which
    // ends as the last point of the last segment. False for an empty cell.
    bool ChainFrom(mcMovePoint& current);

    geBox2 box;
    std::vector<mcTPO_Segment*> segments;  // not owned
};
