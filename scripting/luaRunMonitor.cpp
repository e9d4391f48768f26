#include "scripting/luaRunMonitor.h"

#include "util/utProgressBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Instructions between two looks of the hook: often enough that Cancel
// answers at once, seldom enough to cost nothing measurable.
constexpr int kHookInstructions = 1000;
// Garbage is collected when Lua's memory has doubled since the last
// collection (sooner near the budget), and not below this.
constexpr std::size_t kFirstCollection = std::size_t{4} << 20;
// Lua's blocks need 8-byte alignment; the binding's objects inside
// userdata need 16.
constexpr std::size_t kAlignment = 16;

// How far past a 16-byte boundary a block must start for userdata payloads
// to be 16-byte aligned: found once by looking at a userdata of a state
// whose blocks start on the boundary.
std::size_t BlockShift()
{
    static const std::size_t shift = [] {
        lua_State* probe = lua_newstate(
            [](void*, void* block, std::size_t oldSize, std::size_t size) -> void* {
                if (size == 0) {
                    std::free(block);
                    return nullptr;
                }
                void* fresh = std::aligned_alloc(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
                if (fresh && block)
                    std::memcpy(fresh, block, std::min(oldSize, size));
                std::free(block);
                return fresh;
            },
            nullptr);
        std::size_t found = 0;
        if (probe) {
            const auto address = reinterpret_cast<std::uintptr_t>(lua_newuserdata(probe, 1));
            found = (kAlignment - address % kAlignment) % kAlignment;
            lua_close(probe);
        }
        return found;
    }();
    return shift;
}

thread_local luaRunMonitor* t_activeRun = nullptr;

} // namespace

luaRunMonitor* luaRunMonitor::Active()
{
    return t_activeRun;
}

luaRunMonitor::ActiveRun::ActiveRun(luaRunMonitor& monitor) : previous_(t_activeRun)
{
    t_activeRun = &monitor;
}

luaRunMonitor::ActiveRun::~ActiveRun()
{
    t_activeRun = previous_;
}

luaRunMonitor::luaRunMonitor(const luaRunLimits& limits, utProgressBar* progress)
    : limits_(limits), progress_(progress), collectAt_(kFirstCollection),
      lastPump_(std::chrono::steady_clock::now())
{
}

const char* luaRunMonitor::StopMessage(Stop stop)
{
    switch (stop) {
    case Stop::Cancelled: return "script cancelled";
    case Stop::OutOfMemory: return "not enough memory";
    case Stop::InstructionLimit: return "instruction limit reached";
    case Stop::None: break;
    }
    return "";
}

void* luaRunMonitor::Allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& monitor = *static_cast<luaRunMonitor*>(ud);
    const std::size_t shift = BlockShift();
    // Without a block, Lua passes the kind of object in oldSize.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        if (block) {
            std::free(static_cast<char*>(block) - shift);
            monitor.inUse_ -= held;
        }
        return nullptr;
    }
    if (!monitor.MayGive(held, newSize))
        return nullptr;
    const std::size_t total = (newSize + shift + kAlignment - 1) / kAlignment * kAlignment;
    auto* base = static_cast<char*>(std::aligned_alloc(kAlignment, total));
    if (!base)
        return nullptr;
    char* fresh = base + shift;
    if (block) {
        std::memcpy(fresh, block, std::min(held, newSize));
        std::free(static_cast<char*>(block) - shift);
    }
    monitor.inUse_ = monitor.inUse_ - held + newSize;
    monitor.peak_ = std::max(monitor.peak_, monitor.inUse_);
    if (monitor.main_ && !monitor.armed_ &&
        (monitor.inUse_ > monitor.collectAt_ || monitor.inUse_ > monitor.limits_.memoryBudget))
        monitor.ArmRunningThread();
    return fresh;
}

bool luaRunMonitor::MayGive(std::size_t held, std::size_t newSize)
{
    if (newSize <= held)
        return true;
    if (newSize > limits_.largestBlock)
        return false;
    const std::size_t after = inUse_ - held + newSize;
    if (after <= limits_.memoryBudget || newSize - held < kLargeGrowth)
        return true;
    // Lua raises its memory error for the refusal; the stop keeps any
    // pcall from going on past it.
    if (main_ && !closing_) {
        stop_ = Stop::OutOfMemory;
        ArmRunningThread();
    }
    return false;
}

