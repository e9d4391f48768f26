// Fuzz target: the project file (".kfx") read into a new document. The
// input is a list of the project's streams, each a byte naming the stream
// (kPlaces, taken modulo their number), a 32-bit little-endian length and
// that many bytes (cut to what is left). The streams are written into a
// compound file of the project's storages, which a new document then loads
// with all three owners of the "Toolpaths" streams registered (doubles that
// read a count and that many doubles, so that every toolpath code is
// reached). A file that cannot be read is refused with a message, never a
// crash; the message goes to a recording sink.
//
// The profile lives in a private folder of the process, so that the run
// neither reads nor changes the user's settings.
//
// Seeds: projects saved by the project writer (a new project; a project
// holding a little of everything the file stores; one with the toolpath
// streams), and two older forms made by hand (a document section of
// version 3, a drawing kept as an old drawing stream).

#include "project/KorvaneCadDoc.h"
#include "project/HeadlessDocumentHost.h"
#include "project/ProjectStreamOwner.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "machining/mcMaterialBlock.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/MessageBoxes.h"
#include "util/utSSFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace {

constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

struct StreamPlace {
    const char* storage;
    const char* stream;
};

// The streams an input names, by their number.
constexpr std::array<StreamPlace, 8> kPlaces = {{
    {"VersionData", "Version"},
    {"VectorData", "MaterialSize"},
    {"VectorData", "DocumentData"},
    {"VectorData", "2dDataV2"},
    {"VectorData", "2dData"},
    {"Toolpaths", "ToolpathData"},
    {"Toolpaths", "ToolpathPosData"},
    {"Toolpaths", "Simulation"},
}};
constexpr std::uint8_t kDocumentData = 2;
constexpr std::uint8_t kCadData = 3;
constexpr std::uint8_t kOldCadData = 4;

using Streams = std::vector<std::pair<std::uint8_t, QByteArray>>;

// The process's scratch folder: the profile and the compound files.
const QTemporaryDir& Folder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        if (!made.isValid())
            FuzzFailure("no scratch folder");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, made.path());
        return made;
    }();
    return folder;
}

// Stores a count and that many doubles; reads them into a staging copy.
class FuzzOwner : public ProjectStreamOwner {
public:
    explicit FuzzOwner(int count = 0) : values_(static_cast<std::size_t>(count), 0.5) {}
    void Store(const KorvaneCadDoc&, CArchive& ar) override
    {
        ar << static_cast<std::int32_t>(values_.size());
        for (const double value : values_)
            ar << value;
    }
    void Load(CArchive& ar) override
    {
        std::int32_t count = 0;
        ar >> count;
        ar.CheckCount(count, sizeof(double));
        staged_.assign(static_cast<std::size_t>(count), 0.0);
        for (double& value : staged_)
            ar >> value;
    }
    void CommitLoad(KorvaneCadDoc&) override { values_ = std::move(staged_); }
    void DiscardLoad() override { staged_.clear(); }

private:
    std::vector<double> staged_;
    std::vector<double> values_;
};

// Registers the three owners for as long as it lives.
class RegisteredOwners {
public:
    RegisteredOwners() : owners_{FuzzOwner(1), FuzzOwner(2), FuzzOwner(3)}
    {
        for (int i = 0; i < kToolpathStreamCount; ++i)
            previous_[Index(i)] = dz::project::SetProjectStreamOwner(static_cast<ToolpathStream>(i), &owners_[Index(i)]);
    }
    ~RegisteredOwners()
    {
        for (int i = 0; i < kToolpathStreamCount; ++i)
            dz::project::SetProjectStreamOwner(static_cast<ToolpathStream>(i), previous_[Index(i)]);
    }
    RegisteredOwners(const RegisteredOwners&) = delete;
    RegisteredOwners& operator=(const RegisteredOwners&) = delete;

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    std::array<FuzzOwner, kToolpathStreamCount> owners_;
    std::array<ProjectStreamOwner*, kToolpathStreamCount> previous_{};
};

// Writes the streams into a compound file; the streams of one storage come
// together (the input's are sorted by storage first).
bool WriteProject(const QString& path, const Streams& streams)
{
    utSSFile file;
    if (!file.Create(path, kCreate))
        return false;
    const char* current = nullptr;
    for (const auto& [index, bytes] : streams) {
        const StreamPlace& place = kPlaces[index];
        if (current == nullptr || std::strcmp(current, place.storage) != 0) {
            if (current != nullptr)
                file.CloseStorage();
            current = place.storage;
            if (!file.CreateStorage(QString::fromLatin1(current), true, kChild)) {
                current = nullptr;
                continue;
            }
        }
        COleStreamFile stream;
        if (!file.CreateStream(QString::fromLatin1(place.stream), stream, kChild))
            continue;
        stream.Write(bytes.constData(), bytes.size());
        stream.Close();
    }
    return file.Close();
}

QByteArray Input(const Streams& streams)
{
    QByteArray input;
    for (const auto& [which, bytes] : streams) {
        input.append(static_cast<char>(which));
        const auto length = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i)
            input.append(static_cast<char>((length >> (8 * i)) & 0xFF));
        input.append(bytes);
    }
    return input;
}

