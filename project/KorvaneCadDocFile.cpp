// The project file: a compound file of three storages whose streams each
// hold one archive. "VersionData"/"Version" names the program that wrote
// it; "VectorData" holds the material ("MaterialSize"), the document section
// ("DocumentData": parameters, guide lines, snap grid) and the drawing
// ("2dDataV2", or "2dData" in old projects); "Toolpaths" holds the streams
// of the toolpath side. Every failure is reported with a code that names the
// storage or stream.

#include "project/KorvaneCadDoc.h"

#include "project/KorvaneDocumentHost.h"
#include "project/DrawingObjectKind.h"
#include "project/MemoryProjectStorage.h"
#include "project/OldProjectDrawing.h"
#include "project/ProjectStorage.h"
#include "project/ProjectStreamOwner.h"
#include "project/ReportFileError.h"
#include "cad/vcCadLayer.h"
#include "cad/vcDrawingReach.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathMonitor.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/MessageBoxFlags.h"
#include "platform/OutOfReachException.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/utBusyIndicator.h"
#include "voronoi/vdProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <functional>
#include <vector>

using namespace dz::resources;
using namespace dz::project;

namespace {

constexpr std::int32_t kVersionInfoVersion = 1;
constexpr std::int32_t kDocumentSectionVersion = 8;
constexpr std::int32_t kCadDataVersion = 1;
// The old drawing is read into a buffer this much longer than the stream.
constexpr qint64 kOldDrawingSlack = 10;

// "The installation is not written into" (a sample saved under its own
// folder).
constexpr int kInstalledFolderRefused = 44110;

const QString kProductName = QStringLiteral("Dravon Zentaro");
const QString kBuildDate = QStringLiteral("Apr  5 2013");

// Storage and stream names.
const QString kVersionData = QStringLiteral("VersionData");
const QString kVersion = QStringLiteral("Version");
const QString kVectorData = QStringLiteral("VectorData");
const QString kMaterialSize = QStringLiteral("MaterialSize");
const QString kDocumentData = QStringLiteral("DocumentData");
const QString kCadData = QStringLiteral("2dDataV2");
const QString kOldCadData = QStringLiteral("2dData");
const QString kToolpaths = QStringLiteral("Toolpaths");

struct ToolpathStreamEntry {
    ToolpathStream kind;
    const char* name;
    int createCode;  // saving
    int writeCode;
    int missingCode;  // loading
    int readCode;
};

constexpr std::array<ToolpathStreamEntry, kToolpathStreamCount> kToolpathStreams = {{
    {ToolpathStream::ToolpathData, "ToolpathData", 8, 9, 9, 10},
    {ToolpathStream::ToolpathPosData, "ToolpathPosData", 10, 11, 11, 12},
    {ToolpathStream::Simulation, "Simulation", 12, 13, 13, 14},
}};

// The busy bar's text while an old project's drawing is read.
constexpr int kReadingOldDrawing = 500;

// Save codes.
constexpr int kCannotCreateFile = 1;
constexpr int kCannotCreateVersionData = 2000;
constexpr int kCannotCreateVectorData = 2;
constexpr int kCannotCreateToolpaths = 7;
// Load codes.
constexpr int kNotACompoundFile = 1;
constexpr int kNoVersionStream = 2002;
constexpr int kBadVersionStream = 2003;
constexpr int kNoVectorData = 2;
constexpr int kBadMaterial = 203;
constexpr int kBadDocumentSection = 102;
constexpr int kNoDrawing = 3;
constexpr int kEmptyOldDrawing = 4;
constexpr int kNoMemoryForOldDrawing = 5;
constexpr int kBadOldDrawing = 6;
constexpr int kOldDrawingRefused = 7;
constexpr int kBadDrawing = 103;
// "%1 guarda una coordenada o una medida fuera del alcance del dibujo ..."
constexpr int kValueBeyondReach = 43001;
// "El proyecto %s no guarda trayectorias de herramienta ..."
constexpr int kNoToolpathStorage = 43002;
// A save refused for a value beyond the drawing's reach: "El proyecto no se
// ha guardado ... %1 de la capa «%2» ...", the same for a record outside
// the drawing, and what became of the file.
constexpr int kObjectBeyondReach = 47440;
constexpr int kRecordBeyondReach = 47441;
constexpr int kFileKept = 47442;
constexpr int kNoFileWritten = 47443;
// "la trayectoria «%1»".
constexpr int kNamedToolpath = 3464;

// Whether the drawing shows toolpaths: the previews of calculated ones or
// the outlines of imported ones.
bool RefersToToolpaths(const vcCadLayerManager& layers)
{
    for (const auto& layer : layers.GetLayers())
        for (const vcCadObject* object : layer->Objects())
            if (dynamic_cast<const vcCadToolpathPreview*>(object) || dynamic_cast<const vcCadToolpathOutline*>(object))
                return true;
    return false;
}

// "vcCadLayer > vcCadToolpathPreview > vdContourGroup > ...": the objects
// that held a value beyond the drawing's reach, outermost first.
QString HolderChain(const OutOfReachException& e)
{
    if (e.Holders().empty())
        return QString::fromStdString(e.ClassName());
    QStringList names;
    for (const std::string& holder : e.Holders())
        names.push_back(QString::fromStdString(holder));
    return names.join(QStringLiteral(" > "));
}

// Runs the reader or writer on an archive over the stream; false when it
// threw (whatever it threw: nothing read from a file may end the program).
// A value beyond the drawing's reach sets `reason` (when given) to the
// line that names the object holding it, and `refusedBy` (when given) to
// the class that refused it.
bool RunArchive(CFile& stream, CArchive::Mode mode, const std::function<void(CArchive&)>& run,
                QString* reason = nullptr, std::optional<std::string>* refusedBy = nullptr)
{
    try {
        CArchive ar(stream, mode);
        run(ar);
    } catch (const OutOfReachException& e) {
        if (reason != nullptr)
            *reason = ResourceString(kValueBeyondReach).arg(HolderChain(e));
        if (refusedBy != nullptr)
            *refusedBy = e.ClassName();
        return false;
    } catch (...) {
        return false;
    }
    return true;
}

// The first drawing object the project could not store, and its layer.
std::pair<const vcCadObject*, const vcCadLayer*> FirstObjectBeyondReach(const vcCadLayerManager& layers)
{
    for (const auto& layer : layers.GetLayers())
        for (const vcCadObject* object : layer->Objects())
            if (!dz::cad::IsWithinDrawingReach(*object))
                return {object, layer.get()};
    return {nullptr, nullptr};
}

} // namespace

