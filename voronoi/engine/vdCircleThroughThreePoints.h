#pragma once
// The circle through three points, used by the point insertion and by the
// sampling fallback of the node search.

struct CircleThroughPoints {
    bool defined = false; // false: two points coincide or all are collinear
    double centreX = 0.0; // always set, also when not defined
    double centreY = 0.0;
    double radiusSquared = 0.0;
};

CircleThroughPoints CircleThroughThreePoints(double ax, double ay, double bx, double by, double cx, double cy);
