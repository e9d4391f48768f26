#pragma once
// Internal to the DXF reader: a hatch's boundary paths as closed contours
// (the pattern itself is not drawn). A polyline path runs through its
// vertices with their bulges; a path of edges joins its lines, arcs,
// elliptic arcs and splines end to start (an edge given the other way
// round is turned, a gap is bridged by a line), and every path is closed.
// Arcs and elliptic arcs stored clockwise keep the file format's
// complemented angles (360 minus the angle).

#include "import/CadDxfRecords.h"

#include <memory>

class vdContour;

namespace cad_detail {

// The loop's closed contour; null when it makes no path.
std::unique_ptr<vdContour> HatchLoopPath(const DxfHatchLoop& loop, double tolerance);

} // namespace cad_detail