// What a load has read, waiting to be taken over once all of it was read.
struct KorvaneCadDoc::LoadedProject {
    mcMaterialBlock material;
    int sectionVersion = 1;
    utParameterObject parameters;
    std::unique_ptr<vcGuideLineManager> guides;
    std::unique_ptr<vcSnapGrid> grid;
    vcCadLayerManager layers;
    std::vector<ProjectStreamOwner*> loadedOwners;
    QString versionText;
    QString reason;
    // The project has no toolpath storage although the program reads one
    // and its drawing shows toolpaths (their previews or outlines).
    bool toolpathsMissing = false;
    // An old project's drawing, read but not yet walked into layers.
    std::unique_ptr<CadDrawing> oldDrawing;

    void Discard()
    {
        for (ProjectStreamOwner* owner : loadedOwners)
            owner->DiscardLoad();
        loadedOwners.clear();
    }
};

// ---- The three sections of the document ----------------------------------------

void KorvaneCadDoc::SerializeVersionInfo(CArchive& ar, QString& versionText)
{
    if (ar.IsStoring()) {
        versionText = QString::asprintf("%d.%03d %s", 4, 915, " ");
        ar << kVersionInfoVersion << kProductName << versionText << kBuildDate << QStringLiteral(" ") << QString()
           << QString() << std::int32_t(0);
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersionInfoVersion || version < 1)
        throw StringException("KorvaneCadDoc::SerializeVersionInfo - wrong version");
    QString fields[6];
    for (QString& field : fields)
        ar >> field;
    std::int32_t reserved = 0;
    ar >> reserved;
    versionText = fields[1];
}

