/*
 * Builds, extracts and replays fuzz inputs for the project file reader. ProjectFuzzInput packs
 * streams into bytes, and ProjectFuzzInputOfFile does the same with the streams of an existing
 * file. LoadProjectFuzzInput goes the other way: it unpacks the bytes, groups the streams by
 * storage, writes them to a compound file in a temporary folder and loads that into a document on
 * a bare host. Stream owners are registered for the whole process, so those in place before a run
 * are put back after it.
 */
#include "app/fuzz/ProjectFuzzInput.h"

#include "app/KorvaneCadDoc.h"
#include "app/KorvaneDocumentHost.h"
#include "app/ProjectStreamOwner.h"
#include "machining/mcMachineProperties.h"
#include "machining/mcMaterialBlock.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/MessageBoxes.h"
#include "util/utSSFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <cstring>

namespace {

constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

struct StreamPlace {
    const char* storage;
    const char* stream;
};

// Indexed by the value of ProjectFuzzStream, so both lists must keep the same order. A changed
// order also gives existing inputs another meaning.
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

// A document's surroundings without a program: the material block and
// nothing else.
class FuzzHost : public KorvaneDocumentHost {
public:
    mcMaterialBlock& MaterialBlock() override { return material; }
    mcMachineProperties* MachineProperties() override { return nullptr; }
    void SetStartupMode(bool) override {}
    void ShowDrawingTab() override {}
    void RefreshToolpathToolbox() override {}
    void RefreshDrawingToolbox() override {}
    void UpdateSelectionStatus() override {}
    void ShowCursorPosition(const gePoint2&) override {}
    void PostCommand(int) override {}
    void ShowNewProjectMaterialForm() override {}
    void ShowOpenedFileMaterialForm() override {}
    bool CloseProjectPrompt(bool) override { return true; }
    QString AskProjectSavePath(const QString&) override { return QString(); }
    void AddRecentFile(const QString&) override {}
    void OnDocumentClosed() override {}

    mcMaterialBlock material;
};

// Reads a count and that many doubles, as a list owner would: enough to
// reach every toolpath code with bad bytes.
class FuzzOwner : public ProjectStreamOwner {
public:
    void Store(CArchive& ar) override { ar << std::int32_t(0); }
    void Load(CArchive& ar) override
    {
        // The count comes straight from the input, so CheckCount gets it together with the element
        // size before it sizes the list. The values go to staged_ first, and values_ stays as it
        // was until CommitLoad.
        std::int32_t count = 0;
        ar >> count;
        ar.CheckCount(count, sizeof(double));
        staged_.assign(static_cast<std::size_t>(count), 0.0);
        for (double& value : staged_)
            ar >> value;
    }
    void CommitLoad() override { values_ = std::move(staged_); }
    void DiscardLoad() override { staged_.clear(); }

private:
    std::vector<double> staged_;
    std::vector<double> values_;
};

const QTemporaryDir& Folder()
{
    // Made on the first call and removed when the process ends, so all runs share one folder and
    // write to the same path.
    static const QTemporaryDir folder;
    return folder;
}

bool WriteFile(const QString& path, const std::vector<std::pair<int, QByteArray>>& streams)
{
    // Expects the streams of one storage side by side: a storage is created when the name changes
    // from one stream to the next, after the one before it is closed.
    utSSFile file;
    if (!file.Create(path, kCreate))
        return false;
    const char* current = nullptr;
    std::vector<QString> made;
    for (const auto& [index, bytes] : streams) {
        const StreamPlace& place = kPlaces[static_cast<std::size_t>(index)];
        // Compares the text, not the pointers, because equal literals need not share an address.
        if (current == nullptr || std::strcmp(current, place.storage) != 0) {
            if (current != nullptr)
                file.CloseStorage();
            current = place.storage;
            if (!file.CreateStorage(QString::fromLatin1(current), true, kChild)) {
                // A storage made before: its streams go where they are.
                current = nullptr;
                continue;
            }
        }
        COleStreamFile stream;
        // A stream that cannot be made is left out, and the rest are still written.
        if (!file.CreateStream(QString::fromLatin1(place.stream), stream, kChild))
            continue;
        stream.Write(bytes.constData(), bytes.size());
        stream.Close();
    }
    return file.Close();
}

} // namespace

