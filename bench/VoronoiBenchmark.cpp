// The engine's point diagram against Boost.Polygon's on the same random
// integer points, 10^3 to 10^6, in one run; the ratio is printed per size.

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <boost/polygon/voronoi.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The benchmark drives the engine itself, as a diagram does.
using vd::engine::AddPoint;
using vd::engine::ComputeVoronoi;
using vd::engine::EngineContextScope;
using vd::engine::ReservePoints;
using vd::engine::ResetEngine;
using vd::engine::vdComputeOptions;
using vd::engine::vdEngineContext;

namespace {

using IntPoint = boost::polygon::point_data<int>;

std::vector<IntPoint> RandomIntegerPoints(int count)
{
    CRunTimeRandom random(12345);
    std::vector<IntPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int x = random.Next() * 32768 + random.Next();
        const int y = random.Next() * 32768 + random.Next();
        points.emplace_back(x % 100000000, y % 100000000);
    }
    return points;
}

const std::vector<IntPoint>& Input(int count)
{
    static std::map<int, std::vector<IntPoint>> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, RandomIntegerPoints(count)).first;
    return it->second;
}

void EnginePoints(benchmark::State& state)
{
    const auto& input = Input(static_cast<int>(state.range(0)));
    vdComputeOptions options;
    options.measureTime = false;
    for (auto _ : state) {
        // A fresh context per run, as a diagram makes one.
        auto context = std::make_unique<vdEngineContext>();
        EngineContextScope scope(*context);
        ResetEngine();
        ReservePoints(static_cast<int>(input.size()));
        for (const IntPoint& p : input)
            AddPoint(p.x(), p.y());
        ComputeVoronoi(options);
        benchmark::DoNotOptimize(context->nodes.Count());
    }
}

void BoostPoints(benchmark::State& state)
{
    const auto& input = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        boost::polygon::voronoi_diagram<double> vd;
        boost::polygon::construct_voronoi(input.begin(), input.end(), &vd);
        benchmark::DoNotOptimize(vd.num_vertices());
    }
}

} // namespace

BENCHMARK(EnginePoints)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoostPoints)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter("points", "engine (ms)", "Boost (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "EnginePoints/", "BoostPoints/"); });
    // The engine may take at most half as long again as Boost on 10^5 and
    // 10^6 random points.
    reporter.SetLimit("100000", 1.5);
    reporter.SetLimit("1000000", 1.5);
    return RunWithRatios(argc, argv, reporter);
}
