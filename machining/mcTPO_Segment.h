#pragma once
// One independent piece of machining work for the ordering engine: a first
// point, a last point and its box in XY. Kinds derived from it add what the
// piece stands for; the engine never looks at that.

#include "geometry/geBox2.h"
#include "machining/mcMovePoint.h"
#include "platform/Export.h"

class DZ_EXPORT mcTPO_Segment {
public:
    mcTPO_Segment() = default;
    virtual ~mcTPO_Segment() = default;

    mcMovePoint firstPoint;
    mcMovePoint lastPoint;
    geBox2 box;
};