lua_State* luaRunMonitor::NewState()
{
    lua_State* L = lua_newstate(&Allocate, this);
    if (!L)
        return nullptr;
    main_ = L;
    lua_gc(L, LUA_GCSTOP, 0);
    countArmed_ = kHookInstructions;
    lua_sethook(L, &Hook, LUA_MASKCOUNT, countArmed_);
    return L;
}

luaRunMonitor& luaRunMonitor::Of(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<luaRunMonitor*>(ud);
}

bool luaRunMonitor::UserCancelled() const
{
    return stop_ == Stop::Cancelled || progressCancelled_ || (progress_ && progress_->IsCancelled());
}

void luaRunMonitor::Resuming(lua_State* thread)
{
    resumed_.push_back(thread);
}

void luaRunMonitor::Resumed(lua_State* parent)
{
    if (!resumed_.empty())
        resumed_.pop_back();
    // A stop met inside the coroutine holds in the thread that goes on.
    if (Stopped())
        lua_sethook(parent, &Hook, LUA_MASKCOUNT, 1);
}

lua_State* luaRunMonitor::RunningThread() const
{
    return resumed_.empty() ? main_ : resumed_.back();
}

void luaRunMonitor::ArmRunningThread()
{
    armed_ = true;
    lua_sethook(RunningThread(), &Hook, LUA_MASKCOUNT, 1);
}

void luaRunMonitor::StopForClose()
{
    closing_ = true;
    if (main_)
        lua_sethook(main_, &Hook, LUA_MASKCOUNT, 1);
}

void luaRunMonitor::Hook(lua_State* L, lua_Debug*)
{
    Of(L).OnHook(L);
}

void luaRunMonitor::Raise(lua_State* L, Stop stop)
{
    if (!closing_)
        stop_ = stop;
    lua_sethook(L, &Hook, LUA_MASKCOUNT, 1);
    lua_pushstring(L, StopMessage(stop));
    lua_error(L);
    std::abort();  // lua_error does not return
}

void luaRunMonitor::ChargeWork(lua_State* L, std::uint64_t steps)
{
    luaRunMonitor& monitor = Of(L);
    monitor.executed_ += steps;
    monitor.RaiseAnyStop(L);
}

void luaRunMonitor::NoteWork(std::uint64_t steps)
{
    executed_ += steps;
    if (main_)
        ArmRunningThread();
}

void luaRunMonitor::RaiseAnyStop(lua_State* L)
{
    if (closing_)
        Raise(L, Stop::Cancelled);
    if (stop_ != Stop::None)
        Raise(L, stop_);
    if (limits_.instructionLimit != 0 && executed_ > limits_.instructionLimit)
        Raise(L, Stop::InstructionLimit);
    const auto now = std::chrono::steady_clock::now();
    if (progress_ && now - lastPump_ >= std::chrono::milliseconds(limits_.pumpMilliseconds)) {
        lastPump_ = now;
        if (!progress_->Step()) {
            progressCancelled_ = true;
            Raise(L, Stop::Cancelled);
        }
    }
}

void luaRunMonitor::Collect(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t alive = inUse_;
    const std::size_t halfway = alive < limits_.memoryBudget ? alive + (limits_.memoryBudget - alive) / 2 : alive;
    collectAt_ = std::max(kFirstCollection, std::min(2 * alive, halfway));
}

void luaRunMonitor::OnHook(lua_State* L)
{
    // Nothing in here may own anything that needs a destructor: Raise
    // leaves by longjmp.
    executed_ += static_cast<std::uint64_t>(armed_ ? 1 : kHookInstructions);
    armed_ = false;
    if (closing_)
        Raise(L, Stop::Cancelled);
    if (stop_ != Stop::None)
        Raise(L, stop_);
    if (lua_gc(L, LUA_GCISRUNNING, 0) != 0)
        lua_gc(L, LUA_GCSTOP, 0);
    if (inUse_ > collectAt_ || inUse_ > limits_.memoryBudget) {
        Collect(L);
        if (inUse_ > limits_.memoryBudget)
            Raise(L, Stop::OutOfMemory);
    }
    RaiseAnyStop(L);
    // Blocks allocated while the collector ran may have armed the hook;
    // that arming is spent here, so the next allocation past a mark arms
    // it again.
    armed_ = false;
    lua_sethook(L, &Hook, LUA_MASKCOUNT, kHookInstructions);
}
