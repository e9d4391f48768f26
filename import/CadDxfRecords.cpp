/*
 * Walks the DXF text once, pair by pair, and gathers what is to be taken from the raw pairs into a
 * DxfRecords. ReadDxfRecords cuts the text into records at each group 0 and hands every finished
 * one to RecordReader::Add, which turns it into a table entry, a value keyed by record number or
 * an item of its own. Record numbers tie the results together: handles and headerEnds are indexed
 * by them, and RecordReportedAt finds one from a text position. The reader carries the current
 * block, last insert and open mesh from record to record, so records must come in file order.
 */
#include "import/CadDxfRecords.h"

#include "import/CadDxfProxyGraphics.h"
#include "import/CadDxfScan.h"
#include "util/utMemoryBudget.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <set>
#include <string_view>

namespace cad_detail {
namespace {

// An extrusion that differs from the z axis by less than this in x and y
// (a unit vector) still counts as the z axis: files round their normals.
constexpr double kAxisTolerance = 1e-9;

// Kinds that are counted by kind and not drawn.
const std::set<std::string, std::less<>>& CountedKinds()
{
    static const std::set<std::string, std::less<>> kinds = {
        "XLINE",           "RAY",           "IMAGE",           "WIPEOUT",         "REGION",
        "3DSOLID",         "BODY",          "SURFACE",         "PLANESURFACE",    "EXTRUDEDSURFACE",
        "LOFTEDSURFACE",   "REVOLVEDSURFACE", "SWEPTSURFACE",  "NURBSURFACE",     "LIGHT"};
    return kinds;
}

// The type name as a literal that outlives the reading.
const char* Literal(std::string_view type)
{
    // Built once and never changed, so the pointers from c_str() stay valid. A type that is not
    // listed gives an empty string, so a kind newly passed to AddOwn needs its name in this set.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> all(CountedKinds().begin(), CountedKinds().end());
        for (const char* n : {"LEADER", "MULTILEADER", "MLEADER", "MLINE", "TOLERANCE", "ACAD_TABLE", "ARC_DIMENSION",
                              "LARGE_RADIAL_DIMENSION", "3DFACE", "HELIX", "ATTDEF", "ACAD_PROXY_ENTITY", "POLYLINE",
                              "3DLINE", "INSERT"})
            all.insert(n);
        return all;
    }();
    const auto found = names.find(type);
    return found != names.end() ? found->c_str() : "";
}

// Tells on which side of the plane an entity lies: 1 for an extrusion along +z, -1 along -z, 0 for
// any other direction. A record without an extrusion counts as (0, 0, 1). Only the sign of z
// matters, not its length: (0, 0, 5) gives 1, while (0, 1, 0) gives 0.
Side SideOf(const DxfPairs& pairs)
{
    double x = 0.0, y = 0.0, z = 1.0;
    for (const DxfPair& p : pairs) {
        if (p.code == 210)
            x = PairReal(p.value);
        else if (p.code == 220)
            y = PairReal(p.value);
        else if (p.code == 230)
            z = PairReal(p.value, 1.0);
    }
    if (std::fabs(x) < kAxisTolerance && std::fabs(y) < kAxisTolerance && z != 0.0)
        return z > 0.0 ? 1 : -1;
    return 0;
}

// A direction as files store it: a unit vector, rounded to the digits the
// file keeps, with no part across the plane.
bool IsPlaneDirection(const gePoint3& v)
{
    constexpr double kDirectionTolerance = 1e-6;
    // A rounded diagonal such as (0.7071068, 0.7071068, 0) is off unit length by about 3e-8 and
    // passes; (3, 4, 0) has length 5 and does not.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.z) <= kDirectionTolerance &&
           std::fabs(std::hypot(v.x, v.y) - 1.0) <= kDirectionTolerance;
}

// The point of the code (x), code + 10 (y) and code + 20 (z), each part
// the first the record gives, else the fallback's.
gePoint3 FirstPoint(const DxfPairs& pairs, int code, gePoint3 point = {0.0, 0.0, 0.0})
{
    bool seen[3] = {false, false, false};
    // The point was passed by value with the fallback in it, so a part the record lacks simply
    // keeps its fallback.
    double* parts[3] = {&point.x, &point.y, &point.z};
    for (const DxfPair& p : pairs)
        for (int k = 0; k < 3; ++k)
            if (p.code == code + 10 * k && !seen[k]) {
                *parts[k] = PairReal(p.value);
                seen[k] = true;
            }
    return point;
}

// A missing pair and an empty value both give an empty string, and the callers treat the two
// alike.
std::string FirstText(const DxfPairs& pairs, int code)
{
    for (const DxfPair& p : pairs)
        if (p.code == code)
            return PairTrimmed(p.value);
    return {};
}

// Reads the spline's pairs in x and y only, which projects it onto the plane. Knots, weights and
// points are kept in the order of the record.
CadSplineData ParseSpline(const DxfPairs& pairs)
{
    CadSplineData s;
    gePoint2 point{0.0, 0.0}, fit{0.0, 0.0};
    geVector2 start{0.0, 0.0}, end{0.0, 0.0};
    bool weighted = false;
    for (const DxfPair& p : pairs) {
        // A helix's own fields (its axis, radius and turns) follow its
        // spline under the same codes.
        if (p.code == 100 && PairTrimmed(p.value) == "AcDbHelix")
            break;
        switch (p.code) {
        case 70: s.closed = (PairInteger(p.value) & 1) != 0; break;
        case 71: s.degree = static_cast<int>(PairInteger(p.value, 3)); break;
        case 40: s.knots.push_back(PairReal(p.value)); break;
        case 41: s.weights.push_back(PairReal(p.value, 1.0)), weighted = true; break;
        case 10: point.x = PairReal(p.value); break;
        // The y completes a point: the x read before it is still in point, and the pair is stored
        // now. This relies on x standing before its y, as do the fit points below.
        case 20: point.y = PairReal(p.value), s.controlPoints.push_back(point); break;
        case 11: fit.x = PairReal(p.value); break;
        case 21: fit.y = PairReal(p.value), s.fitPoints.push_back(fit); break;
        case 12: start.x = PairReal(p.value); break;
        case 22: start.y = PairReal(p.value); break;
        case 13: end.x = PairReal(p.value); break;
        case 23: end.y = PairReal(p.value); break;
        default: break;
        }
    }
    // Weights are kept only if there is one for each control point and at least one differs from
    // 1. For four points, 1, 0.5, 0.5, 1 stays; three weights, or four ones, are cleared and the
    // spline goes on as a plain one.
    if (!weighted || s.weights.size() != s.controlPoints.size() ||
        std::all_of(s.weights.begin(), s.weights.end(), [](double w) { return w == 1.0; }))
        s.weights.clear();
    // Each end's tangent stands on its own; a zero vector is none.
    if (!(start == geVector2{0.0, 0.0}))
        s.startTangent = start;
    if (!(end == geVector2{0.0, 0.0}))
        s.endTangent = end;
    return s;
}

// The last digit of the code picks the corner: 12 and 22 are x and y of corner 2. The z codes are
// passed over, so the face comes out projected onto the plane.
DxfFaceRecord ParseFace(const DxfPairs& pairs)
{
    DxfFaceRecord face;
    for (const DxfPair& p : pairs) {
        if (p.code >= 10 && p.code <= 13)
            face.corners[p.code - 10].x = PairReal(p.value);
        else if (p.code >= 20 && p.code <= 23)
            face.corners[p.code - 20].y = PairReal(p.value);
        else if (p.code == 70)
            face.hiddenEdges = static_cast<int>(PairInteger(p.value));
    }
    return face;
}

// Moves a parsed record into one shared, constant detail, so that copying an item copies a pointer
// and not the record.
template <class Record>
std::shared_ptr<const DxfItemDetail> Detail(Record record)
{
    return std::make_shared<const DxfItemDetail>(std::move(record));
}

// A polyface or polygon mesh, gathered from its POLYLINE and VERTEX
// records until its SEQEND.
struct MeshReading {
    // The number of the POLYLINE record, not of the SEQEND that completes the mesh.
    int seq = -1;
    // Kept until the mesh is complete, because AddOwn takes the layer from it.
    DxfPairs header;
    std::string headerLayer;
    bool polyface = false;
    int columns = 0;  // a polygon mesh's M and N
    int rows = 0;
    bool closedM = false;
    bool closedN = false;
    std::vector<gePoint2> vertices;
    // Polyface faces: vertex numbers from 1, negative before a hidden edge.
    std::vector<std::array<long long, 4>> faces;
};

// Polyline flags of a mesh, and vertex flags.
constexpr int kClosedM = 1;
constexpr int kPolygonMesh = 16;
constexpr int kClosedN = 32;
constexpr int kPolyfaceMesh = 64;
// The same bit as kPolyfaceMesh, but tested on a VERTEX record's flags, not on a POLYLINE's.
constexpr int kMeshVertex = 64;
constexpr int kFaceRecord = 128;
// Block flags: the block is another drawing, referred to or overlaid.
constexpr long long kExternalReference = 4;
constexpr long long kExternalOverlay = 8;
// Meshes larger than this are counted, not drawn: no drawing to cut.
constexpr std::size_t kMaxMeshVertices = 1000000;

// Turns the gathered vertices into single edges, each drawn once even where two faces or cells
// share it. A polyface follows its face records; a polygon mesh is walked as a grid.
DxfMeshRecord MeshEdges(const MeshReading& m)
{
    DxfMeshRecord mesh;
    std::set<std::pair<std::size_t, std::size_t>> seen;
    const auto edge = [&](std::size_t a, std::size_t b) {
        // Vertex numbers come from the file, so one beyond the list is dropped here, as is an edge
        // from a vertex to itself. The smaller number goes first in the set, which makes 2-5 and
        // 5-2 the same edge.
        if (a >= m.vertices.size() || b >= m.vertices.size() || a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second)
            return;
        mesh.edges.push_back({m.vertices[a], m.vertices[b]});
    };
    if (m.polyface) {
        for (const auto& face : m.faces) {
            std::vector<long long> corners;
            for (long long index : face)
                if (index != 0)
                    corners.push_back(index);
            // Each corner starts the edge to the next one, the last back to the first, and a
            // negative number hides the edge it starts. Face 1, 2, -3, 0 has three corners and
            // gives the edges 1-2 and 2-3; the one from 3 to 1 stays hidden. A hidden edge does
            // not enter the set, so a neighbouring face can still show it.
            for (std::size_t k = 0; k < corners.size(); ++k)
                if (corners[k] > 0)
                    edge(static_cast<std::size_t>(corners[k] - 1),
                         static_cast<std::size_t>(std::llabs(corners[(k + 1) % corners.size()]) - 1));
        }
        return mesh;
    }
    // The second index runs fastest: with 2 rows, at(2, 1) is vertex 5, counted from 0.
    const auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * static_cast<std::size_t>(m.rows) + j; };
    for (int i = 0; i < m.columns; ++i)
        for (int j = 0; j < m.rows; ++j) {
            // An open mesh of 3 by 2 gives 3 edges in this direction and 4 in the other, 7 in all;
            // closing M adds 2 more. Closing a direction of only two vertices yields the same edge
            // again, which edge() drops.
            if (j + 1 < m.rows || m.closedN)
                edge(at(i, j), at(i, (j + 1) % m.rows));
            if (i + 1 < m.columns || m.closedM)
                edge(at(i, j), at((i + 1) % m.columns, j));
        }
    return mesh;
}

