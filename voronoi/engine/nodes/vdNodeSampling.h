#pragma once
// Fallback node search when the exact computation of an edge's node failed
// and the new segment crosses nothing: each segment of the triple is
// sampled at eleven points, circles through triples of samples and point
// sites are formed, and the circle the samples penetrate least wins. The
// result is approximate.

#include "voronoi/engine/nodes/vdNodeSolution.h"

namespace vd::engine {

struct SampledCircle {
    bool found = false; // false: no triple gave a circle
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
};

// The node for edge e and the new segment. When no triple gives a circle
// the position is still defined (the last attempt's fallback circle), found
// is false and the restart request is raised: a node made of it would
// corrupt the diagram. An arc among the sites aborts the computation.
NodeSolution NodeBySampling(int edge, int segment);

SampledCircle SampleNodeSegmentAndTwoPoints(int segment, double p1x, double p1y, double p2x, double p2y);
SampledCircle SampleNodeTwoSegmentsAndPoint(int s1, int s2, double px, double py);
SampledCircle SampleNodeThreeSegments(int s1, int s2, int s3);

} // namespace vd::engine
