#pragma once
// What the stamping of a tool into the simulation's height grid tells the
// one who watches it: where the grid changed. The simulation's progress
// monitor implements it (redrawing the changed region, drawing the tool's
// wireframe at its position); tests record the calls.

#include "machining/mcMovePoint.h"
#include "platform/Export.h"

class DZ_EXPORT mcStampMonitor {
public:
    virtual ~mcStampMonitor() = default;

    // A point stamp changed cells within the radius of the tip.
    virtual void OnStampPoint(const mcMovePoint& tip, float radius) = 0;
    // A level move swept a band of that half width between the points.
    virtual void OnStampSegment(const mcMovePoint& start, const mcMovePoint& end, float radius) = 0;
    // Stamping ended: render what is left of the changed region.
    virtual void Flush() = 0;
};