namespace {

// Reads the document section into fresh objects.
void ReadDocumentSection(CArchive& ar, int& version, utParameterObject& parameters,
                         std::unique_ptr<vcGuideLineManager>& guides, std::unique_ptr<vcSnapGrid>& grid)
{
    std::int32_t stored = 0;
    ar >> stored;
    if (stored > kDocumentSectionVersion || stored < 1)
        throw StringException("KorvaneCadDoc::DoSerialize - wrong version");
    version = stored;
    if (stored >= 4) {
        bool reservedByte = false;
        std::int32_t reservedInt = 0;
        ar >> reservedByte >> reservedInt;
    }
    if (stored >= 5)
        parameters.ParametersSerialize(ar);
    if (stored >= 6)
        guides = ar.ReadOwned<vcGuideLineManager>();
    if (stored >= 7)
        grid = ar.ReadOwned<vcSnapGrid>();
}

} // namespace

void KorvaneCadDoc::DoSerialize(CArchive& ar, int& version)
{
    if (ar.IsStoring()) {
        version = kDocumentSectionVersion;
        ar << kDocumentSectionVersion << false << std::int32_t(0);
        ParametersSerialize(ar);
        ar.WriteObject(guides_.get());
        ar.WriteObject(grid_.get());
        return;
    }
    utParameterObject parameters;
    std::unique_ptr<vcGuideLineManager> guides;
    std::unique_ptr<vcSnapGrid> grid;
    ReadDocumentSection(ar, version, parameters, guides, grid);
    if (version >= 5)
        Parameters().CopyFrom(&parameters.Parameters());
    if (guides)
        guides_ = std::move(guides);
    if (grid) {
        grid->ApplyLoaded();
        grid_ = std::move(grid);
    }
}

void KorvaneCadDoc::SerializeCadData(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kCadDataVersion;
        layers_.Serialize(ar);
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kCadDataVersion || version < 1)
        throw StringException("KorvaneCadDoc::SerializeCadData - wrong version");
    layers_.Serialize(ar);
}

// ---- Writing -----------------------------------------------------------------------

class KorvaneCadDoc::ProjectWriter {
public:
    ProjectWriter(KorvaneCadDoc& document, ProjectStorage& storage) : document_(document), storage_(storage) {}

    // 0 when every storage and stream was written, else the save code of
    // the first failure.
    int Write(const QString& path)
    {
        if (!storage_.Create(path))
            return kCannotCreateFile;

        if (!storage_.CreateStorage(kVersionData))
            return kCannotCreateVersionData;
        if (const int code = Stream(kVersion, 2002, 2003, [](CArchive& ar) {
                QString versionText;
                SerializeVersionInfo(ar, versionText);
            }))
            return code;
        storage_.CloseStorage();

        if (!storage_.CreateStorage(kVectorData))
            return kCannotCreateVectorData;
        if (const int code =
                Stream(kMaterialSize, 202, 203, [this](CArchive& ar) { document_.material_.Serialize(ar); }))
            return code;
        if (const int code = Stream(kDocumentData, 101, 102, [this](CArchive& ar) {
                int version = 0;
                document_.DoSerialize(ar, version);
            }))
            return code;
        if (const int code = Stream(kCadData, 3, 103, [this](CArchive& ar) { document_.SerializeCadData(ar); }))
            return code;
        storage_.CloseStorage();

        // The toolpath side's streams, once all of their owners are there.
        if (AllProjectStreamOwnersRegistered()) {
            if (!storage_.CreateStorage(kToolpaths))
                return kCannotCreateToolpaths;
            for (const ToolpathStreamEntry& stream : kToolpathStreams) {
                ProjectStreamOwner* owner = GetProjectStreamOwner(stream.kind);
                if (const int code = Stream(QString::fromLatin1(stream.name), stream.createCode, stream.writeCode,
                                            [this, owner](CArchive& ar) { owner->Store(document_, ar); }))
                    return code;
            }
            storage_.CloseStorage();
        }
        return storage_.Close() ? 0 : kCannotCreateFile;
    }

private:
    int Stream(const QString& name, int createCode, int writeCode, const std::function<void(CArchive&)>& write)
    {
        std::unique_ptr<ProjectStream> stream = storage_.CreateStream(name);
        if (!stream)
            return createCode;
        const bool written = RunArchive(*stream, CArchive::store, write, &reason_, &refusedBy_);
        const bool closed = stream->Close();
        if (!written && refusedBy_)
            refusedStream_ = name;
        return written && closed ? 0 : writeCode;
    }

public:
    // The line that names a value the writer refused (one the reader would
    // refuse too); empty when none was.
    const QString& Reason() const { return reason_; }
    // The class that refused a value beyond the drawing's reach, and the
    // stream it was writing; nothing when none was refused.
    const std::optional<std::string>& RefusedBy() const { return refusedBy_; }
    const QString& RefusedStream() const { return refusedStream_; }

private:
    KorvaneCadDoc& document_;
    ProjectStorage& storage_;
    QString reason_;
    std::optional<std::string> refusedBy_;
    QString refusedStream_;
};

