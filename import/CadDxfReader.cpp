#include "import/CadDxfReader.h"

#include "import/CadDxfBinary.h"
#include "import/CadDxfItems.h"
#include "import/CadDxfLibraryStream.h"
#include "import/CadDxfScan.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "util/utMemoryBudget.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <optional>
#include <istream>

using namespace dz::import;

namespace cad_detail {
namespace {

// An extrusion that differs from the z axis by less than this in x and y
// (a unit vector) still counts as the z axis: files round their normals.
constexpr double kAxisTolerance = 1e-9;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Collects the file's layers, blocks and entities as the library hands them
// over. Polylines and splines come in pieces (their vertices, control
// points and knots follow the entity), so one of them is pending until the
// library ends it or the next entity starts.
class Collector : public DL_CreationAdapter {
public:
    Collector(DxfContent& content, const std::vector<CadDxfPolylineFacts>& polylines, DxfRecords& records,
              std::istream& stream, qsizetype length)
        : content_(content), polylines_(polylines), records_(records), stream_(stream), length_(length)
    {
    }

    // Ends the last entity and puts the entities of our own reading among
    // the library's, in file order.
    void Finish()
    {
        FinishPending();
        for (DxfOwnItem& own : records_.own) {
            if (own.block.empty())
                content_.entities.push_back(std::move(own.item));
            else if (const auto found = content_.blocks.find(own.block); found != content_.blocks.end())
                found->second.items.push_back(std::move(own.item));
        }
        records_.own.clear();
        // Meshes came whole from our reading: the library's polyline of
        // them goes.
        const auto drawnMesh = [this](const DxfItem& item) {
            return item.kind == ItemKind::Polyline && item.mesh && records_.meshes.count(item.seq) > 0;
        };
        std::erase_if(content_.entities, drawnMesh);
        for (auto& [name, block] : content_.blocks)
            std::erase_if(block.items, drawnMesh);
        const auto bySeq = [](const DxfItem& a, const DxfItem& b) { return a.seq < b.seq; };
        std::stable_sort(content_.entities.begin(), content_.entities.end(), bySeq);
        for (auto& [name, block] : content_.blocks)
            std::stable_sort(block.items.begin(), block.items.end(), bySeq);
    }

    void setVariableInt(const std::string& key, int value, int) override
    {
        if (key == "$INSUNITS")
            content_.insUnits = value;
        else if (key == "$MEASUREMENT")
            content_.measurement = value;
    }

    void addLayer(const DL_LayerData& data) override
    {
        DxfLayerEntry layer;
        layer.name = data.name;
        layer.colour = attributes.getColor();
        if (data.off && layer.colour > 0)
            layer.colour = -layer.colour;
        layer.flags = data.flags;
        const int trueColour = attributes.getColor24();
        if (trueColour >= 0 && trueColour <= 0xFFFFFF)
            layer.trueColour = trueColour;
        content_.layers.push_back(std::move(layer));
    }

    void addBlock(const DL_BlockData& data) override
    {
        FinishPending();
        const std::string name = Upper(data.name);
        DxfBlock& block = content_.blocks[name];
        block = DxfBlock();
        block.base = {data.bpx, data.bpy};
        if (const auto external = records_.externalBlocks.find(name); external != records_.externalBlocks.end()) {
            block.external = true;
            block.externalPath = external->second;
        }
        block_ = &block;
    }

    void endBlock() override
    {
        FinishPending();
        block_ = nullptr;
    }

    // The library ends every record (an entity, a vertex) with
    // endSection, some with endEntity too; an old-style polyline goes on
    // with its VERTEX records until the sequence ends.
    void endSection() override { FinishUnlessSequence(); }
    void endEntity() override { FinishUnlessSequence(); }
    void endSequence() override { FinishPending(); }

    void addLine(const DL_LineData& data) override
    {
        DxfItem item = Start(ItemKind::Line, "LINE");
        // Lines are given in world coordinates: their extrusion only gives
        // a thickness.
        item.side = 1;
        item.p1 = {data.x1, data.y1};
        item.p2 = {data.x2, data.y2};
        item.rise = data.z2 - data.z1;
        Add(std::move(item));
    }

