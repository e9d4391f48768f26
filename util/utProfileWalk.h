#pragma once
// The narrow view of a tool profile that the curve interpolator samples: a
// walk over the profile's flattened points at a tolerance. A profile record
// adapts its own point walk to this shape.

#include <functional>

// Where a point stands in its segment.
enum class utPointPlace { first = 0, inner = 1, last = 2 };

// Receives each point; returns false to stop the walk.
using utProfilePointVisitor = std::function<bool(double x, double y, utPointPlace place)>;

// Hands the profile's points, segment by segment, to the visitor, flattened
// so that they stay within the tolerance of the curve. Visits nothing and
// returns false when the profile is empty or the tolerance is not positive;
// otherwise returns true when every segment was walked (a walk may also end
// with false at the profile's own end marker, which is no failure).
using utProfileWalk = std::function<bool(double tolerance, const utProfilePointVisitor& visit)>;
