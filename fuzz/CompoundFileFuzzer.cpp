// Fuzz target: compound files, as project files, the program's own fonts
// and the 3D-machining product's files are read. The input is the file;
// the reader descends into the storages a project has ("VersionData",
// "VectorData" with a nested storage, "Toolpaths") and reads the streams it
// finds there through the archive, using every object and requiring it to
// store and read back to the same bytes.
//
// Seeds: compound files written by the compound-file writer: a project
// layout with object streams, an empty file, and one with a stream larger
// than the short-stream limit.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/utSSFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <functional>

namespace {

constexpr unsigned kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kCreateChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Objects read from one stream at most.
constexpr int kMostObjects = 16;

void ReadObjects(utSSFile& file, const QString& name)
{
    COleStreamFile stream;
    if (file.OpenStream(name, stream, kOpen))
        ReadUseAndRoundTrip(stream, kMostObjects);
}

void ReadStorage(utSSFile& file, const QString& name, const QStringList& streams, const QString& child)
{
    if (!file.OpenStorage(name, kOpen))
        return;
    for (const QString& stream : streams)
        ReadObjects(file, stream);
    if (!child.isEmpty())
        ReadStorage(file, child, streams, QString());
    if (!file.CloseStorage())
        FuzzFailure("a storage that was opened cannot be closed");
}

// Writes one stream of objects into the current storage.
void WriteObjects(utSSFile& file, const QString& name, const std::vector<const CObject*>& objects)
{
    COleStreamFile stream;
    if (!file.CreateStream(name, stream, kCreateChild))
        FuzzFailure("the seed writer cannot create a stream");
    CArchive ar(stream, CArchive::store);
    for (const CObject* object : objects)
        ar.WriteObject(object);
}

QByteArray WriteSeed(const std::function<void(utSSFile&)>& fill)
{
    const QString path = QDir::temp().filePath(QStringLiteral("dz-fuzz-seed-%1.kfx").arg(getpid()));
    {
        utSSFile file;
        if (!file.Create(path, kCreate))
            FuzzFailure("the seed writer cannot create a compound file");
        fill(file);
        if (!file.Close())
            FuzzFailure("the seed writer cannot complete a compound file");
    }
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        FuzzFailure("the seed writer cannot read its compound file");
    const QByteArray bytes = written.readAll();
    written.close();
    QFile::remove(path);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteScratchFile(InputBytes(data, size), "compound.kfx");
    utSSFile::IsStorageFile(path);
    utSSFile file;
    if (!file.Open(path, kOpen))
        return 0;
    const QStringList streams{QStringLiteral("Contents"), QStringLiteral("Version")};
    ReadObjects(file, QStringLiteral("Contents"));
    ReadStorage(file, QStringLiteral("VersionData"), streams, QString());
    ReadStorage(file, QStringLiteral("VectorData"), streams, QStringLiteral("Layer"));
    ReadStorage(file, QStringLiteral("Toolpaths"), streams, QString());
    file.Close();
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    const std::vector<std::unique_ptr<CObject>> samples = SampleObjects();
    const std::vector<std::unique_ptr<mcTool>> tools = SampleTools();
    seeds.push_back({"seed-project", WriteSeed([&](utSSFile& file) {
                         file.CreateStorage(QStringLiteral("VersionData"), true, kCreateChild);
                         WriteObjects(file, QStringLiteral("Version"), {samples[9].get()});
                         file.CloseStorage();
                         file.CreateStorage(QStringLiteral("VectorData"), true, kCreateChild);
                         WriteObjects(file, QStringLiteral("Contents"), {samples[7].get(), samples[5].get()});
                         file.CreateStorage(QStringLiteral("Layer"), true, kCreateChild);
                         WriteObjects(file, QStringLiteral("Contents"), {samples[6].get()});
                         file.CloseStorage();
                         file.CloseStorage();
                         file.CreateStorage(QStringLiteral("Toolpaths"), true, kCreateChild);
                         WriteObjects(file, QStringLiteral("Contents"), {tools[0].get(), tools[9].get()});
                         file.CloseStorage();
                     })});
    seeds.push_back({"seed-empty", WriteSeed([](utSSFile&) {})});
    seeds.push_back({"seed-large-stream", WriteSeed([&](utSSFile& file) {
                         // Seven tools' records: just past the limit (each
                         // object more makes every input slower).
                         std::vector<const CObject*> many;
                         for (std::size_t i = 0; i < 7; ++i)
                             many.push_back(tools[i].get());
                         WriteObjects(file, QStringLiteral("Contents"), many);
                     })});
    return seeds;
}
