#pragma once
// Nodes of an edge whose triple holds at least two segments: three
// segments, or two segments and a point. Failure (found false) sends the
// caller to the intersection checks and then to the sampling fallback; a
// site lying on the line of another raises the restart request.

#include "voronoi/engine/nodes/vdNodeSolution.h"

namespace vd::engine {

// s3 is the segment being inserted; s1 and s2 are the sites of edge e.
NodeSolution NodeFromThreeSegments(int s1, int s2, int s3, int edge);

// s1 is the edge's segment, s2 the segment being inserted, point the edge's
// point site.
NodeSolution NodeFromTwoSegmentsAndPoint(int s1, int s2, int point, int edge);

// A line as unit normal and offset: n·X + c is the signed distance.
struct OrientedLine {
    double nx = 0.0;
    double ny = 0.0;
    double c = 0.0;
};

struct BisectorLine {
    bool found = false;
    double x = 0.0; // a point on the bisector
    double y = 0.0;
    double dx = 0.0; // its direction (not unit length)
    double dy = 0.0;
};

// The bisector of the oriented lines of segments s1 and s2 (the points at
// equal signed distance from both).
BisectorLine SegmentLineBisector(int s1, int s2, const OrientedLine& line1, const OrientedLine& line2);

} // namespace vd::engine
