// Undo and redo of a change to every object of a drawing of 10^4 and 10^5
// small polygons on four layers, against the change itself: select all and
// rotate by 90 degrees about the selection's centre, as the user does it,
// then Deshacer and Rehacer through the document's own commands (which put
// the selection back as it was). Each step should cost what the change
// cost; the table gives undo and redo over the change, with a limit.
//
// Every run repeats the same cycle (change, undo, redo) and reports the time
// of its own step only, so each step meets the drawing exactly as it does in
// use.

#include "forms/edit/SelectionTransforms.h"
#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcSelectionList.h"
#include "geometry/geMatrix3.h"
#include "util/MetricUnits.h"

#include "bench/RatioReporter.h"
#include "bench/SmallPolygonGrid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using smallpolygongrid::kLayers;
using smallpolygongrid::SmallPolygon;

// Undo and redo of 10^5 objects within this many times the change.
constexpr double kLimit = 2.0;
constexpr int kSizes[] = {10000, 100000};
constexpr int kLimitedSize = 100000;
constexpr int kRepetitions = 3;

enum class Step { change, undo, redo };

std::string SizeName(int objects)
{
    return objects == 10000 ? "10^4" : objects == 100000 ? "10^5" : std::to_string(objects);
}

struct Fixture {
    HeadlessDocumentHost host;
    std::unique_ptr<KorvaneCadDoc> document;

    explicit Fixture(int objects)
    {
        document = std::make_unique<KorvaneCadDoc>(host);
        dz::util::SetMetricUnitsSource([this] { return document->MaterialBlock().InMM(); });
        vcCadLayerManager& layers = document->GetLayerManager();
        for (int i = 0; i < objects; ++i) {
            vcCadLayer* layer = layers.GetLayerWithName(QStringLiteral("Capa %1").arg(i % kLayers + 1));
            layer->AddObject(std::make_unique<vcCadContour>(SmallPolygon(i)));
        }
    }
    ~Fixture()
    {
        dz::util::SetMetricUnitsSource({});
        document.reset();
    }
};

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

// Select all, rotate by 90 degrees.
bool Change(KorvaneCadDoc& document)
{
    document.SelectAllVectors({});
    const vcSelectionList& selection = document.GetSelection();
    const geMatrix3 m = dz::geometry::RotationMatrix2D(selection.GetBoundingBox().Centre(), 90.0);
    return dz::forms::TransformSelection(document, m, kUndoRotate) == EditOutcome::done;
}

// Runs one cycle and gives the seconds of the step asked for; nothing when a
// step did not do what it should.
std::optional<double> Cycle(KorvaneCadDoc& document, Step timed)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    const auto run = [&](Step step, const auto& action) {
        const Clock::time_point start = Clock::now();
        const bool done = action();
        if (step == timed)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return done;
    };
    document.ClearSelection();
    if (!run(Step::change, [&] { return Change(document); }))
        return std::nullopt;
    if (!run(Step::undo, [&] {
            document.OnEditUndo();
            return document.GetUndoManager().GetRedoCount() == 1;
        }))
        return std::nullopt;
    if (!run(Step::redo, [&] {
            document.OnEditRedo();
            return document.GetUndoManager().GetRedoCount() == 0;
        }))
        return std::nullopt;
    // The states of earlier cycles stay until the memory budget prunes
    // them, as a session's history does.
    return seconds;
}

void Measure(benchmark::State& state, int objects, Step step)
{
    Fixture& f = TheFixture(objects);
    if (!Cycle(*f.document, step)) {
        state.SkipWithError("a step did not do its work");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = Cycle(*f.document, step);
        if (!seconds) {
            state.SkipWithError("a step did not do its work");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void RegisterAll()
{
    for (const int objects : kSizes) {
        const std::string size = SizeName(objects);
        // The change is the anchor of both rows of its size.
        for (const char* row : {"undo ", "redo "}) {
            const Step ours = row[0] == 'u' ? Step::undo : Step::redo;
            benchmark::RegisterBenchmark(("Step/" + (row + size)).c_str(), Measure, objects, ours)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Change/" + (row + size)).c_str(), Measure, objects, Step::change)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

std::optional<RatioReporter::Side> Classify(std::string name)
{
    const std::string mark = "/manual_time";
    if (name.ends_with(mark))
        name.resize(name.size() - mark.size());
    return SplitByPrefix(name, "Step/", "Change/");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterAll();
    RatioReporter reporter("step", "step (ms)", "change (ms)", Classify);
    for (const char* row : {"undo ", "redo "})
        reporter.SetLimit(row + SizeName(kLimitedSize), kLimit);
    std::vector<char*> args = WithAlternatedRepetitions(argc, argv, kRepetitions);
    const int result = RunWithRatios(static_cast<int>(args.size()), args.data(), reporter);
    Fixtures().clear();
    return result;
}