QByteArray ProjectFuzzInput(const std::vector<std::pair<ProjectFuzzStream, QByteArray>>& streams)
{
    QByteArray input;
    for (const auto& [which, bytes] : streams) {
        input.append(static_cast<char>(which));
        // The length goes out low byte first, as LoadProjectFuzzInput reads it: 300 bytes give 2C
        // 01 00 00.
        const auto length = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i)
            input.append(static_cast<char>((length >> (8 * i)) & 0xFF));
        input.append(bytes);
    }
    return input;
}

QByteArray ProjectFuzzInputOfFile(const QString& path)
{
    std::vector<std::pair<ProjectFuzzStream, QByteArray>> streams;
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        // Each place opens the file afresh, so a missing storage or stream skips just that entry.
        // A file that does not open at all gives an empty input.
        utSSFile file;
        if (!file.Open(path, kRead) || !file.OpenStorage(QString::fromLatin1(kPlaces[i].storage), kRead))
            continue;
        COleStreamFile stream;
        if (!file.OpenStream(QString::fromLatin1(kPlaces[i].stream), stream, kRead))
            continue;
        QByteArray bytes(stream.GetLength(), '\0');
        stream.Read(bytes.data(), bytes.size());
        streams.emplace_back(static_cast<ProjectFuzzStream>(i), bytes);
    }
    return ProjectFuzzInput(streams);
}

int LoadProjectFuzzInput(const std::uint8_t* data, std::size_t size)
{
    // Streams of one storage must be written together: gather them by
    // storage in the order of the places.
    std::vector<std::pair<int, QByteArray>> found;
    std::size_t at = 0;
    while (at < size) {
        // The remainder makes every byte value name a place: 13 % 8 is 5, the "ToolpathData"
        // stream.
        const int index = data[at] % static_cast<int>(kPlaces.size());
        ++at;
        std::uint32_t length = 0;
        // When the input ends inside the length, the missing high bytes count as zero.
        for (int i = 0; i < 4 && at < size; ++i, ++at)
            length |= static_cast<std::uint32_t>(data[at]) << (8 * i);
        // A length of 1000 with 20 bytes left takes 20, so the position never passes the end.
        const std::size_t take = std::min<std::size_t>(length, size - at);
        found.emplace_back(index, QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(take)));
        at += take;
    }
    // Orders by storage name, which puts "Toolpaths" before "VectorData" and "VersionData". The
    // stable sort keeps streams of one storage in the order the input gave them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::strcmp(kPlaces[static_cast<std::size_t>(a.first)].storage,
                           kPlaces[static_cast<std::size_t>(b.first)].storage) < 0;
    });
    const QString path = QDir(Folder().path()).filePath(QStringLiteral("input.kfx"));
    if (!WriteFile(path, found))
        return 0;

    utRecordingMessageSink quiet;
    // These owners live on the stack while the registry holds plain pointers to them, so each must
    // be replaced by its predecessor before the function returns.
    std::array<FuzzOwner, kToolpathStreamCount> owners;
    std::array<ProjectStreamOwner*, kToolpathStreamCount> previous{};
    for (int i = 0; i < kToolpathStreamCount; ++i)
        previous[static_cast<std::size_t>(i)] = SetProjectStreamOwner(static_cast<ToolpathStream>(i), &owners[static_cast<std::size_t>(i)]);
    {
        // The host is declared first so that it outlives the document built on it. The block ends
        // both while the owners are still registered.
        FuzzHost host;
        KorvaneCadDoc document(host);
        document.LoadProjectFile(path);
    }
    for (int i = 0; i < kToolpathStreamCount; ++i)
        SetProjectStreamOwner(static_cast<ToolpathStream>(i), previous[static_cast<std::size_t>(i)]);
    return 0;
}
