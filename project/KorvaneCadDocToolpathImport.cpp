// The document's readers of related products' files: the photo-carving
// product's ".imx" files and the 3D-machining product's machining-data
// (".k3m") and project (".k3d") files. Each file is read whole into fresh
// objects; only then is anything taken over.

#include "project/KorvaneCadDoc.h"

#include "project/KerfexWizardDoc.h"
#include "project/KorvaneDocumentHost.h"
#include "project/ImportFormats.h"
#include "project/ProjectSimulation.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourReach.h"
#include "cad/vcDrawingReach.h"
#include "import/CadStrings.h"
#include "project/ioK3dDataReader.h"
#include "cad/veEntityGroup.h"
#include "machining/mcKerfexToContours.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "output/rlfDrawableRelief.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/utSSFile.h"
#include "util/UnitFactors.h"
#include "util/LocaleNumberFormat.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::import;

namespace {

// String-table ids.
constexpr int kOnMaterialSurface = 281;
constexpr int kOnMachineBed = 282;
constexpr int kZeroDiffers = 283;
constexpr int kThicknessDiffers = 284;
constexpr int kNoToolpaths = 289;
constexpr int kCreateVectors = 293;
constexpr int kToolpathsNotImported = 376;
// Why a file was not taken over: one line under string 376.
constexpr int kNotCompoundFile = 3050;
constexpr int kMissingPart = 3051;
constexpr int kWrongVersion = 3052;
constexpr int kDamagedRecord = 3053;
constexpr int kReliefUnpacked = 3055;
constexpr int kImageUndecoded = 3056;
constexpr int kNoToolpathInFile = 3057;
constexpr int kReliefTooLarge = 3058;
// "In the job's units the file's toolpaths or their outline would lie
// beyond the drawing's reach".
constexpr int kBeyondReachInJobUnits = 3465;

// Commands the readers post: the 2D view to the front, the view fitted to
// the job.
constexpr int kShow2dView = 32918;
constexpr int kZoomToJob = 33047;
constexpr int kShow3dView = 32917;

constexpr unsigned kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// The one byte that masked relief data of machining-data files are
// combined with by exclusive or. The files' maker does not say; this is
// the program's choice, so masked files of the maker may not read.
constexpr std::uint8_t kReliefMask = 0xA5;
// Thicknesses closer than this are the same material.
constexpr double kSameThickness = 0.001;
// Inches in a millimetre, as the unit conversion of imported files uses it.
// Grey levels of the relief picture span this many steps above black.
constexpr double kGreySteps = 245.0;
// Toolpath names take this many characters of the file's name.
constexpr int kNameCharacters = 12;
constexpr int kNameNumbers = 99;
// A relief of more cells than this (2048 x 1024, a picture of 6 MB) is a
// damaged header's counts rather than a machined relief: the file is
// refused before its picture is made (a small file can describe a huge
// relief of compressed or uniform heights).
constexpr std::int64_t kMaxReliefCells = std::int64_t{1} << 21;
// Outline tolerance of imported toolpaths.
constexpr double kOutlineToleranceMM = 0.01;
constexpr double kOutlineToleranceInch = 0.001;

const QRgb kGreen = qRgb(0, 255, 0);

const QString kEditingDialog = QStringLiteral("EditingDialog");
const QString kImportedForm = QStringLiteral("uiImportedToolpathForm");
const QString kImportedMark = QStringLiteral("ImportedToolpath");
const QString kStartDepth = QStringLiteral("StartDepth");

// A file the reader refuses, with the line saying why.
struct Refusal {
    QString reason;
};

[[noreturn]] void Refuse(int id, std::initializer_list<QString> values = {})
{
    throw Refusal{CadString(id, values)};
}

void SayNotImported(const QString& path, const QString& reason)
{
    MessageBoxText(FillPercentS(ResourceString(kToolpathsNotImported), path.toHtmlEscaped()) + QStringLiteral("\n") +
                       reason.toHtmlEscaped(),
                   MB_USERICON);
}

// Whether what a machining file gave, in the job's units, is what the
// project can store: every toolpath's record and the outline's contours.
bool StorableInJob(const vdContourGroup* boundary, const std::vector<std::unique_ptr<mcToolpath>>& toolpaths)
{
    if (boundary != nullptr && !dz::geometry::IsWithinDrawingReach(*boundary))
        return false;
    return std::all_of(toolpaths.begin(), toolpaths.end(),
                       [](const auto& toolpath) { return dz::cad::IsRecordStorable(*toolpath); });
}

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QString::fromLatin1(suffix), Qt::CaseInsensitive) == 0;
}