    void addArc(const DL_ArcData& data) override
    {
        DxfItem item = Start(ItemKind::Arc, "ARC");
        item.p1 = {data.cx, data.cy};
        item.radius = data.radius;
        item.startAngle = data.angle1;
        item.endAngle = data.angle2;
        Add(std::move(item));
    }

    void addCircle(const DL_CircleData& data) override
    {
        DxfItem item = Start(ItemKind::Circle, "CIRCLE");
        item.p1 = {data.cx, data.cy};
        item.radius = data.radius;
        Add(std::move(item));
    }

    void addEllipse(const DL_EllipseData& data) override
    {
        DxfItem item = Start(ItemKind::Ellipse, "ELLIPSE");
        item.p1 = {data.cx, data.cy};
        item.major = {data.mx, data.my};
        item.ratio = data.ratio;
        item.startAngle = data.angle1;
        item.endAngle = data.angle2;
        Add(std::move(item));
    }

    void addInsert(const DL_InsertData& data) override
    {
        DxfItem item = Start(ItemKind::Insert, "INSERT");
        item.block = data.name;
        if (const auto found = records_.attributes.find(item.seq); found != records_.attributes.end())
            item.attributes = std::move(found->second);
        item.p1 = {data.ipx, data.ipy};
        item.scaleX = data.sx;
        item.scaleY = data.sy;
        item.rotation = data.angle;
        item.columns = data.cols;
        item.rows = data.rows;
        item.columnSpacing = data.colSp;
        item.rowSpacing = data.rowSp;
        Add(std::move(item));
    }

    void addPolyline(const DL_PolylineData& data) override
    {
        const CadDxfPolylineFacts* facts = nextPolyline_ < polylines_.size() ? &polylines_[nextPolyline_++] : nullptr;
        lightweight_ = facts == nullptr || facts->lightweight;
        DxfItem item = Start(ItemKind::Polyline, lightweight_ ? "LWPOLYLINE" : "POLYLINE");
        if (facts != nullptr)
            item.vertexFlags = facts->vertexFlags;
        item.closed = (data.flags & 1) != 0;
        if (!lightweight_) {
            item.fitted = (data.flags & 6) != 0;
            // A 3D polyline is drawn projected onto the plane; polygon and
            // polyface meshes are counted.
            item.threeD = (data.flags & 8) != 0;
            item.mesh = (data.flags & (16 | 64)) != 0;
        }
        elevation_ = data.elevation;
        pending_ = std::move(item);
    }

    void addVertex(const DL_VertexData& data) override
    {
        if (!pending_ || pending_->kind != ItemKind::Polyline)
            return;
        // A lightweight polyline's vertices lie at its elevation.
        pending_->vertices.push_back({data.x, data.y, lightweight_ ? elevation_ : data.z, data.bulge});
    }

    void addSpline(const DL_SplineData& data) override
    {
        DxfItem item = Start(ItemKind::Spline, "SPLINE");
        // Splines are given in world coordinates.
        item.side = 1;
        item.spline.degree = static_cast<int>(data.degree);
        item.spline.closed = (data.flags & 1) != 0;
        // The library gives a missing tangent as the zero vector; each end's
        // tangent stands on its own.
        const geVector2 start{data.tangentStartX, data.tangentStartY};
        const geVector2 end{data.tangentEndX, data.tangentEndY};
        if (!(start == geVector2{0.0, 0.0}))
            item.spline.startTangent = start;
        if (!(end == geVector2{0.0, 0.0}))
            item.spline.endTangent = end;
        pending_ = std::move(item);
    }

    void addControlPoint(const DL_ControlPointData& data) override
    {
        if (!pending_ || pending_->kind != ItemKind::Spline)
            return;
        pending_->spline.controlPoints.push_back({data.x, data.y});
        pending_->spline.weights.push_back(data.w);
    }

