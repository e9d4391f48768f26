#pragma once
// A bracketing root finder along a line or a circle: where does the curve
// meet a target line or circle. Shared by the node computations and the
// crossing of two segments.

namespace vd::engine {

struct RootCurve {
    bool isCircle = false;
    double x = 0.0; // base point of a line, centre of a circle
    double y = 0.0;
    double dx = 0.0; // direction of a line: C(s) = base + s·direction
    double dy = 0.0;
    double radius = 0.0; // circle: C(s) = centre + radius·(cos s, sin s)
};

struct RootTarget {
    bool isCircle = false;
    double a = 0.0; // line: F = a·x + b·y + c
    double b = 0.0;
    double c = 0.0;
    double centreX = 0.0; // circle: F = |X - centre| - radius
    double centreY = 0.0;
    double radius = 0.0;
};

struct RootResult {
    bool found = false;
    double parameter = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// Searches [lo, hi] for a parameter where the target function vanishes
// (within kRootTolerance), starting from start. Bounded: at most a 50-step scan and
// 50 halvings.
RootResult FindRootOnLineOrCircle(const RootTarget& target, const RootCurve& curve, double lo, double hi,
                                  double start);

} // namespace vd::engine
