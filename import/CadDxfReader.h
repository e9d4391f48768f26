#pragma once
// Reads a DXF file whole into a CadDrawing, through the DXF library
// (libdxflib) after our own scan (CadDxfScan) has checked every pair; a
// binary file is first turned into the text it stands for (CadDxfBinary).
// The records the library passes on poorly or not at all are read pair by
// pair (CadDxfRecords). The document changes only after a drawing came
// back.
//
// CONTRACT
// - Layers come in the order of the file's layer table (a layer that only
//   entities name follows at the end), with their colour index, frozen and
//   locked switches; a negative colour index means off.
// - Entities come in file order on their layers: LWPOLYLINE and 2D POLYLINE
//   as polylines (a curve- or spline-fitted one through its fitted
//   vertices as a path), ARC and CIRCLE as arcs, and as path entities:
//   LINE and the old 3DLINE, SPLINE, HELIX, ELLIPSE, INSERT (with its
//   visible attributes, each in its own plane),
//   TEXT, MTEXT and ATTDEF (letter outlines through the registered
//   CadTextShaper: CadDxfText, CadDxfMText), HATCH (boundary paths and
//   pattern lines: CadDxfHatch, CadDxfHatchPattern), POINT (a small
//   circle), SOLID and TRACE (their outline), DIMENSION, ARC_DIMENSION,
//   LARGE_RADIAL_DIMENSION and ACAD_TABLE (their block, without definition
//   points; a table along its direction where that is a unit vector in the
//   plane, else along x, counted), LEADER and
//   MULTILEADER (CadDxfLeader), MLINE (CadDxfMLine), TOLERANCE
//   (CadDxfTolerance), 3DFACE, 3D POLYLINE and polyface and polygon mesh
//   POLYLINEs (edges projected onto the plane) and ACAD_PROXY_ENTITY (its graphics, CadDxfProxyGraphics). An
//   INSERT expands its block (base point, scale, rotation, rows and
//   columns) into paths, nested blocks to kMaxInsertDepth levels; arcs stay
//   arcs under a similarity.
// - An entity whose extrusion is (0, 0, -1) is mirrored in x; any other
//   extrusion than (0, 0, 1), MESH entities, texts without a shaper, dimensions
//   without their block, inserts of missing blocks (by the block's name)
//   and the kinds never drawn (XLINE, RAY, IMAGE,
//   WIPEOUT, REGION, bodies, surfaces, LIGHT, proxies without graphics)
//   are left out and counted by kind (CadDrawing::Skipped).
// - An entity reaching further than kMaxCoordinate from the origin (in the
//   target's units), or an item of a block doing so where an insert places
//   it (the insert's own point is not asked), is left out and counted by
//   its type name; the rest comes in. A placement that overflows (no
//   finite matrix) is counted by its holder's type name, a path with a
//   point that is no finite number with those beyond the reach.
// - Every angle is reduced to less than a turn before it becomes radians
//   (CadAngles.h), so that any finite angle draws finite.
// - Circles and arcs too small for the drawing's record of them
//   (ArcRecordOf), arcs of no sweep, texts lower than the tolerance, lines
//   and polylines of no length, and inserts of external references (block
//   flag 4 or 8, by the path in group 1, nothing of their block drawn) are
//   counted, not drawn.
// - With a target in millimetres or inches every coordinate is scaled from
//   the file's units (CadDrawingUnits) into the target's; the drawing
//   records the units and the scale.
// - The file is refused, with one line saying why, when the scan refuses
//   it, a block inserts itself (directly or through others), the inserts
//   expand to more than kMaxExpandedSegments segments, or the reading would
//   keep more memory than the budget it is given.

#include "import/CadDrawing.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class utMemoryBudget;

// The units the drawing is scaled into: left as the file measures it, or
// brought into a document in millimetres or in inches (CadDrawingUnits).
enum class CadTargetUnits { asDrawn, millimetres, inches };

struct DZ_EXPORT CadDxfReadOptions {
    // Bezier approximations of ellipses, rational splines and arcs under a
    // stretching transform stay this close to the curve (in the target's
    // units).
    double tolerance = 0.001;
    CadTargetUnits target = CadTargetUnits::asDrawn;
    // Called every so often while reading; false cancels.
    std::function<bool()> tick;
    // Charged with what the reading keeps (CadImportMemory.h), borrowed;
    // once it is spent the file is refused. None: no limit.
    utMemoryBudget* budget = nullptr;
};

struct DZ_EXPORT CadDxfReadResult {
    std::unique_ptr<CadDrawing> drawing;
    // Why there is none: one line for the user (empty after a cancel).
    QString reason;
    bool cancelled = false;
};

struct DZ_EXPORT CadDxfReadLimits {
    // Blocks nested deeper are left out (and counted).
    static constexpr int kMaxInsertDepth = 16;
    // What the inserts of one file may expand to.
    static constexpr long long kMaxExpandedSegments = 2000000;
    // A drawing reaches no further from the origin than this (a kilometre
    // in millimetres, 25 in inches); beyond it a coordinate is damage or
    // no part to cut, and flattening its curves at the drawing's tolerance
    // would take millions of points. Arcs count with their radius; an
    // entity beyond it is left out.
    static constexpr double kMaxCoordinate = 1e6;
};

namespace dz::import {

DZ_EXPORT CadDxfReadResult ReadDxfBytes(const QByteArray& bytes, const CadDxfReadOptions& options = {});
DZ_EXPORT CadDxfReadResult ReadDxfFile(const QString& path, const CadDxfReadOptions& options = {});

} // namespace dz::import
