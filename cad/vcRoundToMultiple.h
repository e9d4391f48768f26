#pragma once
// Rounding to the nearest multiple of a step, halves away from zero, as
// snapping rounds lengths and grid positions. Floating point throughout, so
// that no quotient can overflow however small the step.

#include <cmath>

namespace vc {

// Beyond this many steps a double no longer holds every multiple: the value
// is already as round as it can be.
inline constexpr double kMostExactMultiples = 9007199254740992.0;  // 2^53

inline double RoundToMultiple(double value, double step)
{
    const double n = std::trunc(std::fabs(value) / step);
    if (!(n < kMostExactMultiples))
        return value;
    const double rest = std::fabs(value) - n * step;
    const double rounded = (rest >= step / 2.0 ? n + 1.0 : n) * step;
    return value < 0.0 ? -rounded : rounded;
}

} // namespace vc
