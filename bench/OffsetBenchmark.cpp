// Offsets of the letter outlines of a 50-character text through the Voronoi
// diagram against Clipper's offset with round joins at the same distance and
// arc tolerance: single offsets and ten repeated offsets at a stepover.
// Prints the times and the ratios (this code / Clipper) at the end, single
// offsets against their limit of 1.5 x Clipper.
// Then single offsets of a line of 1000 serif characters against Clipper
// offsetting it glyph by glyph, limit 2.5 x: on a whole line Clipper's time
// grows about as the square of its length (its sweep meets every glyph's
// edges at once), which would flatter any rival, while glyph by glyph it
// gives the same areas in linear time.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/LetterOutlines.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCharacters = 50;
// Font units to millimetres: letters about 15 mm tall, strokes about 2 mm,
// advanced far enough that no two outlines touch.
constexpr double kScale = 0.01;
constexpr double kAdvance = 1800 * kScale;
// The flattening tolerance of the Voronoi loading in millimetres; Clipper
// gets it as its arc tolerance.
constexpr double kArcTolerance = 0.01;
constexpr double kClipperScale = 1e5;
constexpr double kOutward = 0.5;
constexpr double kInward = -0.3;
constexpr double kStepover = 0.08;
constexpr int kPasses = 10;
constexpr double kSingleOffsetLimit = 1.5;
constexpr int kSerifCharacters = 1000;
// The serif letters' widest (M, W) overlap the next one at 18 mm.
constexpr double kSerifAdvance = 22.0;
constexpr double kGlyphByGlyphLimit = 2.5;

struct Text {
    std::unique_ptr<vdContourGroup> group;
    ClipperLib::Paths paths;            // every glyph's, in one list
    std::vector<ClipperLib::Paths> glyphs; // each glyph's own
};

Text MakeText(int characters, LetterFont font, double advance)
{
    Text t;
    t.group = std::make_unique<vdContourGroup>();
    const std::vector<char>& letters = CommittedLetters(font);
    for (int i = 0; i < characters; ++i) {
        const LetterOutline outline = LoadLetterOutline(letters[static_cast<std::size_t>(i) % letters.size()], font);
        ClipperLib::Paths glyph;
        for (const LetterContour& points : outline.contours) {
            auto c = std::make_unique<vdContour>(-1, 0.001);
            ClipperLib::Path path;
            for (std::size_t k = 0; k < points.size(); ++k) {
                const LetterPoint& a = points[k];
                const LetterPoint& b = points[(k + 1) % points.size()];
                const gePoint2 p{a.x * kScale + i * advance, a.y * kScale};
                const gePoint2 q{b.x * kScale + i * advance, b.y * kScale};
                c->AddLine2D(p, q, 1);
                path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                                static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
            }
            t.group->AddTail(std::move(c));
            t.paths.push_back(path);
            glyph.push_back(std::move(path));
        }
        t.glyphs.push_back(std::move(glyph));
    }
    return t;
}

const Text& FiftyCharacters()
{
    static const Text text = MakeText(kCharacters, LetterFont::Sans, kAdvance);
    return text;
}

const Text& SerifLine()
{
    static const Text text = MakeText(kSerifCharacters, LetterFont::Serif, kSerifAdvance);
    return text;
}

ClipperLib::Paths ClipperOffset(const ClipperLib::Paths& paths, double distance)
{
    ClipperLib::ClipperOffset offset(2.0, kArcTolerance * kClipperScale);
    offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, distance * kClipperScale);
    return solution;
}

void OursSingle(benchmark::State& state, const Text& text, double distance)
{
    for (auto _ : state) {
        std::unique_ptr<vdContourGroup> result = text.group->Offset(distance, 0, 1, true);
        if (!result)
            state.SkipWithError("offset failed");
        benchmark::DoNotOptimize(result.get());
    }
}

void ClipperSingle(benchmark::State& state, double distance)
{
    const Text& text = FiftyCharacters();
    for (auto _ : state) {
        ClipperLib::Paths result = ClipperOffset(text.paths, distance);
        benchmark::DoNotOptimize(result.data());
    }
}

// Every glyph offset alone; the rings gathered as one answer.
void ClipperGlyphByGlyph(benchmark::State& state, double distance)
{
    const Text& text = SerifLine();
    for (auto _ : state) {
        ClipperLib::Paths result;
        for (const ClipperLib::Paths& glyph : text.glyphs) {
            ClipperLib::Paths rings = ClipperOffset(glyph, distance);
            result.insert(result.end(), std::make_move_iterator(rings.begin()), std::make_move_iterator(rings.end()));
        }
        benchmark::DoNotOptimize(result.data());
    }
}

void OursRepeated(benchmark::State& state)
{
    const Text& text = FiftyCharacters();
    for (auto _ : state) {
        std::unique_ptr<vdContourGroup> result = text.group->Offset(-kStepover, kStepover, kPasses, true);
        if (!result)
            state.SkipWithError("offset failed");
        benchmark::DoNotOptimize(result.get());
    }
}

void ClipperRepeated(benchmark::State& state)
{
    const Text& text = FiftyCharacters();
    for (auto _ : state)
        for (int pass = 1; pass <= kPasses; ++pass) {
            ClipperLib::Paths result = ClipperOffset(text.paths, -kStepover * pass);
            benchmark::DoNotOptimize(result.data());
        }
}

void OursOutward(benchmark::State& state) { OursSingle(state, FiftyCharacters(), kOutward); }
void ClipperOutward(benchmark::State& state) { ClipperSingle(state, kOutward); }
void OursInward(benchmark::State& state) { OursSingle(state, FiftyCharacters(), kInward); }
void ClipperInward(benchmark::State& state) { ClipperSingle(state, kInward); }
void OursSerifLineOutward(benchmark::State& state) { OursSingle(state, SerifLine(), kOutward); }
void ClipperSerifLineOutward(benchmark::State& state) { ClipperGlyphByGlyph(state, kOutward); }
void OursSerifLineInward(benchmark::State& state) { OursSingle(state, SerifLine(), kInward); }
void ClipperSerifLineInward(benchmark::State& state) { ClipperGlyphByGlyph(state, kInward); }

BENCHMARK(OursOutward)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperOutward)->Unit(benchmark::kMillisecond);
BENCHMARK(OursInward)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperInward)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRepeated)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperRepeated)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSerifLineOutward)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperSerifLineOutward)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSerifLineInward)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperSerifLineInward)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter("offset", "ours (ms)", "Clipper (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Ours", "Clipper"); });
    reporter.SetLimit("Outward", kSingleOffsetLimit);
    reporter.SetLimit("Inward", kSingleOffsetLimit);
    reporter.SetLimit("SerifLineOutward", kGlyphByGlyphLimit);
    reporter.SetLimit("SerifLineInward", kGlyphByGlyphLimit);
    return RunWithRatios(argc, argv, reporter);
}