// Runs the reading on an archive over the stream of the current storage;
// refuses the file when the stream is missing or damaged.
void ReadStream(utSSFile& file, const QString& name, const std::function<void(CArchive&)>& read)
{
    COleStreamFile stream;
    if (!file.OpenStream(name, stream, kReadMode))
        Refuse(kMissingPart, {name});
    try {
        CArchive ar(stream, CArchive::load);
        read(ar);
    } catch (const std::exception& e) {
        // Archive failures, classes' own "wrong version" texts, allocation.
        Refuse(kDamagedRecord, {name, QString::fromUtf8(e.what())});
    }
}

// Enters the child storage for the body; false when there is none.
bool InStorage(utSSFile& file, const QString& name, const std::function<void()>& body)
{
    if (!file.OpenStorage(name, kReadMode))
        return false;
    struct Closer {
        utSSFile& file;
        ~Closer() { file.CloseStorage(); }
    } closer{file};
    body();
    return true;
}

void RequireStorage(utSSFile& file, const QString& name, const std::function<void()>& body)
{
    if (!InStorage(file, name, body))
        Refuse(kMissingPart, {name});
}

void RequireVersionOne(CArchive& ar, const QString& part)
{
    int version = 0;
    ar >> version;
    if (version != 1)
        Refuse(kWrongVersion, {part, QString::number(version)});
}

// The lowest and highest heights with data; false when no cell has data.
bool HeightRange(const rlfRelief& relief, float& lowest, float& highest)
{
    bool any = false;
    for (int y = 0; y < relief.GetRows(); ++y)
        for (int x = 0; x < relief.GetCols(); ++x) {
            const float h = relief.GetHeight(x, y);
            if (rlfRelief::IsNoData(h))
                continue;
            lowest = any ? std::min(lowest, h) : h;
            highest = any ? std::max(highest, h) : h;
            any = true;
        }
    return any;
}

void RequireReliefSize(const rlfRelief* relief)
{
    if (relief != nullptr && static_cast<std::int64_t>(relief->GetCols()) * relief->GetRows() > kMaxReliefCells)
        Refuse(kReliefTooLarge, {QString::number(relief->GetCols()), QString::number(relief->GetRows())});
}

std::unique_ptr<mcToolpath> ReadToolpathRecord(CArchive& ar)
{
    std::unique_ptr<mcToolpath> toolpath;
    ar >> toolpath;
    return toolpath;
}

} // namespace

// Everything a machining file gave, before any of it is taken over.
struct KorvaneCadDoc::ImportedMachining {
    mcMaterialBlock material;
    std::unique_ptr<rlfRelief> relief;
    // The level below which the relief's border region is no data.
    float borderLevel = 0.0f;
    bool convertUnits = false;
    bool fileInMM = true;
    std::unique_ptr<vdContourGroup> boundary;
    std::vector<std::unique_ptr<mcToolpath>> toolpaths;
    bool hasToolpathData = true;
    // The 3D-machining project: the simulation is made before the
    // toolpaths come, and no commands are posted.
    bool project = false;
};

// ---- Dispatch and names ------------------------------------------------------------------

bool KorvaneCadDoc::ImportToolpathFile(const QString& path)
{
    const ImportFormat* format = dz::project::FindImportFormat(path);
    if (format == nullptr || format->content != ImportContent::Toolpaths)
        return false;
    return format->read(*this, path, ImportInto{});
}

QString KorvaneCadDoc::MakeImportedToolpathName(const QString& path, const QString& storedName,
                                                const mcToolpathManager& manager)
{
    if (path.isEmpty() || storedName.isEmpty())
        return QStringLiteral("Error");
    const QString base =
        QFileInfo(path).completeBaseName().left(kNameCharacters) + QStringLiteral(" - ") + storedName.left(1);
    if (!manager.IsToolpathNameUsed(base))
        return base;
    // Ninety-nine numbers are formatted; the last is not tried.
    for (int i = 0; i < kNameNumbers - 1; ++i) {
        const QString numbered = QStringLiteral("%1 - %2").arg(base).arg(i);
        if (!manager.IsToolpathNameUsed(numbered))
            return numbered;
    }
    return base;
}