namespace {

// What the writer refused, by the object holding it (its kind and layer)
// or, outside the drawing, the kind of record.
KorvaneCadDoc::StoreRefusal RefusalOf(const vcCadLayerManager& layers, const mcToolpathManager& toolpaths,
                                      const std::string& refusedBy, const QString& stream)
{
    if (stream == kCadData) {
        const auto [object, layer] = FirstObjectBeyondReach(layers);
        if (object != nullptr)
            return {DrawingObjectKindName(*object), layer->GetName()};
    }
    // A toolpath is named, so that the user finds it in the list.
    if (stream == QString::fromLatin1(kToolpathStreams[static_cast<int>(ToolpathStream::ToolpathData)].name)) {
        for (int i = 0; i < toolpaths.GetCount(); ++i)
            if (const mcToolpath* toolpath = toolpaths.GetToolpath(i); !dz::cad::IsRecordStorable(*toolpath))
                return {ResourceString(kNamedToolpath).arg(toolpath->GetName().toHtmlEscaped()), std::nullopt};
    }
    // The toolpath side's streams hold toolpaths, whatever part of one
    // refused its value.
    const bool toolpathSide = std::any_of(kToolpathStreams.begin(), kToolpathStreams.end(), [&](const auto& entry) {
        return stream == QString::fromLatin1(entry.name);
    });
    return {ProjectRecordKindName(toolpathSide ? std::string("mcToolpath") : refusedBy), std::nullopt};
}

// What a save that met a value beyond the drawing's reach says: which
// object holds it (its kind and layer), in words, and that the file on
// disk is as it was.
QString BeyondReachSaveText(const KorvaneCadDoc::StoreRefusal& refusal, const QString& path, PreviousFile previous)
{
    const QString file = previous == PreviousFile::kept
                             ? ResourceString(kFileKept).arg(QDir::toNativeSeparators(path).toHtmlEscaped())
                             : ResourceString(kNoFileWritten);
    const QString reach = dz::cad::DrawingReachText();
    if (refusal.layer)
        return ResourceString(kObjectBeyondReach)
            .arg(WithCapital(refusal.kind), refusal.layer->toHtmlEscaped(), reach, file);
    return ResourceString(kRecordBeyondReach).arg(WithCapital(refusal.kind), reach, file);
}

} // namespace

bool KorvaneCadDoc::SaveProjectFile(const QString& path)
{
    std::unique_ptr<ProjectStorage> storage = fileAccess_.makeStorage();
    ProjectWriter writer(*this, *storage);
    const PreviousFile previous = QFileInfo::exists(path) ? PreviousFile::kept : PreviousFile::none;
    int code = 0;
    {
        const dz::util::BusyStep busy(ResourceString(kSavingText));
        code = writer.Write(path);
    }
    if (code != 0) {
        // The old file, if any, stays as it was: the new one is dropped at
        // once.
        const QString reason = writer.Reason().isEmpty() ? storage->ErrorText() : writer.Reason();
        storage->Abandon();
        if (writer.RefusedBy())
            dz::util::MessageBoxText(
                BeyondReachSaveText(RefusalOf(layers_, ToolpathManager(), *writer.RefusedBy(), writer.RefusedStream()),
                                    path, previous),
                MB_OK | MB_ICONEXCLAMATION);
        else
            ReportFileError(path, kSaveFailed, code, QString(), reason, previous);
        return false;
    }
    SetPathName(path);
    SetModifiedFlag(false);
    host_.OnProjectSaved(path);
    return true;
}

// ---- Reading --------------------------------------------------------------------------

