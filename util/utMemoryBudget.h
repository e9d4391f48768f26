#pragma once
// The memory a long piece of work (an import) may make, counted against a
// budget as it goes: each step charges an estimate of the bytes it keeps,
// and once the budget is spent the work stops with its own message, while
// the program still has memory to show it and to take the work back.
//
// CONTRACT
// - Charge adds the bytes and answers false once the charges pass the
//   budget; after that every charge answers false.
// - Estimates need not be exact: they must grow with what the work keeps,
//   so that the budget binds before the machine's memory runs out.

#include "platform/Export.h"

#include <cstdint>

class DZ_EXPORT utMemoryBudget {
public:
    explicit utMemoryBudget(std::int64_t bytes) : bytes_(bytes) {}

    bool Charge(std::int64_t bytes)
    {
        charged_ += bytes;
        spent_ = spent_ || charged_ > bytes_;
        return !spent_;
    }
    // Gives back bytes the work no longer keeps. A spent budget stays spent:
    // the work has already stopped.
    void Release(std::int64_t bytes) { charged_ -= bytes; }
    bool IsSpent() const { return spent_; }
    // Whether the bytes would still fit, without charging them.
    bool Fits(std::int64_t bytes) const { return !spent_ && charged_ + bytes <= bytes_; }
    std::int64_t Charged() const { return charged_; }
    std::int64_t Bytes() const { return bytes_; }

private:
    std::int64_t bytes_;
    std::int64_t charged_ = 0;
    bool spent_ = false;
};

// Gives back, when the scope ends however it ends, the running count of
// bytes a piece of work charged (read at the end, so the work may go on
// adding to it). A null budget gives back nothing.
class utBudgetGiveBack {
public:
    utBudgetGiveBack(utMemoryBudget* budget, const std::int64_t& charged) : budget_(budget), charged_(charged) {}
    ~utBudgetGiveBack()
    {
        if (budget_ != nullptr)
            budget_->Release(charged_);
    }
    utBudgetGiveBack(const utBudgetGiveBack&) = delete;
    utBudgetGiveBack& operator=(const utBudgetGiveBack&) = delete;

private:
    utMemoryBudget* budget_;
    const std::int64_t& charged_;
};

namespace dz::util {

// How much more this process may allocate before the system refuses: the
// room left under its address-space and data-segment limits, and no more
// than half of the physical memory.
DZ_EXPORT std::int64_t MemoryHeadroom();

} // namespace dz::util
