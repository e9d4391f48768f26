#include "import/CadDxfWriter.h"

#include "import/CadDxfReader.h"
#include "import/CadStrings.h"
#include "platform/Cp1252.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Header variables of the units.
constexpr int kMeasurementMetric = 1;
constexpr int kMeasurementImperial = 0;
constexpr int kInsUnitsMillimetres = 4;
constexpr int kInsUnitsInches = 1;
// Read-back values may differ from what was meant by the writer's rounding
// of the last digits.
constexpr double kReadBackRelative = 1e-12;

std::string Narrow(const QString& text)
{
    return EncodeCp1252(text).toStdString();
}

bool Same(double a, double b)
{
    return std::fabs(a - b) <= kReadBackRelative * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

void WriteTables(DL_Dxf& dxf, DL_WriterA& dw, const CadDrawing& drawing)
{
    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    const bool hasLayer0 = drawing.FindLayer(QStringLiteral("0")) >= 0;
    dw.tableLayers(static_cast<int>(drawing.Layers().size()) + (hasLayer0 ? 0 : 1));
    if (!hasLayer0)
        dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, -3, "CONTINUOUS", 1.0));
    for (const CadLayer& layer : drawing.Layers()) {
        const int flags = (layer.frozen ? 1 : 0) | (layer.locked ? 4 : 0);
        dxf.writeLayer(dw, DL_LayerData(Narrow(layer.name), flags, layer.colourIndex < 0),
                       DL_Attributes("", layer.colourIndex, -3, "CONTINUOUS", 1.0));
    }
    dw.tableEnd();
    dw.tableStyle(1);
    DL_StyleData style("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", "");
    style.bold = false;
    style.italic = false;
    dxf.writeStyle(dw, style);
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 2.5, 0.625, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();
}

void WriteBlocks(DL_Dxf& dxf, DL_WriterA& dw)
{
    dw.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();
}

int PolylineCount(const CadDrawing& drawing)
{
    int count = 0;
    for (const CadEntity& entity : drawing.Entities())
        count += entity.type == CadEntityType::Polyline ? 1 : 0;
    return count;
}

bool WriteTo(const QString& file, const CadDrawing& drawing, bool metric)
{
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(QFile::encodeName(file).constData(), DL_Codes::AC1015));
    if (!dw || dw->openFailed())
        return false;
    dxf.writeHeader(*dw);
    dw->dxfString(9, "$INSUNITS");
    dw->dxfInt(70, metric ? kInsUnitsMillimetres : kInsUnitsInches);
    dw->dxfString(9, "$MEASUREMENT");
    dw->dxfInt(70, metric ? kMeasurementMetric : kMeasurementImperial);
    dw->sectionEnd();
    WriteTables(dxf, *dw, drawing);
    WriteBlocks(dxf, *dw);
    dw->sectionEntities();
    for (const CadEntity& entity : drawing.Entities()) {
        if (entity.type != CadEntityType::Polyline || entity.vertices.empty())
            continue;
        const std::string layer = Narrow(drawing.Layers()[static_cast<std::size_t>(entity.layer)].name);
        dxf.writePolyline(*dw,
                          DL_PolylineData(static_cast<int>(entity.vertices.size()), 0, 0, entity.closed ? 1 : 0),
                          DL_Attributes(layer, 256, -1, "BYLAYER", 1.0));
        for (const CadVertex& v : entity.vertices)
            dxf.writeVertex(*dw, DL_VertexData(v.x, v.y, 0.0, v.bulge));
        dxf.writePolylineEnd(*dw);
    }
    dw->sectionEnd();
    dxf.writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    // The stream keeps the failure of any write, and of the flush on
    // closing (a full device), in its state.
    dw->close();
    return !dw->openFailed();
}

// The file holds exactly the drawing's polylines.
bool ReadsBack(const QString& file, const CadDrawing& drawing)
{
    const CadDxfReadResult back = ReadDxfFile(file);
    if (!back.drawing)
        return false;
    std::vector<const CadEntity*> written, read;
    for (const CadEntity& e : drawing.Entities())
        if (e.type == CadEntityType::Polyline && !e.vertices.empty())
            written.push_back(&e);
    for (const CadEntity& e : back.drawing->Entities())
        read.push_back(&e);
    if (written.size() != read.size())
        return false;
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

} // namespace

CadDxfWriteResult WriteDxfFile(const CadDrawing& drawing, const QString& path, bool metric)
{
    CadDxfWriteResult result;
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (path.isEmpty() || !temporary.open()) {
        result.reason = CadString(CadStrings::kExportWriteFailed, temporary.errorString());
        return result;
    }
    const QString file = temporary.fileName();
    temporary.close();
    if (!WriteTo(file, drawing, metric)) {
        result.reason = CadString(CadStrings::kExportWriteFailed, QString());
        return result;
    }
    if (PolylineCount(drawing) > 0 && !ReadsBack(file, drawing)) {
        result.reason = CadString(CadStrings::kExportReadBackFailed);
        return result;
    }
    // The temporary file is private to its owner; the drawing gets the
    // permissions of the file it replaces, or those of a new file.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(file, permissions);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file).toStdString(), QFile::encodeName(path).toStdString(), error);
    if (error) {
        result.reason = CadString(CadStrings::kExportWriteFailed, QString::fromStdString(error.message()));
        return result;
    }
    temporary.setAutoRemove(false);
    result.ok = true;
    return result;
}
