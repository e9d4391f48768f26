/*
 * Writes a drawing's polylines as a complete DXF file and checks the bytes before saving them.
 * DxfFileBytes reserves the handles that are referred to ahead of their entries, writes the
 * tables, blocks, entities and objects into a body, and only then makes the header, which needs
 * the next free handle. FileLayers settles the layer names that both the layer table and the
 * polylines use. WriteDxfFile reads the bytes back with the importer, compares the polylines and
 * saves only if they agree.
 */
#include "import/CadDxfWriter.h"

#include "import/CadDxfPairWriter.h"
#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "util/SaveFailureText.h"


#include <cmath>
#include <set>

using namespace dz::import;

namespace {

using cad_detail::DxfPairWriter;

// Header variables of the units.
constexpr int kMeasurementMetric = 1;
constexpr int kMeasurementImperial = 0;
constexpr int kInsUnitsMillimetres = 4;
constexpr int kInsUnitsInches = 1;
// Layer flags.
constexpr int kFrozen = 1;
// Combined with the frozen bit: a layer both frozen and locked gets 5.
constexpr int kLocked = 4;
// LWPOLYLINE flag of a closed polyline.
constexpr int kClosedPolyline = 1;
// Line weight "by default", and the plot style of "Normal".
constexpr int kDefaultLineWeight = -3;
// Read-back values may differ from what was meant by the last digits'
// rounding.
constexpr double kReadBackRelative = 1e-12;
// Characters a layer name may not hold in the file.
constexpr std::string_view kForbiddenInNames = "<>/\\\":;?*|=`,";

// Relative for large values and absolute below 1: at 1000000 a difference of 0.000001 still
// passes, while near 0 the limit is 1e-12. A value that is not a number equals nothing, itself
// included.
bool Same(double a, double b)
{
    return std::fabs(a - b) <= kReadBackRelative * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The handles that entries refer to before they are written.
struct Handles {
    // The constructor's list follows the order of these declarations, which is the order the
    // handles are handed out in.
    unsigned vportTable, ltypeTable, layerTable, styleTable, viewTable, ucsTable, appidTable, dimstyleTable,
        blockRecordTable;
    unsigned modelRecord, paperRecord, modelLayout, paperLayout;
    unsigned rootDictionary, groupDictionary, layoutDictionary;

    // Takes the handles from the body's writer, so they cannot clash with those it gives out later
    // for entries and entities.
    explicit Handles(DxfPairWriter& w)
        : vportTable(w.NewHandle()), ltypeTable(w.NewHandle()), layerTable(w.NewHandle()),
          styleTable(w.NewHandle()), viewTable(w.NewHandle()), ucsTable(w.NewHandle()), appidTable(w.NewHandle()),
          dimstyleTable(w.NewHandle()), blockRecordTable(w.NewHandle()), modelRecord(w.NewHandle()),
          paperRecord(w.NewHandle()), modelLayout(w.NewHandle()), paperLayout(w.NewHandle()),
          rootDictionary(w.NewHandle()), groupDictionary(w.NewHandle()), layoutDictionary(w.NewHandle())
    {
    }
};

// The file's layer names, in the drawing's order, "0" first when the
// drawing has none of that name; each unique without regard to case.
struct FileLayer {
    QString name;
    int colourIndex = 7;
    // Below 0 means none, and no true colour is written.
    int trueColour = -1;
    int flags = 0;
    // Kept apart from the colour, as the file marks a layer that is off by a negative colour
    // index.
    bool off = false;
};

// Fills byDrawingLayer with one name per drawing layer, in the same order, so that an entity's
// layer index finds its name. An added layer "0" appears only in the returned list and does not
// shift those indices.
std::vector<FileLayer> FileLayers(const CadDrawing& drawing, std::vector<QString>& byDrawingLayer)
{
    std::vector<FileLayer> layers;
    std::set<QString> taken;
    // The file's own block entries are placed on layer "0", so the table has to hold it.
    if (drawing.FindLayer(QStringLiteral("0")) < 0) {
        layers.push_back({QStringLiteral("0")});
        taken.insert(QStringLiteral("0"));
    }
    for (const CadLayer& layer : drawing.Layers()) {
        const QString base = DxfLayerName(layer.name);
        QString name = base;
        // Cleaning can make two names equal, and case does not tell them apart: "a:b" becomes
        // "a_b", and a following "A_B" becomes "A_B_2". The number rises until the name is free.
        for (int n = 2; taken.count(name.toLower()); ++n)
            name = base + QStringLiteral("_") + QString::number(n);
        taken.insert(name.toLower());
        byDrawingLayer.push_back(name);
        FileLayer file;
        file.name = name;
        // The sign only says whether the layer is on, so -3 gives colour 3 with the layer off.
        // Values outside the range are brought to its ends: 0 becomes 1 and 256 becomes 255.
        file.colourIndex = std::clamp(std::abs(layer.colourIndex), 1, 255);
        file.trueColour = layer.trueColour;
        file.flags = (layer.frozen ? kFrozen : 0) | (layer.locked ? kLocked : 0);
        file.off = layer.colourIndex < 0;
        layers.push_back(std::move(file));
    }
    return layers;
}

// Leaves the table open: the caller writes its entries, as many as announced here, and then
// ENDTAB.
void StartTable(DxfPairWriter& w, const char* name, unsigned handle, int entries)
{
    w.Text(0, "TABLE");
    w.Text(2, name);
    w.Handle(5, handle);
    // Owner 0: the table belongs to no other object.
    w.Handle(330, 0);
    w.Text(100, "AcDbSymbolTable");
    w.Integer(70, entries);
}

// Gives the entry a fresh handle, so it suits only entries that nothing refers to by handle. The
// caller adds the name and the remaining values.
void StartEntry(DxfPairWriter& w, const char* type, unsigned table, const char* subclass, int handleCode = 5)
{
    w.Text(0, type);
    w.Handle(handleCode, w.NewHandle());
    w.Handle(330, table);
    w.Text(100, "AcDbSymbolTableRecord");
    w.Text(100, subclass);
}

// The seed must lie above every handle in the file, so it is known only once the body is finished.
// Nothing written here takes a handle.
void WriteHeader(DxfPairWriter& w, bool metric, unsigned handleSeed)
{
    w.Text(0, "SECTION");
    w.Text(2, "HEADER");
    w.Text(9, "$ACADVER");
    w.Text(1, "AC1015");
    w.Text(9, "$DWGCODEPAGE");
    w.Text(3, "ANSI_1252");
    w.Text(9, "$HANDSEED");
    w.Handle(5, handleSeed);
    w.Text(9, "$INSUNITS");
    w.Integer(70, metric ? kInsUnitsMillimetres : kInsUnitsInches);
    w.Text(9, "$MEASUREMENT");
    w.Integer(70, metric ? kMeasurementMetric : kMeasurementImperial);
    w.Text(0, "ENDSEC");
    // The CLASSES section has its place between header and tables and stays empty.
    w.Text(0, "SECTION");
    w.Text(2, "CLASSES");
    w.Text(0, "ENDSEC");
}

// One active viewport with fixed values; it does not depend on the drawing's extent.
void WriteViewport(DxfPairWriter& w, const Handles& h)
{
    StartTable(w, "VPORT", h.vportTable, 1);
    StartEntry(w, "VPORT", h.vportTable, "AcDbViewportTableRecord");
    w.Text(2, "*Active");
    w.Integer(70, 0);
    // Lower-left and upper-right corner, centre, snap base and spacing,
    // grid spacing, view direction and target, height, aspect, lens.
    const std::pair<int, double> values[] = {{10, 0.0},  {20, 0.0},  {11, 1.0},   {21, 1.0},  {12, 0.0},  {22, 0.0},
                                             {13, 0.0},  {23, 0.0},  {14, 10.0},  {24, 10.0}, {15, 10.0}, {25, 10.0},
                                             {16, 0.0},  {26, 0.0},  {36, 1.0},   {17, 0.0},  {27, 0.0},  {37, 0.0},
                                             {40, 100.0}, {41, 1.5}, {42, 50.0}, {43, 0.0},  {44, 0.0},  {50, 0.0},
                                             {51, 0.0}};
    for (const auto& [code, value] : values)
        w.Real(code, value);
    for (const auto& [code, value] : {std::pair{71, 0}, {72, 100}, {73, 1}, {74, 3}, {75, 0}, {76, 0}, {77, 0}, {78, 0}})
        w.Integer(code, value);
    w.Text(0, "ENDTAB");
}

void WriteLinetypes(DxfPairWriter& w, const Handles& h)
{
    // The count has to match the list below.
    StartTable(w, "LTYPE", h.ltypeTable, 3);
    for (const auto& [name, description] :
         {std::pair{"ByBlock", ""}, std::pair{"ByLayer", ""}, std::pair{"Continuous", "Solid line"}}) {
        StartEntry(w, "LTYPE", h.ltypeTable, "AcDbLinetypeTableRecord");
        w.Text(2, name);
        w.Integer(70, 0);
        w.Text(3, description);
        w.Integer(72, 65);
        w.Integer(73, 0);
        w.Real(40, 0.0);
    }
    w.Text(0, "ENDTAB");
}

// The names come ready from FileLayers, already cleaned and unique.
void WriteLayers(DxfPairWriter& w, const Handles& h, const std::vector<FileLayer>& layers)
{
    StartTable(w, "LAYER", h.layerTable, static_cast<int>(layers.size()));
    for (const FileLayer& layer : layers) {
        StartEntry(w, "LAYER", h.layerTable, "AcDbLayerTableRecord");
        w.Name(2, layer.name);
        w.Integer(70, layer.flags);
        // Negative means off. The index is at least 1, so the sign is never lost on a zero.
        w.Integer(62, layer.off ? -layer.colourIndex : layer.colourIndex);
        // The indexed colour is written in either case, for readers that do not use true colours.
        if (layer.trueColour >= 0)
            w.Integer(420, layer.trueColour);
        w.Text(6, "Continuous");
        w.Integer(370, kDefaultLineWeight);
    }
    w.Text(0, "ENDTAB");
}

void WriteOtherTables(DxfPairWriter& w, const Handles& h)
{
    StartTable(w, "STYLE", h.styleTable, 1);
    StartEntry(w, "STYLE", h.styleTable, "AcDbTextStyleTableRecord");
    w.Text(2, "Standard");
    w.Integer(70, 0);
    w.Real(40, 0.0);
    w.Real(41, 1.0);
    w.Real(50, 0.0);
    w.Integer(71, 0);
    w.Real(42, 2.5);
    w.Text(3, "txt");
    w.Text(4, "");
    w.Text(0, "ENDTAB");
    // Tables without entries are still written, with a count of 0.
    StartTable(w, "VIEW", h.viewTable, 0);
    w.Text(0, "ENDTAB");
    StartTable(w, "UCS", h.ucsTable, 0);
    w.Text(0, "ENDTAB");
    StartTable(w, "APPID", h.appidTable, 1);
    StartEntry(w, "APPID", h.appidTable, "AcDbRegAppTableRecord");
    // Registers the application name "ACAD", which extended data refers to.
    w.Text(2, "ACAD");
    w.Integer(70, 0);
    w.Text(0, "ENDTAB");
    // The dimension style table has a subclass of its own, and its entry a
    // handle under code 105.
    StartTable(w, "DIMSTYLE", h.dimstyleTable, 1);
    // Follows directly on the common table start, before the first entry.
    w.Text(100, "AcDbDimStyleTable");
    w.Integer(71, 0);
    StartEntry(w, "DIMSTYLE", h.dimstyleTable, "AcDbDimStyleTableRecord", 105);
    w.Text(2, "Standard");
    w.Integer(70, 0);
    w.Text(0, "ENDTAB");
    StartTable(w, "BLOCK_RECORD", h.blockRecordTable, 2);
    // Written out by hand instead of through StartEntry, because these handles were reserved
    // beforehand: the blocks, the polylines and the layouts all name them as well.
    for (const auto& [record, name, layout] : {std::tuple{h.modelRecord, "*Model_Space", h.modelLayout},
                                               std::tuple{h.paperRecord, "*Paper_Space", h.paperLayout}}) {
        w.Text(0, "BLOCK_RECORD");
        w.Handle(5, record);
        w.Handle(330, h.blockRecordTable);
        w.Text(100, "AcDbSymbolTableRecord");
        w.Text(100, "AcDbBlockTableRecord");
        w.Text(2, name);
        // Points ahead to a layout that is written only in the OBJECTS section.
        w.Handle(340, layout);
    }
    w.Text(0, "ENDTAB");
}

// Both blocks are empty. The polylines stand in the ENTITIES section and belong to model space
// through its record's handle.
void WriteBlocks(DxfPairWriter& w, const Handles& h)
{
    w.Text(0, "SECTION");
    w.Text(2, "BLOCKS");
    for (const auto& [record, name] : {std::pair{h.modelRecord, "*Model_Space"}, std::pair{h.paperRecord, "*Paper_Space"}}) {
        w.Text(0, "BLOCK");
        w.Handle(5, w.NewHandle());
        // The block's start and end both name the block record as their owner, which ties them to
        // the entry in the table.
        w.Handle(330, record);
        w.Text(100, "AcDbEntity");
        w.Text(8, "0");
        w.Text(100, "AcDbBlockBegin");
        w.Text(2, name);
        w.Integer(70, 0);
        w.Real(10, 0.0);
        w.Real(20, 0.0);
        w.Real(30, 0.0);
        w.Text(3, name);
        w.Text(1, "");
        w.Text(0, "ENDBLK");
        w.Handle(5, w.NewHandle());
        w.Handle(330, record);
        w.Text(100, "AcDbEntity");
        w.Text(8, "0");
        w.Text(100, "AcDbBlockEnd");
    }
    w.Text(0, "ENDSEC");
}

// Expects at least one vertex and the layer's name as the file spells it, not as the drawing does.
void WritePolyline(DxfPairWriter& w, const Handles& h, const CadEntity& entity, const QString& layer)
{
    w.Text(0, "LWPOLYLINE");
    w.Handle(5, w.NewHandle());
    w.Handle(330, h.modelRecord);
    w.Text(100, "AcDbEntity");
    w.Name(8, layer);
    w.Text(100, "AcDbPolyline");
    // Must equal the number of vertices written below, as readers may rely on it.
    w.Integer(90, static_cast<long long>(entity.vertices.size()));
    w.Integer(70, entity.closed ? kClosedPolyline : 0);
    for (const CadVertex& v : entity.vertices) {
        w.Real(10, v.x);
        w.Real(20, v.y);
        // A bulge belongs to the vertex written just before it. A straight segment needs none,
        // since a missing bulge means 0.
        if (v.bulge != 0.0)
            w.Real(42, v.bulge);
    }
}

// A layout and its block record name each other, so the handle and the record passed in must be a
// matching pair.
void WriteLayout(DxfPairWriter& w, const Handles& h, unsigned handle, const char* name, int order, unsigned record)
{
    w.Text(0, "LAYOUT");
    w.Handle(5, handle);
    w.Handle(330, h.layoutDictionary);
    w.Text(100, "AcDbPlotSettings");
    // Plot settings come first, as a layout extends them. The same codes mean something else after
    // the "AcDbLayout" marker below, so the order of the two parts matters.
    for (int code : {1, 2, 4, 6})
        w.Text(code, "");
    for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
        w.Real(code, 0.0);
    w.Real(142, 1.0);
    w.Real(143, 1.0);
    for (const auto& [code, value] : {std::pair{70, 688}, {72, 1}, {73, 0}, {74, 5}, {75, 16}})
        w.Integer(code, value);
    w.Text(7, "");
    w.Real(147, 1.0);
    w.Real(148, 0.0);
    w.Real(149, 0.0);
    w.Text(100, "AcDbLayout");
    w.Text(1, name);
    w.Integer(70, 1);
    w.Integer(71, order);
    for (const auto& [code, value] : {std::pair{10, 0.0}, {20, 0.0}, {11, 420.0}, {21, 297.0}, {12, 0.0}, {22, 0.0},
                                      {32, 0.0}, {14, 0.0}, {24, 0.0}, {34, 0.0}, {15, 0.0}, {25, 0.0}, {35, 0.0},
                                      {146, 0.0}, {13, 0.0}, {23, 0.0}, {33, 0.0}, {16, 1.0}, {26, 0.0}, {36, 0.0},
                                      {17, 0.0}, {27, 1.0}, {37, 0.0}})
        w.Real(code, value);
    w.Integer(76, 0);
    // The second 330 of this object: the one near the top names the owning dictionary, this one
    // the block record whose contents the layout shows.
    w.Handle(330, record);
}

// The root dictionary comes first, since readers take the first object for it. It leads to the
// group and layout dictionaries, and the latter to the two layouts.
void WriteObjects(DxfPairWriter& w, const Handles& h)
{
    w.Text(0, "SECTION");
    w.Text(2, "OBJECTS");
    w.Text(0, "DICTIONARY");
    w.Handle(5, h.rootDictionary);
    w.Handle(330, 0);
    w.Text(100, "AcDbDictionary");
    w.Integer(281, 1);
    // Each entry of a dictionary is a pair: the name under 3, then the handle under 350.
    w.Text(3, "ACAD_GROUP");
    w.Handle(350, h.groupDictionary);
    w.Text(3, "ACAD_LAYOUT");
    w.Handle(350, h.layoutDictionary);
    w.Text(0, "DICTIONARY");
    w.Handle(5, h.groupDictionary);
    w.Handle(330, h.rootDictionary);
    w.Text(100, "AcDbDictionary");
    w.Integer(281, 1);
    w.Text(0, "DICTIONARY");
    w.Handle(5, h.layoutDictionary);
    w.Handle(330, h.rootDictionary);
    w.Text(100, "AcDbDictionary");
    w.Integer(281, 1);
    // These names have to match those passed to WriteLayout below.
    w.Text(3, "Model");
    w.Handle(350, h.modelLayout);
    w.Text(3, "Layout1");
    w.Handle(350, h.paperLayout);
    WriteLayout(w, h, h.modelLayout, "Model", 0, h.modelRecord);
    WriteLayout(w, h, h.paperLayout, "Layout1", 1, h.paperRecord);
    w.Text(0, "ENDSEC");
}

// The file holds exactly the drawing's polylines.
bool ReadsBack(const QByteArray& bytes, const CadDrawing& drawing)
{
    // Goes through the program's own reader, so the check covers number formatting and structure
    // alike. Only the polylines' order, closing and vertices are compared, not layers or colours.
    const CadDxfReadResult back = ReadDxfBytes(bytes);
    if (!back.drawing)
        return false;
    std::vector<const CadEntity*> written, read;
    // The same condition as in DxfFileBytes; if one changes, the other must too, or the counts
    // differ and each export is refused.
    for (const CadEntity& e : drawing.Entities())
        if (e.type == CadEntityType::Polyline && !e.vertices.empty())
            written.push_back(&e);
    // Everything read back is counted whatever its type, so a stray extra entity fails the check.
    for (const CadEntity& e : back.drawing->Entities())
        read.push_back(&e);
    if (written.size() != read.size())
        return false;
    // Compared pairwise by position: the file keeps the drawing's order, and the reader is
    // expected to keep it too.
    for (std::size_t i = 0; i < written.size(); ++i) {
        const CadEntity& a = *written[i];
        const CadEntity& b = *read[i];
        if (b.type != CadEntityType::Polyline || a.vertices.size() != b.vertices.size() || a.closed != b.closed)
            return false;
        for (std::size_t k = 0; k < a.vertices.size(); ++k)
            if (!Same(a.vertices[k].x, b.vertices[k].x) || !Same(a.vertices[k].y, b.vertices[k].y) ||
                !Same(a.vertices[k].bulge, b.vertices[k].bulge))
                return false;
    }
    return true;
}

int PolylineCount(const CadDrawing& drawing)
{
    int count = 0;
    for (const CadEntity& entity : drawing.Entities())
        count += entity.type == CadEntityType::Polyline ? 1 : 0;
    return count;
}

} // namespace

// Replaces character by character, so the length stays the same, except that an empty name becomes
// "_". Different names may come out equal; FileLayers sorts that out.
QString dz::import::DxfLayerName(const QString& name)
{
    QString result;
    for (const QChar c : name) {
        // The test for codes below 0x80 must precede the cast, which keeps only the low byte:
        // U+013C would otherwise pass for "<". Letters outside ASCII are kept.
        const bool forbidden = c.unicode() < 0x20 || (c.unicode() < 0x80 && kForbiddenInNames.find(static_cast<char>(
                                                                                c.unicode())) != std::string_view::npos);
        result += forbidden ? QChar(u'_') : c;
    }
    return result.isEmpty() ? QStringLiteral("_") : result;
}

QByteArray dz::import::DxfFileBytes(const CadDrawing& drawing, bool metric)
{
    // The sections need the handle seed first: the body is written, then
    // the header in front of it.
    DxfPairWriter body;
    // Has to come before anything is written, since the first table already uses a reserved
    // handle.
    const Handles h(body);
    std::vector<QString> names;
    const std::vector<FileLayer> layers = FileLayers(drawing, names);
    body.Text(0, "SECTION");
    body.Text(2, "TABLES");
    WriteViewport(body, h);
    WriteLinetypes(body, h);
    WriteLayers(body, h, layers);
    WriteOtherTables(body, h);
    body.Text(0, "ENDSEC");
    WriteBlocks(body, h);
    body.Text(0, "SECTION");
    body.Text(2, "ENTITIES");
    // Other entity types and polylines without vertices are left out. The layer of each one
    // written must be a valid index into the drawing's layers.
    for (const CadEntity& entity : drawing.Entities())
        if (entity.type == CadEntityType::Polyline && !entity.vertices.empty())
            WritePolyline(body, h, entity, names[static_cast<std::size_t>(entity.layer)]);
    body.Text(0, "ENDSEC");
    WriteObjects(body, h);
    body.Text(0, "EOF");
    DxfPairWriter header;
    // Asked for only now, when the body has taken its last handle.
    WriteHeader(header, metric, body.NextHandle());
    return header.Bytes() + body.Bytes();
}

// Builds, checks and then saves, so a failed check returns before the path is touched. Each
// failure leaves a reason for the user; the read-back is skipped for a drawing without polylines.
CadDxfWriteResult dz::import::WriteDxfFile(const CadDrawing& drawing, const QString& path, bool metric)
{
    CadDxfWriteResult result;
    const QByteArray bytes = DxfFileBytes(drawing, metric);
    // What a reader makes of the bytes is checked before they replace
    // anything.
    if (PolylineCount(drawing) > 0 && !ReadsBack(bytes, drawing)) {
        result.reason = CadString(CadStrings::kExportReadBackFailed);
        return result;
    }
    QString reason;
    // The saving routine's own reason is carried into the message.
    if (!dz::util::SaveBytes(path, bytes, &reason)) {
        result.reason = CadString(CadStrings::kExportWriteFailed, reason);
        return result;
    }
    result.ok = true;
    return result;
}
