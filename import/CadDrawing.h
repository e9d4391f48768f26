#pragma once
// The in-memory drawing that stands where other programs keep a CAD
// drawing: layers in the order the file lists them, and entities in file
// order, numbered from 1. A DXF file is read whole into one (CadDxfReader)
// before the document changes; the document's import walks it layer by
// layer, and the DXF export fills one with polylines for CadDxfWriter.
//
// CONTRACT
// - Entities are of four kinds, as the document's import tells them apart:
//   polylines (vertices with the bulge of the segment each starts), arcs
//   and circles, the program's own custom entities (a type id and a block
//   of data), and path entities (lines, splines, ellipses, expanded block
//   inserts, fitted polylines, texts, hatches, points, solids,
//   dimensions), which hand over ready paths.
// - Every coordinate held is finite; the reader refuses a file before it
//   could store another.
// - A layer lists its entities by index into the drawing's entity list;
//   every entity lies on exactly one layer.
// - Move-only: paths are owned.

#include "geometry/gePoint3.h"
#include "import/CadDrawingUnits.h"
#include "import/CadSkipped.h"
#include "geometry/vdContour.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Entity types as the document's import tells them apart.
enum class CadEntityType { Path = 0, Polyline = 3, Arc = 4, Custom = 77 };

// Arc kinds: a full circle, an arc by three points, or another curve given
// through its paths.
enum class CadArcKind { Circle = 1, Arc = 2, Curve = 3 };

struct CadVertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Of the segment that starts at this vertex.
    double bulge = 0.0;
};

struct DZ_EXPORT CadEntity {
    CadEntity();
    ~CadEntity();
    CadEntity(CadEntity&&) noexcept;
    CadEntity& operator=(CadEntity&&) noexcept;

    int id = 0;
    // The file's handle of the entity (0 without one).
    std::uint64_t handle = 0;
    CadEntityType type = CadEntityType::Path;
    int layer = 0;

    // Polyline: its vertices; closed when the file says so; a fitted
    // polyline is read through its paths instead.
    std::vector<CadVertex> vertices;
    bool closed = false;
    bool fitted = false;

    // Arc or circle.
    CadArcKind arcKind = CadArcKind::Circle;
    gePoint3 centre{0.0, 0.0, 0.0};
    double radius = 0.0;
    gePoint3 start{0.0, 0.0, 0.0};
    gePoint3 middle{0.0, 0.0, 0.0};
    gePoint3 end{0.0, 0.0, 0.0};

    // Custom entity: the program's type id and its data block (which
    // begins with its own size); the filled state the drawing keeps.
    int customType = 0;
    QByteArray customData;
    bool filled = false;

    // The paths of a path entity (and of a fitted polyline or a curve arc),
    // in order.
    std::vector<std::unique_ptr<vdContour>> paths;
};

struct DZ_EXPORT CadLayer {
    QString name;
    // Index of the standard colour table; negative when the layer is off.
    int colourIndex = 7;
    // The exact colour as 0xRRGGBB when the file gives one besides the
    // index; -1 when it does not.
    int trueColour = -1;
    bool frozen = false;
    bool locked = false;
    // Indices into the drawing's entities, in file order.
    std::vector<int> entities;

    // Off or frozen.
    bool IsHidden() const { return colourIndex < 0 || frozen; }
};

class DZ_EXPORT CadDrawing {
public:
    CadDrawing();
    ~CadDrawing();
    CadDrawing(CadDrawing&&) noexcept;
    CadDrawing& operator=(CadDrawing&&) noexcept;
    CadDrawing(const CadDrawing&) = delete;
    CadDrawing& operator=(const CadDrawing&) = delete;

    const std::vector<CadLayer>& Layers() const { return layers_; }
    const std::vector<CadEntity>& Entities() const { return entities_; }
    const CadEntity& EntityAt(int index) const { return entities_[static_cast<std::size_t>(index)]; }
    CadEntity& EntityAt(int index) { return entities_[static_cast<std::size_t>(index)]; }
    int EntityCount() const { return static_cast<int>(entities_.size()); }

    // The layer of that name (exact match), or -1.
    int FindLayer(const QString& name) const;
    // The layer of that name, made at the end (colour 7, shown) when the
    // drawing has none.
    int AddLayer(const QString& name);
    CadLayer& LayerAt(int index) { return layers_[static_cast<std::size_t>(index)]; }

    // Adds the entity to the layer with the next number (from 1); returns
    // its index. The entity's layer must exist.
    int AddEntity(int layer, CadEntity entity);
    // A polyline of these vertices on the layer.
    int AddPolyline(int layer, std::vector<CadVertex> vertices, bool closed);

    // Scales every coordinate (and radius) about the origin by the
    // factor, which must be positive and finite.
    void ScaleGeometry(double factor);

    CadSkipped& Skipped() { return skipped_; }
    const CadSkipped& Skipped() const { return skipped_; }

    // The unit the file's drawing is measured in, and the factor by which
    // the reader scaled it into the document's units (1 when the reader
    // was not told the document's units).
    void SetUnits(const CadDrawingUnits& units, double scale) { units_ = units, scale_ = scale; }
    const CadDrawingUnits& Units() const { return units_; }
    double Scale() const { return scale_; }

private:
    std::vector<CadLayer> layers_;
    // Each layer's index by name, so that files of many layers are read
    // in n log n.
    QHash<QString, int> layerIndex_;
    std::vector<CadEntity> entities_;
    CadSkipped skipped_;
    CadDrawingUnits units_;
    double scale_ = 1.0;
};
