// Importing a DWG drawing (the converter run by node, its output checked,
// read as DXF and walked into the document) against the converter alone on
// the same file (node run the same way, its output read into memory). What
// the import adds to the converter's time is meant to stay within half of
// it: the limit on the ratio (import / converter) is 1.5. The two sides run
// in alternation (random interleaving of repetitions), so that a loaded
// machine weighs on both alike.
//
// The drawing is example_2000.dwg of tests/data/dwg, imported into an inch
// job (in millimetres one of its entities lies beyond the job's reach and
// the import refuses it). The converter is the build's staged one; without
// node or its npm package nothing is timed, and the benchmark says so and
// what is missing.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "import/CadDwgConverter.h"
#include "machining/mcMaterialBlock.h"
#include "util/MetricUnits.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kImportLimit = 1.5;
const char* const kDrawing = DZ_SOURCE_DIR "/tests/data/dwg/example_2000.dwg";

// The staged installation folder, where the import finds the converter.
class StagedHost : public HeadlessDocumentHost {
public:
    QString InstallFolder() override { return QStringLiteral(DZ_STAGE_DIR "/"); }
};

// Why the converter cannot run here; empty when it can.
std::string MissingConverter()
{
    const CadDwgConverterOptions options = CadDwgConverterOptions::FromProgram(QStringLiteral(DZ_STAGE_DIR), nullptr);
    if (options.nodeProgram.isEmpty())
        return "node is not installed (scripts/install-deps.sh installs it)";
    if (!QFileInfo::exists(dz::import::DwgConverterScript(options.converterFolder)))
        return "the staged converter has no script at " + dz::import::DwgConverterScript(options.converterFolder).toStdString();
    if (!QFileInfo::exists(dz::import::DwgConverterPackage(options.converterFolder)))
        return "the converter's npm package is missing at " +
               dz::import::DwgConverterPackage(options.converterFolder).toStdString() +
               " (scripts/install-deps.sh installs it into data/DwgConverter, which the build stages)";
    return {};
}

void OursImport(benchmark::State& state)
{
    StagedHost host;
    dz::util::SetMetricUnitsSource([] { return false; });
    for (auto _ : state) {
        KorvaneCadDoc document(host);
        document.MaterialBlock().SetBlock(false, 300, 200, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0),
                                          mcMaterialBlock::kTopSurface);
        if (!document.ImportCadFile(QString::fromUtf8(kDrawing), nullptr, false))
            state.SkipWithError("the drawing was not imported");
    }
}

void ConverterAlone(benchmark::State& state)
{
    const CadDwgConverterOptions options = CadDwgConverterOptions::FromProgram(QStringLiteral(DZ_STAGE_DIR), nullptr);
    for (auto _ : state) {
        const CadDwgConversion conversion = dz::import::ConvertDwg(QString::fromUtf8(kDrawing), options);
        if (conversion.outcome != CadDwgOutcome::converted)
            state.SkipWithError("the converter did not convert the drawing");
        benchmark::DoNotOptimize(conversion.output.constData());
    }
}

BENCHMARK(OursImport)->Name("Ours/example_2000.dwg")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(ConverterAlone)
    ->Name("Converter/example_2000.dwg")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const std::string missing = MissingConverter(); !missing.empty()) {
        std::printf("example_2000.dwg: import / converter alone did not run: %s\n", missing.c_str());
        return 0;
    }
    // The two sides alternate unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    if (!given)
        arguments.push_back(interleave);
    int count = static_cast<int>(arguments.size());
    RatioReporter reporter("drawing", "import (ms)", "converter alone (ms)",
                           [](const std::string& name) {
                               // The drawing's name without the run's iteration and repetition suffixes.
                               return SplitByPrefix(name.substr(0, name.find("/iterations:")), "Ours/", "Converter/");
                           });
    reporter.SetLimit("example_2000.dwg", kImportLimit);
    return RunWithRatios(count, arguments.data(), reporter);
}
