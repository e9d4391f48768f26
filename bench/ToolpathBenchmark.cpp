// The toolpath calculations on a 50-character text of the committed letter
// outlines, region by region as the forms run them (tests/support's region
// runner):
// - V-bit carving with a 60-degree V-bit, from the contour group to the
//   ordered composite toolpath; after the runs it prints the vertex count,
//   the share of cut points within 0.01 mm of the exact depth, the
//   farthest point outside the outline, and what a walk along every move
//   finds (how far below the surface, how far past the outline). A second
//   run computes the regions' diagrams and carvings on four threads (each
//   diagram owns its engine context). The same carving of a line of the
//   serif letters is timed against its limit of 0.25 s.
//   The time is printed beside that of FreeCAD CAM's V-bit carving of the same
//   line, measured on this machine (the program itself cannot run here).
// - An offset pocket of the same text, of its first letter alone, and of
//   the letter "O" at an em of 10 mm, at a stepover of 0.1 x the tool's
//   diameter against Clipper's repeated offsets at the same distances,
//   glyph by glyph (ratio: this code / Clipper, limit 1). Clipper offsets
//   each glyph alone, as ours pockets each region alone: offset as one
//   set of paths, a line costs Clipper more than its glyphs do.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContourTree.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcPocketClearing.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcVBitTool.h"
#include "tests/support/CarveCheck.h"
#include "tests/support/RegionRunner.h"
#include "voronoi/VoronoiDiagram.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCharacters = 50;
constexpr double kVBitAngle = 60.0;
constexpr double kMillDiameter = 1.0;
constexpr double kStepoverShare = 0.1;
constexpr double kClipperScale = 1e5;
constexpr double kArcTolerance = 0.01;
constexpr int kThreads = 4;
// FreeCAD CAM's V-bit carving of the same 50-character line on this machine, in
// milliseconds (median of 5), and the time ours is to stay below.
constexpr double kFreeCadVBitCarving = 5600.0;
constexpr double kKerfexTarget = 150.0;
// The serif line's carving must take less than this (seconds).
constexpr double kSerifLimit = 0.25;
constexpr int kSerifTimings = 5;
constexpr double kSerifAdvance = 22.0;
// The committed outlines have 2048 units to the em, the fixtures' text
// 0.01 mm to the unit.
constexpr double kFixtureEm = 20.48;
constexpr double kSmallEm = 10.0;
// The pocketed texts (the benchmark's argument).
enum Pocketed { kTextLine = 0, kFirstLetter = 1, kSmallO = 2 };

std::unique_ptr<mcToolData> CutterData(double diameter, double stepdown, double stepover)
{
    auto data = std::make_unique<mcToolData>();
    mcToolData& d = *data;
    d.ToolInMM = true;
    d.ToolDia = diameter;
    d.Stepdown = stepdown;
    d.Stepover = stepover;
    d.ClearStepover = stepover;
    d.FeedRate = 1000;
    d.PlungeRate = 300;
    d.RateUnits = 1;
    d.SpindleSpeed = 18000;
    d.ToolNumber = 1;
    return data;
}

const mcVBitTool& VBit()
{
    static const mcVBitTool vbit(kVBitAngle, *CutterData(20, 100, 0.2));
    return vbit;
}

const mcEndMillTool& Mill()
{
    static const mcEndMillTool mill(*CutterData(kMillDiameter, 1, kStepoverShare * kMillDiameter), 10, false);
    return mill;
}

std::unique_ptr<vdContourGroup> Text()
{
    return FixtureText(FixtureLetters(kCharacters));
}

std::unique_ptr<vdContourGroup> PocketedText(int which)
{
    if (which == kSmallO) {
        std::unique_ptr<vdContourGroup> o = FixtureText("O");
        o->Transform(dz::geometry::ScalingMatrix2D(geVector2{kSmallEm / kFixtureEm, kSmallEm / kFixtureEm}));
        return o;
    }
    return FixtureText(FixtureLetters(which == kTextLine ? kCharacters : 1));
}