class RecordReader {
public:
    RecordReader(DxfRecords& records, const DxfRecordsWork& work) : records_(records), work_(work) {}

    // Asks the tick, or the budget for the bytes; false once either said no.
    bool Ask(std::int64_t bytes)
    {
        // A stop is final: after the first refusal neither the tick nor the budget is asked again.
        if (records_.stopped != DxfRecords::Stop::none)
            return false;
        // Zero bytes stands for the tick, any other number for a charge on the budget.
        if (bytes == 0) {
            if (work_.tick && !work_.tick())
                records_.stopped = DxfRecords::Stop::cancelled;
        } else if (work_.budget != nullptr) {
            // Only charges the budget granted are added, so chargedBytes is exactly what this
            // reading took from it.
            if (work_.budget->Charge(bytes))
                records_.chargedBytes += bytes;
            else
                records_.stopped = DxfRecords::Stop::overBudget;
        }
        return records_.stopped == DxfRecords::Stop::none;
    }

    void Add(const std::string& type, const DxfPairs& pairs, int seq);

private:
    // Takes the mesh's records; false for a record that is not one of them.
    bool MeshRecord(const std::string& type, const DxfPairs& pairs, int seq);

    void AddOwn(ItemKind kind, const std::string& type, const DxfPairs& pairs, int seq, DxfItem item);
    bool OwnEntity(const std::string& type, const DxfPairs& pairs, int seq);

