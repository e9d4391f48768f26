/*
 * Writes three kinds of compound file, each a tree of storages holding streams of archived values.
 * WriteK3m, WriteImx and WriteK3d open the file, then nest Storage and Stream calls whose
 * callbacks put the values in reading order. Small builders supply the material block, tool,
 * toolpath, boundary and relief that the files share. Success is carried along in a flag, so the
 * first failure skips the storages after it, yet the file is still closed. The order and the C++
 * type of every value written are part of the format.
 */
#include "ToolpathFixtures.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpath.h"
#include "output/rlfDrawableRelief.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/utParameterList.h"
#include "util/utSSFile.h"

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace dz::machining;

namespace toolpathfixtures {
namespace {

constexpr unsigned kWriteMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

bool Stream(utSSFile& file, const char* name, const std::function<void(CArchive&)>& write)
{
    COleStreamFile stream;
    if (!file.CreateStream(QString::fromLatin1(name), stream, kWriteMode))
        return false;
    {
        // The inner block ends the archive's life before the stream is closed, so that what it
        // still buffers reaches the stream first.
        CArchive ar(stream, CArchive::store);
        write(ar);
    }
    return stream.Close();
}

bool Storage(utSSFile& file, const char* name, const std::function<bool()>& body)
{
    if (!file.CreateStorage(QString::fromLatin1(name), true, kWriteMode))
        return false;
    // The storage is closed even when the body failed, because closing comes first in the
    // condition below. Swapping the operands would leave the storage open and put later streams at
    // the wrong level.
    const bool ok = body();
    return file.CloseStorage() && ok;
}

// Shared by all three writers, so one Material describes the same stock in each format. The
// block's corner is fixed at (0, 0).
std::unique_ptr<mcMaterialBlock> Block(const Material& m)
{
    auto block = std::make_unique<mcMaterialBlock>();
    block->SetBlock(m.inMM, m.width, m.height, m.thickness, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                    m.zOrigin);
    return block;
}

std::unique_ptr<mcTool> EndMill()
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 6;
    data.Stepdown = 2;
    data.Stepover = 2.4;
    data.FeedRate = 1500;
    data.PlungeRate = 500;
    data.RateUnits = 1;
    data.SpindleSpeed = 16000;
    data.ToolNumber = 1;
    data.SetName(QByteArray("Fresa plana 6 mm"));
    return std::make_unique<mcEndMillTool>(data, 20, false);
}

// A pocket-like pass round a 40 x 20 rectangle at (30, 20), 1 deep.
std::unique_ptr<mcToolpath> Toolpath(const QString& name)
{
    auto toolpath = std::make_unique<mcToolpath>(name, EndMill(), nullptr, nullptr);
    const std::optional<mcMoveBytes> moves = BuildMoveList([](mcMoveListWriter& out) {
        const mcMovePoint home{0, 0, 20, 0};
        // The first corner is repeated at the end, so the four feed moves between neighbours close
        // the rectangle. All corners lie at z = -1, while the approach and the retract use z = 20.
        const mcMovePoint corners[] = {{30, 20, -1, 0}, {70, 20, -1, 0}, {70, 40, -1, 0}, {30, 40, -1, 0},
                                       {30, 20, -1, 0}};
        AddPointRecord(MoveStartPoint, home, out);
        AddLineRecord(MoveRapid, home, {30, 20, 20, 0}, out);
        AddPointRecord(MoveSegmentStart, {30, 20, 20, 0}, out);
        AddLineRecord(MovePlunge, {30, 20, 20, 0}, corners[0], out);
        for (int i = 0; i < 4; ++i)
            AddLineRecord(MoveFeed, corners[i], corners[i + 1], out);
        AddLineRecord(MoveRetract, corners[4], {30, 20, 20, 0}, out);
        AddPointRecord(MoveSegmentEnd, {30, 20, 20, 0}, out);
        AddPointRecord(MoveEnd, home, out);
        return true;
    });
    // Without a move list the toolpath is still returned, only with no moves set.
    if (moves)
        toolpath->SetMoveList(*moves);
    return toolpath;
}

// The frame runs from (20, 10) to (80, 40), which is the area the default relief covers: 60 x 30
// with its origin at (20, 10).
std::unique_ptr<vdContourGroup> Boundary()
{
    auto group = std::make_unique<vdContourGroup>();
    auto frame = std::make_unique<vdContour>(-1, 0.001);
    frame->AddLine2D({20, 10}, {80, 10}, 1);
    frame->LineTo(80, 40);
    frame->LineTo(20, 40);
    frame->LineTo(20, 10);
    group->AddTail(std::move(frame));
    return group;
}

// A dome on a flat border at 0.
QByteArray ReliefBytes(int columns, int rows)
{
    const float span = 2.0f;
    return PackRelief(columns, rows, 0.0f, span, [columns, rows, span](int x, int y) {
        // Offsets are measured from the middle of the grid as a fraction of its size. With 20 x 10
        // cells, cell (9, 4) has dx = -0.025 and dy = -0.05, giving 0.9875 * 2 = 1.975. At the
        // corner the bracket is negative, and max() makes it the flat border.
        const double dx = (x - (columns - 1) / 2.0) / columns, dy = (y - (rows - 1) / 2.0) / rows;
        return std::max(0.0, 1.0 - 4 * (dx * dx + dy * dy)) * span;
    });
}

// Only the product id and the major version follow the options. The rest is constant, including
// the build date, so that it doesn't vary between runs.
std::unique_ptr<utParameterList> FileInfo(const K3d& o)
{
    auto info = std::make_unique<utParameterList>();
    info->SetInt(QStringLiteral("ParametersVersion"), 1);
    info->SetString(QStringLiteral("ProgramName"), QStringLiteral("Ombrix"));
    info->SetString(QStringLiteral("ProgramVersion"), QStringLiteral("1.0"));
    info->SetString(QStringLiteral("BuildDate"), QStringLiteral("2024-03-04"));
    info->SetString(QStringLiteral("Author"), QStringLiteral("Dravon"));
    info->SetInt(QStringLiteral("ProductId"), o.productId);
    info->SetInt(QStringLiteral("MajorVersion"), o.majorVersion);
    info->SetInt(QStringLiteral("MinorVersion"), 0);
    return info;
}

} // namespace

