#pragma once
// The pseudo-random sequence of the C run-time library the stored behaviour
// was built on: x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF, so
// results run from 0 to 32767 and a fresh generator starts as an unseeded
// one (seed 1). The C library here has another sequence and range, so
// every user keeps one of these instead.

#include "platform/Export.h"

#include <cstdint>

class DZ_EXPORT CRunTimeRandom {
public:
    static constexpr int kMax = 0x7FFF;

    explicit CRunTimeRandom(std::uint32_t seed = 1) : state_(seed) {}

    void Seed(std::uint32_t seed) { state_ = seed; }

    // The next number, 0 to kMax.
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & kMax);
    }

private:
    std::uint32_t state_;
};
