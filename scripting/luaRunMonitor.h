#pragma once
// The watch over one Lua state while a script runs: Lua's memory comes
// from here (counted against the run's budget), and a count hook looks in
// every thousand instructions to collect garbage, enforce the budget and
// the instruction limit, and pump the user interface through the run's
// progress bar so that its Cancel can stop the script.
//
// CONTRACT
// - Lua errors are raised only from the hook, between instructions, where
//   no C++ frame of ours is half done (Lua reports errors by longjmp). A
//   stop (cancel, memory, limit) re-arms the hook with count 1, so every
//   further instruction raises again and no pcall can swallow it.
// - The automatic collector stays off: garbage is collected only from the
//   hook (and collectgarbage), never from an allocation made inside a bound
//   C++ call. The hook stops it again should anything have started it.
// - The allocator never fails an allocation within the budget. Beyond it,
//   it refuses blocks that grow by kLargeGrowth or more, and single blocks
//   beyond largestBlock: only Lua itself and its libraries ask for such
//   sizes (a bound C++ call allocates small blocks), and Lua turns the
//   refusal into its memory error. Smaller blocks are given, and passing
//   the budget (or the next collection mark) arms the hook of the running
//   thread for its next instruction, so Lua's memory stays within the
//   budget plus the small blocks of one library call. Every refusal for
//   the budget is a stop, so pcall cannot swallow it.
// - Collections come before the budget is reached: the next mark lies
//   halfway between what was alive after the last collection and the
//   budget (at most twice what was alive), so the garbage a script leaves
//   cannot fill the budget between two collections.
// - Library functions that run long inside one C call (pattern matching,
//   string.rep, the table functions, compiling a chunk) charge their steps
//   through ChargeWork (luaWorkMeter): each step counts as one instruction,
//   and Cancel, the stops and the instruction limit bind there as in the
//   hook. ChargeWork raises as the hook does, so its callers keep no C++
//   object alive across it.
// - Lua's own string comparisons (luaStringComparisons) report their
//   bytes to the monitor of the active run (ActiveRun): inside the
//   script's own code they charge them as ChargeWork does; called from a
//   C function they only arm the hook, so the next instruction looks.
// - Once a stop holds (StopHolds), no script function runs as a message
//   handler: the hook raises the stop with the hooks off, and a handler
//   called from there could loop where nothing stops it.
// - Every block it hands out lies 8 bytes past a 16-byte boundary, so that
//   Lua's userdata payloads (after a 40-byte header) are 16-byte aligned as
//   the binding's C++ objects require.

#include "platform/Export.h"
#include "scripting/luaRunLimits.h"

#include <lua.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class utProgressBar;

class DZ_EXPORT luaRunMonitor {
public:
    enum class Stop { None, Cancelled, OutOfMemory, InstructionLimit };

    // `progress` (borrowed, may be null) is pumped while the script runs.
    luaRunMonitor(const luaRunLimits& limits, utProgressBar* progress);
    luaRunMonitor(const luaRunMonitor&) = delete;
    luaRunMonitor& operator=(const luaRunMonitor&) = delete;

    // A new state whose memory comes from this monitor, the collector
    // stopped and the hook installed; nullptr when Lua cannot start.
    lua_State* NewState();
    // The monitor of a state made by NewState.
    static luaRunMonitor& Of(lua_State* L);

    // Steps of work done inside one library call of the running script
    // (see the contract); raises the stop when there is one.
    static void ChargeWork(lua_State* L, std::uint64_t steps);
    // Work done by Lua's own code where no Lua error may be raised: counted
    // against the instruction limit, and the hook armed for the running
    // thread's next instruction, where the stops bind.
    void NoteWork(std::uint64_t steps);

    // The run this thread executes a script for (while an ActiveRun of it
    // lives), or nullptr.
    static luaRunMonitor* Active();
    class ActiveRun {
    public:
        explicit ActiveRun(luaRunMonitor& monitor);
        ~ActiveRun();
        ActiveRun(const ActiveRun&) = delete;
        ActiveRun& operator=(const ActiveRun&) = delete;

    private:
        luaRunMonitor* previous_;
    };
    // The thread that runs now: the main one, or the coroutine last resumed.
    lua_State* RunningThread() const;

    // The coroutine replacements report which thread runs.
    void Resuming(lua_State* thread);
    void Resumed(lua_State* parent);

    Stop StopReason() const { return stop_; }
    bool Stopped() const { return stop_ != Stop::None; }
    // A stop holds or the state is closing: every further instruction raises.
    bool StopHolds() const { return stop_ != Stop::None || closing_; }
    // Stops the script (every next instruction raises) before the state
    // closes, so that nothing run while closing can hang.
    void StopForClose();
    // Whether the user cancelled at any point: the script stopped, or a
    // geometry computation saw Cancel on the same bar.
    bool UserCancelled() const;

    std::size_t BytesInUse() const { return inUse_; }
    // The most Lua's memory reached during the run.
    std::size_t PeakBytesInUse() const { return peak_; }
    // Blocks that grow by this much are refused beyond the budget.
    static constexpr std::size_t kLargeGrowth = std::size_t{1} << 20;
    // The text of the error a stop raises.
    static const char* StopMessage(Stop stop);

private:
    static void* Allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
    static void Hook(lua_State* L, lua_Debug* ar);
    void OnHook(lua_State* L);
    // Raises the stop that holds (closing, an earlier stop, the instruction
    // limit, Cancel seen on the progress bar); returns when none does.
    void RaiseAnyStop(lua_State* L);
    // Whether the allocation (growing a block from `held` to `newSize`)
    // stays within what the budget lets the allocator give.
    bool MayGive(std::size_t held, std::size_t newSize);
    void Collect(lua_State* L);
    [[noreturn]] void Raise(lua_State* L, Stop stop);
    void ArmRunningThread();

    luaRunLimits limits_;
    utProgressBar* progress_;
    lua_State* main_ = nullptr;
    std::vector<lua_State*> resumed_;
    Stop stop_ = Stop::None;
    bool progressCancelled_ = false;
    bool closing_ = false;
    bool armed_ = false;
    std::size_t inUse_ = 0;
    std::size_t peak_ = 0;
    std::size_t collectAt_ = 0;
    std::uint64_t executed_ = 0;
    int countArmed_ = 0;
    std::chrono::steady_clock::time_point lastPump_;
};