// The letters of a pocketed text, one text each (where they stand makes
// no difference to an offset of one alone).
std::vector<std::unique_ptr<vdContourGroup>> PocketedGlyphs(int which)
{
    std::vector<std::unique_ptr<vdContourGroup>> glyphs;
    if (which != kTextLine) {
        glyphs.push_back(PocketedText(which));
        return glyphs;
    }
    for (char letter : FixtureLetters(kCharacters))
        glyphs.push_back(FixtureText(std::string(1, letter)));
    return glyphs;
}

// The serif letters set 22 mm apart: at the fixtures' usual 18 mm their
// widest letters (M, W) overlap the next one, and crossing outlines are no
// line of text.
std::unique_ptr<vdContourGroup> SerifText()
{
    const std::string letters = FixtureLetters(kCharacters, LetterFont::Serif);
    auto group = std::make_unique<vdContourGroup>();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        std::unique_ptr<vdContourGroup> letter = FixtureText(std::string(1, letters[i]), LetterFont::Serif);
        letter->Transform(dz::geometry::TranslationMatrix2D({kSerifAdvance * static_cast<double>(i), 0.0}));
        while (!letter->IsEmpty())
            group->AddTail(letter->RemoveHead());
    }
    return group;
}

std::unique_ptr<mcToolpath> Carve(VoronoiDiagram& diagram, const mcToolpathPosData& pos)
{
    const mcKerfexParameterData p;
    // A material whose top is Z 0.
    const mcMaterialBlock material;
    return dz::machining::CalculateKerfexToolpath(&diagram, p, pos, material, VBit(), nullptr, nullptr, nullptr);
}

std::unique_ptr<mcCompositeToolpath> CarveText(vdContourGroup& text)
{
    const mcToolpathPosData pos;
    RegionOptions options;
    options.recurse = true;
    return RunRegions(text, VBit(), pos, [&](VoronoiDiagram& d) { return Carve(d, pos); }, options).toolpath;
}

// The regions' diagrams and carvings on threads, then the composite.
std::unique_ptr<mcCompositeToolpath> CarveTextOnThreads(vdContourGroup& text)
{
    const mcToolpathPosData pos;
    vdContourTree tree(text, {}, 0.01, nullptr);
    std::unique_ptr<vdContourGroupList> list = tree.CreateGroupList();
    if (!list)
        return nullptr;
    std::vector<vdContourGroup*> regions;
    for (const auto& region : *list)
        regions.push_back(region.get());
    std::vector<std::unique_ptr<mcToolpath>> parts(regions.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < regions.size(); i = next++) {
                VoronoiDiagram diagram;
                vdBuildOptions build;
                build.keepArcs = true;
                diagram.Build(regions[i], build);
                if (!diagram.failed)
                    parts[i] = Carve(diagram, pos);
            }
        });
    for (std::thread& w : workers)
        w.join();
    auto composite = std::make_unique<mcCompositeToolpath>(QStringLiteral("Regions"), VBit().Clone(true), &pos, nullptr);
    for (auto& part : parts)
        if (part)
            composite->AddToolpath(std::move(part));
    composite->OrderToolpaths(3, {.recurse = true});
    return composite;
}

std::unique_ptr<mcCompositeToolpath> PocketText(vdContourGroup& text)
{
    const mcToolpathPosData pos;
    mcPocketParameterData p;
    p.CutDepth = 1;
    const mcRampingData ramping;
    const mcMaterialBlock material;
    return RunRegions(text, Mill(), pos, [&](VoronoiDiagram& d) -> std::unique_ptr<mcToolpath> {
               return dz::machining::CalculatePocketToolpath(&d, &Mill(), nullptr, p, ramping, pos, material, nullptr);
           }).toolpath;
}

ClipperLib::Paths ClipperPaths(const vdContourGroup& text)
{
    ClipperLib::Paths paths;
    for (const vdContour* c : text) {
        std::vector<gePoint2> points;
        c->Flatten(points, 0.001);
        ClipperLib::Path path;
        for (const gePoint2& p : points)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
        paths.push_back(std::move(path));
    }
    return paths;
}

