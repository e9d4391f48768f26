// Saving and opening a project of 10^4 and 10^5 small polygons (squares and
// triangles on four layers) against moving the same file's bytes as they
// are:
// - save: the compound file written through the document, against writing
//   the bytes the save made into a file of its own, as the save writes
//   (temporary file, synced, renamed);
// - open: the file read into a new document, against reading its bytes into
//   a buffer the process already uses (what a warm open competes with: the
//   page cache, not page faults of a new buffer);
// - first open: the same open as the first thing a new process does,
//   against the first read of the bytes in a new process; each measurement
//   is a child process of this program that times its one operation and
//   prints the seconds.
// Prints the ratios (ours / raw) with their limits and the bytes a polygon
// takes in the file.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "geometry/vdContour.h"
#include "util/MetricUnits.h"

#include "bench/RatioReporter.h"
#include "bench/SmallPolygonGrid.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using smallpolygongrid::kLayers;
using smallpolygongrid::SmallPolygon;

// Every figure must stay within this many times its raw anchor.
constexpr double kLimit = 5.0;
// Child processes per first-open figure.
constexpr int kChildRuns = 3;
// Repetitions of every figure, interleaved: both sides of the save sync
// their file to a disk other work shares.
constexpr int kRepetitions = 5;
constexpr int kSizes[] = {10000, 100000};

// The arguments that make this program a child measuring one operation.
constexpr char kChildOpen[] = "--first-open";
constexpr char kChildRead[] = "--first-read";

std::string SizeName(int objects)
{
    return objects == 10000 ? "10^4" : objects == 100000 ? "10^5" : std::to_string(objects);
}

struct Fixture {
    HeadlessDocumentHost host;
    std::unique_ptr<KorvaneCadDoc> document;
    QTemporaryDir folder;
    QString projectPath;
    QString rawPath;
    QByteArray bytes;
    // The raw read's buffer, used before the first measurement.
    std::vector<char> readBuffer;

    explicit Fixture(int objects)
    {
        document = std::make_unique<KorvaneCadDoc>(host);
        dz::util::SetMetricUnitsSource([this] { return document->MaterialBlock().InMM(); });
        vcCadLayerManager& layers = document->GetLayerManager();
        for (int i = 0; i < objects; ++i) {
            vcCadLayer* layer = layers.GetLayerWithName(QStringLiteral("Capa %1").arg(i % kLayers + 1));
            layer->AddObject(std::make_unique<vcCadContour>(SmallPolygon(i)));
        }
        projectPath = QDir(folder.path()).filePath(QStringLiteral("poligonos.kfx"));
        rawPath = QDir(folder.path()).filePath(QStringLiteral("bytes.bin"));
        if (document->SaveProjectFile(projectPath)) {
            QFile file(projectPath);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        readBuffer.assign(static_cast<std::size_t>(bytes.size()), '\0');
    }
    ~Fixture()
    {
        dz::util::SetMetricUnitsSource({});
        document.reset();
    }
};

// Made on first use, dropped before the application object goes.
std::map<int, std::unique_ptr<Fixture>>& Fixtures()
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    return fixtures;
}

Fixture& TheFixture(int objects)
{
    std::unique_ptr<Fixture>& fixture = Fixtures()[objects];
    if (!fixture)
        fixture = std::make_unique<Fixture>(objects);
    return *fixture;
}

// The warm figures: each operation runs once untimed first, so that a run
// of few iterations (a 10^5 open takes long enough to run once) measures
// the process's memory in use, as the raw side's reused buffer is, and not
// the first use of new pages, which the first-open figures measure.

bool Save(Fixture& f)
{
    return f.document->SaveProjectFile(f.projectPath);
}

// As a careful program writes a file, as the save does: into a temporary
// file, synced, then renamed over the old one.
bool Write(Fixture& f)
{
    QSaveFile file(f.rawPath);
    return file.open(QIODevice::WriteOnly) && file.write(f.bytes) == f.bytes.size() && file.commit();
}

bool Read(Fixture& f)
{
    const qint64 size = static_cast<qint64>(f.readBuffer.size());
    QFile file(f.projectPath);
    const bool read = file.open(QIODevice::ReadOnly) && file.read(f.readBuffer.data(), size) == size;
    benchmark::DoNotOptimize(f.readBuffer.data());
    return read;
}