    DxfRecords& records_;
    // Both members are references, so the records and the work must outlive the reader.
    const DxfRecordsWork& work_;
    // The block whose records are being read, empty outside of blocks. BLOCK sets it, ENDBLK
    // clears it, and AddOwn files each item under it.
    std::string block_;
    // Record number of the insert that following ATTRIB records belong to, -1 when there is none.
    int lastInsert_ = -1;
    // Holds a value from a mesh's POLYLINE until the record that ends it.
    std::optional<MeshReading> mesh_;
};

bool RecordReader::MeshRecord(const std::string& type, const DxfPairs& pairs, int seq)
{
    if (type == "POLYLINE") {
        mesh_.reset();
        long long flags = 0, m = 0, n = 0;
        for (const DxfPair& p : pairs) {
            if (p.code == 70)
                flags = PairInteger(p.value);
            else if (p.code == 71)
                m = PairInteger(p.value);
            else if (p.code == 72)
                n = PairInteger(p.value);
        }
        // Other polylines are not gathered here. As mesh_ is empty by now, their VERTEX and SEQEND
        // records pass through as well. Flags 17 (16 + 1) open a polygon mesh closed in M; flags 8
        // open nothing.
        if ((flags & (kPolyfaceMesh | kPolygonMesh)) == 0)
            return false;
        MeshReading reading;
        reading.seq = seq;
        reading.header = pairs;
        reading.polyface = (flags & kPolyfaceMesh) != 0;
        // The clamp makes the numbers fit an int and keeps their product, at most 1e12, within a
        // 64-bit size_t for the comparison with the vertex count.
        reading.columns = static_cast<int>(std::clamp<long long>(m, 0, kMaxMeshVertices));
        reading.rows = static_cast<int>(std::clamp<long long>(n, 0, kMaxMeshVertices));
        reading.closedM = (flags & kClosedM) != 0;
        reading.closedN = (flags & kClosedN) != 0;
        mesh_ = std::move(reading);
        return true;
    }
    if (!mesh_)
        return false;
    if (type == "VERTEX") {
        long long flags = 0;
        gePoint2 point{0.0, 0.0};
        std::array<long long, 4> face{0, 0, 0, 0};
        for (const DxfPair& p : pairs) {
            if (p.code == 70)
                flags = PairInteger(p.value);
            else if (p.code == 10)
                point.x = PairReal(p.value);
            else if (p.code == 20)
                point.y = PairReal(p.value);
            else if (p.code >= 71 && p.code <= 74)
                face[static_cast<std::size_t>(p.code - 71)] = PairInteger(p.value);
        }
        // The vertex bit is tested first because a polyface's points carry both bits: flags 192
        // (128 + 64) are a point, 128 alone is a face.
        if ((flags & kMeshVertex) != 0 && mesh_->vertices.size() < kMaxMeshVertices)
            mesh_->vertices.push_back(point);
        else if ((flags & kFaceRecord) != 0 && mesh_->faces.size() < kMaxMeshVertices)
            mesh_->faces.push_back(face);
        return true;
    }
    // The sequence's end, or whatever record stands there.
    MeshReading reading = std::move(*mesh_);
    // Emptied before the checks below, so the mesh is finished with whether or not an item comes
    // of it.
    mesh_.reset();
    // MeshEdges indexes a polygon mesh as a full grid, so 4 by 3 needs exactly 12 vertices. With
    // any other number no item is made and meshes does not list the polyline.
    if (!reading.polyface &&
        static_cast<std::size_t>(reading.columns) * static_cast<std::size_t>(reading.rows) != reading.vertices.size())
        return false;
    DxfItem item;
    item.side = 1;
    item.detail = Detail(MeshEdges(reading));
    records_.meshes.insert(reading.seq);
    // Filed with the POLYLINE's number and pairs, so the item carries that record's handle and
    // layer.
    AddOwn(ItemKind::Mesh, "POLYLINE", reading.header, reading.seq, std::move(item));
    // A SEQEND is used up here. Any other record that ended the mesh still has to be read for
    // itself, so Add goes on with it.
    return type == "SEQEND";
}