namespace {

// While a project is read, the program's units are the project's own: the
// records that follow the material convert their stored lengths to the
// units the program answers, and the project being read is not yet the one
// the shell answers for (it answers the open project's units, or those it
// remembers from the last one).
class ReadInUnitsOf {
public:
    explicit ReadInUnitsOf(const mcMaterialBlock& material)
        : previous_(dz::util::SetMetricUnitsSource([inMM = material.InMM()] { return inMM; }))
    {
    }
    ~ReadInUnitsOf() { dz::util::SetMetricUnitsSource(std::move(previous_)); }
    ReadInUnitsOf(const ReadInUnitsOf&) = delete;
    ReadInUnitsOf& operator=(const ReadInUnitsOf&) = delete;

private:
    std::function<bool()> previous_;
};

} // namespace

class KorvaneCadDoc::ProjectReader {
public:
    ProjectReader(KorvaneCadDoc& document, ProjectStorage& storage, LoadedProject& loaded)
        : document_(document), storage_(storage), loaded_(loaded)
    {
    }

    // 0 when the whole project was read into `loaded`, else the load code
    // of the first failure.
    int Read(const QString& path)
    {
        if (!storage_.Open(path))
            return kNotACompoundFile;
        loaded_.material.Copy(document_.material_);
        loaded_.material.Clear();

        if (storage_.OpenStorage(kVersionData)) {
            std::unique_ptr<ProjectStream> stream = storage_.OpenStream(kVersion);
            if (!stream)
                return kNoVersionStream;
            if (!RunArchive(*stream, CArchive::load,
                            [this](CArchive& ar) { SerializeVersionInfo(ar, loaded_.versionText); }))
                return kBadVersionStream;
            storage_.CloseStorage();
        }

        if (!storage_.OpenStorage(kVectorData))
            return kNoVectorData;
        if (std::unique_ptr<ProjectStream> stream = storage_.OpenStream(kMaterialSize)) {
            if (!RunArchive(
                    *stream, CArchive::load, [this](CArchive& ar) { loaded_.material.Serialize(ar); }, &loaded_.reason))
                return kBadMaterial;
        }
        const ReadInUnitsOf units(loaded_.material);
        if (std::unique_ptr<ProjectStream> stream = storage_.OpenStream(kDocumentData)) {
            if (!RunArchive(*stream, CArchive::load, [this](CArchive& ar) {
                    ReadDocumentSection(ar, loaded_.sectionVersion, loaded_.parameters, loaded_.guides, loaded_.grid);
                }, &loaded_.reason))
                return kBadDocumentSection;
        }
        if (loaded_.sectionVersion == 1) {
            if (const int code = ReadOldDrawing())
                return code;
        } else {
            std::unique_ptr<ProjectStream> stream = storage_.OpenStream(kCadData);
            if (!stream)
                return kNoDrawing;
            if (!RunArchive(*stream, CArchive::load, [this](CArchive& ar) {
                    std::int32_t version = 0;
                    ar >> version;
                    if (version > kCadDataVersion || version < 1)
                        throw StringException("KorvaneCadDoc::SerializeCadData - wrong version");
                    loaded_.layers.Serialize(ar);
                }, &loaded_.reason))
                return kBadDrawing;
        }
        storage_.CloseStorage();

        if (storage_.OpenStorage(kToolpaths)) {
            for (const ToolpathStreamEntry& entry : kToolpathStreams) {
                std::unique_ptr<ProjectStream> stream = storage_.OpenStream(QString::fromLatin1(entry.name));
                if (!stream)
                    return entry.missingCode;
                // A stream whose owner is not part of the program is left
                // unread.
                ProjectStreamOwner* owner = GetProjectStreamOwner(entry.kind);
                if (owner == nullptr)
                    continue;
                loaded_.loadedOwners.push_back(owner);
                if (!RunArchive(
                        *stream, CArchive::load, [owner](CArchive& ar) { owner->Load(ar); }, &loaded_.reason))
                    return entry.readCode;
            }
            storage_.CloseStorage();
        } else {
            loaded_.toolpathsMissing = AllProjectStreamOwnersRegistered() && RefersToToolpaths(loaded_.layers);
        }
        return 0;
    }

private:
    // The drawing of projects older than the document section: a drawing
    // file of the drawing engine of its day, DWG or DXF, read as an import
    // of that file would read it. Its layers are made when the project is
    // taken over; the first layer of such a project is "Capa 1".
    int ReadOldDrawing()
    {
        std::unique_ptr<ProjectStream> stream = storage_.OpenStream(kOldCadData);
        if (!stream)
            return kNoDrawing;
        const qint64 length = stream->GetLength();
        if (length == 0)
            return kEmptyOldDrawing;
        QByteArray buffer;
        if (length < 0 || !document_.fileAccess_.allocate(buffer, length + kOldDrawingSlack))
            return kNoMemoryForOldDrawing;
        if (stream->Read(buffer.data(), length) != length)
            return kBadOldDrawing;
        buffer.truncate(length);
        return ReadOldDrawingBytes(buffer);
    }