void Warm(benchmark::State& state, int objects, bool (*operation)(Fixture&))
{
    Fixture& f = TheFixture(objects);
    if (!operation(f)) {
        state.SkipWithError("the operation failed");
        return;
    }
    for (auto _ : state)
        if (!operation(f))
            state.SkipWithError("the operation failed");
}

// The new document's teardown is left out of the time.
void OursOpen(benchmark::State& state, int objects)
{
    Fixture& f = TheFixture(objects);
    const auto open = [&f] { return std::make_unique<KorvaneCadDoc>(f.host)->LoadProjectFile(f.projectPath); };
    if (!open()) {
        state.SkipWithError("the project was not opened");
        return;
    }
    for (auto _ : state) {
        auto document = std::make_unique<KorvaneCadDoc>(f.host);
        if (!document->LoadProjectFile(f.projectPath))
            state.SkipWithError("the project was not opened");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

// ---- First operation in a process ------------------------------------------

// The child's side: the one operation, timed alone (not the process's
// start), in seconds on standard output.
int RunChild(const char* mode, const QString& path)
{
    using Clock = std::chrono::steady_clock;
    HeadlessDocumentHost host;
    bool done = false;
    const Clock::time_point start = Clock::now();
    // The document and the bytes outlive the clock: their teardown is no
    // part of the operation.
    std::unique_ptr<KorvaneCadDoc> document;
    QByteArray read;
    if (std::strcmp(mode, kChildOpen) == 0) {
        document = std::make_unique<KorvaneCadDoc>(host);
        done = document->LoadProjectFile(path);
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            read = file.readAll();
        done = read.size() == file.size();
        benchmark::DoNotOptimize(read.constData());
    }
    std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - start).count());
    return done ? 0 : 1;
}

std::optional<double> TimeInChild(const char* mode, const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

void FirstInProcess(benchmark::State& state, const char* mode, int objects)
{
    Fixture& f = TheFixture(objects);
    for (auto _ : state) {
        const std::optional<double> seconds = TimeInChild(mode, f.projectPath);
        if (!seconds) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void RegisterAll()
{
    for (const int objects : kSizes) {
        const std::string size = SizeName(objects);
        benchmark::RegisterBenchmark(("Ours/save " + size).c_str(), Warm, objects, Save)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Raw/save " + size).c_str(), Warm, objects, Write)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Ours/open " + size).c_str(), OursOpen, objects)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Raw/open " + size).c_str(), Warm, objects, Read)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Ours/first open " + size).c_str(), FirstInProcess, kChildOpen, objects)
            ->UseManualTime()
            ->Iterations(kChildRuns)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Raw/first open " + size).c_str(), FirstInProcess, kChildRead, objects)
            ->UseManualTime()
            ->Iterations(kChildRuns)
            ->Unit(benchmark::kMillisecond);
    }
}

// The key of a run: its name without the side and the marks the library
// adds for a fixed count of manually timed iterations.
std::optional<RatioReporter::Side> Classify(std::string name)
{
    const std::string marks[] = {"/manual_time", "/iterations:" + std::to_string(kChildRuns)};
    for (const std::string& mark : marks)
        if (name.ends_with(mark))
            name.resize(name.size() - mark.size());
    return SplitByPrefix(name, "Ours/", "Raw/");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], kChildOpen) == 0 || std::strcmp(argv[1], kChildRead) == 0)) {
        QCoreApplication app(argc, argv);
        return RunChild(argv[1], QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    RegisterAll();
    RatioReporter reporter("polygons", "ours (ms)", "raw bytes (ms)", Classify);
    for (const int objects : kSizes)
        for (const char* what : {"save ", "open ", "first open "})
            reporter.SetLimit(what + SizeName(objects), kLimit);
    std::vector<char*> args = WithAlternatedRepetitions(argc, argv, kRepetitions);
    const int result = RunWithRatios(static_cast<int>(args.size()), args.data(), reporter);
    for (const auto& [objects, fixture] : Fixtures())
        std::printf("Project file of %s polygons: %lld bytes, %.0f bytes per polygon\n", SizeName(objects).c_str(),
                    static_cast<long long>(fixture->bytes.size()), static_cast<double>(fixture->bytes.size()) / objects);
    Fixtures().clear();
    return result;
}