// Completes an item whose geometry the caller has filled in, and files it under the current block.
// The handle is looked up by record number, so it must be stored before the record is added.
void RecordReader::AddOwn(ItemKind kind, const std::string& type, const DxfPairs& pairs, int seq, DxfItem item)
{
    item.kind = kind;
    item.type = Literal(type);
    item.seq = seq;
    item.handle = records_.HandleOf(seq);
    std::string layer = FirstText(pairs, 8);
    // An entity that names no layer belongs to layer 0.
    item.layer = layer.empty() ? std::string(1, '0') : std::move(layer);
    records_.own.push_back({block_, std::move(item)});
}


// Makes an item for the kinds read from their pairs alone, and returns false for a type it does
// not know. The side starts from the extrusion; kinds given in world coordinates set it to 1, so
// an extrusion in their record has no effect.
bool RecordReader::OwnEntity(const std::string& type, const DxfPairs& pairs, int seq)
{
    DxfItem item;
    item.side = SideOf(pairs);
    const DxfTables& tables = records_.tables;
    if (type == "LEADER") {
        item.detail = Detail(ParseLeader(pairs, tables));
        AddOwn(ItemKind::Leader, type, pairs, seq, std::move(item));
    } else if (type == "MULTILEADER" || type == "MLEADER") {
        // Given in world coordinates.
        item.side = 1;
        item.detail = Detail(ParseMultiLeader(pairs));
        AddOwn(ItemKind::MultiLeader, type, pairs, seq, std::move(item));
    } else if (type == "MLINE") {
        item.detail = Detail(ParseMLine(pairs));
        AddOwn(ItemKind::MultiLine, type, pairs, seq, std::move(item));
    } else if (type == "TOLERANCE") {
        item.side = 1;
        item.detail = Detail(ParseTolerance(pairs, tables));
        AddOwn(ItemKind::Tolerance, type, pairs, seq, std::move(item));
    } else if (type == "ARC_DIMENSION" || type == "LARGE_RADIAL_DIMENSION") {
        // Its block is drawn in world coordinates, like a dimension's.
        item.side = 1;
        item.block = FirstText(pairs, 2);
        AddOwn(ItemKind::Dimension, type, pairs, seq, std::move(item));
    } else if (type == "3DLINE") {
        // The old drawings' line in space: in world coordinates, drawn
        // projected onto the plane as a line.
        item.side = 1;
        item.p1 = FirstPoint(pairs, 10).XY();
        item.p2 = FirstPoint(pairs, 11).XY();
        AddOwn(ItemKind::Line, type, pairs, seq, std::move(item));
    } else if (type == "ACAD_TABLE") {
        // Its block stands at the insertion point, along the direction.
        item.block = FirstText(pairs, 2);
        item.p1 = FirstPoint(pairs, 10).XY();
        // Without a direction in the record the fallback is the x axis, which passes the test and
        // gives rotation 0. Direction (0, 1, 0) gives 90 degrees; (3, 4, 0) is no unit vector, so
        // the table stays along x and directionReplaced is set.
        const gePoint3 direction = FirstPoint(pairs, 11, {1.0, 0.0, 0.0});
        // Anything but a unit vector in the plane would turn the table
        // by an angle the drawing never meant.
        if (IsPlaneDirection(direction))
            item.rotation = std::atan2(direction.y, direction.x) * 180.0 / 3.14159265358979323846;
        else
            item.directionReplaced = true;
        AddOwn(ItemKind::Table, type, pairs, seq, std::move(item));
    } else if (type == "3DFACE") {
        item.side = 1;
        item.detail = Detail(ParseFace(pairs));
        AddOwn(ItemKind::Face, type, pairs, seq, std::move(item));
    } else if (type == "HELIX") {
        // A spline in world coordinates, drawn projected onto the plane.
        item.side = 1;
        item.spline = ParseSpline(pairs);
        AddOwn(ItemKind::Spline, type, pairs, seq, std::move(item));
    } else if (type == "ATTDEF") {
        // Inside a block a definition only shapes its inserts' attributes.
        item.text = ParseTextRecord(pairs, DxfTextKind::attributeDefinition);
        // A definition inside a block, or an invisible one, makes no item, yet the record still
        // counts as handled.
        if (block_.empty() && !item.text.invisible)
            AddOwn(ItemKind::Text, type, pairs, seq, std::move(item));
    } else if (type == "ACAD_PROXY_ENTITY") {
        QByteArray graphics = ProxyGraphicsBytes(pairs);
        // Asked before the bytes are moved into the detail. A proxy without graphics becomes a
        // counted item.
        const bool drawn = !graphics.isEmpty();
        item.side = 1;
        item.detail = Detail(std::move(graphics));
        AddOwn(drawn ? ItemKind::Proxy : ItemKind::Counted, type, pairs, seq, std::move(item));
    } else if (CountedKinds().count(type)) {
        AddOwn(ItemKind::Counted, type, pairs, seq, std::move(item));
    } else {
        return false;
    }
    return true;
}