    int ReadOldDrawingBytes(const QByteArray& bytes)
    {
        const OldDrawingKind kind = KindOfOldDrawing(bytes);
        if (kind == OldDrawingKind::unknown) {
            loaded_.reason = ResourceString(kOldDrawingUnreadable);
            return kOldDrawingRefused;
        }
        const bool metric = loaded_.material.InMM();
        CadDxfReadOptions options;
        options.tolerance = metric ? 0.001 : 0.00004;
        options.target = metric ? CadTargetUnits::millimetres : CadTargetUnits::inches;
        std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(kReadingOldDrawing));
        if (progress)
            options.tick = [&progress] { return progress->Step(); };
        CadDxfReadResult read = ReadOldProjectDrawing(
            bytes, kind, options, CadDwgConverterOptions::FromProgram(document_.host_.InstallFolder(), progress.get()));
        if (progress)
            progress->Close();
        if (!read.drawing) {
            loaded_.reason = read.reason;
            return kOldDrawingRefused;
        }
        loaded_.oldDrawing = std::move(read.drawing);
        loaded_.layers.AddLayer(std::make_unique<vcCadLayer>(ResourceString(kFirstLayerName)), -1);
        return 0;
    }

    KorvaneCadDoc& document_;
    ProjectStorage& storage_;
    LoadedProject& loaded_;
};

void KorvaneCadDoc::CommitLoaded(LoadedProject& loaded)
{
    material_.Copy(loaded.material);
    if (loaded.sectionVersion >= 5)
        Parameters().CopyFrom(&loaded.parameters.Parameters());
    if (loaded.guides)
        guides_ = std::move(loaded.guides);
    if (loaded.grid) {
        loaded.grid->ApplyLoaded();
        grid_ = std::move(loaded.grid);
    }
    // A project's layers replace the document's, in their stored order. The
    // new ones come in before the old ones go, so that the manager is never
    // without layers: a monitor that asks for the active layer meanwhile
    // (the layer panels do) would otherwise make one, and the old layers
    // would never be all gone.
    selection_.Clear();
    std::vector<vcCadLayer*> old;
    for (const auto& layer : layers_.GetLayers())
        old.push_back(layer.get());
    while (!loaded.layers.GetLayers().empty()) {
        std::unique_ptr<vcCadLayer> layer = loaded.layers.RemoveLayer(loaded.layers.GetLayers().front().get());
        layers_.AddLayer(std::move(layer), layers_.LayerCount());
    }
    for (vcCadLayer* layer : old)
        layers_.RemoveLayer(layer);
    layers_.SetActiveLayer(nullptr);
    if (loaded.oldDrawing)
        PlaceOldDrawing(loaded);
    for (ProjectStreamOwner* owner : loaded.loadedOwners)
        owner->CommitLoad(*this);
    loaded.loadedOwners.clear();
}

// An old project's drawing goes onto the layers its entities name, without
// undo states, beside the project's "Capa 1", which becomes the active layer.
void KorvaneCadDoc::PlaceOldDrawing(LoadedProject& loaded)
{
    vcCadLayer* first = layers_.GetUserLayerAt(0);
    ImportCadDrawing(*loaded.oldDrawing, nullptr, {.withUndo = false, .join = true});
    loaded.oldDrawing.reset();
    layers_.SetActiveLayer(first);
}

