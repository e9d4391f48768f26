#pragma once
// Validity checker for the engine's diagram, run on every diagram the tests
// build: ring links inverse at each node, node degrees, closed cells (the
// faces of the planar graph), the Euler relation, and for every node the
// distance to its sites and the emptiness of its circle (no point site and
// no segment site strictly inside it).

#include <string>
#include <vector>

namespace vd::engine {

struct DiagramCheckOptions {
    // Distances are compared within this fraction of the drawing's size
    // (or of the node's radius when that is larger).
    double relativeTolerance = 1e-8;
    bool checkGeometry = true;
};

struct DiagramCheckResult {
    std::vector<std::string> faults;
    int nodes = 0;
    int edges = 0;
    int faces = 0;
    bool Ok() const { return faults.empty(); }
    // The first few faults, for a test's failure message.
    std::string Summary() const;
};

DiagramCheckResult CheckDiagram(const DiagramCheckOptions& options = {});

} // namespace vd::engine
