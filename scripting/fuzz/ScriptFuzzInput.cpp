#include "scripting/fuzz/ScriptFuzzInput.h"

#include "scripting/luaApplicationInterface.h"
#include "scripting/luaScriptEngine.h"
#include "util/MessageBoxes.h"
#include "voronoi/VoronoiProgressHook.h"
#include "voronoi/vdProgress.h"

#include <chrono>

namespace scripting::fuzz {
namespace {

// Limits that end every input well within the fuzzer's second: Lua's own
// memory, one block, instructions, and the wall time of the geometry
// computations a script starts.
constexpr std::size_t kMemoryBudget = std::size_t{32} << 20;
constexpr std::size_t kLargestBlock = std::size_t{8} << 20;
constexpr std::uint64_t kInstructionLimit = 2'000'000;
constexpr auto kDeadline = std::chrono::milliseconds(300);

// Counts boxes instead of keeping them: an input may show millions.
class CountingSink : public utMessageSink {
public:
    CountingSink() : previous_(SetMessageSink(this)) {}
    ~CountingSink() override { SetMessageSink(previous_); }
    int Show(const QString&, unsigned type, const QString&) override
    {
        ++shown;
        return DefaultMessageResult(type);
    }
    long shown = 0;

private:
    utMessageSink* previous_;
};

// The run's bar: answers Cancel once the deadline has passed, to the script
// and to the Voronoi engine alike.
class DeadlineProgress : public vdProgress {
public:
    DeadlineProgress() : end_(std::chrono::steady_clock::now() + kDeadline)
    {
        SetVoronoiProgressCallback(&Answer, this, kVoronoiProgressInterval);
    }
    ~DeadlineProgress() override { ClearVoronoiProgressCallback(); }
    bool SetProgress(int) override { return Step(); }
    bool Step() override { return !IsCancelled(); }
    bool IsCancelled() override { return std::chrono::steady_clock::now() > end_; }
    bool SetStatusText(const QString&, bool) override { return true; }
    void Close() override { ClearVoronoiProgressCallback(); }

private:
    static int Answer(void* self, int) { return static_cast<DeadlineProgress*>(self)->IsCancelled() ? 0 : 1; }
    std::chrono::steady_clock::time_point end_;
};

} // namespace

int ScriptRunInput(const std::uint8_t* data, std::size_t size)
{
    CountingSink sink;
    DeadlineProgress bar;
    luaRunLimits limits;
    limits.memoryBudget = kMemoryBudget;
    limits.largestBlock = kLargestBlock;
    limits.instructionLimit = kInstructionLimit;
    limits.pumpMilliseconds = 10;
    KorvaneScriptInterface api;
    luaScriptEngine engine(limits, &bar);
    engine.BindInterface(&api);
    engine.RunScriptText(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    engine.Close();
    return 0;
}

} // namespace scripting::fuzz