bool KorvaneCadDoc::LoadProjectFile(const QString& path)
{
    std::unique_ptr<ProjectStorage> storage = fileAccess_.makeStorage();
    LoadedProject loaded;
    const int code = ProjectReader(*this, *storage, loaded).Read(path);
    storage->Close();
    if (code != 0) {
        loaded.Discard();
        const bool withVersion = code != kNotACompoundFile && code != kNoVersionStream;
        ReportFileError(path, kOpenFailed, code, withVersion ? loaded.versionText : QString(), loaded.reason);
        return false;
    }
    CommitLoaded(loaded);
    if (loaded.toolpathsMissing)
        dz::util::MessageBoxText(ResourceString(kNoToolpathStorage, path.toHtmlEscaped()), MB_OK | MB_ICONEXCLAMATION);
    if (ToolpathManager().GetCount() > 0 && IsMaterialDefined()) {
        SimulateToolpath();
        host_.PostCommand(kShow3dViewCommand);
    }
    host_.PostCommand(kSetTitleCommand);
    host_.PostCommand(kShow2dViewCommand);
    SetModifiedFlag(false);
    return true;
}

// ---- Snapshots in memory -----------------------------------------------------------------

bool KorvaneCadDoc::TakeSnapshot(ProjectSnapshot& out)
{
    const dz::util::BusyStep busy(ResourceString(kSnapshotText));
    MemoryProjectStorage storage;
    if (ProjectWriter(*this, storage).Write(QString()) != 0)
        return false;
    out = storage.TakeSnapshot();
    return true;
}

std::optional<KorvaneCadDoc::StoreRefusal> KorvaneCadDoc::FindStoreRefusal(ProjectSnapshot* written)
{
    MemoryProjectStorage storage;
    ProjectWriter writer(*this, storage);
    int code = 0;
    {
        const dz::util::BusyStep busy(ResourceString(kSnapshotText));
        code = writer.Write(QString());
    }
    if (code == 0) {
        if (written != nullptr)
            *written = storage.TakeSnapshot();
        return std::nullopt;
    }
    if (!writer.RefusedBy())
        return StoreRefusal{QString(), std::nullopt, false};
    return RefusalOf(layers_, ToolpathManager(), *writer.RefusedBy(), writer.RefusedStream());
}

bool KorvaneCadDoc::RestoreSnapshot(const ProjectSnapshot& snapshot)
{
    const dz::util::BusyStep busy(ResourceString(kRestoringText));
    MemoryProjectStorage storage(snapshot);
    LoadedProject loaded;
    if (ProjectReader(*this, storage, loaded).Read(QString()) != 0) {
        loaded.Discard();
        return false;
    }
    // The toolpaths are replaced by copies of the same ids whose previews
    // come with the restored drawing: the monitor that removes a removed
    // toolpath's preview must not take them.
    previewMonitor_.reset();
    const vcCadLayer* active = layers_.ActiveLayer();
    const std::optional<GUID> activeId = active != nullptr ? std::optional<GUID>(active->GetId()) : std::nullopt;
    CommitLoaded(loaded);
    AttachPreviewMonitor();
    // The file keeps no active layer: the one the user worked on stays
    // active when the snapshot has it.
    if (vcCadLayer* again = activeId ? layers_.GetLayerWithId(*activeId) : nullptr)
        layers_.SetActiveLayer(again);
    return true;
}

// ---- Save and Save As ---------------------------------------------------------------------

bool KorvaneCadDoc::SaveProject()
{
    const QString& path = GetPathName();
    if (!path.isEmpty() && HasProjectSuffix(path) && !IsInstalledPath(path))
        return SaveProjectFile(path);
    return SaveProjectAs();
}

bool KorvaneCadDoc::SaveProjectAs()
{
    QString proposed;
    if (!GetPathName().isEmpty()) {
        const QFileInfo info(GetPathName());
        const QString name = info.completeBaseName() + QStringLiteral(".kfx");
        // The program's save dialog moves a proposal out of the
        // installation (a sample's own folder) into the user's folder.
        proposed = info.dir().filePath(name);
    } else {
        proposed = GetTitle();
    }
    const QString chosen = host_.AskProjectSavePath(proposed);
    if (chosen.isEmpty())
        return false;
    if (IsInstalledPath(chosen)) {
        dz::util::MessageBoxText(ResourceString(kInstalledFolderRefused, QDir::toNativeSeparators(chosen).toHtmlEscaped()), MB_OK);
        return false;
    }
    return SaveProjectFile(chosen);
}
