#pragma once
// The work of one long library call (a pattern search, a sort, a
// concatenation, a chunk being compiled), gathered in steps and charged to
// the run's watch (luaRunMonitor::ChargeWork) every kStepsPerCharge steps,
// so that Cancel, the stops and the instruction limit bind inside the call
// and the user interface is pumped while it runs.
//
// CONTRACT
// - Only for states made by luaRunMonitor::NewState.
// - Charge and Settle may raise a Lua error (by longjmp): the caller keeps
//   no C++ object with a destructor alive across them. The meter itself is
//   a plain value for that reason.
// - A step stands for about the cost of one Lua instruction: one
//   comparison, one element moved, one matching step, or kBytesPerStep
//   bytes copied or compared.

#include "scripting/luaRunMonitor.h"

#include <cstddef>
#include <cstdint>

struct luaWorkMeter {
    // Steps gathered before they are charged: the charge looks at the
    // clock, this keeps it far below the cost of the steps.
    static constexpr std::uint64_t kStepsPerCharge = 4096;
    // Bytes copied or compared that count as one step.
    static constexpr std::size_t kBytesPerStep = 64;

    lua_State* L;
    std::uint64_t pending = 0;

    void Charge(std::uint64_t steps)
    {
        pending += steps;
        if (pending >= kStepsPerCharge)
            Settle();
    }
    // One step for the item and one for every kBytesPerStep of its bytes.
    void ChargeBytes(std::size_t bytes) { Charge(1 + bytes / kBytesPerStep); }
    // Charges what was gathered; before the call runs Lua code or returns.
    void Settle()
    {
        if (pending == 0)
            return;
        const std::uint64_t steps = pending;
        pending = 0;
        luaRunMonitor::ChargeWork(L, steps);
    }
};
