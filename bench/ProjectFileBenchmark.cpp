// Saving and opening a project of 10^5 small polygons (squares and
// triangles on four layers) against writing and reading the same file's
// bytes as they are: the save writes the compound file through the
// document, the raw write puts the bytes the save made into a file of its
// own; the open reads the file into a new document, the raw read reads its
// bytes into memory. Prints the ratios (ours / raw) and the bytes a polygon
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
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using smallpolygongrid::kLayers;
using smallpolygongrid::kObjects;
using smallpolygongrid::SmallPolygon;

struct Fixture {
    HeadlessDocumentHost host;
    std::unique_ptr<KorvaneCadDoc> document;
    QTemporaryDir folder;
    QString projectPath;
    QString rawPath;
    QByteArray bytes;

    Fixture()
    {
        document = std::make_unique<KorvaneCadDoc>(host);
        dz::util::SetMetricUnitsSource([this] { return document->MaterialBlock().InMM(); });
        vcCadLayerManager& layers = document->GetLayerManager();
        for (int i = 0; i < kObjects; ++i) {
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
    }
    ~Fixture()
    {
        dz::util::SetMetricUnitsSource({});
        document.reset();
    }
};

// Made on first use, dropped before the application object goes.
std::unique_ptr<Fixture>& FixtureHolder()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

Fixture& TheFixture()
{
    std::unique_ptr<Fixture>& fixture = FixtureHolder();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

void OursSave(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        if (!f.document->SaveProjectFile(f.projectPath))
            state.SkipWithError("the project was not saved");
}

void RawWrite(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        QFile file(f.rawPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.bytes) != f.bytes.size())
            state.SkipWithError("the bytes were not written");
        file.close();
    }
}

void OursOpen(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        auto document = std::make_unique<KorvaneCadDoc>(f.host);
        if (!document->LoadProjectFile(f.projectPath))
            state.SkipWithError("the project was not opened");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void RawRead(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        QFile file(f.projectPath);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the file was not read");
        const QByteArray read = file.readAll();
        benchmark::DoNotOptimize(read.constData());
    }
}

BENCHMARK(OursSave)->Name("Ours/save")->Unit(benchmark::kMillisecond);
BENCHMARK(RawWrite)->Name("Raw/save")->Unit(benchmark::kMillisecond);
BENCHMARK(OursOpen)->Name("Ours/open")->Unit(benchmark::kMillisecond);
BENCHMARK(RawRead)->Name("Raw/open")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter("10^5 polygons", "ours (ms)", "raw bytes (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Ours/", "Raw/"); });
    const int result = RunWithRatios(argc, argv, reporter);
    std::printf("\nProject file: %lld bytes, %.0f bytes per polygon\n", static_cast<long long>(TheFixture().bytes.size()),
                static_cast<double>(TheFixture().bytes.size()) / kObjects);
    FixtureHolder().reset();
    return result;
}
