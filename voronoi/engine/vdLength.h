#pragma once
// Lengths in the engine's frame.

#include <cmath>

namespace vd::engine {

// The distance (dx, dy) spans. Sites and nodes lie in or near the unit
// square, where a squared length neither overflows nor, at the lengths
// the engine tells apart from zero, underflows: the plain square root is
// as exact as hypot's care and several times cheaper, and the insertions
// take lengths in their innermost steps.
inline double Length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace vd::engine
