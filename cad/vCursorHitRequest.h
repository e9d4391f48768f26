#pragma once
// The question a tool asks the drawing: what lies at this world point within
// this tolerance? The tool fills a request and hands it to an object's, a
// layer's or the selection's hit test; the object that is hit stores its
// answer in the request, which owns it until ClearResult or destruction.

#include "cad/vCursorHitInfo.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>

class vcCanvas;

// What a request may hit; the bits combine.
enum vcHitMask : int {
    kHitPoints = 0x1,             // contour nodes
    kHitCurves = 0x2,             // spans
    kHitToolpathPreviews = 0x10,  // only such a request hits a toolpath preview
};

struct DZ_EXPORT vCursorHitRequest {
    // The tolerance is in world units (tools pass the canvas's pick distance).
    vCursorHitRequest(vcCanvas* canvas, const gePoint2& point, double tolerance, int mask);

    void ClearResult() { result.reset(); }

    vcCanvas* canvas;
    gePoint2 point;
    double tolerance;
    double toleranceSq;
    int mask;
    std::unique_ptr<vCursorHitInfo> result;
};
