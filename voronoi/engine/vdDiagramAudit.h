#pragma once
// The audit of a finished diagram, run before the computation reports
// success: a diagram that breaks the rules of a Voronoi diagram must never
// be walked as if it were sound (an offset of it runs through the input).
//
// It checks, in one pass over the live edges:
// - both nodes of an edge are live and the ring links at each end are
//   inverse (the next edge clockwise of the next counter-clockwise is the
//   edge itself);
// - each node lies at its clearance from the two sites of each of its
//   edges;
// - no site around a neighbouring node lies inside a node's circle. For a
//   diagram whose rings are sound, empty circles towards all neighbours
//   make them empty towards every site (the local test of a Delaunay
//   triangulation), so the audit needs no search over the sites.
// Distances are compared within kAuditTolerance of the drawing's extent,
// or of the node's clearance when that is larger.

#include <string>

namespace vd::engine {

struct vdAuditResult {
    int faults = 0;
    std::string first; // the first fault, for the diagnostic line
    bool Sound() const { return faults == 0; }
};

vdAuditResult AuditDiagram();

} // namespace vd::engine
