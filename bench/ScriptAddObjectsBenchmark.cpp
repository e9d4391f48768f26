// A script adding drawing objects to a layer of the open job, one
// AddObject call per object, for 3 000 to 300 000 objects (small squares,
// as the example scripts make their shapes). Each size runs in a fresh job;
// the time is the script's run. Prints the time per object and the growth
// exponent between sizes (log of the time ratio over log of the size
// ratio): 1 for a constant cost per object, near 1 for a logarithmic one,
// 2 for a cost that grows with what the layer already holds.

#include "scripting/luaApplicationInterface.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/tests/ScriptDocumentDouble.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

const char* const kScript = R"lua(
function Main()
  local layer = CadDocument().LayerManager:GetLayerWithName('Cuadrados')
  for i = 1, COUNT do
    local x, y = (i % 500) * 2, math.floor(i / 500) * 2
    local c = Contour(0.01)
    c:AppendPoint(x, y) c:LineTo(x + 1, y) c:LineTo(x + 1, y + 1) c:LineTo(x, y + 1) c:LineTo(x, y)
    if not layer:AddObject(CreateCadContour(c)) then return false end
  end
  return layer.Count == COUNT
end
)lua";

// Seconds of the run, by object count.
std::map<int, double>& Seconds()
{
    static std::map<int, double> seconds;
    return seconds;
}

void AddObjects(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QByteArray text = QByteArray(kScript).replace("COUNT", QByteArray::number(count));
    for (auto _ : state) {
        state.PauseTiming();
        ScriptDocumentDouble documents;
        KorvaneScriptInterface api;
        luaScriptEngine engine(luaScriptOrigin::kMenuScript);
        engine.BindInterface(&api);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const QString status = engine.RunScriptText(text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        if (status != luaScriptEngine::kSucceeded)
            state.SkipWithError("the script did not add every object");
        Seconds()[count] = took.count();
        engine.Close();
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = Seconds()[count] * 1e6 / count;
}
BENCHMARK(AddObjects)->Arg(3000)->Arg(30000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintGrowth()
{
    const std::map<int, double>& seconds = Seconds();
    std::printf("\nobjects   seconds   us/object   growth exponent from the size before\n");
    const std::pair<const int, double>* previous = nullptr;
    for (const auto& entry : seconds) {
        std::printf("%7d %9.3f %11.2f", entry.first, entry.second, entry.second * 1e6 / entry.first);
        if (previous != nullptr && previous->second > 0.0)
            std::printf("   %.2f", std::log(entry.second / previous->second) /
                                      std::log(static_cast<double>(entry.first) / previous->first));
        std::printf("\n");
        previous = &entry;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintGrowth();
    benchmark::Shutdown();
    return 0;
}