QByteArray PackRelief(int columns, int rows, float base, float span, const std::function<double(int x, int y)>& height)
{
    // Eight bytes for the two floats, then two per cell. The values are copied in the machine's
    // own byte order.
    QByteArray plain(8 + 2 * columns * rows, '\0');
    std::memcpy(plain.data(), &base, 4);
    std::memcpy(plain.data() + 4, &span, 4);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const double h = height(x, y) - base;
            // With base 0 and span 2, height 0 gives 1, height 1 gives 32501 and height 2 gives
            // 65001. Sample 0 is never produced by a height inside the range. The span must not be
            // zero, and heights must stay between base and base + span to fit the 16 bits.
            const auto sample = static_cast<std::uint16_t>(1 + std::lround(h / span * 65000.0));
            std::memcpy(plain.data() + 8 + 2 * (y * columns + x), &sample, 2);
        }
    // compressBound gives the largest size the result can need. compress then replaces it with the
    // real one, to which the array is cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
             static_cast<uLong>(plain.size()));
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

bool WriteK3m(const QString& path, const K3m& o)
{
    utSSFile file;
    if (!file.Create(path, kWriteMode))
        return false;
    bool ok = Storage(file, "PositionData", [&] {
        return Stream(file, "Position", [&](CArchive& ar) {
            ar << o.positionVersion;
            // Serialize writes the block's fields alone, whereas WriteObject, used for the block
            // in WriteK3d, also records the class. The two are not interchangeable for a reader.
            Block(o.material)->Serialize(ar);
            ar << static_cast<unsigned char>(0) << 0.0;
        });
    });
    if (o.versionData)
        ok = ok && Storage(file, "VersionData", [&] {
            return Stream(file, "Version", [&](CArchive& ar) {
                // The type of each operand selects how many bytes are written, so the cast to char
                // and the plain int zeros must keep their types.
                ar << o.headerVersion << QStringLiteral("Ombrix") << 0 << 0 << QStringLiteral("a")
                   << QStringLiteral("b") << static_cast<char>(0) << o.reliefForm << 0 << 0 << o.columns << o.rows
                   << (o.fileInMM ? 0 : 1) << o.reliefWidth << o.reliefHeight << o.originX << o.originY << o.originZ;
            });
        });
    if (o.reliefData)
        ok = ok && Storage(file, "ReliefData", [&] {
            return Stream(file, "ViewData", [&](CArchive& ar) {
                // A caller's relief has to match columns and rows, which go into the Version
                // stream independently of these bytes.
                QByteArray bytes = o.relief ? o.relief() : ReliefBytes(o.columns, o.rows);
                // The mask is applied after compression, to every byte. XOR with the same value
                // undoes it, and the length stays the same.
                if (o.reliefForm == 0)
                    for (char& b : bytes)
                        b = static_cast<char>(static_cast<unsigned char>(b) ^ kReliefMask);
                // An explicit count changes only this number; the bytes below are still written in
                // full.
                ar << o.viewDataCount.value_or(static_cast<int>(bytes.size()));
                ar.Write(bytes.constData(), bytes.size());
            });
        });
    if (o.vectorData)
        ok = ok && Storage(file, "VectorData", [&] {
            return Stream(file, "Boundary", [&](CArchive& ar) {
                ar << o.boundaryVersion;
                ar.WriteObject((o.boundary ? o.boundary() : Boundary()).get());
            });
        });
    if (o.toolpathData)
        ok = ok && Storage(file, "ToolpathData", [&] {
            return Stream(file, "Toolpath", [&](CArchive& ar) {
                ar << 2;
                // toolpathName matters only for the built-in pass. The temporary owner lives until
                // the call ends, so the raw pointer stays valid throughout.
                ar.WriteObject((o.toolpath ? o.toolpath() : Toolpath(o.toolpathName)).get());
                ar.WriteObject(nullptr);
            });
        });
    // Close comes first so that the file is closed after a failed step too.
    return file.Close() && ok;
}