bool KorvaneCadDoc::HasSimulation() const
{
    const ProjectSimulation* simulation = dz::project::GetProjectSimulation();
    return simulation != nullptr && simulation->HasSimulation();
}

// ---- Material, relief pictures -----------------------------------------------------------

bool KorvaneCadDoc::MaterialMatches(const mcMaterialBlock& file)
{
    const mcMaterialBlock& job = material_;
    const auto wording = [](int zero) {
        return ResourceString(zero == mcMaterialBlock::kTopSurface ? kOnMaterialSurface : kOnMachineBed);
    };
    if (file.GetZOrigin() != job.GetZOrigin()) {
        MessageBoxText(CadString(kZeroDiffers, wording(file.GetZOrigin()), wording(job.GetZOrigin())), MB_USERICON);
        return false;
    }
    if (file.GetZOrigin() == mcMaterialBlock::kBottom) {
        // Compared in the job's units: a file in the other units holds the
        // same material at another number.
        double thickness = file.GetThickness();
        if (file.InMM() != job.InMM())
            thickness *= file.InMM() ? kInchPerMm : kMmPerInch;
        if (std::fabs(thickness - job.GetThickness()) > kSameThickness) {
            MessageBoxText(CadString(kThicknessDiffers, FormatUserFixed(thickness, 3),
                                     FormatUserFixed(job.GetThickness(), 3)),
                           MB_USERICON);
            return false;
        }
    }
    return true;
}

std::unique_ptr<QImage> KorvaneCadDoc::ReliefToImage(rlfRelief& relief)
{
    const int columns = relief.GetCols(), rows = relief.GetRows();
    if (!relief.HasTiles() || columns <= 0 || rows <= 0)
        return nullptr;
    auto image = std::make_unique<QImage>(columns, rows, QImage::Format_RGB888);
    if (image->isNull())
        return nullptr;
    float lowest = 0.0f, highest = 0.0f;
    const bool hasData = HeightRange(relief, lowest, highest);
    // A flat relief would divide by zero: it is grey 0 throughout.
    const double scale = hasData ? (static_cast<double>(highest) - lowest) / kGreySteps : 0.0;
    for (int y = 0; y < rows; ++y) {
        // Rows of the picture run from the top, rows of the relief from its
        // lowest y.
        auto* line = reinterpret_cast<uchar*>(image->scanLine(rows - 1 - y));
        for (int x = 0; x < columns; ++x) {
            const float h = relief.GetHeight(x, y);
            uchar* pixel = line + 3 * x;
            if (rlfRelief::IsNoData(h)) {
                pixel[0] = 0, pixel[1] = 255, pixel[2] = 0;
                continue;
            }
            // In double: the difference of two far heights overflows a float.
            const double level = scale > 0.0 ? (static_cast<double>(h) - lowest) / scale : 0.0;
            const int grey = level >= 255.0 ? 255 : level > 0.0 ? static_cast<int>(level) : 0;
            pixel[0] = pixel[1] = pixel[2] = static_cast<uchar>(grey);
        }
    }
    return image;
}

