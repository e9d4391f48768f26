// The material-removal simulation: the V-bit carving of a line of the
// committed letter outlines, simulated without animation into one 2000 x
// 2000 relief (4 million cells), over one copy of the line (path length L)
// and four copies (4L). In the same run a plain loop cuts the same moves
// into a dense float array with point stamps of the same cone at the same
// spacing. Prints cells stamped per second for both, and seconds per metre
// of path at L and 4L.
//
// The carving is the V-bit carving calculation's, region by region as its
// form runs it.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpath.h"
#include "machining/mcVBitTool.h"
#include "output/SimulationSettings.h"
#include "output/mcSimulationSinkMaker.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutput.h"
#include "machining/mcToolpathOutputData.h"
#include "output/rlfDrawableRelief.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/RegionRunner.h"
#include "voronoi/VoronoiDiagram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <vector>

using namespace dz::machining;

namespace {

// The relief: 200 x 200 mm in 2000 x 2000 cells, the material 10 thick
// with its top at Z 0.
constexpr int kCells = 2000;
constexpr double kSize = 200.0;
constexpr float kThickness = 10.0f;
// Letters about 30 mm tall, 36 mm apart; lines 45 mm apart.
constexpr double kScale = 0.02;
constexpr double kAdvance = 36.0;
constexpr double kLineStep = 45.0;
constexpr double kMargin = 10.0;
constexpr double kToolDiameter = 6.0;
constexpr double kAngle = 60.0;

std::unique_ptr<mcTool> VBit()
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = kToolDiameter;
    data.Stepdown = 1.0;
    data.Stepover = 1.0;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    return std::make_unique<mcVBitTool>(kAngle, data);
}

// The committed letters, one line of them, `copies` lines.
std::unique_ptr<vdContourGroup> Letters(int copies)
{
    auto group = std::make_unique<vdContourGroup>();
    const std::vector<char>& letters = CommittedLetters();
    for (int line = 0; line < copies; ++line) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const LetterOutline outline = LoadLetterOutline(letters[i]);
            for (const LetterContour& points : outline.contours) {
                auto c = std::make_unique<vdContour>(-1, 0.001);
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const LetterPoint& a = points[k];
                    const LetterPoint& b = points[(k + 1) % points.size()];
                    const double dx = kMargin + static_cast<double>(i) * kAdvance;
                    const double dy = kMargin + line * kLineStep;
                    c->AddLine2D({a.x * kScale + dx, a.y * kScale + dy}, {b.x * kScale + dx, b.y * kScale + dy}, 1);
                }
                group->AddTail(std::move(c));
            }
        }
    }
    return group;
}

struct Carving {
    std::unique_ptr<mcToolpath> toolpath;
    double feedLength = 0.0;
};

// The V-bit carving of the letters, region by region as the V-bit carving
// form computes it.
Carving MakeCarving(int copies)
{
    std::unique_ptr<vdContourGroup> letters = Letters(copies);
    const std::unique_ptr<mcTool> vbit = VBit();
    mcToolpathPosData pos;
    pos.HomeX = 0.0f;
    pos.HomeY = 0.0f;
    pos.HomeZ = 20.0f;
    RegionOptions options;
    options.recurse = true;
    const mcKerfexParameterData parameters;
    // A material whose top is Z 0.
    const mcMaterialBlock material;
    RegionResult result = RunRegions(*letters, *vbit, pos, [&](VoronoiDiagram& diagram) -> std::unique_ptr<mcToolpath> {
        return CalculateKerfexToolpath(&diagram, parameters, pos, material, *vbit, nullptr, nullptr, nullptr);
    }, options);
    Carving carving;
    carving.toolpath = std::move(result.toolpath);
    if (carving.toolpath)
        carving.feedLength = carving.toolpath->GetStatistics().feedLength;
    return carving;
}

const Carving& CarvingOf(int copies)
{
    static std::map<int, Carving> carvings;
    auto found = carvings.find(copies);
    if (found == carvings.end())
        found = carvings.emplace(copies, MakeCarving(copies)).first;
    return found->second;
}

// Records the moves of a toolpath, as the simulation receives them.
class MoveRecorder : public mcToolpathOutput {
public:
    bool Begin(mcToolpathOutputData* data, mcToolpath*) override
    {
        SetOutputData(data);
        return true;
    }
    bool NextToolpath(mcToolpathOutputData*) override { return true; }
    bool OutputMove(const mcToolpathMove& move, bool) override
    {
        moves.push_back(move);
        return true;
    }
    bool End() override { return true; }
    std::vector<mcToolpathMove> moves;
};

