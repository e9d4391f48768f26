#pragma once
// The answer of a node computation: where the new node of an edge lies and
// the radius of its empty circle.

namespace vd::engine {

struct NodeSolution {
    bool found = false;
    double x = 0.0;
    double y = 0.0;
    double clearance = 0.0; // never negative
    // Set when the choice between two candidates rested on no test: the
    // caller checks the new site for intersections.
    bool doubtful = false;
    // The point site the node sits on (a shared end point), or -1.
    int pointSite = -1;
};

} // namespace vd::engine
