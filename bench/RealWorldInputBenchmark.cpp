// The engine's diagram of a 50-character text of the committed letters as
// imported drawings bring it: clean, with a twin 1e-8 mm along its edge at
// every vertex, and with every outline drawn twice. The twins are merged and
// the doubled outlines refused by the cleaning before the computation, so
// neither may cost more than twice the clean text's diagram. Prints each
// case's time against the clean text's at the end. Audit times the audit
// of the clean text's finished diagram alone: what it adds where it runs
// (input near the engine's resolution, as the twins; the clean text's
// diagram is not audited).

#include "bench/RatioReporter.h"
#include "tests/support/LetterOutlines.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"
#include "voronoi/engine/vdDiagramAudit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The benchmark drives the engine itself, as a diagram does.
using vd::engine::AddChainedSegment;
using vd::engine::AddClosingSegment;
using vd::engine::AddPoint;
using vd::engine::ComputeVoronoi;
using vd::engine::EngineContextScope;
using vd::engine::ReservePoints;
using vd::engine::ResetEngine;
using vd::engine::SetFarDistance;
using vd::engine::vdComputeOptions;
using vd::engine::vdEngineContext;
using vd::engine::VoronoiAbortError;

namespace {

constexpr int kCharacters = 50;
// Font units to millimetres: letters about 15 mm tall, advanced far enough
// that no two outlines touch.
constexpr double kScale = 0.01;
constexpr double kAdvance = 1800 * kScale;
constexpr double kTwinGap = 1e-8;

struct XY {
    double x;
    double y;
};
using Polygon = std::vector<XY>;

std::vector<Polygon> MakeClean()
{
    std::vector<Polygon> text;
    const std::vector<char>& letters = CommittedLetters();
    for (int i = 0; i < kCharacters; ++i)
        for (const LetterContour& contour : LoadLetterOutline(letters[static_cast<std::size_t>(i) % letters.size()]).contours) {
            Polygon p;
            for (const LetterPoint& q : contour)
                p.push_back({q.x * kScale + i * kAdvance, q.y * kScale});
            text.push_back(std::move(p));
        }
    return text;
}

std::vector<Polygon> MakeTwins(const std::vector<Polygon>& text)
{
    std::vector<Polygon> out;
    for (const Polygon& p : text) {
        Polygon q;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const XY& a = p[i];
            const XY& b = p[(i + 1) % p.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            q.push_back(a);
            q.push_back({a.x + kTwinGap * (b.x - a.x) / length, a.y + kTwinGap * (b.y - a.y) / length});
        }
        out.push_back(std::move(q));
    }
    return out;
}

std::vector<Polygon> MakeDoubled(const std::vector<Polygon>& text)
{
    std::vector<Polygon> out = text;
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

const std::vector<Polygon>& Input(const std::string& kind)
{
    static const std::map<std::string, std::vector<Polygon>> inputs = [] {
        std::map<std::string, std::vector<Polygon>> m;
        m["Clean"] = MakeClean();
        m["Twins"] = MakeTwins(m["Clean"]);
        m["Doubled"] = MakeDoubled(m["Clean"]);
        return m;
    }();
    return inputs.at(kind);
}

void Compute(benchmark::State& state, const std::string& kind)
{
    const std::vector<Polygon>& polygons = Input(kind);
    std::size_t vertices = 0;
    for (const Polygon& p : polygons)
        vertices += p.size();
    vdComputeOptions options;
    options.measureTime = false;
    int aborted = 0;
    for (auto _ : state) {
        auto context = std::make_unique<vdEngineContext>();
        EngineContextScope scope(*context);
        ResetEngine();
        SetFarDistance();
        ReservePoints(static_cast<int>(vertices));
        for (const Polygon& polygon : polygons) {
            const int first = AddPoint(polygon[0].x, polygon[0].y);
            int previous = first;
            for (std::size_t i = 1; i < polygon.size(); ++i)
                AddChainedSegment(previous, polygon[i].x, polygon[i].y);
            AddClosingSegment(previous, first);
        }
        try {
            ComputeVoronoi(options);
        } catch (const VoronoiAbortError&) {
            ++aborted;
        }
        benchmark::DoNotOptimize(context->nodes.Count());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["aborted"] = aborted > 0 ? 1 : 0;
}

void Clean(benchmark::State& state) { Compute(state, "Clean"); }
void Twins(benchmark::State& state) { Compute(state, "Twins"); }
void Doubled(benchmark::State& state) { Compute(state, "Doubled"); }

void Audit(benchmark::State& state)
{
    const std::vector<Polygon>& polygons = Input("Clean");
    auto context = std::make_unique<vdEngineContext>();
    EngineContextScope scope(*context);
    ResetEngine();
    SetFarDistance();
    for (const Polygon& polygon : polygons) {
        const int first = AddPoint(polygon[0].x, polygon[0].y);
        int previous = first;
        for (std::size_t i = 1; i < polygon.size(); ++i)
            AddChainedSegment(previous, polygon[i].x, polygon[i].y);
        AddClosingSegment(previous, first);
    }
    vdComputeOptions options;
    options.measureTime = false;
    ComputeVoronoi(options);
    for (auto _ : state)
        benchmark::DoNotOptimize(vd::engine::AuditDiagram().faults);
    state.counters["nodes"] = context->nodes.Count();
}
BENCHMARK(Audit)->Unit(benchmark::kMillisecond);
BENCHMARK(Clean)->Unit(benchmark::kMillisecond);
BENCHMARK(Twins)->Unit(benchmark::kMillisecond);
BENCHMARK(Doubled)->Unit(benchmark::kMillisecond);

// Neither imported form may take more than this many times the clean
// text's diagram.
constexpr double kImportedLimit = 2.0;

// Prints each case's time against the clean text's (medians only, when
// repeated).
class AgainstCleanReporter : public TimesReporter {
public:
    void Finalize() override
    {
        TimesReporter::Finalize();
        const std::optional<double> clean = Time("Clean");
        if (!clean)
            return;
        std::printf("\n%-8s %12s %8s %8s\n", "input", "time (ms)", "x clean", "limit");
        for (const char* name : {"Clean", "Twins", "Doubled", "Audit"}) {
            const std::optional<double> time = Time(name);
            if (!time)
                continue;
            const double ratio = *time / *clean;
            std::printf("%-8s %12.2f %8.2f", name, *time, ratio);
            // The imported forms are cleaned before the computation.
            if (std::strcmp(name, "Twins") == 0 || std::strcmp(name, "Doubled") == 0)
                std::printf(" %8.2f %s", kImportedLimit, ratio <= kImportedLimit ? "MET" : "MISSED");
            std::printf("\n");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    AgainstCleanReporter reporter;
    return RunWithRatios(argc, argv, reporter);
}