// The plain loop: point stamps of the cone every cell size along each move
// below the top, into a dense array; counts the cells within the radius of
// each stamp.
struct PlainResult {
    long long cells = 0;
    double seconds = 0.0;
};

PlainResult PlainLoop(const std::vector<mcToolpathMove>& moves, std::vector<float>& heights)
{
    const float cell = static_cast<float>(kSize / kCells);
    const float slope = static_cast<float>(1.0 / std::tan(kAngle / 2.0 * M_PI / 180.0));
    const float radius = static_cast<float>(kToolDiameter / 2.0);
    PlainResult result;
    const auto start = std::chrono::steady_clock::now();
    float lx = 0.0f, ly = 0.0f, lz = 20.0f;
    const auto stamp = [&](float x, float y, float z) {
        if (z >= 0.0f)
            return;
        const float r = std::min(radius, -z / slope);
        const int c0 = std::max(0, static_cast<int>((x - r) / cell));
        const int c1 = std::min(kCells - 1, static_cast<int>((x + r) / cell) + 1);
        const int r0 = std::max(0, static_cast<int>((y - r) / cell));
        const int r1 = std::min(kCells - 1, static_cast<int>((y + r) / cell) + 1);
        for (int row = r0; row <= r1; ++row) {
            const float dy = row * cell - y;
            float* line = heights.data() + static_cast<std::size_t>(row) * kCells;
            for (int col = c0; col <= c1; ++col) {
                const float dx = col * cell - x;
                const float d2 = dx * dx + dy * dy;
                if (d2 > r * r)
                    continue;
                ++result.cells;
                const float h = z + slope * std::sqrt(d2);
                if (h < line[col])
                    line[col] = h;
            }
        }
    };
    for (const mcToolpathMove& m : moves) {
        const float x = static_cast<float>(m.endX), y = static_cast<float>(m.endY), z = static_cast<float>(m.endZ);
        if (m.kind == mcToolpathMove::Feed || m.kind == mcToolpathMove::Plunge) {
            const float length = std::hypot(x - lx, y - ly);
            const int k = std::max(1, static_cast<int>(length / cell + 0.5f));
            for (int j = 1; j <= k; ++j) {
                const float t = static_cast<float>(j) / k;
                stamp(lx + (x - lx) * t, ly + (y - ly) * t, lz + (z - lz) * t);
            }
        }
        lx = x;
        ly = y;
        lz = z;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

void Simulate(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const Carving& carving = CarvingOf(copies);
    if (!carving.toolpath) {
        state.SkipWithError("the carving failed");
        return;
    }
    dz::output::TheSimulationSettings().animate = false;
    dz::output::TheSimulationSettings().showTime = false;
    // The toolpath's Simulate asks the program's sink maker for its
    // receiver.
    mcSimulationSinkMaker maker;
    mcSimulationSinkFactory* previous = SetSimulationSinkFactory(&maker);
    rlfDrawableRelief relief(kCells, kCells, static_cast<float>(kSize), static_cast<float>(kSize));
    relief.SetThicknessAndTop(0.0f, kThickness);
    MoveRecorder recorder;
    carving.toolpath->Output(&recorder, true);
    const mcMaterialBlock material;
    std::vector<float> plain(static_cast<std::size_t>(kCells) * kCells);
    PlainResult reference;
    double ours = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        relief.Fill(0.0f, true);
        std::fill(plain.begin(), plain.end(), 0.0f);
        reference = PlainLoop(recorder.moves, plain);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool done = carving.toolpath->Simulate(&relief, nullptr, nullptr, material);
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(done);
    }
    const double metres = carving.feedLength / 1000.0;
    state.counters["path_m"] = metres;
    state.counters["s_per_m"] = ours / metres;
    state.counters["cells_per_s"] = static_cast<double>(reference.cells) / ours;
    state.counters["plain_cells_per_s"] = static_cast<double>(reference.cells) / reference.seconds;
    state.counters["rate_vs_plain"] = reference.seconds / ours;
    SetSimulationSinkFactory(previous);
}

} // namespace

BENCHMARK(Simulate)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
