#pragma once
// The shortest line a contour holds: the ends of a new line closer than
// this are one point, and the line becomes the contour's point (or moves
// the last span's end). Readers that must say what draws nothing ask the
// same rule.

namespace dz::geometry {

inline constexpr double kZeroLineLength = 1e-10;

} // namespace dz::geometry