    void addKnot(const DL_KnotData& data) override
    {
        if (pending_ && pending_->kind == ItemKind::Spline)
            pending_->spline.knots.push_back(data.k);
    }

    void addFitPoint(const DL_FitPointData& data) override
    {
        if (pending_ && pending_->kind == ItemKind::Spline)
            pending_->spline.fitPoints.push_back({data.x, data.y});
    }

    // The entities below come whole from our own reading of their records
    // (DxfRecords), found by their place in the file.
    void addText(const DL_TextData&) override { AddText(ItemKind::Text, "TEXT"); }
    void addMText(const DL_MTextData&) override { AddText(ItemKind::MultilineText, "MTEXT"); }

    void addHatch(const DL_HatchData&) override
    {
        DxfItem item = Start(ItemKind::Hatch, "HATCH");
        if (const auto found = records_.hatches.find(item.seq); found != records_.hatches.end())
            item.hatch = std::move(found->second);
        Add(std::move(item));
    }

    void addPoint(const DL_PointData& data) override
    {
        DxfItem item = Start(ItemKind::Point, "POINT");
        // Points are given in world coordinates.
        item.side = 1;
        item.p1 = {data.x, data.y};
        Add(std::move(item));
    }

    void addSolid(const DL_SolidData& data) override { AddCorners(data, "SOLID"); }
    void addTrace(const DL_TraceData& data) override { AddCorners(data, "TRACE"); }

    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { AddDimension(); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { AddDimension(); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { AddDimension(); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { AddDimension(); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { AddDimension(); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { AddDimension(); }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { AddDimension(); }

private:
    DxfItem Start(ItemKind kind, const char* type)
    {
        FinishPending();
        DxfItem item;
        item.kind = kind;
        item.type = type;
        // At the end of the text the stream reports no position.
        const std::streamoff position = stream_.tellg();
        item.seq = records_.RecordReportedAt(position < 0 ? length_ : static_cast<qsizetype>(position));
        item.handle = records_.HandleOf(item.seq);
        item.layer = attributes.getLayer();
        const double* direction = getExtrusion()->getDirection();
        if (std::fabs(direction[0]) < kAxisTolerance && std::fabs(direction[1]) < kAxisTolerance && direction[2] != 0.0)
            item.side = direction[2] > 0.0 ? 1 : -1;
        else
            item.side = 0;
        return item;
    }

    void AddText(ItemKind kind, const char* type)
    {
        DxfItem item = Start(kind, type);
        const auto found = records_.texts.find(item.seq);
        if (found == records_.texts.end())
            return;
        item.text = std::move(found->second);
        Add(std::move(item));
    }

    // A solid's or trace's corners run 1, 2, 4, 3 round its outline.
    void AddCorners(const DL_TraceData& data, const char* type)
    {
        DxfItem item = Start(ItemKind::Solid, type);
        for (int corner : {0, 1, 3, 2})
            item.vertices.push_back({data.x[corner], data.y[corner], 0.0, 0.0});
        Add(std::move(item));
    }

    void AddDimension()
    {
        DxfItem item = Start(ItemKind::Dimension, "DIMENSION");
        if (const auto found = records_.dimensionBlocks.find(item.seq); found != records_.dimensionBlocks.end())
            item.block = found->second;
        Add(std::move(item));
    }

    void Add(DxfItem item)
    {
        if (block_ != nullptr)
            block_->items.push_back(std::move(item));
        else
            content_.entities.push_back(std::move(item));
    }

    void FinishUnlessSequence()
    {
        if (pending_ && !(pending_->kind == ItemKind::Polyline && !lightweight_))
            FinishPending();
    }

    void FinishPending()
    {
        if (!pending_)
            return;
        DxfItem item = std::move(*pending_);
        pending_.reset();
        // Weights of one are no weights.
        bool weighted = false;
        for (double w : item.spline.weights)
            weighted = weighted || w != 1.0;
        if (!weighted)
            item.spline.weights.clear();
        Add(std::move(item));
    }

    DxfContent& content_;
    const std::vector<CadDxfPolylineFacts>& polylines_;
    DxfRecords& records_;
    std::istream& stream_;
    qsizetype length_;
    std::size_t nextPolyline_ = 0;
    DxfBlock* block_ = nullptr;
    std::optional<DxfItem> pending_;
    bool lightweight_ = false;
    double elevation_ = 0.0;
};

} // namespace
} // namespace cad_detail

CadDxfReadResult dz::import::ReadDxfBytes(const QByteArray& bytes, const CadDxfReadOptions& options)
{
    CadDxfReadResult result;
    // A binary file is read as the text it stands for.
    if (IsBinaryDxf(bytes)) {
        const std::optional<QByteArray> text = BinaryDxfToText(bytes);
        if (!text) {
            result.reason = CadString(CadStrings::kBinaryDxf);
            return result;
        }
        return ReadDxfBytes(*text, options);
    }
    const CadDxfScanResult scan = ScanDxf(bytes, options.tick);
    if (!scan.ok) {
        result.reason = scan.reason;
        result.cancelled = scan.cancelled;
        return result;
    }
    // What the collected file keeps until the drawing is built is counted
    // before it is made.
    std::int64_t entities = 0;
    for (const auto& [type, count] : scan.entityTypes)
        entities += count;
    const std::int64_t collected = CollectedBytes(scan.text.size() + scan.longValueBytes, entities);
    const auto tooBig = [&] {
        return CadString(CadStrings::kImportTooBig, QString::number(options.budget->Bytes() >> 20));
    };
    if (options.budget != nullptr && !options.budget->Charge(collected)) {
        result.reason = tooBig();
        return result;
    }
    // What the reading charged is given back however it ends: the drawing
    // charged its own.
    std::int64_t charged = collected;
    const utBudgetGiveBack giveBack(options.budget, charged);
    cad_detail::DxfContent content;
    try {
        cad_detail::DxfRecords records =
            cad_detail::ReadDxfRecords(scan.text, scan.longValues, {options.tick, options.budget, scan.mostRecordPairs});
        charged += records.chargedBytes;
        if (records.stopped != cad_detail::DxfRecords::Stop::none) {
            result.cancelled = records.stopped == cad_detail::DxfRecords::Stop::cancelled;
            if (!result.cancelled)
                result.reason = tooBig();
            return result;
        }
        content.styles = records.styles;
        content.tables = records.tables;
        cad_detail::DxfLibraryStream text(scan.text, records.libraryHidden, options.tick);
        std::istream stream(&text);
        cad_detail::Collector collector(content, scan.polylines, records, stream, scan.text.size());
        DL_Dxf dxf;
        const bool read = dxf.in(stream, &collector);
        if (text.Cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (!read) {
            result.reason = CadString(CadStrings::kNotADxfFile);
            return result;
        }
        collector.Finish();
    } catch (const std::bad_alloc&) {
        result.reason = CadString(CadStrings::kMemoryRanOut);
        return result;
    }
    auto drawing = std::make_unique<CadDrawing>();
    const bool built =
        cad_detail::BuildDrawing(content, scan.entityTypes, options, *drawing, result.reason, result.cancelled);
    if (built) {
        drawing->Skipped().paperSpace += scan.paperSpace;
        result.drawing = std::move(drawing);
    }
    return result;
}

CadDxfReadResult dz::import::ReadDxfFile(const QString& path, const CadDxfReadOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CadDxfReadResult result;
        result.reason = CadString(CadStrings::kUnreadableFile, file.errorString());
        return result;
    }
    // Only what the scan may take is read: a bigger file is refused unread.
    // A file of known size gets a buffer of its size, not of the limit.
    const qint64 size = file.size();
    const qint64 wanted = size > 0 ? std::min<qint64>(size, CadDxfScanLimits::kMaxFileBytes) + 1
                                   : CadDxfScanLimits::kMaxFileBytes + 1;
    const QByteArray bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) {
        CadDxfReadResult result;
        result.reason = CadString(CadStrings::kUnreadableFile, file.errorString());
        return result;
    }
    return ReadDxfBytes(bytes, options);
}
