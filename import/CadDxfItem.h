#pragma once
// Internal to the DXF reader: one entity of the file as the reader keeps it
// until the whole file is read: from the DXF library's reports (lines,
// arcs, polylines, splines, inserts...) or from our own reading of the
// records the library passes on poorly or not at all (texts, hatches,
// leaders, multilines, tolerances, tables, faces, proxy graphics). Each
// carries its place in the file, so that both kinds come in file order.

#include "import/CadCurves.h"
#include "import/CadDrawing.h"
#include "import/CadDxfHatch.h"
#include "import/CadDxfLeader.h"
#include "import/CadDxfMLine.h"
#include "import/CadDxfTextRecord.h"
#include "import/CadDxfTolerance.h"

#include <QByteArray>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace cad_detail {

enum class ItemKind {
    Line, Arc, Circle, Polyline, Spline, Ellipse, Insert,
    // Texts, hatch boundaries and patterns, points (drawn as a small
    // circle), solids and traces (their four corners), dimensions and
    // tables (their block).
    Text, MultilineText, Hatch, Point, Solid, Dimension, Table,
    // Leaders, multileaders, multilines, tolerances, 3D faces (their
    // visible edges) and proxy graphics.
    Leader, MultiLeader, MultiLine, Tolerance, Face, Proxy,
    // Polyface and polygon meshes: their visible edges.
    Mesh,
    // Counted by kind, not drawn.
    Counted
};

// The side the entity's extrusion points to: +1 along z, -1 against it
// (mirrored in x), 0 any other direction (a 3D entity).
using Side = int;

// A face's corners and the edges it hides (flag bits 1, 2, 4, 8 for the
// edges from corners 1, 2, 3 and 4).
struct DxfFaceRecord {
    gePoint2 corners[4];
    int hiddenEdges = 0;
};

// A mesh's visible edges, each once.
struct DxfMeshRecord {
    std::vector<std::pair<gePoint2, gePoint2>> edges;
};

using DxfItemDetail = std::variant<std::monostate, DxfLeaderRecord, DxfMultiLeaderRecord, DxfMLineRecord,
                                   DxfToleranceRecord, DxfFaceRecord, DxfMeshRecord, QByteArray>;

struct DxfItem {
    ItemKind kind = ItemKind::Line;
    // The DXF type name, for the import's counts (a string literal).
    const char* type = "LINE";
    // The record's place in the file (its index among all records), and
    // the file's handle of it (0 without one).
    int seq = 0;
    std::uint64_t handle = 0;
    std::string layer;
    Side side = 1;

    // Line ends; the centre of an arc, circle or ellipse; an insertion
    // point.
    gePoint2 p1{0.0, 0.0};
    gePoint2 p2{0.0, 0.0};
    // Line: how far its end lies above its start along z.
    double rise = 0.0;
    // Arc (angles in degrees), circle.
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    // Ellipse: the major axis's end relative to the centre, the ratio, the
    // parameters in radians.
    geVector2 major{1.0, 0.0};
    double ratio = 1.0;
    // Polyline.
    std::vector<CadVertex> vertices;
    std::vector<int> vertexFlags;
    bool closed = false;
    bool fitted = false;
    // A 3D polyline (drawn projected onto the plane) or a mesh (drawn from
    // our own reading of it, Mesh).
    bool threeD = false;
    bool mesh = false;
    // Spline.
    CadSplineData spline;
    // Insert, dimension, table.
    std::string block;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;
    int columns = 1;
    int rows = 1;
    // A table whose direction is not a unit vector in the plane: drawn
    // along x instead, and counted.
    bool directionReplaced = false;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
    // An insert's attributes, in its own coordinates as the file gives
    // them (already placed, so not moved by the insert itself).
    std::vector<DxfTextRecord> attributes;
    // Text and multiline text.
    DxfTextRecord text;
    // Hatch.
    DxfHatchRecord hatch;
    // The records of the kinds read only by us.
    std::shared_ptr<const DxfItemDetail> detail;
};

} // namespace cad_detail
