#pragma once
// A tool's working state for the simulation: the height grid it is bound to
// while stamping, the stamping step, the monitor, and the three display
// wireframes drawn in turn at the tool's position so that it appears to
// turn.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <array>
#include <memory>
#include <vector>

class mcStampMonitor;
class rlfRelief;

struct DZ_EXPORT mcToolDrawState {
    static constexpr int kWireframeCount = 3;

    // Not owned; null when the tool is not stamping.
    rlfRelief* grid = nullptr;
    // The grid's mean cell size.
    float step = 0.0f;
    // Level moves longer than this (squared) are swept as a band.
    float longMoveLimit = 0.0f;
    // Not owned; may be null.
    mcStampMonitor* monitor = nullptr;
    // Counts the wireframe requests, choosing the one drawn next.
    int frameCounter = 0;
    // Polylines through the tool's outline, turned by 0, 30 and 60 radians;
    // null for none. Copies of the tool share them until one changes its
    // own (mcTool copies it first).
    std::array<std::shared_ptr<std::vector<gePoint3>>, kWireframeCount> wireframes;
    // The units of each wireframe's points (true millimetres).
    std::array<bool, kWireframeCount> wireframeInMM{true, true, true};
    // Set once every wireframe was built from the tool's present outline,
    // with the largest radius they were built for (it places the rings): a
    // copy of the tool in the same units takes them over instead of
    // building them again.
    bool wireframesComplete = false;
    float wireframeRadius = 0.0f;
};
