#pragma once
// The length of a vector in the engine's frame.

#include <cmath>

namespace vd::engine {

// Sites lie in or near the unit square, where a squared length neither
// overflows nor, at the lengths the engine tells apart from zero,
// underflows: the plain square root is as exact as hypot's care and
// several times cheaper on the paths that take one per node or segment.
inline double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

} // namespace vd::engine