bool KorvaneCadDoc::ApplyReliefMask(QImage* image, rlfRelief* relief)
{
    if (image == nullptr || relief == nullptr)
        return false;
    if (relief->GetCols() != image->width() || relief->GetRows() != image->height()) {
        MessageBoxText(QStringLiteral("Image and mask relief are different sizes!"), MB_OK);
        return false;
    }
    if (image->format() != QImage::Format_RGB888)
        *image = image->convertToFormat(QImage::Format_RGB888);
    const int rows = image->height();
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<uchar*>(image->scanLine(rows - 1 - y));
        for (int x = 0; x < image->width(); ++x) {
            uchar* pixel = line + 3 * x;
            if (rlfRelief::IsNoData(relief->GetHeight(x, y))) {
                pixel[0] = 0, pixel[1] = 255, pixel[2] = 0;
                continue;
            }
            const double luminance = 0.59 * pixel[1] / 255.0 + 0.3 * pixel[0] / 255.0 + 0.11 * pixel[2] / 255.0;
            const auto grey = static_cast<uchar>(static_cast<int>(luminance * kGreySteps + 5) & 0xFF);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return true;
}

// ---- Taking over -------------------------------------------------------------------------

void KorvaneCadDoc::TakeOverToolpath(const QString& path, std::unique_ptr<mcToolpath> toolpath, const QString& mark,
                                     const GUID* groupId, vcCadToolpathOutline* outline)
{
    toolpath->SetId(NewUuid());
    if (groupId != nullptr)
        toolpath->SetGroupId(*groupId);
    toolpath->SetName(MakeImportedToolpathName(path, toolpath->GetName(), ToolpathManager()));
    toolpath->SetString(kEditingDialog, kImportedForm);
    toolpath->SetString(kImportedMark, mark);
    if (!toolpath->Has(kStartDepth, utp_Double))
        toolpath->SetDouble(kStartDepth, 0.0);
    // A toolpath stored outside a toolpath list reads as hidden: it joins
    // the list shown.
    toolpath->SetVisible(true, k3dRedraw::none);
    const GUID id = toolpath->GetId();
    mcToolpath* added = toolpath.get();
    if (!ToolpathManager().AddToolpath(toolpath))
        return;
    if (outline != nullptr) {
        auto group = std::make_unique<veEntityGroup>();
        group->AddGuid(outline->GetId());
        added->SetEntityGroup(std::move(group));
        outline->AddToolpathId(id);
    }
}

bool KorvaneCadDoc::TakeOverMachining(const QString& path, ImportedMachining& data, const QString& mark)
{
    std::unique_ptr<QImage> image;
    if (data.relief) {
        data.relief->ReplaceBorderRegion(data.borderLevel, kNoHeight);
        image = ReliefToImage(*data.relief);
    }
    const bool metric = IsMetric();
    if (data.convertUnits && data.fileInMM != metric) {
        const double scale = data.fileInMM ? kInchPerMm : kMmPerInch;
        if (data.relief)
            data.relief->ConvertUnits(metric);
        if (data.boundary)
            data.boundary->Transform(dz::geometry::ScalingMatrix2D(geVector2{scale, scale}));
        for (auto& toolpath : data.toolpaths)
            toolpath->Scale(scale);
    }
    // Scaled into the job's units, a file's far toolpaths can lie beyond
    // the drawing's reach, where the project could not store them: nothing
    // of the file is taken.
    if (!StorableInJob(data.boundary.get(), data.toolpaths)) {
        SayNotImported(path, CadString(kBeyondReachInJobUnits, {dz::cad::DrawingReachText()}));
        return false;
    }
    vcCadToolpathOutline* outline = nullptr;
    if (data.boundary && !data.boundary->IsEmpty()) {
        outline = dynamic_cast<vcCadToolpathOutline*>(
            AddContourGroupToDrawing(std::move(data.boundary), {.gathering = ContourAddition::Gathering::intoOutline,
                                                                .descriptionId = kCreateVectors}));
        if (outline != nullptr && image && data.relief)
            outline->SetImage(image, gePoint2(data.relief->GetOriginX(), data.relief->GetOriginY()),
                              data.relief->GetWidth(), data.relief->GetHeight(), outlineImageSwitch_ != 0);
        if (outline != nullptr)
            TurnIntoDrawing(*outline);
    }
    data.relief.reset();
    if (data.project && !data.toolpaths.empty() && !HasSimulation())
        SimulateToolpath();
    if (data.project && !data.toolpaths.empty())
        host_.PostCommand(kShow3dView);
    const GUID group = NewUuid();
    for (auto& toolpath : data.toolpaths)
        TakeOverToolpath(path, std::move(toolpath), mark, &group, outline);
    data.toolpaths.clear();
    return true;
}

// ---- The readers ---------------------------------------------------------------------------

bool KorvaneCadDoc::ReadK3x_file(const QString& path)
{
    if (!HasSuffix(path, "k3m"))
        return false;
    ImportedMachining data;
    data.convertUnits = false;
    try {
        utSSFile file;
        if (!file.Open(path, kReadMode))
            Refuse(kNotCompoundFile);
        RequireStorage(file, QStringLiteral("PositionData"), [&] {
            ReadStream(file, QStringLiteral("Position"), [&](CArchive& ar) {
                RequireVersionOne(ar, QStringLiteral("Position"));
                data.material.Serialize(ar);
                unsigned char ignoredByte = 0;
                double ignoredDouble = 0;
                ar >> ignoredByte >> ignoredDouble;
            });
        });
        KerfexWizardDoc::VersionInfo info;
        std::unique_ptr<rlfDrawableRelief> relief;
        const bool header = InStorage(file, QStringLiteral("VersionData"), [&] {
            ReadStream(file, QStringLiteral("Version"),
                       [&](CArchive& ar) { relief = KerfexWizardDoc::SerializeVersionInfo(ar, info); });
        });
        if (header) {
            data.convertUnits = true;
            data.fileInMM = info.fileInMM;
        }
        RequireReliefSize(relief.get());
        if (relief)
            InStorage(file, QStringLiteral("ReliefData"), [&] {
                ReadStream(file, QStringLiteral("ViewData"), [&](CArchive& ar) {
                    int count = 0;
                    ar >> count;
                    ar.CheckCount(count, 1);
                    QByteArray bytes(count, '\0');
                    ar.Read(bytes.data(), count);
                    if (info.reliefForm == 0)
                        for (char& byte : bytes)
                            byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ kReliefMask);
                    if (!rlfRelief::DecompressHeights(*relief, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                      bytes.size()))
                        Refuse(kReliefUnpacked);
                });
            });
        data.relief = std::move(relief);
        InStorage(file, QStringLiteral("VectorData"), [&] {
            ReadStream(file, QStringLiteral("Boundary"), [&](CArchive& ar) {
                RequireVersionOne(ar, QStringLiteral("Boundary"));
                data.boundary = ar.ReadOwned<vdContourGroup>();
            });
        });
        data.hasToolpathData = InStorage(file, QStringLiteral("ToolpathData"), [&] {
            ReadStream(file, QStringLiteral("Toolpath"), [&](CArchive& ar) {
                int count = 0;
                ar >> count;
                // The smallest record, a null object, takes two bytes.
                ar.CheckCount(count, 2);
                for (int i = 0; i < count; ++i)
                    if (std::unique_ptr<mcToolpath> toolpath = ReadToolpathRecord(ar))
                        data.toolpaths.push_back(std::move(toolpath));
            });
        });
    } catch (const Refusal& refusal) {
        SayNotImported(path, refusal.reason);
        return false;
    }
    if (!MaterialMatches(data.material))
        return false;
    if (!TakeOverMachining(path, data, QStringLiteral("K3M_Toolpath")))
        return false;
    if (!data.hasToolpathData) {
        MessageBoxById(kNoToolpaths, MB_OK);
    } else if (!HasSimulation()) {
        SimulateToolpath();
        host_.PostCommand(kShow3dView);
    }
    host_.PostCommand(kShow2dView);
    host_.PostCommand(kZoomToJob);
    RedrawView();
    return true;
}

