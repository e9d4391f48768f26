// Hostile drawings opened as a project, as the command line does (the file
// read, its entities made into objects, the job's box and material), and
// imported into an open project with undo, as Archivo > Importar does: a
// hatch whose one boundary is made of ellipse edges, circles lying on one
// another, and rows of short texts in the program's single-line font. Each
// runs at sizes doubling up to the largest (100 000 edges, 20 000 circles,
// 100 000 texts); the time and the heap the import holds at its peak
// (HeapPeak.h) are printed per size, and then the exponent k of n^k that
// each grows by, fitted over the sizes (least squares on the logarithms).
// Growth as n log n shows as an exponent a little above 1 (about 1.1 over
// these sizes); a quadratic step shows as 2.

#include "bench/HeapPeak.h"

#include "project/DocumentImporter.h"
#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "project/tests/HostileDxf.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "import/CadTextShaper.h"
#include "text/txtCadTextShaper.h"
#include "text/txtKorvaneFontList.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Semi-major axis of the hatch's ellipses (millimetres): a curve of some
// three thousand points when flattened to 0.001 mm.
constexpr double kEllipseSize = 1000.0;

struct Case {
    const char* name;
    std::vector<int> sizes;
    std::function<QByteArray(int)> make;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"EllipseEdgeHatch", {12500, 25000, 50000, 100000}, [](int n) { return HatchOfEllipseEdges(n, kEllipseSize); }},
        {"IdenticalCircles", {2500, 5000, 10000, 20000}, [](int n) { return IdenticalCircles(n); }},
        {"Texts", {12500, 25000, 50000, 100000}, [](int n) { return RowsOfTexts(n); }},
    };
    return cases;
}

struct Measure {
    double seconds = 0.0;
    double heapMegabytes = 0.0;
    long long objects = 0;
};

// name -> size -> what the open took.
std::map<std::string, std::map<int, Measure>>& Results()
{
    static std::map<std::string, std::map<int, Measure>> results;
    return results;
}

QString WriteFixture(const QTemporaryDir& folder, const Case& c, int n)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("%1-%2.dxf").arg(QLatin1String(c.name)).arg(n));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(c.make(n));
    }
    return path;
}

long long ObjectCount(KorvaneCadDoc& document)
{
    long long count = 0;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        count += layer->Count();
    return count;
}

// Opened as a project (the command line, Archivo > Abrir), or imported
// into an open project with undo (Archivo > Importar).
enum class Mode { Open, Import };

Measure RunOnce(const QString& path, Mode mode)
{
    HeadlessDocumentHost host;
    utRecordingMessageSink messages;
    auto document = std::make_unique<KorvaneCadDoc>(host);
    Measure measure;
    {
        HeapPeakScope heap;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = mode == Mode::Open ? document->OnOpenDocument(path) : document->ImportCadFile(path, nullptr, true);
        if (!ok)
            return measure;
        measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measure.heapMegabytes = static_cast<double>(heap.PeakBytes()) / (1024.0 * 1024.0);
    }
    measure.objects = ObjectCount(*document);
    return measure;
}

void Run(benchmark::State& state, const Case& c, Mode mode, const QTemporaryDir& folder)
{
    const int n = static_cast<int>(state.range(0));
    const QString path = WriteFixture(folder, c, n);
    Measure last;
    for (auto _ : state) {
        last = RunOnce(path, mode);
        state.SetIterationTime(last.seconds);
    }
    if (last.seconds == 0.0) {
        state.SkipWithError("the file did not open");
        return;
    }
    state.counters["heap_MB"] = last.heapMegabytes;
    state.counters["objects"] = static_cast<double>(last.objects);
    Results()[(mode == Mode::Open ? "Open/" : "Import/") + std::string(c.name)][n] = last;
}

// The slope of log(y) over log(n), least squares.
double Exponent(const std::map<int, Measure>& runs, double Measure::*value)
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int count = 0;
    for (const auto& [n, m] : runs) {
        if (!(m.*value > 0.0))
            continue;
        const double x = std::log(static_cast<double>(n));
        const double y = std::log(m.*value);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
    }
    if (count < 2)
        return 0.0;
    return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

// The exponent n log n gives over the sizes, for comparison.
double NLogNExponent(const std::map<int, Measure>& runs)
{
    std::map<int, Measure> model;
    for (const auto& [n, m] : runs)
        model[n].seconds = n * std::log(static_cast<double>(n));
    return Exponent(model, &Measure::seconds);
}

void PrintExponents()
{
    std::printf("\n%-24s %10s %12s %12s %14s\n", "case", "n", "seconds", "heap MB", "objects");
    for (const auto& [name, runs] : Results())
        for (const auto& [n, m] : runs)
            std::printf("%-24s %10d %12.3f %12.1f %14lld\n", name.c_str(), n, m.seconds, m.heapMegabytes, m.objects);
    std::printf("\n%-24s %14s %14s %14s\n", "case", "time exponent", "heap exponent", "n log n gives");
    for (const auto& [name, runs] : Results())
        std::printf("%-24s %14.2f %14.2f %14.2f\n", name.c_str(), Exponent(runs, &Measure::seconds),
                    Exponent(runs, &Measure::heapMegabytes), NLogNExponent(runs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    dz::util::SetMetricUnitsSource([] { return true; });
    DocumentImporter importer;
    dz::project::SetProjectImporter(&importer);
    txtKorvaneFontList::Instance().ScanFolder(QStringLiteral(DZ_SOURCE_DIR "/data/Fonts"), false);
    txtCadTextShaper shaper;
    dz::import::SetCadTextShaper(&shaper);
    for (const Mode mode : {Mode::Open, Mode::Import})
        for (const Case& c : Cases())
            for (int n : c.sizes)
                benchmark::RegisterBenchmark((std::string(mode == Mode::Open ? "Open/" : "Import/") + c.name).c_str(),
                                             [&c, mode, &folder](benchmark::State& state) { Run(state, c, mode, folder); })
                    ->Arg(n)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintExponents();
    dz::import::SetCadTextShaper(nullptr);
    dz::project::SetProjectImporter(nullptr);
    return 0;
}
