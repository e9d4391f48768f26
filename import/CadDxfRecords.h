#pragma once
// Internal to the DXF reader: the records that the DXF library passes on
// poorly or not at all, read pair by pair from the text the scan checked:
// text styles (font file, the family in their extended data, bold and
// italic), TEXT and MTEXT with every field their layout needs (MTEXT's
// text whole, its chunks joined), HATCH boundary paths, and the block a
// DIMENSION draws. The library reports these entities in the same file
// order, so the reader takes the next record of the kind at each report.
//
// CONTRACT
// - Records are taken wherever they stand (the library reads entities in a
//   section of any name, and so do we).
// - A DIMENSION of type 7 (which the library does not report) is not
//   listed.
// - A hatch's boundary data that break off (a code other than the one due)
//   keep the boundary paths read before; counts in the file bound no loop
//   beyond the pairs that are there.

#include "import/CadCurves.h"
#include "import/CadDrawing.h"

#include <QByteArray>

#include <map>
#include <string>
#include <vector>

namespace cad_detail {

struct DxfTextStyle {
    std::string fontFile;
    std::string family;
    bool bold = false;
    bool italic = false;
};

// TEXT and MTEXT.
struct DxfTextRecord {
    std::string text;
    std::string style = "STANDARD";
    gePoint2 insertion{0.0, 0.0};
    double height = 1.0;
    double rotationDegrees = 0.0;
    // TEXT: the second alignment point, the width factor, the slant of the
    // letters, the mirroring flags and the two justifications.
    gePoint2 alignment{0.0, 0.0};
    bool hasAlignment = false;
    double widthFactor = 1.0;
    double obliqueDegrees = 0.0;
    int generation = 0;
    int horizontal = 0;
    int vertical = 0;
    // MTEXT: the reference width (0: no wrapping), the attachment point
    // (1 top left to 9 bottom right), the x axis direction (zero when the
    // rotation stands instead) and the line spacing factor.
    double width = 0.0;
    int attachment = 1;
    geVector2 direction{0.0, 0.0};
    double lineSpacing = 1.0;
};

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

struct DxfHatchLoop {
    // A polyline path (vertices with bulges) or a path of edges.
    bool polyline = false;
    std::vector<CadVertex> vertices;
    std::vector<DxfHatchEdge> edges;
};

struct DxfHatchRecord {
    std::vector<DxfHatchLoop> loops;
};

struct DxfRecords {
    // By upper-case style name.
    std::map<std::string, DxfTextStyle> styles;
    std::vector<DxfTextRecord> texts;
    std::vector<DxfTextRecord> multilineTexts;
    std::vector<DxfHatchRecord> hatches;
    std::vector<std::string> dimensionBlocks;
};

DxfRecords ReadDxfRecords(const QByteArray& text);

} // namespace cad_detail