// The clearing offsets: from the tool's radius inwards at the stepover
// until nothing is left. The paths are added once and offset at every
// distance, as ours builds one diagram for all its offsets: adding them
// again for each ring gives the same rings with work ours does not do.
int ClipperPocket(const ClipperLib::Paths& paths)
{
    int rings = 0;
    ClipperLib::ClipperOffset offset(2.0, kArcTolerance * kClipperScale);
    offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    for (double d = 0.5 * kMillDiameter;; d += kStepoverShare * kMillDiameter) {
        ClipperLib::Paths solution;
        offset.Execute(solution, -d * kClipperScale);
        if (solution.empty())
            return rings;
        rings += static_cast<int>(solution.size());
    }
}

void KerfexText(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vdContourGroup> text = Text();
        state.ResumeTiming();
        std::unique_ptr<mcCompositeToolpath> toolpath = CarveText(*text);
        if (!toolpath)
            state.SkipWithError("carving failed");
        benchmark::DoNotOptimize(toolpath.get());
    }
}

void KerfexSerifText(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vdContourGroup> text = SerifText();
        state.ResumeTiming();
        std::unique_ptr<mcCompositeToolpath> toolpath = CarveText(*text);
        if (!toolpath)
            state.SkipWithError("carving failed");
        benchmark::DoNotOptimize(toolpath.get());
    }
}

void KerfexTextFourThreads(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vdContourGroup> text = Text();
        state.ResumeTiming();
        std::unique_ptr<mcCompositeToolpath> toolpath = CarveTextOnThreads(*text);
        if (!toolpath)
            state.SkipWithError("carving failed");
        benchmark::DoNotOptimize(toolpath.get());
    }
}

// The text is made, and the one before it given back, with the clock
// stopped: Clipper's side keeps its input paths and gives back only its
// rings, as ours gives back its toolpath.
void OursPocket(benchmark::State& state)
{
    std::unique_ptr<vdContourGroup> text;
    for (auto _ : state) {
        state.PauseTiming();
        text = PocketedText(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        std::unique_ptr<mcCompositeToolpath> toolpath = PocketText(*text);
        if (!toolpath)
            state.SkipWithError("pocket failed");
        benchmark::DoNotOptimize(toolpath.get());
    }
}

void ClipperPocket(benchmark::State& state)
{
    std::vector<ClipperLib::Paths> glyphs;
    for (const auto& glyph : PocketedGlyphs(static_cast<int>(state.range(0))))
        glyphs.push_back(ClipperPaths(*glyph));
    for (auto _ : state) {
        int rings = 0;
        for (const ClipperLib::Paths& paths : glyphs)
            rings += ClipperPocket(paths);
        benchmark::DoNotOptimize(rings);
    }
}

BENCHMARK(KerfexText)->Name("Ours/KerfexText")->Unit(benchmark::kMillisecond);
BENCHMARK(KerfexSerifText)->Name("Ours/KerfexSerifText")->Unit(benchmark::kMillisecond);
BENCHMARK(KerfexTextFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursPocket)->Name("Ours/Pocket/text")->Arg(kTextLine)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperPocket)->Name("Clipper/Pocket/text")->Arg(kTextLine)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPocket)->Name("Ours/Pocket/glyph")->Arg(kFirstLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperPocket)->Name("Clipper/Pocket/glyph")->Arg(kFirstLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPocket)->Name("Ours/Pocket/O")->Arg(kSmallO)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperPocket)->Name("Clipper/Pocket/O")->Arg(kSmallO)->Unit(benchmark::kMillisecond);

