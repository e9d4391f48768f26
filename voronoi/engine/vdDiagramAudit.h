#pragma once
// The audit of a finished diagram, run before the computation reports
// success on input that came near the engine's resolution (vdPhases.cpp
// says when): a diagram that breaks the rules of a Voronoi diagram must
// never be walked as if it were sound (an offset of it runs through the
// input).
//
// It checks, in one pass over the live nodes and the ring of each:
// - every edge of the ring lies at the node and the links are inverse
//   (the next edge counter-clockwise leads back clockwise);
// - the node lies at its clearance from the site of every sector around
//   it;
// - no site around a neighbouring node lies inside the node's circle. For
//   a diagram whose rings are sound, empty circles towards all neighbours
//   make them empty towards every site (the local test of a Delaunay
//   triangulation), so the audit needs no search over the sites.
// Distances are compared within kAuditTolerance of the drawing's extent,
// or of the node's clearance when that is larger. The first fault ends
// the audit.
//
// The faults it exists for are silent: near-degenerate input (vertices a
// few millionths of the extent apart) left nodes off their sites and
// circles that swallow neighbours without any insertion step noticing.

#include <string>

namespace vd::engine {

struct vdAuditResult {
    int faults = 0;
    std::string first; // the first fault, for the diagnostic line
    bool Sound() const { return faults == 0; }
};

// Every live node of the diagram.
vdAuditResult AuditDiagram();
// The nodes around the points the input cleaning marked `fine`: the cells
// of those points and the neighbours of their nodes.
vdAuditResult AuditAroundFinePoints();

} // namespace vd::engine
