#pragma once
// One byte of walk flags per edge of a finished diagram: whether the edge is
// usable (in the edge list of the selected side), visited by the current
// walk, or marked as leaving the input at a flat joint.

#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <new>

class DZ_EXPORT EdgeFlags {
public:
    // Zeroed flags for count edges; empty when the allocation fails.
    explicit EdgeFlags(int count)
    {
        if (count > 0) {
            flags_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count)]());
            if (flags_)
                count_ = count;
        }
    }

    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }

    void SetUsable(int edge, bool on) { Set(edge, kUsable, on); }
    // Marks each of the count edges usable.
    void SetUsable(const int* edges, int count)
    {
        std::uint8_t* const flags = flags_.get();
        const int flagCount = count_;
        for (int i = 0; i < count; ++i) {
            const int edge = edges[i];
            if (edge >= 0 && edge < flagCount)
                flags[static_cast<std::size_t>(edge)] |= kUsable;
        }
    }
    bool IsUsable(int edge) const { return Has(edge, kUsable); }
    void SetVisited(int edge, bool on)
    {
        visitedSettled_ = false;
        Set(edge, kVisited, on);
    }
    bool IsVisited(int edge) const { return Has(edge, kVisited); }
    void SetMarked(int edge, bool on) { Set(edge, kMarked, on); }
    bool IsMarked(int edge) const { return Has(edge, kMarked); }
    // Whether the visited flags are still exactly as a finished walk left
    // them: set by that walk, cleared by any change of a visited flag.
    bool VisitedSettled() const { return visitedSettled_; }
    void SettleVisited() { visitedSettled_ = true; }
    void ClearVisited()
    {
        visitedSettled_ = false;
        // The count and the array in locals: a store through the byte
        // pointer may alias any member, and would reload them every byte.
        std::uint8_t* const flags = flags_.get();
        const std::size_t count = static_cast<std::size_t>(count_);
        for (std::size_t i = 0; i < count; ++i)
            flags[i] = static_cast<std::uint8_t>(flags[i] & ~kVisited);
    }

private:
    static constexpr std::uint8_t kUsable = 1;
    static constexpr std::uint8_t kVisited = 2;
    static constexpr std::uint8_t kMarked = 4;

    // Edges outside the flags (made after the flags, or -1) have none set.
    bool InRange(int edge) const { return edge >= 0 && edge < count_; }
    bool Has(int edge, std::uint8_t bit) const
    {
        return InRange(edge) && (flags_[static_cast<std::size_t>(edge)] & bit) != 0;
    }
    void Set(int edge, std::uint8_t bit, bool on)
    {
        if (!InRange(edge))
            return;
        auto& f = flags_[static_cast<std::size_t>(edge)];
        f = on ? static_cast<std::uint8_t>(f | bit) : static_cast<std::uint8_t>(f & ~bit);
    }

    std::unique_ptr<std::uint8_t[]> flags_;
    int count_ = 0;
    bool visitedSettled_ = false;
};