bool KorvaneCadDoc::ImportK3dFile(const QString& path)
{
    if (!HasSuffix(path, "k3d"))
        return false;
    ImportedMachining data;
    ioK3dDataReader reader(path, &data.material);
    if (reader.ReadFailed())
        return false;
    if (reader.Toolpaths().empty()) {
        SayNotImported(path, CadString(kNoToolpathInFile));
        return false;
    }
    try {
        RequireReliefSize(reader.Relief());
    } catch (const Refusal& refusal) {
        SayNotImported(path, refusal.reason);
        return false;
    }
    if (!MaterialMatches(data.material))
        return false;
    data.project = true;
    data.convertUnits = true;
    data.fileInMM = data.material.InMM();
    data.toolpaths = reader.TakeToolpaths();
    data.boundary = reader.TakeBoundary();
    std::unique_ptr<rlfDrawableRelief> relief = reader.TakeRelief();
    if (relief) {
        float lowest = 0.0f, highest = 0.0f;
        data.borderLevel = HeightRange(*relief, lowest, highest) ? lowest : 0.0f;
        data.relief = std::move(relief);
    }
    if (!TakeOverMachining(path, data, QStringLiteral("K3?_Toolpath")))
        return false;
    RedrawView();
    return true;
}

bool KorvaneCadDoc::ImportImxFile(const QString& path)
{
    if (!HasSuffix(path, "imx"))
        return false;
    mcMaterialBlock material;
    std::unique_ptr<rlfDrawableRelief> relief;
    QImage image;
    std::unique_ptr<mcToolpath> toolpath;
    bool hasToolpathData = true;
    try {
        utSSFile file;
        if (!file.Open(path, kReadMode))
            Refuse(kNotCompoundFile);
        RequireStorage(file, QStringLiteral("ImbreloData"), [&] {
            COleStreamFile stream;
            for (const char* name : {"Data", "Simulation", "ToolpathParameters", "Tools"})
                if (!file.OpenStream(QString::fromLatin1(name), stream, kReadMode))
                    Refuse(kMissingPart, {QString::fromLatin1(name)});
                else
                    stream.Close();
            ReadStream(file, QStringLiteral("MaterialSize"), [&](CArchive& ar) { material.Serialize(ar); });
        });
        RequireStorage(file, QStringLiteral("ReliefData"), [&] {
            ReadStream(file, QStringLiteral("ImageRelief"),
                       [&](CArchive& ar) { relief = ar.ReadOwned<rlfDrawableRelief>(); });
        });
        RequireReliefSize(relief.get());
        RequireStorage(file, QStringLiteral("ImageData"), [&] {
            ReadStream(file, QStringLiteral("Image"), [&](CArchive& ar) {
                int format = 0, count = 0;
                ar >> format >> count;
                ar.CheckCount(count, 1);
                QByteArray bytes(count, '\0');
                ar.Read(bytes.data(), count);
                // The format code is the writer's image library's; the
                // bytes say what they are.
                if (!image.loadFromData(bytes))
                    Refuse(kImageUndecoded);
            });
        });
        hasToolpathData = InStorage(file, QStringLiteral("ToolpathData"), [&] {
            ReadStream(file, QStringLiteral("Toolpath"), [&](CArchive& ar) {
                int ignoredCount = 0;
                ar >> ignoredCount;
                toolpath = ReadToolpathRecord(ar);
            });
        });
    } catch (const Refusal& refusal) {
        SayNotImported(path, refusal.reason);
        return false;
    }
    if (!MaterialMatches(material))
        return false;
    if (relief)
        ApplyReliefMask(&image, relief.get());
    relief.reset();
    if (toolpath) {
        toolpath->JoinSegments();
        mcToolpath* added = toolpath.get();
        TakeOverToolpath(path, std::move(toolpath), QStringLiteral("IMX_Toolpath"), nullptr, nullptr);
        if (ToolpathManager().IndexOf(added) >= 0) {
            const gePoint3 corner = material.GetMinPoint();
            auto picture = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB888));
            AddToolpathOutline(added, std::move(picture), gePoint2(corner.x, corner.y), material.GetWidth(),
                               material.GetHeight());
            if (!HasSimulation())
                SimulateToolpath();
            host_.PostCommand(kShow3dView);
        }
    } else if (!hasToolpathData) {
        MessageBoxById(kNoToolpaths, MB_OK);
    }
    host_.PostCommand(kShow2dView);
    host_.PostCommand(kZoomToJob);
    RedrawView();
    return true;
}