// Sends one complete record to where it belongs. Texts, hatches and dimension blocks are stored by
// record number, the same number RecordReportedAt returns, so they can be matched with a report of
// the library.
void RecordReader::Add(const std::string& type, const DxfPairs& pairs, int seq)
{
    // Any other record ends the run of attributes, so a later stray ATTRIB is not attached to an
    // insert it does not follow.
    if (type != "ATTRIB" && type != "INSERT")
        lastInsert_ = -1;
    // Goes first so that a mesh ended by ENDBLK is still filed under its block, before that branch
    // clears the name.
    if (MeshRecord(type, pairs, seq))
        return;
    if (type == "SECTION") {
        // The header variables have no group 0 between them, so they all arrive as pairs of the
        // SECTION record itself.
        if (FirstText(pairs, 2) == "HEADER")
            records_.tables.ReadHeader(pairs);
    } else if (type == "STYLE") {
        std::string name;
        DxfTextStyle style = ParseTextStyle(pairs, name);
        // The handle leads to the name even for a style without one; only named styles enter
        // styles, where a later one of the same name replaces the earlier.
        records_.tables.names[records_.HandleOf(seq)] = FirstText(pairs, 2);
        if (!name.empty())
            records_.styles[name] = std::move(style);
    } else if (type == "BLOCK_RECORD") {
        records_.tables.names[records_.HandleOf(seq)] = FirstText(pairs, 2);
    } else if (type == "DIMSTYLE") {
        records_.tables.AddDimStyle(pairs);
    } else if (type == "MLINESTYLE") {
        records_.tables.AddMLineStyle(pairs, records_.HandleOf(seq));
    } else if (type == "BLOCK") {
        block_ = PairName(FirstText(pairs, 2));
        // Flags 4 or 8 mark the block as an external reference, and group 1 holds the path it is
        // recorded with.
        if ((PairInteger(FirstText(pairs, 70)) & (kExternalReference | kExternalOverlay)) != 0)
            records_.externalBlocks[block_] = FirstText(pairs, 1);
    } else if (type == "ENDBLK") {
        block_.clear();
    } else if (type == "TEXT") {
        records_.texts[seq] = ParseTextRecord(pairs, DxfTextKind::text);
    } else if (type == "MTEXT") {
        records_.texts[seq] = ParseTextRecord(pairs, DxfTextKind::multiline);
    } else if (type == "HATCH") {
        // The parser charges the budget through Ask and may set stopped on the way, which
        // ReadDxfRecords checks once the record is finished.
        records_.hatches[seq] = ParseHatch(pairs, [this](std::int64_t bytes) { return Ask(bytes); });
    } else if (type == "DIMENSION") {
        records_.dimensionBlocks[seq] = FirstText(pairs, 2);
    } else if (type == "INSERT") {
        lastInsert_ = seq;
        // The library drops an insert that names no block: it is counted
        // as an insert of a block without a name.
        if (FirstText(pairs, 2).empty())
            AddOwn(ItemKind::Insert, type, pairs, seq, DxfItem{});
    } else if (type == "ATTRIB") {
        DxfTextRecord attribute = ParseTextRecord(pairs, DxfTextKind::attribute);
        // Taken from the attribute's own extrusion, which may differ from its insert's.
        attribute.side = SideOf(pairs);
        if (lastInsert_ >= 0 && !attribute.invisible)
            records_.attributes[lastInsert_].push_back(std::move(attribute));
    } else {
        OwnEntity(type, pairs, seq);
    }
}

} // namespace