void PrintCarveQuality()
{
    std::unique_ptr<vdContourGroup> text = Text();
    int vertices = 0;
    for (const vdContour* c : *text)
        vertices += c->GetSpanCount();
    const double slope = 1.0 / std::tan(kVBitAngle * 0.5 * 0.017453292519943295);
    const CarveChecker checker(*text, slope, 0.0);
    std::unique_ptr<mcCompositeToolpath> one = CarveText(*text);
    std::unique_ptr<vdContourGroup> again = Text();
    std::unique_ptr<mcCompositeToolpath> threaded = CarveTextOnThreads(*again);
    if (!one || !threaded) {
        std::printf("\ncarving failed\n");
        return;
    }
    const CarveReport report = checker.Check(*one);
    const CarveReport threadedReport = checker.Check(*threaded);
    std::printf("\nKerfex carving of %d characters, %d vertices, %d-degree V-bit: %d cut points, %.2f %% within 0.01 mm of "
                "the exact depth (worst %.5f mm), %d deeper, farthest outside %.6f mm; on %d threads: %d points, "
                "%.2f %% within 0.01 mm\n",
                kCharacters, vertices, static_cast<int>(kVBitAngle), report.points, 100.0 * report.ExactShare(),
                report.worstError, report.deeper, report.farthestOutside, kThreads, threadedReport.points,
                100.0 * threadedReport.ExactShare());
    const MoveReport along = checker.CheckAlongMoves(*one);
    std::printf("Along its %d moves: %d deeper than the surface by more than 0.01 mm (worst %.4f mm), %d past the "
                "outline by more than %.3f mm (worst %.4f mm)\n",
                along.Walked(), along.deeper, along.worstDeeper, along.past, CarveChecker::kReachLimit,
                along.worstPast);
    // The serif line: the best of a few timings against the limit, and the
    // walk along its moves.
    double best = 1e9;
    std::unique_ptr<mcCompositeToolpath> serif;
    for (int i = 0; i < kSerifTimings; ++i) {
        std::unique_ptr<vdContourGroup> text = SerifText();
        const auto start = std::chrono::steady_clock::now();
        serif = CarveText(*text);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (serif) {
        const MoveReport serifAlong = CarveChecker(*SerifText(), slope, 0.0).CheckAlongMoves(*serif);
        std::printf("Kerfex carving of %d serif characters: %.0f ms (limit %.0f ms: %s); along its %d moves %d deeper, %d "
                    "past the outline (worst %.4f and %.4f mm)\n",
                    kCharacters, best * 1000.0, kSerifLimit * 1000.0, best < kSerifLimit ? "MET" : "MISSED",
                    serifAlong.Walked(), serifAlong.deeper, serifAlong.past, serifAlong.worstDeeper,
                    serifAlong.worstPast);
    }
    std::unique_ptr<vdContourGroup> pocketText = Text();
    std::unique_ptr<mcCompositeToolpath> pocket = PocketText(*pocketText);
    std::printf("Pocket of the text with a %.1f mm end mill at a %.2f mm stepover: %d region parts; Clipper rings at "
                "the same distances: %d\n",
                kMillDiameter, kStepoverShare * kMillDiameter, pocket ? pocket->GetChildCount() : 0,
                ClipperPocket(ClipperPaths(*Text())));
}

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter("run", "ours (ms)", "Clipper, FreeCAD (ms)", [](const std::string& name) {
        return SplitByPrefix(WithoutArguments(name), "Ours/", "Clipper/");
    });
    reporter.SetFixedTheirs("KerfexText", kFreeCadVBitCarving);
    reporter.SetLimit("KerfexText", kKerfexTarget / kFreeCadVBitCarving);
    reporter.SetLimit("Pocket/text", 1.0);
    reporter.SetLimit("Pocket/glyph", 1.0);
    reporter.SetLimit("Pocket/O", 1.0);
    const int result = RunWithRatios(argc, argv, reporter);
    if (const double carve = reporter.OursTime("KerfexText"); carve > 0.0)
        std::printf("Kerfex carving of the %d-character line: %.1f ms (below %.0f ms: %s; FreeCAD CAM: %.0f ms)\n",
                    kCharacters, carve, kKerfexTarget, carve < kKerfexTarget ? "MET" : "MISSED", kFreeCadVBitCarving);
    PrintCarveQuality();
    return result;
}
