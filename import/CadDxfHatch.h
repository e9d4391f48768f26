#pragma once
// Internal to the DXF reader: a hatch as the file gives it (boundary paths
// and pattern definition lines) and its boundary paths as closed contours.
// A polyline path runs through its vertices with their bulges; a path of
// edges joins its lines, arcs, elliptic arcs and splines end to start (an
// edge given the other way round is turned, a gap is bridged by a line),
// and every path is closed. Arcs and elliptic arcs stored clockwise keep
// the file format's complemented angles (360 minus the angle).
//
// CONTRACT
// - A hatch's boundary data that break off (a code other than the one due)
//   keep the boundary paths read before; counts in the file bound no loop
//   beyond the pairs that are there. The pattern is read only after whole
//   boundary data.

#include "import/CadCurves.h"
#include "import/CadDrawing.h"
#include "import/CadDxfPairs.h"
#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class vdContour;

namespace cad_detail {

enum class DxfHatchEdgeKind { line, arc, ellipse, spline };

struct DxfHatchEdge {
    DxfHatchEdgeKind kind = DxfHatchEdgeKind::line;
    // Line: start and end. Arc and ellipse: the centre, and for an ellipse
    // the end of the major axis relative to it.
    gePoint2 a{0.0, 0.0};
    gePoint2 b{0.0, 0.0};
    double radius = 0.0;
    // Ellipse: minor to major.
    double ratio = 1.0;
    // As the file stores them: degrees, complemented for a clockwise edge.
    double startDegrees = 0.0;
    double endDegrees = 0.0;
    bool counterClockwise = true;
    CadSplineData spline;
};

// Boundary path flags of the file.
constexpr int kHatchPathExternal = 1;
constexpr int kHatchPathPolyline = 2;
constexpr int kHatchPathTextBox = 8;
constexpr int kHatchPathOutermost = 16;

struct DxfHatchLoop {
    int flags = 0;
    // A polyline path (vertices with bulges) or a path of edges.
    bool polyline = false;
    std::vector<CadVertex> vertices;
    std::vector<DxfHatchEdge> edges;
};

// One line family of a pattern, as the file stores it: already turned and
// scaled to the hatch. The lines run at the angle through the base point
// and every multiple of the offset from it; dashes are positive, gaps
// negative, dots zero.
struct DxfPatternLine {
    double angleDegrees = 0.0;
    gePoint2 base{0.0, 0.0};
    geVector2 offset{0.0, 0.0};
    std::vector<double> dashes;
};

// How the pattern treats nested boundary paths: every path alternates
// inside and outside, only the outer two levels count, or only the
// outermost path.
enum class DxfHatchStyle { nested = 0, outermost = 1, ignore = 2 };

struct DxfHatchRecord {
    std::vector<DxfHatchLoop> loops;
    // A solid or gradient fill draws no pattern.
    bool solid = false;
    DxfHatchStyle style = DxfHatchStyle::nested;
    std::vector<DxfPatternLine> pattern;
};

// Asked as a hatch's work goes on, with the bytes the next part adds,
// before they are taken (0: only asked); false stops the work. A hatch of
// hundreds of thousands of edges is one entity whose reading and paths
// take seconds: the reader looks at Cancel and charges its memory budget
// here, inside it.
using HatchWorkCheck = std::function<bool(std::int64_t bytes)>;

// The check is asked before a boundary path's edges or vertices are taken,
// for as many as the path declares and its pairs can hold, and once every
// kHatchEdgesPerCheck edges; once it says no the record stops where it is.
constexpr int kHatchEdgesPerCheck = 1 << 12;
DxfHatchRecord ParseHatch(const DxfPairs& pairs, const HatchWorkCheck& check = {});

// A loop's closed contour (null when it makes no path or the check stopped
// it), and how many of its edges have no shape to draw: an arc of a radius
// of 0 or less, an ellipse of no axis or of a ratio of 0 or less, a spline
// whose data make no curve. The path skips each in a straight line.
struct DxfHatchLoopPath {
    std::unique_ptr<vdContour> path;
    int shapelessEdges = 0;
};
DZ_EXPORT DxfHatchLoopPath HatchLoopPath(const DxfHatchLoop& loop, double tolerance,
                                         const HatchWorkCheck& check = {});

// About how many spans the loop's path will have, found from its edges
// without making them (no bridging lines counted): what its path will take
// can be asked of the budget before any of it is made.
DZ_EXPORT std::int64_t HatchLoopSpans(const DxfHatchLoop& loop, double tolerance);

// Whether the pattern fills the loop under the hatch's style.
bool LoopTakesPattern(const DxfHatchLoop& loop, DxfHatchStyle style);

} // namespace cad_detail