void KorvaneCadDoc::TurnIntoDrawing(vcCadToolpathOutline& outline) const
{
    // Before the outline names its toolpaths: they stay where they cut.
    const int direction = OutputDirection();
    if (direction != dz::machining::kNoTurn)
        outline.Transform(dz::machining::ToolpathToDrawing(direction));
}

void KorvaneCadDoc::AddToolpathOutline(mcToolpath* toolpath, std::unique_ptr<QImage> image, const gePoint2& origin,
                                       double width, double height)
{
    if (toolpath == nullptr)
        return;
    mcKerfexToContours sink(*toolpath, IsMetric() ? kOutlineToleranceMM : kOutlineToleranceInch);
    sink.Begin(nullptr, toolpath);
    toolpath->Output(&sink, true);
    sink.End();
    std::unique_ptr<vdContourGroup> group = sink.TakeContours();
    if (!group || group->IsEmpty())
        return;
    auto* outline = dynamic_cast<vcCadToolpathOutline*>(AddContourGroupToDrawing(
        std::move(group), {.gathering = ContourAddition::Gathering::intoOutline, .descriptionId = kCreateVectors}));
    if (outline == nullptr)
        return;
    if (image)
        outline->SetImage(image, origin, width, height, outlineImageSwitch_ != 0);
    TurnIntoDrawing(*outline);
    outline->AddToolpathId(toolpath->GetId());
    auto sources = std::make_unique<veEntityGroup>();
    sources->AddGuid(outline->GetId());
    toolpath->SetEntityGroup(std::move(sources));
    host_.PostCommand(kShow3dView);
}