// The streams of a saved project, as an input.
QByteArray InputOfFile(const QString& path)
{
    Streams streams;
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        utSSFile file;
        if (!file.Open(path, kRead) || !file.OpenStorage(QString::fromLatin1(kPlaces[i].storage), kRead))
            continue;
        COleStreamFile stream;
        if (!file.OpenStream(QString::fromLatin1(kPlaces[i].stream), stream, kRead))
            continue;
        QByteArray bytes(static_cast<qsizetype>(stream.GetLength()), '\0');
        stream.Read(bytes.data(), bytes.size());
        streams.emplace_back(static_cast<std::uint8_t>(i), bytes);
    }
    return Input(streams);
}

// A project saved by the writer after fill, with a 300 x 200 x 18 mm sheet.
QByteArray SavedProject(const std::function<void(HeadlessDocumentHost&, KorvaneCadDoc&)>& fill)
{
    const QString path = QDir(Folder().path()).filePath(QStringLiteral("seed.kfx"));
    const vcSnapGrid::Settings grid = vcSnapGrid::Shared();
    QByteArray input;
    {
        FixedGuids guids;
        utRecordingMessageSink quiet;
        HeadlessDocumentHost host;
        KorvaneCadDoc document(host);
        document.MaterialBlock().SetBlock(true, 300, 200, 18, 0, gePoint2(0, 0), 0);
        fill(host, document);
        if (!document.SaveProjectFile(path))
            FuzzFailure("the project writer cannot save a seed");
        input = InputOfFile(path);
    }
    vcSnapGrid::SetShared(grid);
    QFile::remove(path);
    return input;
}

// A little of everything the project file stores: an inch material with an
// offset origin and Z zero on the bed, two layers with contours (one open)
// and a group, the preview layer, three guides (one locked), the grid, wrap
// parameters and an output direction.
void FillSampleProject(HeadlessDocumentHost& host, KorvaneCadDoc& document)
{
    document.MaterialBlock().SetBlock(false, 12, 8, 0.75, mcMaterialBlock::kBottomLeft, gePoint2(1.5, -2),
                           mcMaterialBlock::kBottom);
    vcCadLayerManager& layers = document.GetLayerManager();
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Letras")), -1);
    layers.GetActiveLayer()->AddObject(std::make_unique<vcCadContour>(SampleClosedContour()));
    layers.GetActiveLayer()->AddObject(std::make_unique<vcCadContour>(SampleContour()));
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Marco")), -1);
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(std::make_unique<vcCadContour>(SampleClosedContour()));
    group->AddObject(std::make_unique<vcCadContour>(SampleContour()));
    layers.GetActiveLayer()->AddObject(std::move(group));
    layers.GetToolpathPreviewLayer(true);
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(0, 1, 0));
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(4, 0, 90));
    auto locked = std::make_unique<vcGuideLine>(2, 2, 90);
    locked->SetLocked(true);
    document.GetGuideManager().Add(std::move(locked));
    vcSnapGrid::SetShared({true, true, 0.125});
    document.SetWrapParameters({.diameter = 2.0, .zOnSurface = true, .axisIsX = false, .userCanChange = true});
    document.SetInt(QStringLiteral("OutputDirection"), 2);
}

QByteArray Int32s(std::initializer_list<std::int32_t> values)
{
    QByteArray bytes;
    for (const std::int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Streams found;
    std::size_t at = 0;
    while (at < size) {
        const auto index = static_cast<std::uint8_t>(data[at] % kPlaces.size());
        ++at;
        std::uint32_t length = 0;
        for (int i = 0; i < 4 && at < size; ++i, ++at)
            length |= static_cast<std::uint32_t>(data[at]) << (8 * i);
        const std::size_t take = std::min<std::size_t>(length, size - at);
        found.emplace_back(index, QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(take)));
        at += take;
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::strcmp(kPlaces[a.first].storage, kPlaces[b.first].storage) < 0;
    });
    const QString path = QDir(Folder().path()).filePath(QStringLiteral("input.kfx"));
    if (!WriteProject(path, found))
        return 0;

    const vcSnapGrid::Settings grid = vcSnapGrid::Shared();
    {
        utRecordingMessageSink quiet;
        const RegisteredOwners owners;
        HeadlessDocumentHost host;
        KorvaneCadDoc document(host);
        document.LoadProjectFile(path);
    }
    vcSnapGrid::SetShared(grid);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    Folder();
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-new-project", SavedProject([](HeadlessDocumentHost&, KorvaneCadDoc& document) {
                         document.OnNewDocument();
                     })});
    seeds.push_back({"seed-drawing", SavedProject(FillSampleProject)});
    {
        const RegisteredOwners owners;
        seeds.push_back({"seed-toolpaths", SavedProject([](HeadlessDocumentHost&, KorvaneCadDoc&) {})});
    }
    seeds.push_back({"seed-section-version-3",
                     Input({{kDocumentData, Int32s({3})}, {kCadData, Int32s({1, 1, 0})}})});
    seeds.push_back({"seed-old-drawing", Input({{kOldCadData, QByteArray("AC1009 an old drawing")}})});
    return seeds;
}