bool WriteImx(const QString& path, const Imx& o)
{
    utSSFile file;
    if (!file.Create(path, kWriteMode))
        return false;
    bool ok = Storage(file, "ImbreloData", [&] {
        bool done = true;
        // Each of these streams holds a single zero. After a failure the remaining names are
        // skipped.
        for (const char* name : {"Data", "Simulation", "ToolpathParameters", "Tools"})
            done = done && Stream(file, name, [](CArchive& ar) { ar << 0; });
        return done && Stream(file, "MaterialSize", [&](CArchive& ar) { Block(o.material)->Serialize(ar); });
    });
    ok = ok && Storage(file, "ReliefData", [&] {
        return Stream(file, "ImageRelief", [&](CArchive& ar) {
            // The stream exists even without a relief; it then holds a null object.
            if (!o.relief) {
                ar.WriteObject(nullptr);
                return;
            }
            rlfDrawableRelief relief(o.reliefColumns, o.reliefRows, 30.0f, 15.0f);
            // Fill has to precede SetCell, or it would overwrite the empty corner.
            relief.Fill(1.0f, false);
            // The relief's corner cell has no data.
            relief.SetCell(0, 0, kNoHeight);
            ar.WriteObject(&relief);
        });
    });
    ok = ok && Storage(file, "ImageData", [&] {
        return Stream(file, "Image", [&](CArchive& ar) {
            QByteArray bytes;
            if (o.image) {
                bytes = *o.image;
            } else {
                QImage picture(o.imageColumns, o.imageRows, QImage::Format_RGB888);
                // Red follows the column and green the row, so a flipped or shifted picture shows.
                // At the default 20 x 10 the peaks are 190 and 180; the remainder matters only for
                // larger pictures, such as column 26, where 260 becomes 4.
                for (int y = 0; y < o.imageRows; ++y)
                    for (int x = 0; x < o.imageColumns; ++x)
                        picture.setPixel(x, y, qRgb(10 * x % 256, 20 * y % 256, 100));
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
            }
            ar << 4 << static_cast<int>(bytes.size());
            ar.Write(bytes.constData(), bytes.size());
        });
    });
    if (o.toolpathData)
        ok = ok && Storage(file, "ToolpathData", [&] {
            return Stream(file, "Toolpath", [&](CArchive& ar) {
                ar << 1;
                ar.WriteObject(Toolpath(QStringLiteral("Photo")).get());
            });
        });
    return file.Close() && ok;
}