// Returns the number of the record being reported when the library has read up to the position. If
// that is the end of record 5's type line, upper_bound lands on entry 6 and the result is 4. At or
// before the first type line the result is negative: there is no record to report.
int DxfRecords::RecordReportedAt(qsizetype position) const
{
    // The record whose type line ends at the position started the report
    // of the one before it.
    const auto after = std::upper_bound(headerEnds.begin(), headerEnds.end(), position);
    return static_cast<int>(after - headerEnds.begin()) - 2;
}

// Reads the text line by line in pairs of code and value. A record is complete only when the next
// group 0 or the end of the text comes, so each is added one step late. After a stop the result is
// partial, with the cause in stopped.
DxfRecords ReadDxfRecords(const QByteArray& text, const std::map<qsizetype, QByteArray>& longValues,
                          const DxfRecordsWork& work)
{
    DxfRecords records;
    RecordReader reader(records, work);
    std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    std::string_view rest = all;
    // A byte order mark is skipped in rest but stays in all, so every offset still counts from the
    // start of the text.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    const auto nextLine = [&](std::string_view& line) {
        if (rest.empty())
            return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string type;
    DxfPairs pairs;
    // Reserved once for the largest record, since clear() keeps the capacity. The clamp holds the
    // number to what a text of this size can contain.
    pairs.reserve(static_cast<std::size_t>(
        std::clamp<std::int64_t>(work.mostRecordPairs, 0, text.size() / CadDxfScanLimits::kMinPairBytes)));
    int seq = -1;
    std::string_view codeLine, value;
    const auto finish = [&] {
        if (seq < 0)
            return;
        for (const DxfPair& p : pairs)
            if (p.code == 5 || (p.code == 105 && type == "DIMSTYLE")) {
                // Stored before Add, which looks it up through HandleOf. The first match wins, and
                // a record without a handle keeps the 0 it was given at its start.
                records.handles[static_cast<std::size_t>(seq)] = PairHandle(p.value);
                break;
            }
        reader.Add(type, pairs, seq);
    };
    int pairCount = 0;
    // Where the hidden part of the current hatch began (-1: none yet; -2:
    // it has ended).
    qsizetype hideFrom = -1;
    // Works only for views into the text itself, as it subtracts the start of all from the line's
    // own pointer.
    const auto offsetOf = [&](std::string_view line) { return static_cast<qsizetype>(line.data() - all.data()); };
    const auto endHidden = [&](std::string_view line) {
        records.libraryHidden.emplace_back(hideFrom, offsetOf(line));
        hideFrom = -2;
    };
    while (nextLine(codeLine) && nextLine(value)) {
        if (++pairCount % DxfRecordsWork::kPairsPerTick == 0 && !reader.Ask(0))
            return records;
        const int code = static_cast<int>(PairInteger(codeLine, -1));
        // The hidden part of a hatch runs from its first 91 up to the next 0, 8 or extrusion code.
        // With the 91 line at byte 500 and the 8 line at byte 900 the range is 500 to 900, the end
        // not included. This stands before the group 0 branch because type must still name the
        // hatch that ends.
        if (type == "HATCH") {
            if (hideFrom >= 0 && (code == 0 || code == 8 || code == 210 || code == 220 || code == 230))
                endHidden(codeLine);
            else if (code == 91 && hideFrom == -1)
                hideFrom = offsetOf(codeLine);
        }
        if (code == 0) {
            // Makes the next hatch start with no hidden part, after the previous one's range was
            // closed above.
            hideFrom = -1;
            finish();
            if (records.stopped != DxfRecords::Stop::none)
                return records;
            // As the library tells records apart: the exact name, only the
            // line end taken off.
            type = PairText(value);
            pairs.clear();
            ++seq;
            // The offset just past the type line. This list and handles grow by one entry with
            // each record, so seq indexes both.
            records.headerEnds.push_back(static_cast<qsizetype>(all.size() - rest.size()));
            records.handles.push_back(0);
            continue;
        }
        if (!longValues.empty()) {
            // Long values are keyed by where their value line starts in the text. The lookup must
            // use that offset before value is pointed at the whole one, which lies outside the
            // text.
            const auto whole = longValues.find(static_cast<qsizetype>(value.data() - all.data()));
            if (whole != longValues.end())
                value = std::string_view(whole->second.constData(), static_cast<std::size_t>(whole->second.size()));
        }
        pairs.push_back({code, value});
    }
    // A hatch that ends with the text has no closing code, so its hidden part runs to the end.
    if (type == "HATCH" && hideFrom >= 0)
        records.libraryHidden.emplace_back(hideFrom, static_cast<qsizetype>(all.size()));
    // No group 0 follows the last record, so it is added here; with no record at all this does
    // nothing.
    finish();
    return records;
}

} // namespace cad_detail
