// The engine's segment diagram against Boost.Polygon's on the same integer
// input in one run: random non-crossing segments and tiled letter outlines,
// 10^4 to 10^6 segments. The ratio is printed per input and size, with its
// limit of 1.5 at 10^5 and 10^6, and then each side's growth per decade
// (the time at ten times the segments over the time before): ours is to
// grow at most 1.15 times as fast as Boost's, which grows as n log n.
// A growth divides one time by another, so a run slowed by the machine
// would move it by as much: every size runs three times, each of ours
// beside Boost's, and the growths and ratios use each side's fastest run.
// The machine only ever slows a run (another process, memory taken back
// and faulted in again; two of three runs of one size were seen 15-40%
// slower than the third), so the fastest is the one it disturbed least,
// where a median still moves when two runs are slowed.

#include "tests/support/LetterOutlines.h"
#include "util/CRunTimeRandom.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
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

namespace {

using IntPoint = boost::polygon::point_data<int>;
using IntSegment = boost::polygon::segment_data<int>;

// Closed contours share their end points; loose segments have their own.
struct Input {
    std::vector<std::vector<IntPoint>> contours;
    std::vector<IntSegment> loose;
    std::vector<IntSegment> all; // every segment, for Boost
};

// One short random segment in each cell of a square grid: they never cross.
Input RandomSegments(int count)
{
    CRunTimeRandom random(4711);
    Input input;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int cell = 10000;
    for (int i = 0; i < count; ++i) {
        const int cx = (i % side) * cell, cy = (i / side) * cell;
        auto inside = [&] { return 100 + random.Next() % (cell - 200); };
        IntPoint a(cx + inside(), cy + inside());
        IntPoint b(cx + inside(), cy + inside());
        if (a == b)
            b = IntPoint(b.x() + 1, b.y());
        input.loose.emplace_back(a, b);
    }
    input.all = input.loose;
    return input;
}

// The committed letters side by side in rows until `count` segments.
Input TiledLetters(int count)
{
    std::vector<LetterOutline> letters;
    for (char c : CommittedLetters())
        letters.push_back(LoadLetterOutline(c));
    Input input;
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 150.0))) + 1;
    for (int tile = 0; static_cast<int>(input.all.size()) < count; ++tile) {
        const LetterOutline& letter = letters[static_cast<std::size_t>(tile) % letters.size()];
        const int dx = (tile % side) * 2500, dy = (tile / side) * 2500;
        for (const LetterContour& contour : letter.contours) {
            std::vector<IntPoint> points;
            for (const LetterPoint& p : contour)
                points.emplace_back(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            for (std::size_t i = 0; i < points.size(); ++i)
                input.all.emplace_back(points[i], points[(i + 1) % points.size()]);
            input.contours.push_back(std::move(points));
        }
    }
    return input;
}

const Input& Cached(bool letters, int count)
{
    static std::map<std::pair<bool, int>, Input> cache;
    auto it = cache.find({letters, count});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(letters, count), letters ? TiledLetters(count) : RandomSegments(count)).first;
    return it->second;
}

void RunEngine(benchmark::State& state, bool letters)
{
    const Input& input = Cached(letters, static_cast<int>(state.range(0)));
    vdComputeOptions options;
    options.measureTime = false;
    for (auto _ : state) {
        // A fresh context per run, as a diagram makes one.
        auto context = std::make_unique<vdEngineContext>();
        EngineContextScope scope(*context);
        ResetEngine();
        SetFarDistance();
        ReservePoints(static_cast<int>(2 * input.all.size()));
        for (const auto& contour : input.contours) {
            const int first = AddPoint(contour[0].x(), contour[0].y());
            int previous = first;
            for (std::size_t i = 1; i < contour.size(); ++i)
                AddChainedSegment(previous, contour[i].x(), contour[i].y());
            AddClosingSegment(previous, first);
        }
        for (const IntSegment& s : input.loose) {
            int previous = AddPoint(s.low().x(), s.low().y());
            AddChainedSegment(previous, s.high().x(), s.high().y());
        }
        ComputeVoronoi(options);
        benchmark::DoNotOptimize(context->nodes.Count());
    }
    state.counters["segments"] = static_cast<double>(input.all.size());
}

void RunBoost(benchmark::State& state, bool letters)
{
    const Input& input = Cached(letters, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        boost::polygon::voronoi_diagram<double> vd;
        boost::polygon::construct_voronoi(input.all.begin(), input.all.end(), &vd);
        benchmark::DoNotOptimize(vd.num_vertices());
    }
    state.counters["segments"] = static_cast<double>(input.all.size());
}

void EngineSegments(benchmark::State& state) { RunEngine(state, false); }
void BoostSegments(benchmark::State& state) { RunBoost(state, false); }
void EngineLetters(benchmark::State& state) { RunEngine(state, true); }
void BoostLetters(benchmark::State& state) { RunBoost(state, true); }

constexpr int kSmallest = 10000;
constexpr int kLargest = 1000000;
constexpr double kRatioLimit = 1.5;
constexpr double kGrowthLimit = 1.15;
constexpr int kRepetitions = 3;
constexpr std::array<const char*, 2> kInputs{"Segments", "Letters"};

std::string Key(const char* input, int size)
{
    return std::string(input) + "/" + std::to_string(size);
}

// Each side's growth over every decade both sides ran, against the limit.
void PrintGrowth(const RatioReporter& reporter)
{
    std::printf("\n%-24s %12s %12s %8s %8s\n", "input/decade", "engine", "Boost", "ratio", "limit");
    for (const char* input : kInputs)
        for (int size = kSmallest; size < kLargest; size *= 10) {
            const std::string from = Key(input, size), to = Key(input, size * 10);
            const double ours = reporter.OursTime(to) / reporter.OursTime(from);
            const double theirs = reporter.TheirsTime(to) / reporter.TheirsTime(from);
            if (!std::isfinite(ours) || !std::isfinite(theirs) || !(theirs > 0.0))
                continue;
            const double ratio = ours / theirs;
            std::printf("%-24s %11.2fx %11.2fx %8.2f %8.2f %s\n", (from + "->" + std::to_string(size * 10)).c_str(),
                        ours, theirs, ratio, kGrowthLimit, ratio <= kGrowthLimit ? "MET" : "MISSED");
        }
}

// The aggregate the tables pair: each side's fastest run of a size.
double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

constexpr const char* kPairedAggregate = "fastest";

} // namespace

BENCHMARK(EngineSegments)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics(kPairedAggregate, Fastest);
BENCHMARK(BoostSegments)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics(kPairedAggregate, Fastest);
BENCHMARK(EngineLetters)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics(kPairedAggregate, Fastest);
BENCHMARK(BoostLetters)->RangeMultiplier(10)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics(kPairedAggregate, Fastest);

int main(int argc, char** argv)
{
    // The key is the input and the size, e.g. "Letters/10000".
    RatioReporter reporter("input/size", "engine (ms)", "Boost (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Engine", "Boost"); });
    reporter.PairAggregate(kPairedAggregate);
    for (const char* input : kInputs)
        for (int size = 10 * kSmallest; size <= kLargest; size *= 10)
            reporter.SetLimit(Key(input, size), kRatioLimit);
    std::vector<char*> args = WithAlternatedRepetitions(argc, argv, kRepetitions);
    const int result = RunWithRatios(static_cast<int>(args.size()), args.data(), reporter);
    PrintGrowth(reporter);
    return result;
}