bool WriteK3d(const QString& path, const K3d& o)
{
    utSSFile file;
    if (!file.Create(path, kWriteMode))
        return false;
    bool ok = true;
    // This stream sits at the root, outside any storage. Leaving it out is not a failure, so ok
    // stays true.
    if (o.versionStream)
        ok = Stream(file, "Version", [&](CArchive& ar) {
            ar << o.version;
            ar.WriteObject(FileInfo(o).get());
        });
    ok = ok && Storage(file, "MaterialData", [&] {
        return Stream(file, "MaterialBlock", [&](CArchive& ar) {
            ar << 1;
            ar.WriteObject(Block(o.material).get());
        });
    });
    if (o.modelData)
        ok = ok && Storage(file, "ModelData", [&] {
            return Storage(file, "ReliefData", [&] {
                return Stream(file, "ReliefInfo", [](CArchive& ar) { ar << 20 << 10 << true; });
            });
        });
    ok = ok && Storage(file, "MachiningData", [&] {
        // The count is written as given, but exactly one storage, MachiningData_0, follows. Any
        // value other than 1 makes the two disagree.
        bool done = Stream(file, "MachiningDataInfo", [&](CArchive& ar) { ar << o.machiningVersion << o.machiningCount; });
        return done && Storage(file, "MachiningData_0", [&] {
            bool set = Stream(file, "Relief", [&](CArchive& ar) {
                ar << 1;
                // Cells are 3 x 3 here. One cell is raised to 2.0 over a level of 0.5, after the
                // fill for the same reason as in WriteImx.
                rlfDrawableRelief relief(20, 10, 60.0f, 30.0f);
                relief.Fill(0.5f, false);
                relief.SetCell(10, 5, 2.0f);
                relief.SetOrigin(20, 10, 0);
                ar.WriteObject(&relief);
            });
            set = set && Stream(file, "Boundary", [&](CArchive& ar) {
                ar << 1;
                ar.WriteObject(Boundary().get());
            });
            if (o.toolpaths) {
                set = set && Stream(file, "Roughing_0", [&](CArchive& ar) {
                    // Only the roughing stream takes its version from the options; the finishing
                    // one stays at 1.
                    ar << o.roughingVersion;
                    ar.WriteObject(Toolpath(QStringLiteral("Roughing")).get());
                });
                set = set && Stream(file, "Finishing_0", [&](CArchive& ar) {
                    ar << 1;
                    ar.WriteObject(Toolpath(QStringLiteral("Finishing")).get());
                });
            }
            if (o.sideInfo)
                set = set && Stream(file, "MachiningSideInfo", [&](CArchive& ar) {
                    ar << 1 << QStringLiteral("Top") << 0 << 1 << o.sideLast;
                });
            return set;
        });
    });
    if (o.applicationData)
        ok = ok && Storage(file, "ApplicationData", [&] { return Stream(file, "Data", [](CArchive& ar) { ar << 0; }); });
    return file.Close() && ok;
}

} // namespace toolpathfixtures
