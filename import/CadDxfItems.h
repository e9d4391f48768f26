#pragma once
// Internal to the DXF reader: the file's entities as the library hands them
// over, kept until the whole file is read, and the blocks they insert.
// CadDxfReader.cpp collects them; CadDxfBuilder.cpp turns them into the
// drawing.

#include "import/CadCurves.h"
#include "import/CadDrawing.h"
#include "import/CadDxfReader.h"
#include "import/CadDxfRecords.h"

#include <map>
#include <string>
#include <vector>

namespace cad_detail {

enum class ItemKind {
    Line, Arc, Circle, Polyline, Spline, Ellipse, Insert,
    // Texts, hatch boundaries, points (drawn as a small circle), solids
    // and traces (their four corners), dimensions (their block).
    Text, MultilineText, Hatch, Point, Solid, Dimension
};

// The side the entity's extrusion points to: +1 along z, -1 against it
// (mirrored in x), 0 any other direction (a 3D entity).
using Side = int;

struct DxfItem {
    ItemKind kind = ItemKind::Line;
    std::string layer;
    Side side = 1;

    // Line ends; the centre of an arc, circle or ellipse; an insertion
    // point.
    gePoint2 p1{0.0, 0.0};
    gePoint2 p2{0.0, 0.0};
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
    bool threeD = false;
    // Spline.
    CadSplineData spline;
    // Insert.
    std::string block;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
    // Text and multiline text.
    DxfTextRecord text;
    // Hatch.
    DxfHatchRecord hatch;
};

struct DxfBlock {
    gePoint2 base{0.0, 0.0};
    std::vector<DxfItem> items;
};

struct DxfLayerEntry {
    std::string name;
    int colour = 7;
    // 0xRRGGBB, or -1.
    int trueColour = -1;
    int flags = 0;
};

struct DxfContent {
    std::vector<DxfLayerEntry> layers;
    std::vector<DxfItem> entities;
    // By upper-case name: block names are compared without case.
    std::map<std::string, DxfBlock> blocks;
    int insUnits = -1;
    int measurement = -1;
    // Text styles by upper-case name.
    std::map<std::string, DxfTextStyle> styles;
};

// A name or text of the file as text: UTF-8 in newer files, the ANSI code
// page in older ones, which also spell other characters as "\U+00E1".
QString DecodeDxfText(const std::string& raw);

// Builds the drawing; false with the reason (or a cancel) otherwise.
bool BuildDrawing(const DxfContent& content, const std::map<std::string, int>& entityTypes,
                  const CadDxfReadOptions& options, CadDrawing& drawing, QString& reason, bool& cancelled);

} // namespace cad_detail
