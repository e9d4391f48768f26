// Finding many drawing objects by GUID: the sorted object index (built,
// asked and cleared, as one command uses it) against the search of every
// layer per GUID, for 10^3 to 10^5 objects on four layers. The members
// asked for are 101 (the smallest group that takes the index) and 1000
// objects of the drawing in random order.

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectIndex.h"
#include "util/CRunTimeRandom.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Objects are dealt over the layers in turn, so with 1000 objects each layer holds 250.
constexpr int kLayers = 4;

struct Drawing {
    vcCadLayerManager layers;
    std::vector<GUID> ids;
};

// Builds the drawing for a count on first request and keeps it until the process ends. Both
// benchmarks therefore search the same objects and GUIDs, and the building stays outside their
// timed loops.
Drawing& DrawingOf(int count)
{
    static std::map<int, std::unique_ptr<Drawing>> cache;
    std::unique_ptr<Drawing>& drawing = cache[count];
    if (!drawing) {
        drawing = std::make_unique<Drawing>();
        std::vector<vcCadLayer*> layers;
        for (int l = 0; l < kLayers; ++l)
            layers.push_back(drawing->layers.GetLayerWithName(QString("Capa %1").arg(l + 1)));
        for (int i = 0; i < count; ++i) {
            auto object = std::make_unique<vcCadObject>();
            // The GUID must be noted before the move on the next line, which leaves the pointer
            // empty.
            drawing->ids.push_back(object->GetId());
            layers[static_cast<std::size_t>(i % kLayers)]->AddObject(std::move(object));
        }
    }
    return *drawing;
}

// Draws with replacement, so a GUID can occur more than once. The drawing must hold at least one
// object, since its count is the divisor.
std::vector<GUID> Members(const Drawing& drawing, int memberCount)
{
    // The fixed seed gives both benchmarks, and each rerun of one, the same members in the same
    // order.
    CRunTimeRandom random(4711);
    std::vector<GUID> members;
    const int count = static_cast<int>(drawing.ids.size());
    for (int i = 0; i < memberCount; ++i) {
        // Two draws are joined because one below 32768 could not reach every index of 100000
        // objects; two such draws give at most 2^30 - 1, which still fits an int.
        const int pick = (random.Next() * 32768 + random.Next()) % count;
        members.push_back(drawing.ids[static_cast<std::size_t>(pick)]);
    }
    return members;
}

void IndexFind(benchmark::State& state)
{
    const Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    const std::vector<GUID> members = Members(drawing, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Built anew in each iteration, so its cost is part of the time and must be repaid by the
        // lookups of one group.
        vcCadObjectIndex index(drawing.layers);
        int found = 0;
        for (const GUID& id : members)
            found += index.Find(id) ? 1 : 0;
        index.Clear();
        benchmark::DoNotOptimize(found);
    }
}

void LinearFind(benchmark::State& state)
{
    const Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    const std::vector<GUID> members = Members(drawing, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        int found = 0;
        for (const GUID& id : members)
            found += drawing.layers.FindObjectById(id) ? 1 : 0;
        // Using the count keeps the compiler from dropping the searches as dead code.
        benchmark::DoNotOptimize(found);
    }
}

// Objects come first and members second, the order in which range(0) and range(1) read them.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int objects : {1000, 10000, 100000})
        for (const int members : {101, 1000})
            b->Args({objects, members});
}

} // namespace

BENCHMARK(IndexFind)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearFind)->Apply(Sizes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A run named "IndexFind/1000/101" pairs with "LinearFind/1000/101", so the prefixes must
    // match the registered function names.
    RatioReporter reporter("objects/members", "index (ms)", "linear (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "IndexFind/", "LinearFind/"); });
    return RunWithRatios(argc, argv, reporter);
}
