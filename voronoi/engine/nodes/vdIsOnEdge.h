#pragma once
// Whether a computed node position lies within the span of an edge, along
// an axis chosen by the kinds of the edge's two sites. Shared by the repairs
// of the segment insertion and by the node computations.

namespace vd::engine {

// True when the position lies between the edge's two nodes: strictly (both
// ends on opposite sides, beyond the tolerance) or not strictly (an end
// within the tolerance counts).
bool IsOnEdge(int edge, double x, double y, bool strict, double tolerance);

} // namespace vd::engine
